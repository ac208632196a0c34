/*
 * Turns the family table from IpSetFamilyFor and the field checks into what the IP and MAC dialogs
 * need: which fields can be edited, and a Refusal (string number, arguments, field) for the first
 * value refused. An empty Refusal means the values passed. Only then does a check write its
 * result, the port or the new MAC, into the caller's variable.
 */
#include "address_checks.h"

#include "column_text.h"

namespace korvane {

IpSetEditable IpSetEditableFor(const UnitRecord& unit)
{
    const IpSetFamilyInfo family = IpSetFamilyFor(unit.modelCode);
    IpSetEditable e;
    e.available = IsIpSetEnabled(unit);
    e.locked = family.lockedWhileStatusLow2 && unit.statusLow == 2;
    e.userAndPassword = family.secondText == SecondTextSource::Entered;
    // The first text is the unit's name only when the family does not ask for a user and password.
    // The name can be edited only when it is that field and the family also allows editing it.
    e.nameField = !e.userAndPassword;
    e.firstText = !family.nameReadOnly;
    e.name = e.nameField && e.firstText;
    e.dhcpChoice = family.hasDhcpChoice;
    e.dhcp = CanChooseDhcp(unit);  // includes the family's choice
    e.port = family.portRange;
    e.nameLimit = family.nameLimit;
    return e;
}

Refusal CheckIpSetEntry(const UnitRecord& unit, IpSetValues& values, std::optional<std::string_view> portText)
{
    const std::optional<PortRange> range = IpSetFamilyFor(unit.modelCode).portRange;
    const PortRange ports = range.value_or(PortRange{0, 0xFFFF});
    // The address checks first, with a port that passes: the port field is read afterwards.
    IpSetValues checked = values;
    checked.port = ports.low;
    if (const int id = CheckIpSetValues(unit.modelCode, checked))
        return {id, {}};
    if (portText) {
        std::uint16_t port = 0;
        if (const int id = CheckPortText(*portText, ports, port))
            return {id, {static_cast<long long>(ports.low), static_cast<long long>(ports.high)}};
        values.port = port;
    }
    return {};
}

Refusal CheckMacEntry(std::span<const std::string_view, 6> fields, MacOctets& mac)
{
    const MacFieldsCheck check = CheckNewMacFields(fields);
    if (check.message != 0)
        return {check.message, {}, check.field};
    mac = check.mac;
    return {};
}

Refusal MacInUse(const MacOctets& mac, std::span<const MacOctets> otherUnits, bool question)
{
    // A result of 0 means no other listed unit has this address.
    if (CheckMacInUse(mac, otherUnits) == 0)
        return {};
    return {question ? text::kMacInUseQuestion : text::kMacInUse, {QString::fromStdString(FormatMac(mac))}};
}

} // namespace korvane
