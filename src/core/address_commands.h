#pragma once
// The IP-setting command (32772, request 0x41) and the MAC-setting maintenance function
// (request 0x42), without their front ends: what a unit's values start as, the request and the
// wait for the unit's answer. The rules and checks before a send are in address_checks.h. The
// dialogs show the values and hand back the edits; korvanectl reads them from its options;
// both come here for the rest.
#include "address_checks.h"
#include "command_context.h"

namespace korvane {

// The values the dialog opens with (access texts from the profile section "UnitAccess", the
// name read in the context's code page).
IpSetValues IpSetInitialValues(const CommandContext& context, const UnitRecord& unit);

// Sends the request built from `values` along RouteTo(context, unit) and waits for the answer of
// the unit (from its old or its new address), which context.showResult says. Returns the
// result, or -1 when the request could not be sent.
int SendIpSet(CommandContext& context, const UnitRecord& unit, const IpSetValues& values);

// Sends the request (MAC access texts from the profile) along RouteTo(context, unit) and waits for
// the unit's answer, which context.showResult says. Returns the result, or -1 when not sent.
int SendMacSet(CommandContext& context, const UnitRecord& unit, const MacOctets& next);

} // namespace korvane
