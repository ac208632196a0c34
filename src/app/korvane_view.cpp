/*
 * Shows the document as a flat, single-selection list and carries the commands that act on it:
 * column show and hide with widths kept in the profile, sorting by a clicked column, the two kinds
 * of search, the context menu, double-click launch and the maintenance keys. The constructor
 * points the command context's wait hooks (progress, status text, busy cursor, idle event pumping)
 * back at this view, and the destructor empties them, because the context outlives the view.
 * Column state read in OnInitialUpdate is written back once, by OnDestroy. Sorting builds keys
 * from the shown columns' texts and hands the resulting order to the document, so rows and records
 * move together. Monitor rounds are timed by a ListMonitor the view owns.
 */
#include "korvane_view.h"

#include "command_bars.h"
#include "command_ids.h"
#include "command_router.h"
#include "environment_settings.h"
#include "ip_set_command.h"
#include "korvane_dialog.h"
#include "list_monitor.h"
#include "list_sort.h"
#include "message_service.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "unit_command.h"
#include "unit_search.h"
#include "unit_protocol.h"
#include "string_ids.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>

namespace korvane {
namespace {

// Logical column -> its show/hide command and the number in its profile keys.
constexpr int kColumnCommands[kListColumnCount] = {
    command::kShowColumnName, command::kShowColumnIpAddress, command::kShowColumnPort,
    command::kShowColumnDhcp, command::kShowColumnModel, command::kShowColumnMacAddress,
    command::kShowColumnFirmware, command::kShowColumnState, command::kShowColumnStatus,
    command::kShowColumnFoundVia};
// Profile key numbers do not follow the logical order: port (logical 2) is key 9 and DHCP (logical
// 3) is key 3, so a column's key number must come from this table.
constexpr int kColumnKeyNumbers[kListColumnCount] = {1, 2, 9, 3, 4, 5, 6, 7, 8, 10};
// Shown unless the profile says otherwise: every column but "found via", which only a search on
// every interface fills.
constexpr bool kShownByDefault[kListColumnCount] = {true, true, true, true, true, true, true, true, true, false};

// The IP column's logical index; the sort turns it into a position among the shown columns.
constexpr int kIpColumn = static_cast<int>(Column::IpAddress);

// Menu items are found by their command number, whatever the language pack puts around them;
// null (insert at the end) when the menu has no such item.
QAction* ActionOfCommand(const QMenu& menu, int id)
{
    for (QAction* a : menu.actions()) {
        if (CommandRouter::commandOf(a) == id)
            return a;
    }
    return nullptr;
}

QAction* ActionAfterCommand(const QMenu& menu, int id)
{
    const QList<QAction*> actions = menu.actions();
    // The last item has no successor, so a match there gives null and the insert goes to the end.
    for (qsizetype i = 0; i + 1 < actions.size(); ++i) {
        if (CommandRouter::commandOf(actions[i]) == id)
            return actions[i + 1];
    }
    return nullptr;
}

const QString kSettings = QStringLiteral("Settings");

const QString kOpenApp = QStringLiteral("OpenApp");

QString widthKey(int logical)
{
    // Two-digit padding: key 1 gives "Column Width 01", key 10 gives "Column Width 10".
    return QStringLiteral("Column Width %1").arg(kColumnKeyNumbers[logical], 2, 10, QLatin1Char('0'));
}

QString shownKey(int logical)
{
    return QStringLiteral("Column Item %1").arg(kColumnKeyNumbers[logical], 2, 10, QLatin1Char('0'));
}

} // namespace

CKorvaneView::CKorvaneView(CKorvaneDoc* doc, CommandContext& context, QWidget* parent)
    : QTreeView(parent)
    , m_doc(doc)
    , m_context(context)
{
    // Defaults are set before the profile is read, so the view has column state even before
    // OnInitialUpdate.
    std::copy(std::begin(kShownByDefault), std::end(kShownByDefault), m_shown.begin());
    m_width.fill(kDefaultColumnWidth);
    setModel(doc);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own sorting stays off: header clicks go to OnColumnClick, which reorders the document
    // itself.
    setSortingEnabled(false);
    // Columns cannot be dragged, so their visual order is the logical order of the shown columns,
    // which OnColumnClick counts on.
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setHighlightSections(false);
    connect(header(), &QHeaderView::sectionClicked, this, &CKorvaneView::OnColumnClick);

    // The selection stays as visible when the list does not have the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);

    // Replaceable menu runner; popup deletes the menu once this returns.
    execMenu = [](QMenu* menu, const QPoint& pos) { menu->exec(pos); };
    installWaitHooks();

    // The monitor times its rounds with the context's tick count, the same clock the wait loops
    // use.
    m_monitor = new ListMonitor([this] { return m_context.clock->tickCount(); }, this);
    m_monitor->runRound = [this] { return RunMonitorRound(); };
    m_monitor->mayStart = [this] { return mayStartMonitorRound(); };
}

CKorvaneView::~CKorvaneView()
{
    // Writes the column state unless that was done already; the hooks are cleared because they
    // capture this view.
    OnDestroy();
    m_context.progress = nullptr;
    m_context.setBusy = nullptr;
    m_context.idle = nullptr;
    m_context.statusText = nullptr;
}

void CKorvaneView::installWaitHooks()
{
    CommandContext& rt = m_context;
    // Progress and status pass through the view's own callbacks; while one is unset, its updates
    // are dropped.
    rt.progress = [this](int position) {
        if (showProgress)
            showProgress(position);
    };
    rt.statusText = [this](const QString& text) {
        if (showStatusText)
            showStatusText(text);
    };
    // Qt stacks override cursors, so each busy(true) needs a matching busy(false).
    rt.setBusy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // The window keeps painting while a command waits (rows appear during a search), but takes
    // no input: clicks and keys wait in the queue until the command is done.
    rt.idle = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
}

void CKorvaneView::OnInitialUpdate()
{
    launchState.recent.clear();
    // The recent applications are read from keys OpenApp1 up to OpenApp followed by kRecentCount.
    for (int i = 1; i <= kRecentCount; ++i)
        launchState.recent.append(ProfileStore::readString(kOpenApp, QStringLiteral("OpenApp%1").arg(i)));
    for (int c = 0; c < kListColumnCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        m_width[i] = ProfileStore::readInt(kSettings, widthKey(c), kDefaultColumnWidth);
        // Shown is stored as 1 or 0; a missing key falls back to the column's default.
        m_shown[i] = ProfileStore::readInt(kSettings, shownKey(c), kShownByDefault[c] ? 1 : 0) != 0;
        setColumnWidth(c, m_width[i]);
        setColumnHidden(c, !m_shown[i]);
    }
    // Tells OnDestroy there is read state to write back.
    m_initialised = true;
}

void CKorvaneView::OnDestroy()
{
    // Runs at most once and only after OnInitialUpdate; a second call, such as the destructor's
    // after an explicit one, writes nothing.
    if (!m_initialised || m_destroyed)
        return;
    m_destroyed = true;
    // Only shown columns write their width; a hidden column keeps the width already stored for it.
    for (int c = 0; c < kListColumnCount; ++c)
        if (m_shown[static_cast<std::size_t>(c)])
            ProfileStore::writeInt(kSettings, widthKey(c), columnWidth(c));
    for (int c = 0; c < kListColumnCount; ++c)
        ProfileStore::writeInt(kSettings, shownKey(c), m_shown[static_cast<std::size_t>(c)] ? 1 : 0);
}

int CKorvaneView::SelectionMark() const
{
    const QModelIndex current = currentIndex();
    // A current row counts only while it is also selected; otherwise there is no mark and the
    // result is -1.
    if (!current.isValid() || !selectionModel() || !selectionModel()->isRowSelected(current.row(), {}))
        return -1;
    return current.row();
}

void CKorvaneView::SetSelectionMark(int row)
{
    // Any row out of range, -1 included, clears both the selection and the current index.
    if (row < 0 || row >= m_doc->GetUnitCount()) {
        clearSelection();
        setCurrentIndex({});
        return;
    }
    const QModelIndex index = m_doc->index(row, 0);
    // One call makes the row current and selects the whole row, dropping any earlier selection.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

const UnitRecord* CKorvaneView::SelectedUnit() const
{
    return m_doc->GetUnit(SelectionMark());
}

int CKorvaneView::CommandOfColumn(int logical)
{
    // 0 for a column out of range; ColumnOfCommand gives -1 for a command that names no column.
    return logical >= 0 && logical < kListColumnCount ? kColumnCommands[logical] : 0;
}

int CKorvaneView::ColumnOfCommand(int command)
{
    for (int c = 0; c < kListColumnCount; ++c)
        if (kColumnCommands[c] == command)
            return c;
    return -1;
}

void CKorvaneView::OnShowColumn(int command)
{
    const int c = ColumnOfCommand(command);
    if (c < 0)
        return;
    const auto i = static_cast<std::size_t>(c);
    m_shown[i] = !m_shown[i];
    setColumnHidden(c, !m_shown[i]);
    // A column shown again gets the width it had at start-up, not the one it had when hidden.
    if (m_shown[i])
        setColumnWidth(c, m_width[i]);
}

void CKorvaneView::OnColumnClick(int logical)
{
    // Clicks on an invalid or hidden column are ignored.
    if (logical < 0 || logical >= kListColumnCount || !m_shown[static_cast<std::size_t>(logical)])
        return;
    // Positions among the shown columns, as the list has them.
    int sortPos = -1, ipPos = -1, pos = 0;
    std::vector<int> shownColumns;
    for (int c = 0; c < kListColumnCount; ++c) {
        if (!m_shown[static_cast<std::size_t>(c)])
            continue;
        if (c == logical)
            sortPos = pos;
        if (c == kIpColumn)
            ipPos = pos;
        shownColumns.push_back(c);
        ++pos;
    }
    const int rows = m_doc->GetUnitCount();
    std::vector<QString> keys;
    keys.reserve(static_cast<std::size_t>(rows));
    QStringList texts;
    for (int r = 0; r < rows; ++r) {
        texts.clear();
        for (const int c : shownColumns)
            texts.append(m_doc->CellText(r, c));
        // Each row's key is built from its texts in the shown columns, in column order, so the
        // positions counted above index into them.
        keys.push_back(ListSortKey(texts, sortPos, ipPos));
    }
    // The rows and their records move together; the selection follows its record.
    m_doc->ReorderUnits(SortedRowOrder(keys, m_sortAscending));
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(logical, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The direction is flipped after each click and shared by all columns: the first click sorts
    // ascending, and the next click on any column sorts descending.
    m_sortAscending = !m_sortAscending;
    // The current row's record may have moved far, so it is scrolled back into view.
    if (const QModelIndex current = currentIndex(); current.isValid())
        scrollTo(current);
}

void CKorvaneView::repaintNow()
{
    viewport()->repaint();
}

void CKorvaneView::OnClearList()
{
    m_doc->ClearUnits();
    // The rows that come next arrive in answer order: no arrow may claim they are sorted. The
    // sort direction is shared by all columns and lives for the run, so it stays as it is.
    header()->setSortIndicatorShown(false);
    // The repaint is immediate, so the empty list is on screen before a long command starts to
    // wait.
    repaintNow();
}

void CKorvaneView::RunSearch()
{
    m_doc->ClearUnits();
    repaintNow();
    // Rows appear as their answers are admitted.
    m_searching = true;
    const SearchOutcome outcome = RunUnitSearch(m_context, [this](const UnitRecord& unit) {
        m_doc->AddUnit(unit);
        // Each admitted unit is stamped with the local time it was listed.
        m_doc->NoteSeen(unit, localNow());
    });
    m_searching = false;
    m_monitor->searchEnded();
    // Answers the socket's buffer could not hold are units missing from the list: say so.
    if (outcome.lost > 0) {
        // Widened to long long for the message arguments.
        const auto count = static_cast<long long>(outcome.lost);
        if (m_context.statusText)
            m_context.statusText(FormatString(text::kLostAnswersStatus, {count}));
        ShowMessage(text::kLostAnswersMessage, MessageKind::Error, {count});
    }
}

void CKorvaneView::RunInterfaceSearch()
{
    m_doc->ClearUnits();
    repaintNow();
    // The monitor waits for this search as for an ordinary one.
    m_searching = true;
    const SearchOutcome outcome =
        korvane::RunInterfaceSearch(m_context, [this](const UnitRecord& unit, const SearchInterface& via) {
            m_doc->AddUnit(unit, QString::fromStdString(FoundViaText(via)));
            m_doc->NoteSeen(unit, localNow());
        });
    m_searching = false;
    m_monitor->searchEnded();
    // A string id of 0 means the search on every interface met no problem to report.
    if (const SearchProblem problem = InterfaceSearchProblem(outcome); problem.stringId != 0)
        ShowMessage(problem.stringId, MessageKind::Error, {problem.lines});
    if (outcome.lost > 0) {
        const auto count = static_cast<long long>(outcome.lost);
        if (m_context.statusText)
            m_context.statusText(FormatString(text::kLostAnswersStatus, {count}));
        ShowMessage(text::kLostAnswersMessage, MessageKind::Error, {count});
    }
}

QMenu* CKorvaneView::BuildContextMenu(QWidget* parent)
{
    const UnitRecord* unit = SelectedUnit();
    // No menu without a selected unit and a router.
    if (!unit || !m_router)
        return nullptr;
    QMenu* menu = BuildPopupMenu(146, 0, *m_router, parent);
    if (!menu)
        return nullptr;

    auto* recent = new QMenu(ResourcePacks::string(text::kRecentMenu), menu);
    if (QMenu* items = BuildPopupMenu(147, 0, *m_router, recent)) {
        const QList<QAction*> actions = items->actions();
        // Only the first kRecentCount items are used, each labelled with its recent entry; an
        // entry the list lacks gives an empty label.
        for (int i = 0; i < actions.size() && i < kRecentCount; ++i) {
            actions[i]->setText(launchState.recent.value(i));
            recent->addAction(actions[i]);
        }
    }
    // The recent list is written back to the profile each time the menu is built.
    for (int i = 0; i < kRecentCount; ++i)
        ProfileStore::writeString(kOpenApp, QStringLiteral("OpenApp%1").arg(i + 1), launchState.recent.value(i));
    // The recent applications follow the communication settings; a ZM-Q2's continuous output
    // and a separator come just before the firmware update.
    menu->insertMenu(ActionAfterCommand(*menu, command::kCommunicationSettings), recent);

    if (ModelRowFor(unit->modelCode).continuousOutput) {
        QAction* continuous = m_router->action(command::kContinuousOutput);
        continuous->setText(ResourcePacks::string(text::kContinuousOutput));
        continuous->setCheckable(true);
        continuous->setChecked(unit->operatingState == 9);
        // Without a firmware update item, both inserts below append to the end.
        QAction* firmwareUpdate = ActionOfCommand(*menu, command::kFirmwareUpdate);
        menu->insertAction(firmwareUpdate, continuous);
        QAction* sep = new QAction(menu);
        sep->setSeparator(true);
        menu->insertAction(firmwareUpdate, sep);
    }
    // Enabled and checked states are brought up to date for the menu just built.
    m_router->updateActions();
    return menu;
}

void CKorvaneView::popup(QMenu* menu, const QPoint& globalPos)
{
    if (!menu)
        return;
    if (execMenu)
        execMenu(menu, globalPos);
    // The menu is deleted whether or not it was shown.
    delete menu;
}

void CKorvaneView::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint pos = event->globalPos();
    // A menu asked for from the keyboard opens under the current row's cell, or at the list's
    // top-left corner when there is no current row.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect r = visualRect(currentIndex());
        pos = viewport()->mapToGlobal(r.isValid() ? r.bottomLeft() : QPoint(0, 0));
    }
    popup(BuildContextMenu(this), pos);
}

void CKorvaneView::OnDoubleClick(const QPoint& viewportPos)
{
    const UnitRecord* selected = SelectedUnit();
    if (!selected)
        return;
    const UnitRecord unit = *selected;
    const ModelRow& row = ModelRowFor(unit.modelCode);
    // Converter models get a menu at the clicked point instead of a launch.
    if (row.launch == LaunchKind::ConverterCom) {
        if (m_router)
            popup(BuildPopupMenu(157, 0, *m_router, this), viewport()->mapToGlobal(viewportPos));
        return;
    }
    // Models that need a tool path stop with a message when none is set.
    if (row.needsToolPathForDoubleClick && m_context.environment.toolPath(row.launchPath).isEmpty()) {
        ShowMessage(text::kToolPathEmpty, MessageKind::Error);
        return;
    }
    if (startApplication)
        startApplication(unit);
}

void CKorvaneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    OnDoubleClick(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
}

int CKorvaneView::execDialog(CKorvaneDialog& dialog)
{
    return RunCommandDialog(m_context, dialog);
}

bool CKorvaneView::OnMaintenanceKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier) || (key != Qt::Key_M && key != Qt::Key_I))
        return false;
    // Looked up anew at every key press: the file may come and go while the program runs.
    if (!MarkerFileExists())
        return false;
    if (key == Qt::Key_M) {
        if (m_router)
            m_router->execute(command::kMacAddressSetting);
    } else {
        OpenSearchAddressDialog();
    }
    // The result says whether the key was taken; keyPressEvent passes the key on to the list
    // either way.
    return true;
}

void CKorvaneView::keyPressEvent(QKeyEvent* event)
{
    // The list's own copy would take the focused cell only: the copy command takes the row.
    if (event->matches(QKeySequence::Copy)) {
        if (m_router)
            m_router->execute(command::kEditCopy);
        // Accepted, so the copy shortcut goes no further.
        event->accept();
        return;
    }
    OnMaintenanceKey(event->key(), event->modifiers());
    QTreeView::keyPressEvent(event);
}

} // namespace korvane
