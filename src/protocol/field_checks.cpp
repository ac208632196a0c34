/*
 * Entry checks for the IP and MAC dialogs, each returning a message id or 0. The address rules
 * share BadHostPart and the octet helpers. CheckIpSetValues picks the family's address rule
 * through IpSetFamilyFor, then runs the mask, gateway and optional port checks, stopping at the
 * first refusal. CheckPortText trims and parses typed digits before applying CheckPortRange. For
 * MAC entry, SplitMacText cuts a typed address into six fields, CheckNewMacFields parses them with
 * CheckMacOctetText and then applies CheckNewMacAddress, and CheckMacInUse compares the result
 * against other units.
 */
#include "field_checks.h"

#include "ip_set.h"
#include "mac_set.h"

#include <algorithm>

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
    return BadHostPart(ip) || FirstOctet(ip) == 255 ? text::kIpRuleA : 0;
}

int CheckIpRuleB(std::uint32_t ip) noexcept
{
    return BadHostPart(ip) || FirstOctet(ip) == 255 || FirstOctet(ip) == 0 ? text::kIpRuleB : 0;
}

int CheckLoggerAddress(std::uint32_t ip) noexcept
{
    return BadHostPart(ip) ? text::kIpRuleA : 0;
}

int CheckSubnetMask(std::uint32_t mask) noexcept
{
    // Only the all-zero mask is refused; any other value passes this check.
    return mask == 0 ? text::kMask : 0;
}

int CheckGatewayRule(std::uint32_t gateway) noexcept
{
    return BadHostPart(gateway) ? text::kGateway : 0;
}

int CheckClassMaskRule(std::uint32_t ip, std::uint32_t mask) noexcept
{
    if (ip >= 0x00000001u && ip <= 0x7FFFFFFFu)
        return mask < 0xFF000000u ? text::kClassAMask : 0;
    if (ip >= 0x80000000u && ip <= 0xBFFFFFFFu)
        return mask < 0xFFFF0000u ? text::kClassBMask : 0;
    if (ip >= 0xC0000000u)
        return mask < 0xFFFFFF00u ? text::kClassCMask : 0;
    return 0; // 0.0.0.0 belongs to no class; the address rule refuses it first
}

int CheckPortRange(std::uint32_t port, PortRange range) noexcept
{
    // Both bounds are inclusive, and the 32-bit parameter lets values above 65535 reach the check
    // and be refused.
    return port < range.low || port > range.high ? text::kOutOfRange : 0;
}

int CheckPortText(std::string_view text, PortRange range, std::uint16_t& value) noexcept
{
    // Only space and tab are trimmed; any other character left, such as a sign, makes the text not
    // a number.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return text::kNotANumber;
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return text::kNotANumber;
        // A long run of digits is still a number, just far out of range.
        if (number <= 0xFFFFFFFFu)
            number = number * 10 + static_cast<unsigned>(c - '0');
    }
    // With range 1025-32767, " 8080 " sets value to 8080, while "502" and "99999999999" both give
    // out of range. value is written only on success and fits 16 bits because range.high does.
    if (number > 0xFFFFFFFFu || CheckPortRange(static_cast<std::uint32_t>(number), range) != 0)
        return text::kOutOfRange;
    value = static_cast<std::uint16_t>(number);
    return 0;
}

int CheckIpSetValues(std::uint8_t modelCode, const IpSetValues& values) noexcept
{
    const IpSetFamilyInfo family = IpSetFamilyFor(modelCode);
    int id = 0;
    // The family's address rule runs first; the mask, gateway and port checks below run only while
    // id is still 0.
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
        // For loggers, the class mask rule runs only once the address itself passes.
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

int CheckMacOctetText(std::string_view text, std::uint8_t& value) noexcept
{
    // Text longer than two characters is refused before parsing, so "100" never reaches
    // ParseHexOctet.
    if (text.size() > 2)
        return text::kMacOctet;
    const std::optional<std::uint8_t> octet = ParseHexOctet(text);
    if (!octet)
        return text::kMacOctet;
    value = *octet;
    return 0;
}

int CheckNewMacAddress(const MacOctets& mac) noexcept
{
    // Bit 0 of the first octet is the Ethernet group bit: 01:00:5E:00:00:01 and FF:FF:FF:FF:FF:FF
    // are both refused here, before the zero check.
    if ((mac[0] & 0x01u) != 0)
        return text::kMacGroup;
    if (std::all_of(mac.begin(), mac.end(), [](std::uint8_t b) { return b == 0; }))
        return text::kMacZero;
    return 0;
}

int CheckMacInUse(const MacOctets& mac, std::span<const MacOctets> others) noexcept
{
    // Compares all six octets; an empty others span always passes.
    return std::find(others.begin(), others.end(), mac) != others.end() ? text::kMacInUse : 0;
}

MacFieldsCheck CheckNewMacFields(std::span<const std::string_view, 6> fields) noexcept
{
    MacFieldsCheck check;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Stops at the first bad field and records its index in field; mac then holds only the
        // octets parsed before it.
        if (const int id = CheckMacOctetText(fields[i], check.mac[i])) {
            check.message = id;
            check.field = static_cast<int>(i);
            return check;
        }
    }
    // All six fields parsed, so field stays -1 and the message comes from the address check alone.
    check.message = CheckNewMacAddress(check.mac);
    return check;
}

std::optional<std::array<std::string_view, 6>> SplitMacText(std::string_view text) noexcept
{
    std::array<std::string_view, 6> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    // The loop runs one past the end so the last field is closed there; ':' and '-' may be mixed
    // within one text.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ':' && text[i] != '-')
            continue;
        // A seventh separator ends the split at once, and an empty text yields a single empty
        // field and so nullopt.
        if (count == fields.size())
            return std::nullopt;
        // The fields are views into text, which must outlive the result.
        fields[count++] = text.substr(start, i - start);
        start = i + 1;
    }
    if (count != fields.size())
        return std::nullopt;
    return fields;
}

} // namespace korvane
