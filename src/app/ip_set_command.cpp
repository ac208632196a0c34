#include "ip_set_command.h"

#include "address_commands.h"
#include "ip_set_dlg.h"
#include "safe_ip.h"
#include "mac_dlg.h"
#include "message_service.h"
#include "unit_record.h"
#include "string_ids.h"
#include "unit_protocol.h"

namespace korvane {

int RunCommandDialog(CommandContext& context, CKorvaneDialog& dialog)
{
    // A template missing from the pack (dialog 142 without a language library) cannot open:
    // the command ends as if it had been cancelled.
    if (!dialog.templateLoaded())
        return QDialog::Rejected;
    return context.runDialog ? context.runDialog(dialog) : dialog.exec();
}

void OnIpAddressSetting(CommandContext& context, const UnitRecord* selected, QWidget* parent,
                        std::span<const UnitRecord> lastSearch)
{
    if (!selected) {
        ShowMessage(text::kSelectUnit, MessageKind::Error);
        return;
    }
    // The command works on its own copy: the list may be refilled while the dialog is open.
    const UnitRecord unit = *selected;
    const std::unique_ptr<CIpSetFamilyDlg> dialog = MakeIpSetDialog(unit, parent, ProfileAccessTexts(), context.codePage);
    // A change that deserves a warning is asked about while the dialog is still open: No returns
    // to the entries as typed.
    dialog->setBeforeAccept([&context, &unit, lastSearch](const IpSetValues& values) {
        const QList<Refusal> warnings = IpChangeWarnings(context, unit, values, lastSearch);
        return warnings.isEmpty()
            || ShowMessage(text::kIpChangeQuestion, MessageKind::Question, {WarningsText(warnings)}) == MessageAnswer::Yes;
    });
    if (RunCommandDialog(context, *dialog) != QDialog::Accepted)
        return;
    const IpSetValues values = dialog->values();
    if (SendIpSet(context, unit, values) != result::kSuccess)
        return;
    const NewAddressAnswer answer = ConfirmNewAddress(context, unit, values);
    if (const Refusal said = NewAddressMessage(answer, unit, values))
        ShowMessage(said.message, answer == NewAddressAnswer::Answered ? MessageKind::Information : MessageKind::Error,
                    said.args);
}

void OnMacAddressSetting(CommandContext& context, const UnitRecord* selected, const std::vector<MacOctets>& otherUnits, QWidget* parent)
{
    if (!selected)
        return;
    const UnitRecord unit = *selected;
    CMacDlg dialog(unit, otherUnits, parent, ProfileAccessTexts(), context.codePage);
    if (RunCommandDialog(context, dialog) != QDialog::Accepted)
        return;
    SendMacSet(context, unit, dialog.address());
}

} // namespace korvane
