#include "field_checks.h"

#include "ip_set.h"

namespace korvane {

namespace {

constexpr std::uint32_t FirstOctet(std::uint32_t ip) { return ip >> 24; }
constexpr std::uint32_t LastOctet(std::uint32_t ip) { return ip & 0xFFu; }

constexpr bool BadHostPart(std::uint32_t ip)
{
    return ip == 0 || LastOctet(ip) == 0 || LastOctet(ip) == 255;
}

} // namespace

int CheckIpRuleA(std::uint32_t ip) noexcept
{
    return BadHostPart(ip) || FirstOctet(ip) == 255 ? checkmsg::kIpRuleA : 0;
}

int CheckIpRuleB(std::uint32_t ip) noexcept
{
    return BadHostPart(ip) || FirstOctet(ip) == 255 || FirstOctet(ip) == 0 ? checkmsg::kIpRuleB : 0;
}

int CheckLoggerAddress(std::uint32_t ip) noexcept
{
    return BadHostPart(ip) ? checkmsg::kIpRuleA : 0;
}

int CheckSubnetMask(std::uint32_t mask) noexcept
{
    return mask == 0 ? checkmsg::kMask : 0;
}

int CheckGatewayRule(std::uint32_t gateway) noexcept
{
    return BadHostPart(gateway) ? checkmsg::kGateway : 0;
}

int CheckClassMaskRule(std::uint32_t ip, std::uint32_t mask) noexcept
{
    if (ip >= 0x00000001u && ip <= 0x7FFFFFFFu)
        return mask < 0xFF000000u ? checkmsg::kClassAMask : 0;
    if (ip >= 0x80000000u && ip <= 0xBFFFFFFFu)
        return mask < 0xFFFF0000u ? checkmsg::kClassBMask : 0;
    if (ip >= 0xC0000000u)
        return mask < 0xFFFFFF00u ? checkmsg::kClassCMask : 0;
    return 0; // 0.0.0.0 belongs to no class; the address rule refuses it first
}

int CheckPortRange(std::uint32_t port, PortRange range) noexcept
{
    return port < range.low || port > range.high ? checkmsg::kOutOfRange : 0;
}

int CheckPortText(std::string_view text, PortRange range, std::uint16_t& value) noexcept
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return checkmsg::kNotANumber;
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return checkmsg::kNotANumber;
        // A long run of digits is still a number, just far out of range.
        if (number <= 0xFFFFFFFFu)
            number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > 0xFFFFFFFFu || CheckPortRange(static_cast<std::uint32_t>(number), range) != 0)
        return checkmsg::kOutOfRange;
    value = static_cast<std::uint16_t>(number);
    return 0;
}

int CheckIpSetValues(std::uint8_t modelCode, const IpSetValues& values) noexcept
{
    const IpSetFamilyInfo family = IpSetFamilyFor(modelCode);
    int id = 0;
    switch (family.addressCheck) {
    case AddressCheck::RuleA:
        id = CheckIpRuleA(values.ip);
        break;
    case AddressCheck::RuleBThenA:
        id = CheckIpRuleB(values.ip);
        if (id == 0)
            id = CheckIpRuleA(values.ip);
        break;
    case AddressCheck::RuleB:
        id = CheckIpRuleB(values.ip);
        break;
    case AddressCheck::Logger:
        id = CheckLoggerAddress(values.ip);
        if (id == 0)
            id = CheckClassMaskRule(values.ip, values.mask);
        break;
    }
    if (id == 0)
        id = CheckSubnetMask(values.mask);
    if (id == 0)
        id = CheckGatewayRule(values.gateway);
    if (id == 0 && family.portRange)
        id = CheckPortRange(values.port, *family.portRange);
    return id;
}

} // namespace korvane
