/*
 * Connects the address front ends to the unit request layer. Each send builds its request in the
 * context's code page and passes it to SendAndWait along the unit's route, together with the
 * unit's current address.
 */
#include "address_commands.h"

#include "mac_set.h"
#include "unit_access.h"
#include "unit_command.h"

namespace korvane {

IpSetValues IpSetInitialValues(const CommandContext& context, const UnitRecord& unit)
{
    return InitialIpSetValues(unit, ProfileAccessTexts(), context.codePage);
}

int SendIpSet(CommandContext& context, const UnitRecord& unit, const IpSetValues& values)
{
    const bool useCheckFlag = context.linkSettings().useCheckFlag != 0;
    // The last argument is the address the answer may come from after the change; it is 0 when
    // values.dhcp is set and values.ip otherwise.
    return SendAndWait(context, BuildIpSetRequest(unit, values, useCheckFlag, context.codePage), RouteTo(context, unit), unit.ipAddress,
                       values.dhcp ? 0 : values.ip);
}

int SendMacSet(CommandContext& context, const UnitRecord& unit, const MacOctets& next)
{
    return SendAndWait(context,
                       BuildMacSetRequest(unit.macAddress, next, UnitAccessText(AccessText::MacUser),
                                          UnitAccessText(AccessText::MacPassword), context.codePage),
                       RouteTo(context, unit), unit.ipAddress);
}

} // namespace korvane
