/*
 * Warns about a planned IP change by checking it against the last search and the PC's subnets, and
 * parses the texts those checks use. ReviewIpChange asks NewFixedAddress whether the address
 * itself changes, then runs UnitWithAddress, OutsideEverySubnet and GatewayOutsideSubnet, and each
 * of these comes down to InSubnet's masked compare. ParseSubnetList builds the PC subnet list from
 * text with ParseDottedIpv4 and MaskOfPrefix.
 */
#include "ip_safety.h"

#include <algorithm>

namespace korvane {
namespace {

std::string_view Trimmed(std::string_view text) noexcept
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::uint32_t MaskOfPrefix(unsigned prefix) noexcept
{
    // Prefix 0 needs its own case because shifting a 32-bit value by 32 is undefined. Prefix 24
    // gives ~0 << 8 = 0xFFFFFF00, and prefix 32 shifts by 0.
    return prefix == 0 ? 0u : ~std::uint32_t{0} << (32 - prefix);
}

} // namespace

bool InSubnet(std::uint32_t ip, const Ipv4Subnet& subnet) noexcept
{
    // Both sides are masked, so host bits set in a subnet's address do not matter. A mask of 0
    // holds every address.
    return (ip & subnet.mask) == (subnet.address & subnet.mask);
}

bool OutsideEverySubnet(std::uint32_t ip, std::span<const Ipv4Subnet> subnets) noexcept
{
    return std::none_of(subnets.begin(), subnets.end(), [ip](const Ipv4Subnet& s) { return InSubnet(ip, s); });
}

bool GatewayOutsideSubnet(std::uint32_t ip, std::uint32_t mask, std::uint32_t gateway) noexcept
{
    return !InSubnet(gateway, {ip, mask});
}

std::optional<std::size_t> UnitWithAddress(std::uint32_t ip, std::span<const UnitRecord> units,
                                           const std::array<std::uint8_t, 6>& self) noexcept
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The unit's own row is skipped by MAC, so keeping its current address is not a clash.
        if (units[i].macAddress != self && units[i].ipAddress == ip)
            return i;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> NewFixedAddress(const UnitRecord& unit, const IpSetValues& values) noexcept
{
    if (values.dhcp)
        return std::nullopt;
    // A unit that reported DHCP still gets an address here, even an unchanged one, because the
    // change makes that address fixed.
    if (unit.dhcp == 0 && values.ip == unit.ipAddress)
        return std::nullopt;
    return values.ip;
}

IpChangeReview ReviewIpChange(const UnitRecord& unit, const IpSetValues& values,
                              std::span<const UnitRecord> lastSearch,
                              std::optional<std::span<const Ipv4Subnet>> pcSubnets) noexcept
{
    IpChangeReview review;
    if (values.dhcp)
        return review;
    const bool addressChanges = NewFixedAddress(unit, values).has_value();
    const bool anyChange = addressChanges || values.mask != unit.subnetMask || values.gateway != unit.defaultGateway;
    if (!anyChange)
        return review;
    if (addressChanges) {
        review.addressUsedBy = UnitWithAddress(values.ip, lastSearch, unit.macAddress);
        review.outsidePcSubnets = pcSubnets && OutsideEverySubnet(values.ip, *pcSubnets);
    }
    review.gatewayOutsideSubnet = GatewayOutsideSubnet(values.ip, values.mask, values.gateway);
    return review;
}

std::optional<std::uint32_t> ParseDottedIpv4(std::string_view text) noexcept
{
    std::uint32_t value = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return std::nullopt;
            ++pos;
        }
        unsigned octet = 0;
        std::size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
            octet = octet * 10 + static_cast<unsigned>(text[pos++] - '0');
            ++digits;
        }
        if (digits == 0 || octet > 255)
            return std::nullopt;
        value = (value << 8) | octet;
    }
    if (pos != text.size())
        return std::nullopt;
    return value;
}

std::optional<std::vector<Ipv4Subnet>> ParseSubnetList(std::string_view text)
{
    std::vector<Ipv4Subnet> subnets;
    // A blank text gives an empty list rather than nullopt.
    if (Trimmed(text).empty())
        return subnets;
    while (true) {
        // A trailing comma leaves an empty item, which has no '/' and fails the whole list.
        const std::size_t comma = text.find(',');
        const std::string_view item = Trimmed(text.substr(0, comma));
        const std::size_t slash = item.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const auto address = ParseDottedIpv4(item.substr(0, slash));
        const std::string_view prefixText = item.substr(slash + 1);
        if (!address || prefixText.empty() || prefixText.size() > 2)
            return std::nullopt;
        unsigned prefix = 0;
        for (char c : prefixText) {
            if (c < '0' || c > '9')
                return std::nullopt;
            prefix = prefix * 10 + static_cast<unsigned>(c - '0');
        }
        if (prefix > 32)
            return std::nullopt;
        subnets.push_back({*address, MaskOfPrefix(prefix)});
        if (comma == std::string_view::npos)
            return subnets;
        text.remove_prefix(comma + 1);
    }
}

} // namespace korvane
