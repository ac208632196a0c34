// What each command number does in the unit list, and when it is enabled.
#include "korvane_view.h"

#include "comm_command.h"
#include "continuous_output_command.h"
#include "command_ids.h"
#include "command_context.h"
#include "command_router.h"
#include "environment_setting_dlg.h"
#include "firmware_command.h"
#include "ip_set.h"
#include "ip_set_command.h"
#include "launch_command.h"
#include "message_service.h"
#include "own_ipset_dlg.h"
#include "print_command.h"
#include "plan_command.h"
#include "search_ipset_dlg.h"
#include "settings_file_command.h"
#include "string_ids.h"

namespace korvane {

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
    CEnvironmentSettingDlg dialog(m_context.environment, this);
    execDialog(dialog);
}

void CKorvaneView::RegisterCommands(CommandRouter& router)
{
    m_router = &router;
    const auto selected = [this] { return SelectedUnit(); };

    // Search and list.
    router.setHandler(command::kBroadcastSearch, [this] {
        OnClearList();
        RunSearch();
    });
    router.setHandler(command::kSearchAllInterfaces, [this] {
        OnClearList();
        RunInterfaceSearch();
    });
    router.setHandler(command::kClearList, [this] { OnClearList(); });
    for (int c = 0; c < kListColumnCount; ++c) {
        const int command = CommandOfColumn(c);
        router.setHandler(command, [this, command] { OnShowColumn(command); });
        router.setUpdateHandler(command, [this, c](CommandState& s) { s.check = IsColumnShown(c) ? 1 : 0; });
    }

    // IP and MAC setting.
    router.setHandler(command::kIpAddressSetting, [this, selected] {
        // The listed units: a new address one of them has is asked about before it is sent.
        std::vector<UnitRecord> listed;
        for (int row = 0; row < m_doc->GetUnitCount(); ++row) {
            if (const UnitRecord* u = m_doc->GetUnit(row))
                listed.push_back(*u);
        }
        OnIpAddressSetting(m_context, selected(), this, listed);
    });
    router.setUpdateHandler(command::kIpAddressSetting, [selected](CommandState& s) {
        if (const UnitRecord* u = selected())
            s.enabled = IsIpSetEnabled(*u);
    });
    router.setHandler(command::kMacAddressSetting, [this, selected] {
        // The other listed units' addresses: a MAC change must not make two units one.
        std::vector<MacOctets> others;
        const int mark = SelectionMark();
        for (int row = 0; row < m_doc->GetUnitCount(); ++row) {
            if (row != mark)
                others.push_back(m_doc->GetUnit(row)->macAddress);
        }
        OnMacAddressSetting(m_context, selected(), others, this);
    });

    // Firmware update.
    router.setHandler(command::kFirmwareUpdate, [this, selected] { OnFirmwareUpdate(m_context, selected(), this); });
    router.setUpdateHandler(command::kFirmwareUpdate, [selected](CommandState& s) {
        if (const UnitRecord* u = selected())
            s.enabled = IsFirmwareUpdateEnabled(*u);
    });

    // Communication settings, settings data files, printing.
    router.setHandler(command::kCommunicationSettings,
                      [this, selected] { OnCommunicationSettings(m_context, selected(), this); });
    router.setHandler(command::kSaveSettingsData, [this, selected] { OnSaveSettingsData(m_context, selected(), this); });
    router.setHandler(command::kWriteSettingsData, [this, selected] { OnWriteSettingsData(m_context, selected(), this); });
    for (const int id : {command::kSaveSettingsData, command::kWriteSettingsData}) {
        router.setUpdateHandler(id, [selected](CommandState& s) {
            const UnitRecord* u = selected();
            s.enabled = u && IsSettingsFileEnabled(u->modelCode);
        });
    }
    router.setHandler(command::kPrint, [this, selected] { OnPrintReport(m_context, selected(), this); });
    router.setUpdateHandler(command::kPrint, [selected](CommandState& s) {
        const UnitRecord* u = selected();
        s.enabled = u && ModelRowFor(u->modelCode).report != ReportKind::None;
    });
    // Continuous output of a ZM-Q2 (context menu only); always enabled.
    router.setHandler(command::kContinuousOutput, [this, selected] { OnContinuousOutput(m_context, selected()); });

    // Launching: the unit's tool, the recent targets, the converter's COM tools, the manual.
    if (!startApplication)
        startApplication = [this](const UnitRecord& u) { OnStartApplication(m_context, launchState, launchPlaces, u); };
    router.setHandler(command::kStartApplication, [this, selected] {
        if (const UnitRecord* u = selected(); u && startApplication)
            startApplication(*u);
    });
    // An empty recent entry has nothing to start.
    for (int i = 0; i < kRecentCount; ++i) {
        const int id = command::kRecentApplicationFirst + i;
        router.setHandler(id, [this, i] { OnRecentApplication(m_context, launchState, i); });
        router.setUpdateHandler(id, [this, i](CommandState& s) { s.enabled = !RecentApplications().value(i).isEmpty(); });
    }
    router.setHandler(command::kConverterCom1, [this, selected] {
        OnConverterCom(m_context, launchState, launchPlaces, ComChoice::Com1, selected());
    });
    router.setHandler(command::kConverterCom2, [this, selected] {
        OnConverterCom(m_context, launchState, launchPlaces, ComChoice::Com2, selected());
    });
    router.setHandler(command::kUserManual, [this] { OnUserManual(m_context, launchPlaces); });

    // A commissioning plan for many units.
    router.setHandler(command::kImportPlan, [this] { OnImportPlan(m_context, this); });

    // Environment and PC address.
    router.setHandler(command::kEnvironmentSettings, [this] { OpenEnvironmentDialog(); });
    router.setHandler(command::kPcAddressSelection, [this] { OpenOwnAddressDialog(); });

    // The list's export, copy and monitor mode (list_commands.cpp).
    registerListCommands(router);
}

} // namespace korvane
