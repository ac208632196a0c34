// The unit list's export (File menu), its copy (Ctrl+C, Ctrl+Ins, context menu) and monitor
// mode (View menu).
//
// Export: every row the list holds, in its order, with the keys and texts of `korvanectl search
// --format csv|json` (one implementation, unit_rows.h), whichever columns are shown; the file is
// replaced whole or not at all. Copy: the selected row's shown columns, tab-separated, as a
// spreadsheet takes them (a text starting like a formula gets an apostrophe).
//
// Monitor: the search repeated (see list_monitor.h). A round keeps the list: a listed unit's row
// is updated from its answer, a new unit's row is added and shown bold until the next round, a
// unit the round did not hear from is greyed and its Status column reads "not answering (last
// seen hh:mm:ss)", its tool tip too. Only the user's Clear (or an ordinary search, which starts
// the list afresh) removes rows. A round shows the status bar's progress but not the wait cursor:
// it comes back every few seconds, and input waits only while its window is open.
#include "korvane_view.h"

#include "command_ids.h"
#include "command_router.h"
#include "list_monitor.h"
#include "message_format.h"
#include "message_service.h"
#include "resource_packs.h"
#include "settings_file_command.h"
#include "string_ids.h"
#include "unit_search.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace korvane {
namespace {

struct ExportKind {
    int filter;      // string number of the dialog's filter
    QString suffix;  // given to a name typed without one
};

ExportKind KindOf(ListExportFormat format)
{
    return format == ListExportFormat::Json ? ExportKind{text::kExportJsonFilter, QStringLiteral("json")}
                                            : ExportKind{text::kExportCsvFilter, QStringLiteral("csv")};
}

QString WithSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + suffix;
}

QString ChooseExportFile(CommandContext& context, ListExportFormat format, QWidget* parent)
{
    const ExportKind kind = KindOf(format);
    const QString filter = QtFileFilter(ResourcePacks::string(kind.filter));
    if (context.chooseSaveFile)
        return WithSuffix(context.chooseSaveFile(QString(), context.currentFolder, filter), kind.suffix);
    QFileDialog dialog(parent, QString(), context.currentFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(kind.suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return WithSuffix(dialog.selectedFiles().constFirst(), kind.suffix);
}

} // namespace

QDateTime CKorvaneView::localNow() const
{
    return m_context.localTime ? m_context.localTime() : QDateTime::currentDateTime();
}

void CKorvaneView::OnExportList(ListExportFormat format)
{
    const QString path = ChooseExportFile(m_context, format, this);
    if (path.isEmpty())
        return;
    const std::vector<UnitRow> rows = m_doc->Rows();
    if (const QString reason = WriteListExport(path, format, rows); !reason.isEmpty()) {
        ShowMessage(text::kExportNotWritten, MessageKind::Error, {QDir::toNativeSeparators(path), reason});
        return;
    }
    if (showStatusText)
        showStatusText(FormatString(text::kExportDone,
                                    {static_cast<long long>(rows.size()), QDir::toNativeSeparators(path)}));
}

QString CKorvaneView::CopyText() const
{
    QList<int> rows;
    if (selectionModel()) {
        for (const QModelIndex& i : selectionModel()->selectedRows())
            rows.append(i.row());
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::vector<std::string>> cells;
    for (const int r : rows) {
        std::vector<std::string> line;
        for (int c = 0; c < kListColumnCount; ++c) {
            if (IsColumnShown(c))
                line.push_back(m_doc->CellText(r, c).toStdString());
        }
        cells.push_back(std::move(line));
    }
    return QString::fromStdString(FormatTabSeparated(cells));
}

void CKorvaneView::OnCopy()
{
    const QString text = CopyText();
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    if (showStatusText)
        showStatusText(FormatString(text::kCopyDone, {static_cast<long long>(text.count(u'\n'))}));
}

bool CKorvaneView::mayStartMonitorRound() const
{
    // A command may be inside its own wait (the event loop runs there), or a dialog or menu may
    // be open: a search now would share the port with it or freeze the menu under the pointer.
    return !m_searching && !(m_router && m_router->running()) && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget();
}

bool CKorvaneView::RunMonitorRound()
{
    m_searching = true;
    m_doc->BeginMonitorRound();
    const auto busy = std::exchange(m_context.setBusy, nullptr);
    const SearchOutcome outcome = RunUnitSearch(m_context, [this](const UnitRecord& unit) {
        m_doc->AdmitMonitored(unit, localNow());
    });
    m_context.setBusy = busy;
    // A request that did not leave heard nobody, and lost answers may have been anyone's: only a
    // whole round may say that a unit stopped answering.
    m_doc->EndMonitorRound(outcome.sent && outcome.lost == 0);
    m_searching = false;

    if (outcome.lost > 0) {
        if (m_context.statusText)
            m_context.statusText(FormatString(text::kLostAnswersStatus, {static_cast<long long>(outcome.lost)}));
    } else if (outcome.sent && m_context.statusText) {
        long long answering = 0, fresh = 0, silent = 0;
        for (int r = 0; r < m_doc->GetUnitCount(); ++r) {
            switch (m_doc->MonitorState(r).mark) {
            case MonitorMark::New: ++fresh; [[fallthrough]];
            case MonitorMark::Answering: ++answering; break;
            case MonitorMark::Silent: ++silent; break;
            }
        }
        m_context.statusText(FormatString(text::kMonitorRoundStatus,
                                          {answering, fresh, silent, localNow().toString(QStringLiteral("HH:mm:ss"))}));
    }
    return outcome.sent;
}

void CKorvaneView::registerListCommands(CommandRouter& router)
{
    router.setHandler(command::kExportListCsv, [this] { OnExportList(ListExportFormat::Csv); });
    router.setHandler(command::kExportListJson, [this] { OnExportList(ListExportFormat::Json); });
    for (const int id : {command::kExportListCsv, command::kExportListJson})
        router.setUpdateHandler(id, [this](CommandState& s) { s.enabled = m_doc->GetUnitCount() > 0; });

    router.setHandler(command::kEditCopy, [this] { OnCopy(); });
    router.setUpdateHandler(command::kEditCopy, [this](CommandState& s) { s.enabled = SelectionMark() >= 0; });

    router.setHandler(command::kMonitor, [this] { m_monitor->setEnabled(!m_monitor->isEnabled()); });
    router.setUpdateHandler(command::kMonitor, [this](CommandState& s) { s.check = m_monitor->isEnabled() ? 1 : 0; });
    m_monitor->stopped = [&router] { router.updateActions(); };
}

} // namespace korvane
