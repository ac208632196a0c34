#pragma once
// What is worth a warning before an IP change goes out, although the family's dialog accepts
// it: the new address is one another unit of the last search already has (the two would hide
// each other), it lies outside every subnet of the PC's network interfaces (the unit could no
// longer be reached from this PC by its address: FTP, browser, tools, a directed search), or the
// default gateway lies outside the unit's new subnet (the unit could not reach its gateway).
// The user may still go on. Addresses are host order (first dotted octet in the top byte).
#include "ip_set.h"
#include "unit_record.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvane {

// One IPv4 subnet of the PC: an interface's address and its netmask.
struct Ipv4Subnet {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    bool operator==(const Ipv4Subnet&) const = default;
};

// Whether `ip` lies in `subnet` (the subnet's own address and its broadcast address count).
bool InSubnet(std::uint32_t ip, const Ipv4Subnet& subnet) noexcept;

// True when no subnet of `subnets` holds `ip` (an empty list holds nothing: a PC without a
// network reaches no unit).
bool OutsideEverySubnet(std::uint32_t ip, std::span<const Ipv4Subnet> subnets) noexcept;

// True when the gateway is not in the subnet that `ip` and `mask` make.
bool GatewayOutsideSubnet(std::uint32_t ip, std::uint32_t mask, std::uint32_t gateway) noexcept;

// The index in `units` of the first unit, other than the one with `self` as its MAC address,
// that has `ip` as its address; nullopt when none has.
std::optional<std::size_t> UnitWithAddress(std::uint32_t ip, std::span<const UnitRecord> units,
                                           const std::array<std::uint8_t, 6>& self) noexcept;

// What an IP change deserves a warning for. Nothing is said when the unit is to take its
// address from DHCP (the fields are not used) or when address, mask and gateway stay as the
// unit reported them (nothing changes). The address checks (in use, outside) apply only when
// the address itself changes; the gateway check whenever address, mask or gateway change.
// pcSubnets: nullopt when the PC's interfaces are not known (no subnet warning then).
struct IpChangeReview {
    std::optional<std::size_t> addressUsedBy;  // index into the last search's units
    bool outsidePcSubnets = false;
    bool gatewayOutsideSubnet = false;
    bool any() const { return addressUsedBy.has_value() || outsidePcSubnets || gatewayOutsideSubnet; }
};
IpChangeReview ReviewIpChange(const UnitRecord& unit, const IpSetValues& values,
                              std::span<const UnitRecord> lastSearch,
                              std::optional<std::span<const Ipv4Subnet>> pcSubnets) noexcept;

// Whether the change gives the unit a fixed address other than the one it reported (or a fixed
// one where it used DHCP): the address a confirming search goes to.
std::optional<std::uint32_t> NewFixedAddress(const UnitRecord& unit, const IpSetValues& values) noexcept;

// "A.B.C.D" (each octet 0-255, no spaces); nullopt otherwise.
std::optional<std::uint32_t> ParseDottedIpv4(std::string_view text) noexcept;

// "192.168.0.0/24,10.0.0.5/8" (the host part may be set; spaces around items allowed); nullopt
// when any item is not an address with a prefix length 0-32. An empty text gives no subnets.
std::optional<std::vector<Ipv4Subnet>> ParseSubnetList(std::string_view text);

} // namespace korvane
