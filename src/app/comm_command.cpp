#include "comm_command.h"

#include "comm_commands.h"
#include "amper_a_comm_set_dlg.h"
#include "ccu_comm_set_udp_dlg.h"
#include "converter_comm_dlg.h"
#include "corvo_comm_form_dlg.h"
#include "environment_settings.h"
#include "rook_gate_commset_dlg.h"
#include "wattle_comm_set_udp_dlg.h"
#include "zmq2_comm_set_udp_dlg.h"
#include "ip_set_command.h"
#include "message_service.h"
#include "model_table.h"
#include "string_ids.h"

#include <QDialog>

namespace korvane {
namespace {

// The cassette's TCP and UDP forms take turns: a form closed for a switch opens the other one
// on what was typed. True when one of them was confirmed; `record` holds the edits.
bool RunCassetteForms(CommandContext& context, CommRecord& record, std::uint8_t modelCode, QWidget* parent)
{
    for (;;) {
        const std::unique_ptr<CCorvoCommFormDlg> form = MakeCorvoCommForm(record, modelCode, parent);
        const int result = RunCommandDialog(context, *form);
        record = form->record();
        if (result == QDialog::Accepted)
            return true;
        if (!form->switchedForm())
            return false;
    }
}

// Runs a family dialog; on OK its edited record replaces `record`.
template <class Dialog, class Record>
bool RunFamilyDialog(CommandContext& context, Dialog& dialog, Record& record)
{
    if (RunCommandDialog(context, dialog) != QDialog::Accepted)
        return false;
    record = dialog.record();
    return true;
}

// The family's dialog on the record; true when confirmed.
bool EditCommRecord(CommandContext& context, AnyCommRecord& record, std::uint8_t modelCode, QWidget* parent)
{
    switch (ModelRowFor(modelCode).comm) {
    case CommLayout::Cassette:
        return RunCassetteForms(context, std::get<CommRecord>(record), modelCode, parent);
    case CommLayout::Converter: {
        auto& converter = std::get<CommRecord>(record);
        const ConverterProfileValues profile = ReadConverterProfileValues();
        // The delay-loop row is a maintenance row: shown while the marker file that unlocks
        // the maintenance keys is in the current directory.
        CChangeCommsetDlg dialog(converter, ConverterVersionByte(converter.firmwareVersion), profile.softCtrl,
                                 profile.direyCnt, MarkerFileExists(), parent);
        return RunFamilyDialog(context, dialog, converter);
    }
    case CommLayout::CcLinkUnit: {
        auto& unit = std::get<CommRecord>(record);
        CTalusCCUCommSetUdpDlg dialog(unit, modelCode, parent);
        return RunFamilyDialog(context, dialog, unit);
    }
    case CommLayout::Sensor: {
        auto& sensor = std::get<SensorCommRecord>(record);
        CZMQ2CommSetUdpDlg dialog(sensor, modelCode, parent);
        return RunFamilyDialog(context, dialog, sensor);
    }
    case CommLayout::PowerMeter: {
        auto& meter = std::get<CommRecord>(record);
        CWattleCommSetUdpDlg dialog(meter, modelCode, parent);
        return RunFamilyDialog(context, dialog, meter);
    }
    case CommLayout::PowerMeterWithFlag: {
        auto& meter = std::get<CommRecord>(record);
        CAmperACommSetDlg dialog(meter, modelCode, DesktopUrlOpener(), parent);
        return RunFamilyDialog(context, dialog, meter);
    }
    case CommLayout::Gateway: {
        auto& gateway = std::get<GatewayCommRecord>(record);
        CRookGateCommsetDlg dialog(gateway, parent);
        return RunFamilyDialog(context, dialog, gateway);
    }
    case CommLayout::None:
        break;
    }
    return false;
}

} // namespace

void OnCommunicationSettings(CommandContext& context, const UnitRecord* selected, QWidget* parent)
{
    if (!selected || !HasCommSettings(selected->modelCode)) {
        ShowMessage(text::kSelectCommSettingsUnit, MessageKind::Error);
        return;
    }
    const UnitRecord unit = *selected;
    std::optional<AnyCommRecord> record = ReadCommSettings(context, unit);
    if (!record)
        return;
    if (NeedsVersionQuestion(*record)
        && ShowMessage(text::kCommVersionMayBeUnsupported, MessageKind::Question) != MessageAnswer::Yes)
        return;
    if (!EditCommRecord(context, *record, unit.modelCode, parent))
        return;
    WriteCommSettings(context, unit, *record);
}

} // namespace korvane
