// What each command number does in the unit list, and when it is enabled. Commands whose
// feature comes with a later part of the program are routed here already and say so when used:
// an enabled command that does nothing would look like a unit that did not answer.
#include "korvane_view.h"

#include "command_router.h"
#include "environment_setting_dlg.h"
#include "ip_set.h"
#include "ip_set_command.h"
#include "message_service.h"
#include "own_ipset_dlg.h"
#include "search_ipset_dlg.h"

namespace korvane {
namespace {

// "This function is not available in this version yet."
constexpr int kNotYetAvailable = 20301;

// Routed, not built yet: the user is told so.
void NotYetAvailable()
{
    ShowMessage(kNotYetAvailable, MessageKind::Information);
}

} // namespace

void CKorvaneView::OpenSearchAddressDialog()
{
    CSearchIpset dialog(this);
    execDialog(dialog);
}

void CKorvaneView::OpenOwnAddressDialog()
{
    COwnIpsetDlg dialog(this);
    execDialog(dialog);
}

void CKorvaneView::OpenEnvironmentDialog()
{
    CEnvironmentSettingDlg dialog(this);
    execDialog(dialog);
}

void CKorvaneView::RegisterCommands(CommandRouter& router)
{
    m_router = &router;
    const auto selected = [this] { return SelectedUnit(); };

    // Search and list.
    router.setHandler(32779, [this] {
        OnClearList();
        RunSearch();
    });
    router.setHandler(32776, [this] { OnClearList(); });
    for (int c = 0; c < kListColumnCount; ++c) {
        const int command = CommandOfColumn(c);
        router.setHandler(command, [this, command] { OnShowColumn(command); });
        router.setUpdateHandler(command, [this, c](CommandState& s) { s.check = IsColumnShown(c) ? 1 : 0; });
    }

    // IP and MAC setting.
    router.setHandler(32772, [this, selected] { OnIpAddressSetting(selected(), this); });
    router.setUpdateHandler(32772, [selected](CommandState& s) {
        if (const UnitRecord* u = selected())
            s.enabled = IsIpSetEnabled(*u);
    });
    router.setHandler(32781, [this, selected] {
        // The other listed units' addresses: a MAC change must not make two units one.
        std::vector<MacOctets> others;
        const int mark = SelectionMark();
        for (int row = 0; row < m_doc->GetUnitCount(); ++row) {
            if (row != mark)
                others.push_back(m_doc->GetUnit(row)->macAddress);
        }
        OnMacAddressSetting(selected(), others, this);
    });

    // Firmware update.
    router.setHandler(32773, NotYetAvailable);
    router.setUpdateHandler(32773, [selected](CommandState& s) {
        if (const UnitRecord* u = selected())
            s.enabled = IsFirmwareUpdateEnabled(*u);
    });

    // Communication settings, settings data files, printing.
    router.setHandler(32795, NotYetAvailable);
    for (const int command : {32796, 32797}) {
        router.setHandler(command, NotYetAvailable);
        router.setUpdateHandler(command, [selected](CommandState& s) {
            const UnitRecord* u = selected();
            s.enabled = u && IsSettingsFileEnabled(u->modelCode);
        });
    }
    router.setHandler(32798, NotYetAvailable);
    router.setUpdateHandler(32798, [selected](CommandState& s) {
        const UnitRecord* u = selected();
        s.enabled = u && ModelRowFor(u->modelCode).report != ReportKind::None;
    });
    // Continuous output of a ZM-Q2 (context menu only); always enabled.
    router.setHandler(32823, NotYetAvailable);

    // Launching: the unit's tool, the recent targets, the converter's COM tools, the manual.
    // Until tools can be started, starting one (command or double click) says so.
    if (!startApplication)
        startApplication = [](const UnitRecord&) { NotYetAvailable(); };
    router.setHandler(32780, [this, selected] {
        if (const UnitRecord* u = selected(); u && startApplication)
            startApplication(*u);
    });
    // An empty recent entry has nothing to start.
    for (int i = 0; i < kRecentCount; ++i) {
        const int command = 32809 + i;
        router.setHandler(command, NotYetAvailable);
        router.setUpdateHandler(command, [this, i](CommandState& s) { s.enabled = !RecentApplications().value(i).isEmpty(); });
    }
    router.setHandler(32817, NotYetAvailable);
    router.setHandler(32818, NotYetAvailable);
    router.setHandler(32819, NotYetAvailable);

    // Environment and PC address.
    router.setHandler(32792, [this] { OpenEnvironmentDialog(); });
    router.setHandler(32821, [this] { OpenOwnAddressDialog(); });
}

} // namespace korvane
