#pragma once
// Safe IP changes, as the IP dialog, korvanectl ip-set and a commissioning plan make them: before
// the change goes out, what it deserves a warning for (ip_safety.h) in the program's words; after
// the unit took it, a search directed to the unit's new address tells whether it answers there.
#include "address_checks.h"
#include "command_context.h"
#include "ip_safety.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

// The IPv4 subnets of this PC's interfaces that are up and running, in interface order. The
// loopback interface is left out: a unit is never reached at a loopback address.
std::vector<Ipv4Subnet> InterfaceSubnets();

// The warnings an IP change deserves against the units of the last search and the context's PC
// subnets, each as its message (string number and arguments); empty when none.
QList<Refusal> IpChangeWarnings(const CommandContext& context, const UnitRecord& unit, const IpSetValues& values,
                                std::span<const UnitRecord> lastSearch);

// The warnings' texts, one per line.
QString WarningsText(const QList<Refusal>& warnings);

// How long the unit is looked for at its new address: a unit restarts for about 10 s after it
// took an IP change before it answers there.
inline constexpr std::uint32_t kConfirmWindowMs = 15000;

enum class NewAddressAnswer {
    NotChecked,  // no new fixed address, or none inside the PC's known subnets: nothing sent
    Answered,    // the unit (its MAC address, reporting the new address) answered there
    NoAnswer,    // it did not within the window (or the search could not be sent)
};

// When the change gives the unit a new fixed address inside one of the PC's subnets: searches
// directed to that address, one after another, until the unit answers or windowMs have passed
// on the context's clock (0: none is sent). Outside every subnet nothing is sent: the warning said the unit is not
// reachable there, and a datagram to that address would only go to the default router.
NewAddressAnswer ConfirmNewAddress(CommandContext& context, const UnitRecord& unit, const IpSetValues& values,
                                   std::uint32_t windowMs = kConfirmWindowMs);

// What the program and korvanectl say about the confirming search (nothing for NotChecked):
// the message and its arguments.
Refusal NewAddressMessage(NewAddressAnswer answer, const UnitRecord& unit, const IpSetValues& values,
                          std::uint32_t windowMs = kConfirmWindowMs);

} // namespace korvane
