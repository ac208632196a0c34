#pragma once
// The IP-setting command (32772) and the MAC-setting maintenance function (Ctrl+M) of the unit
// list: each shows its dialog for the selected unit, sends the request built from the entered
// values to the command destination, port 9090, and reports the unit's answer.
#include "field_checks.h"

#include <functional>
#include <span>
#include <vector>

class QWidget;

namespace korvane {

class CKorvaneDialog;
struct CommandContext;
struct UnitRecord;

// selected: the record of the row holding the list's selection mark, or nullptr. lastSearch:
// the listed units; a change that deserves a warning (another of them has the new address, the
// address is outside the PC's subnets, the gateway outside the new subnet) is asked about before
// it goes out, and after the unit took a new address it is searched for there.
void OnIpAddressSetting(CommandContext& context, const UnitRecord* selected, QWidget* parent,
                        std::span<const UnitRecord> lastSearch = {});
// otherUnits: the MAC addresses of the other listed units; the dialog asks before it gives
// the unit one of them.
void OnMacAddressSetting(CommandContext& context, const UnitRecord* selected, const std::vector<MacOctets>& otherUnits, QWidget* parent);

// Runs a command's dialog as the context says (modally unless a test runs it); a template that
// did not load (and said why) does not open: the result is then QDialog::Rejected.
int RunCommandDialog(CommandContext& context, CKorvaneDialog& dialog);

} // namespace korvane
