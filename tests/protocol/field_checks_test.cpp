/*
 * Checks the field validators behind the IP-set dialog. CheckIpSetValues is driven by CheckCase
 * rows: the model code picks the family's rules, and the row's values fill an IpSetValues. The
 * rows also pin down the order of the checks: the address comes before the mask and the port, and
 * the class/mask rule comes before the zero-mask check. CheckClassMaskRule is tested alone at the
 * class boundaries. CheckPortText is tested as parse-then-range on raw field text.
 */
#include <gtest/gtest.h>

#include "field_checks.h"
#include "ip_set.h"
#include "test_support.h"

namespace korvane {
namespace {

// Packs four octets big-endian, so Ip(192, 168, 0, 1) is 0xC0A80001; every octet must be below 256
// or it spills into its neighbour.
constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// One dialog case: code selects the family rules and expected is CheckIpSetValues' return value, 0
// meaning accepted.
struct CheckCase {
    const char* name;
    std::uint8_t code;
    std::uint32_t ip, mask, gateway;
    std::uint16_t port;
    bool dhcp;
    int expected;
};

class CheckIpSetValuesTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckIpSetValuesTest, RunsTheFamilyChecksInOrder)
{
    const auto& c = GetParam();
    IpSetValues v;
    v.ip = c.ip;
    v.mask = c.mask;
    v.gateway = c.gateway;
    // The port matters only to families that check it; for the others a 0 here passes, as
    // Corvo_PortNotChecked shows.
    v.port = c.port;
    v.dhcp = c.dhcp;
    EXPECT_EQ(CheckIpSetValues(c.code, v), c.expected);
}

constexpr std::uint32_t kMask24 = 0xFFFFFF00u;
constexpr std::uint32_t kGw = Ip(192, 168, 0, 1);

// Zero addresses in the ordering rows: AddressBeforeMask (ip 0, mask 0) gives the address code
// 61220 and not the mask code 61221; VXQ8_AddressBeforePort gives 61220 although port 1 is also
// out of range. The port range for 0x5B/0x5C is 1024..65534 and for 0x26 is 1025..32767.
INSTANTIATE_TEST_SUITE_P(Dialogs, CheckIpSetValuesTest, testing::Values(
    CheckCase{"Corvo_FirstOctetZeroAccepted", 0x25, Ip(0, 1, 2, 3), kMask24, kGw, 0, false, 0},
    CheckCase{"AmperA_FirstOctetZeroRefused", 0x58, Ip(0, 1, 2, 3), kMask24, kGw, 0, false, 61301},
    CheckCase{"AmperX_FirstOctet255IsRuleB", 0x59, Ip(255, 1, 2, 3), kMask24, kGw, 0, false, 61301},
    CheckCase{"Corvo_FirstOctet255", 0x25, Ip(255, 1, 2, 3), kMask24, kGw, 0, false, 61220},
    CheckCase{"Corvo_LastOctetZero", 0x25, Ip(192, 168, 0, 0), kMask24, kGw, 0, false, 61220},
    CheckCase{"Corvo_LastOctet255", 0x2D, Ip(192, 168, 0, 255), kMask24, kGw, 0, false, 61220},
    CheckCase{"Corvo_AllZeroEvenWithDhcp", 0x25, 0, kMask24, kGw, 0, true, 61220},
    CheckCase{"ZmQ2_RuleB", 0x54, Ip(0, 1, 2, 3), kMask24, kGw, 0, false, 61301},
    CheckCase{"TalusCcu_RuleB", 0x53, Ip(0, 1, 2, 3), kMask24, kGw, 0, false, 61301},
    CheckCase{"TalusLan_RuleA", 0x52, Ip(0, 1, 2, 3), kMask24, kGw, 0, false, 0},
    CheckCase{"Converter_RuleA", 0x40, Ip(10, 0, 0, 255), kMask24, kGw, 0, false, 61220},
    CheckCase{"MaskZero", 0x25, Ip(192, 168, 0, 10), 0, kGw, 0, false, 61221},
    CheckCase{"AddressBeforeMask", 0x25, 0, 0, 0, 0, false, 61220},
    CheckCase{"GatewayZero", 0x25, Ip(192, 168, 0, 10), kMask24, 0, 0, false, 61222},
    CheckCase{"GatewayLast255", 0x5D, Ip(192, 168, 0, 10), kMask24, Ip(192, 168, 0, 255), 0, false, 61222},
    CheckCase{"GatewayFirstOctet0Allowed", 0x25, Ip(192, 168, 0, 10), kMask24, Ip(0, 0, 0, 1), 0, false, 0},
    CheckCase{"Skein_FirstOctet255Accepted", 0x24, Ip(255, 1, 2, 3), kMask24, kGw, 0, false, 0},
    CheckCase{"Skein_ClassCNeeds24BitMask", 0x24, Ip(255, 1, 2, 3), 0xFFFF0000u, kGw, 0, false, 61265},
    CheckCase{"Skein_LastOctetZero", 0x24, Ip(10, 0, 0, 0), 0xFF000000u, kGw, 0, false, 61220},
    CheckCase{"Quill_ClassAWith16BitMask", 0x2C, Ip(10, 0, 0, 1), 0xFFFF0000u, kGw, 0, false, 0},
    CheckCase{"Quill_ClassBWith8BitMask", 0x2C, Ip(172, 16, 0, 1), 0xFF000000u, kGw, 0, false, 61264},
    CheckCase{"Ferro1_ClassABelow8Bits", 0x2E, Ip(10, 0, 0, 1), 0xFE000000u, kGw, 0, false, 61263},
    CheckCase{"Quill_ClassMaskBeforeMaskZero", 0x2C, Ip(10, 0, 0, 1), 0, kGw, 0, false, 61263},
    CheckCase{"VexaS_Port1024", 0x5B, Ip(192, 168, 0, 10), kMask24, kGw, 1024, false, 0},
    CheckCase{"VexaS_Port65534", 0x5C, Ip(192, 168, 0, 10), kMask24, kGw, 65534, false, 0},
    CheckCase{"VexaS_Port65535", 0x5B, Ip(192, 168, 0, 10), kMask24, kGw, 65535, false, 61714},
    CheckCase{"VexaS_Port1023", 0x5B, Ip(192, 168, 0, 10), kMask24, kGw, 1023, false, 61714},
    CheckCase{"VXQ8_Port1024", 0x26, Ip(192, 168, 0, 10), kMask24, kGw, 1024, false, 61714},
    CheckCase{"VXQ8_Port1025", 0x26, Ip(192, 168, 0, 10), kMask24, kGw, 1025, false, 0},
    CheckCase{"VXQ8_Port32767", 0x26, Ip(192, 168, 0, 10), kMask24, kGw, 32767, false, 0},
    CheckCase{"VXQ8_Port32768", 0x26, Ip(192, 168, 0, 10), kMask24, kGw, 32768, false, 61714},
    CheckCase{"VXQ8_AddressBeforePort", 0x26, 0, kMask24, kGw, 1, false, 61220},
    CheckCase{"Corvo_PortNotChecked", 0x25, Ip(192, 168, 0, 10), kMask24, kGw, 0, false, 0}),
    test::CaseName{});

// 0..127 needs at least /8, 128..191 at least /16, and 192 and above at least /24, up to
// 255.255.255.255. An all-zero address with an all-zero mask passes this rule.
TEST(ClassMaskRule, BoundariesOfTheClasses)
{
    EXPECT_EQ(CheckClassMaskRule(Ip(127, 255, 255, 255), 0xFF000000u), 0);
    EXPECT_EQ(CheckClassMaskRule(Ip(127, 255, 255, 255), 0xFE000000u), 61263);
    EXPECT_EQ(CheckClassMaskRule(Ip(128, 0, 0, 0), 0xFF000000u), 61264);
    EXPECT_EQ(CheckClassMaskRule(Ip(191, 255, 255, 255), 0xFFFF0000u), 0);
    EXPECT_EQ(CheckClassMaskRule(Ip(192, 0, 0, 0), 0xFFFF0000u), 61265);
    EXPECT_EQ(CheckClassMaskRule(Ip(255, 255, 255, 255), 0xFFFFFF00u), 0);
    EXPECT_EQ(CheckClassMaskRule(0, 0), 0);
}

// The text as typed, the family's allowed range, the expected code, and the parsed value, which is
// compared only when the code is 0.
struct PortTextCase {
    const char* text;
    PortRange range;
    int expected;
    std::uint16_t value;
};

class PortTextTest : public testing::TestWithParam<PortTextCase> {};

TEST_P(PortTextTest, NumberThenRange)
{
    const auto& c = GetParam();
    std::uint16_t value = 0;
    // The text is quoted in the failure message so that leading, trailing and inner spaces stay
    // visible.
    EXPECT_EQ(CheckPortText(c.text, c.range, value), c.expected) << '"' << c.text << '"';
    if (c.expected == 0) {
        EXPECT_EQ(value, c.value);
    }
}

// Surrounding spaces are accepted, but an inner space, a sign, letters or empty text give 61719. A
// number outside the range gives 61714, and so does one too large for any integer type, so
// overflow counts as out of range rather than as not a number.
INSTANTIATE_TEST_SUITE_P(Fields, PortTextTest, testing::Values(
    PortTextCase{"8080", kVexaQPorts, 0, 8080},
    PortTextCase{" 1025 ", kVexaQPorts, 0, 1025},
    PortTextCase{"1024", kVexaSPorts, 0, 1024},
    PortTextCase{"1024", kVexaQPorts, 61714, 0},
    PortTextCase{"65535", kVexaSPorts, 61714, 0},
    PortTextCase{"99999999999", kVexaSPorts, 61714, 0},
    PortTextCase{"", kVexaSPorts, 61719, 0},
    PortTextCase{"abc", kVexaSPorts, 61719, 0},
    PortTextCase{"-5", kVexaSPorts, 61719, 0},
    PortTextCase{"80 80", kVexaSPorts, 61719, 0}));

} // namespace
} // namespace korvane
