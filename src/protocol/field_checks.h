#pragma once
// The entry checks of the IP- and MAC-setting dialogs, written once for the dialogs and
// korvanectl. Each returns the string id of its message when the value is refused, 0 when it
// passes. Addresses are host order (first dotted octet in the top byte).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "string_ids.h"

namespace korvane {

struct IpSetValues;

// Refuses 0.0.0.0, last octet 0 or 255, first octet 255.
int CheckIpRuleA(std::uint32_t ip) noexcept;
// As rule A, and first octet 0.
int CheckIpRuleB(std::uint32_t ip) noexcept;
// Data loggers (Skein, Quill, Ferro1): 0.0.0.0, last octet 0 or 255; first octet not checked.
int CheckLoggerAddress(std::uint32_t ip) noexcept;
int CheckSubnetMask(std::uint32_t mask) noexcept;
// Refuses 0.0.0.0, last octet 0 or 255.
int CheckGatewayRule(std::uint32_t gateway) noexcept;
// Class A addresses need a mask of at least 255.0.0.0, class B 255.255.0.0, class C and
// above 255.255.255.0 (masks compared as unsigned numbers).
int CheckClassMaskRule(std::uint32_t ip, std::uint32_t mask) noexcept;

struct PortRange {
    std::uint16_t low;
    std::uint16_t high;
    bool operator==(const PortRange&) const = default;
};
inline constexpr PortRange kVexaQPorts{1025, 32767};   // VXQ8
inline constexpr PortRange kVexaSPorts{1024, 65534};   // VXSA, VXSB

int CheckPortRange(std::uint32_t port, PortRange range) noexcept;
// The port field as typed: digits only (surrounding spaces allowed), else 61719; then the
// range, else 61714 (formatted with range.low and range.high). `value` is set on success.
int CheckPortText(std::string_view text, PortRange range, std::uint16_t& value) noexcept;

// The family dialog's whole check sequence in its order, stopping at the first failure:
// the address rule of the family (Amper: rule B then rule A; ZM-Q2 and Talus CCR/CCU: rule B;
// data loggers: the logger rule then the class mask rule; others: rule A), then the mask, then
// the gateway, then for touch panels the port range. The address fields are checked whatever
// the DHCP choice.
int CheckIpSetValues(std::uint8_t modelCode, const IpSetValues& values) noexcept;

// ---- a new MAC address for the maintenance function ----------------------------------------

using MacOctets = std::array<std::uint8_t, 6>;

// One octet field as typed: empty gives 00; otherwise one or two hexadecimal digits of either
// case. A third digit ("100", "0102") is refused rather than cut to 8 bits, like any other
// character (the space included): 10121. `value` is set on success.
int CheckMacOctetText(std::string_view text, std::uint8_t& value) noexcept;

// An address a unit may be given: not a group address (bit 0 of the first octet; broadcast
// and multicast, which no unit can be reached under), 10160; not all zero, 10161.
int CheckNewMacAddress(const MacOctets& mac) noexcept;

// 10162 when one of `others` (the other units of the last search) has this address: two units
// on one MAC address hide each other from every search. The user may still go on when asked.
int CheckMacInUse(const MacOctets& mac, std::span<const MacOctets> others) noexcept;

// The six octet fields in order: the first refused field (10121 and its index), else the
// address check; `mac` holds the address when `message` is 0.
struct MacFieldsCheck {
    int message = 0;
    int field = -1;    // 0-5 for a refused octet field, -1 otherwise
    MacOctets mac{};
};
MacFieldsCheck CheckNewMacFields(std::span<const std::string_view, 6> fields) noexcept;

// "02:4B:56:00:00:01" (or '-' between the octets) split into its six fields, which may be
// empty; nullopt when there are not exactly six.
std::optional<std::array<std::string_view, 6>> SplitMacText(std::string_view text) noexcept;

} // namespace korvane
