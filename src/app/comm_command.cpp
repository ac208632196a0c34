#include "comm_command.h"

#include "comm_commands.h"
#include "corvo_comm_form_dlg.h"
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

// The family's dialog on the record; true when confirmed.
bool EditCommRecord(CommandContext& context, AnyCommRecord& record, std::uint8_t modelCode, QWidget* parent)
{
    switch (ModelRowFor(modelCode).comm) {
    case CommLayout::Cassette:
        return RunCassetteForms(context, std::get<CommRecord>(record), modelCode, parent);
    default:
        // The unit was read; its family's dialog comes with a later version of the program.
        ShowMessage(text::kNotYetAvailable, MessageKind::Information);
        return false;
    }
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
