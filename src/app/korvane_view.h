#pragma once
// The unit list: one row per unit of the last search, over the document's records. Every unit
// command acts on the record of the selected row. The list keeps ten logical columns whose
// widths and shown flags live in profile section "Settings"; a header click sorts the rows (and
// so the records), the context menu offers the unit commands, and Ctrl+M / Ctrl+I open the
// maintenance functions while "kv1374.ini" is in the current directory.
#include "korvane_doc.h"
#include "launch.h"
#include "list_export.h"

#include <QPoint>
#include <QStringList>
#include <QTreeView>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class QMenu;

namespace korvane {

class CKorvaneDialog;
class CommandRouter;
class ListMonitor;
struct CommandContext;

class CKorvaneView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int kDefaultColumnWidth = 120;
    static constexpr int kRecentCount = 5;

    // context: the commands' context, owned by whoever made the view, and outliving it. The view
    // installs its wait cursor, repaint and progress in it for its lifetime.
    CKorvaneView(CKorvaneDoc* doc, CommandContext& context, QWidget* parent = nullptr);
    ~CKorvaneView() override;

    CKorvaneDoc* GetDocument() const { return m_doc; }
    CommandContext& context() const { return m_context; }

    // Reads the recent applications and the column layout from the profile.
    void OnInitialUpdate();
    // Writes the column layout: widths of the shown columns, then every shown flag. Once.
    void OnDestroy();

    // The row holding the selection mark, or -1.
    int SelectionMark() const;
    void SetSelectionMark(int row);
    // The record of the selected row, or nullptr.
    const UnitRecord* SelectedUnit() const;

    // Columns, by logical column 0..9.
    static int CommandOfColumn(int logical);   // 32783..32791, 32830
    static int ColumnOfCommand(int command);   // -1 for other commands
    bool IsColumnShown(int logical) const { return m_shown.at(static_cast<std::size_t>(logical)); }
    int StartupWidth(int logical) const { return m_width.at(static_cast<std::size_t>(logical)); }
    void OnShowColumn(int command);            // flips the column of 32783..32791, 32830

    // Header click on logical column `logical`.
    void OnColumnClick(int logical);
    bool SortAscending() const { return m_sortAscending; }

    // Command 32776 (and the start of every search): also forgets the last sort.
    void OnClearList();
    // Command 32779: empties the list and searches (broadcast, or the specified address).
    void RunSearch();
    // Command 32831: empties the list and searches on every interface at once; each row's
    // "found via" column names the interface and PC address its unit answered on.
    void RunInterfaceSearch();

    // The context menu for the selected row (menu 146 with its recent-applications submenu and,
    // for a ZM-Q2, the continuous-output item), or nullptr without a selected record. Writes the
    // recent applications back to the profile, as opening the menu does.
    QMenu* BuildContextMenu(QWidget* parent);
    QStringList RecentApplications() const { return launchState.recent; }

    // A double click on the list (acts on the selected row wherever the click lands).
    void OnDoubleClick(const QPoint& viewportPos);

    // Ctrl+M and Ctrl+I while the marker file exists; true when the key was one of them.
    bool OnMaintenanceKey(int key, Qt::KeyboardModifiers modifiers);

    // Adds the view's commands and their enabling rules to the router (view_commands.cpp: the
    // one table of what each command number does in the list).
    void RegisterCommands(CommandRouter& router);

    // The modal dialogs the list opens itself: 169 (Ctrl+I), 165 (32821), 140 (32792).
    void OpenSearchAddressDialog();
    void OpenOwnAddressDialog();
    void OpenEnvironmentDialog();

    // Later commands plug in here. startApplication: start the family's tool for the unit
    // (the launch command); it runs for a double click once the tool path is known.
    std::function<void(const UnitRecord&)> startApplication;
    // The launch state (current target, recent list, the converter's COM choice), kept as long
    // as the list lives, and where the launch writes the hand-off file and finds the manuals.
    LaunchState launchState;
    LaunchPlaces launchPlaces = DefaultLaunchPlaces();
    // How popup menus and dialogs are run; tests replace them so that nothing blocks.
    // (Dialogs run as the command context's runDialog says.)
    std::function<void(QMenu*, const QPoint& globalPos)> execMenu;
    // The status bar's search progress: 0..2000 shows the bar, -1 removes it (set by the frame).
    std::function<void(int)> showProgress;
    // A text in the status bar's first pane until the next search (set by the frame).
    std::function<void(const QString&)> showStatusText;

    // The list's export, copy and monitor mode (list_commands.cpp).
    // Commands 32850, 32851: every row, in the list's order, to a file chosen in the save dialog.
    void OnExportList(ListExportFormat format);
    // Ctrl+C (57634): the selected rows' shown columns as tab-separated lines on the clipboard.
    void OnCopy();
    QString CopyText() const;
    // Command 32852 flips monitor mode; a round searches without emptying the list.
    ListMonitor& monitor() const { return *m_monitor; }
    bool RunMonitorRound();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void installWaitHooks();
    void registerListCommands(CommandRouter& router);
    bool mayStartMonitorRound() const;
    QDateTime localNow() const;
    void repaintNow();
    int execDialog(CKorvaneDialog& dialog);
    void popup(QMenu* menu, const QPoint& globalPos);

    CKorvaneDoc* m_doc;
    CommandContext& m_context;
    CommandRouter* m_router = nullptr;
    std::array<bool, kListColumnCount> m_shown{};
    std::array<int, kListColumnCount> m_width{};
    bool m_sortAscending = true;
    bool m_initialised = false;
    bool m_destroyed = false;
    ListMonitor* m_monitor = nullptr;
    bool m_searching = false;  // a search (ordinary or monitor round) is waiting for answers
};

} // namespace korvane
