#pragma once
// The IP-setting and MAC-setting rules that come before anything is sent: which values the
// family's dialog lets the user change, and the checks of the entered values with the message
// that refuses them. The dialogs and korvanectl both run them; the sends are the command
// layer's (address_commands.h).
#include "field_checks.h"
#include "ip_set.h"
#include "message_format.h"
#include "unit_record.h"

#include <optional>
#include <span>
#include <string_view>

namespace korvane {

// Entered values refused: the string number and its arguments, as the dialog's error box and
// korvanectl's stderr say it; `field` is the refused MAC octet field (0-5) or -1.
struct Refusal {
    int message = 0;
    QList<MessageArg> args;
    int field = -1;
    explicit operator bool() const { return message != 0; }
};

// What the family's dialog lets the user change for this unit.
struct IpSetEditable {
    bool available = false;       // the command is enabled for this unit at all
    bool locked = false;          // the family refuses a change in the unit's present state
    bool firstText = false;       // the first text field (name, or a logger's user) may be edited
    bool nameField = false;       // the first text is the unit's name (not a logger's user)
    bool name = false;            // ... and the user may change it
    bool userAndPassword = false; // data loggers: user name and password
    bool dhcpChoice = false;      // the family has the automatic / manual choice
    bool dhcp = false;            // ... and this unit may be switched to automatic
    std::optional<PortRange> port;  // touch panels: the listening port and its range
    int nameLimit = 0;            // characters the name field takes
};
IpSetEditable IpSetEditableFor(const UnitRecord& unit);

// The family's checks in the dialog's order: the addresses (also while the automatic choice is
// made), the mask, the gateway; then, for a touch panel, the port text (nullopt: no port field),
// which sets values.port when it passes.
Refusal CheckIpSetEntry(const UnitRecord& unit, IpSetValues& values, std::optional<std::string_view> portText);

// The six octet fields as typed (in the wire code page): the first refused field, or the
// refused address; `mac` holds the new address when nothing is refused.
Refusal CheckMacEntry(std::span<const std::string_view, 6> fields, MacOctets& mac);

// The question to ask (or, for a script, the refusal) when another listed unit has `mac`:
// two units on one address hide each other from every search. No message when none has it.
Refusal MacInUse(const MacOctets& mac, std::span<const MacOctets> otherUnits, bool question);

} // namespace korvane
