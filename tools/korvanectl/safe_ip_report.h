#pragma once
// korvanectl's side of a safe IP change (ip-set and plan): the PC's subnets the change is
// checked against, the warnings on stderr, and the confirming search's line.
#include "ip_safety.h"
#include "safe_ip.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {
struct CommandContext;
struct IpSetValues;
struct UnitRecord;
} // namespace korvane

namespace korvanectl {

// The unit took the change but did not answer a search at its new address.
inline constexpr int kExitNotAtNewAddress = 6;

// The environment variable that names the PC's subnets instead of its interfaces.
inline constexpr const char* kPcSubnetsVariable = "KORVANE_PC_SUBNETS";

// The PC's subnets: those of KORVANE_PC_SUBNETS ("192.168.0.0/24,10.0.0.0/8") when it is set,
// else the subnets of this machine's interfaces that are up (loopback left out). nullopt, said on
// stderr, when the variable does not hold such a list.
std::optional<std::vector<korvane::Ipv4Subnet>> PcSubnets();

// --confirm-seconds N (0-600): how long the unit is looked for at its new address; 0 sends no
// confirming search. nullopt when the text is not such a number.
std::optional<std::uint32_t> ConfirmWindowOption(const std::string& text);

// Before the change goes out: each warning on stderr. Without `force` a change with warnings is
// not sent: returns 2 (said); otherwise 0.
int WarnBeforeIpChange(const korvane::CommandContext& context, const korvane::UnitRecord& unit,
                       const korvane::IpSetValues& values, std::span<const korvane::UnitRecord> lastSearch,
                       bool force);

// After the unit took the change: the search at its new address (windowMs 0: none), its line
// (stdout when the unit answers there, stderr otherwise), and the exit code: 0, or 6 when it did
// not answer there.
int ReportNewAddress(korvane::CommandContext& context, const korvane::UnitRecord& unit,
                     const korvane::IpSetValues& values, std::uint32_t windowMs);

} // namespace korvanectl
