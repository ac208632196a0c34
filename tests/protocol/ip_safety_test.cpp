// The warnings before an IP change: another unit of the last search on the new address, a new
// address outside every subnet of the PC, a gateway outside the unit's new subnet.
#include <gtest/gtest.h>

#include "ip_safety.h"
#include "test_support.h"

#include <vector>

namespace korvane {
namespace {

// Packs four octets big-endian; each must be below 256.
constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

constexpr std::uint32_t kMask24 = 0xFFFFFF00u;
constexpr std::uint32_t kMask16 = 0xFFFF0000u;

UnitRecord Unit(std::uint8_t last, std::uint32_t ip, std::uint8_t dhcp = 0)
{
    UnitRecord u;
    u.macAddress = {0x02, 0x4B, 0x56, 0x00, 0x00, last};
    u.ipAddress = ip;
    u.subnetMask = kMask24;
    u.defaultGateway = Ip(192, 168, 0, 1);
    u.dhcp = dhcp;
    return u;
}

// The dialog's values with the port left at its default, since the safety review does not look at
// it.
IpSetValues Values(std::uint32_t ip, std::uint32_t mask, std::uint32_t gateway, bool dhcp = false)
{
    IpSetValues v;
    v.ip = ip;
    v.mask = mask;
    v.gateway = gateway;
    v.dhcp = dhcp;
    return v;
}

// The PC: one LAN interface on 192.168.0.0/24 and a second one on 10.4.0.0/16.
const std::vector<Ipv4Subnet> kPc{{Ip(192, 168, 0, 5), kMask24}, {Ip(10, 4, 7, 9), kMask16}};

// usedBy is the index in the search list of the unit already holding the new address; pcKnown
// decides whether the PC's subnets are passed at all.
struct ReviewCase {
    const char* name;
    UnitRecord unit;
    IpSetValues values;
    bool pcKnown;
    std::optional<std::size_t> usedBy;
    bool outside;
    bool gatewayOutside;
};

class ReviewIpChangeTest : public testing::TestWithParam<ReviewCase> {};

TEST_P(ReviewIpChangeTest, WarnsOnlyForWhatTheChangeBrings)
{
    const ReviewCase& c = GetParam();
    // The last search: the unit itself (index 0), then two others.
    const std::vector<UnitRecord> listed{Unit(1, Ip(192, 168, 0, 10)), Unit(2, Ip(192, 168, 0, 11)),
                                         Unit(3, Ip(10, 4, 0, 20))};
    // Passing nullopt for the PC's subnets silences the outside-subnet warning only, as
    // PcNotKnown_NoSubnetWarning shows.
    const auto review = ReviewIpChange(c.unit, c.values, listed,
                                       c.pcKnown ? std::optional<std::span<const Ipv4Subnet>>(kPc) : std::nullopt);
    EXPECT_EQ(review.addressUsedBy, c.usedBy);
    EXPECT_EQ(review.outsidePcSubnets, c.outside);
    EXPECT_EQ(review.gatewayOutsideSubnet, c.gatewayOutside);
    // any() must be true exactly when at least one of the three warnings is set.
    EXPECT_EQ(review.any(), c.usedBy.has_value() || c.outside || c.gatewayOutside);
}

const UnitRecord kUnit = Unit(1, Ip(192, 168, 0, 10));
const std::uint32_t kGw = Ip(192, 168, 0, 1);

INSTANTIATE_TEST_SUITE_P(
    Cases, ReviewIpChangeTest,
    testing::Values(
        ReviewCase{"NothingChanges_NoWarning", kUnit, Values(Ip(192, 168, 0, 10), kMask24, kGw), true, {}, false, false},
        ReviewCase{"NewAddressInThePcsSubnet_NoWarning", kUnit, Values(Ip(192, 168, 0, 20), kMask24, kGw), true, {},
                   false, false},
        ReviewCase{"AnotherUnitsAddress_Used", kUnit, Values(Ip(192, 168, 0, 11), kMask24, kGw), true, 1, false, false},
        ReviewCase{"AnotherUnitInTheSecondSubnet_Used", kUnit, Values(Ip(10, 4, 0, 20), kMask16, Ip(10, 4, 0, 1)), true,
                   2, false, false},
        ReviewCase{"OnlyTheMaskWidens_NoWarning", kUnit, Values(Ip(192, 168, 0, 10), kMask16, kGw), true, {}, false,
                   false},
        ReviewCase{"OutsideEverySubnet", kUnit, Values(Ip(172, 16, 3, 4), kMask24, Ip(172, 16, 3, 1)), true, {}, true,
                   false},
        ReviewCase{"SecondInterfacesSubnet_Inside", kUnit, Values(Ip(10, 4, 200, 4), kMask16, Ip(10, 4, 0, 1)), true, {},
                   false, false},
        ReviewCase{"PcNotKnown_NoSubnetWarning", kUnit, Values(Ip(172, 16, 3, 4), kMask24, Ip(172, 16, 3, 1)), false,
                   {}, false, false},
        ReviewCase{"GatewayOfTheOldSubnet", kUnit, Values(Ip(10, 4, 9, 9), kMask16, kGw), true, {}, false, true},
        ReviewCase{"OnlyTheMaskNarrows_GatewayFallsOut", Unit(1, Ip(192, 168, 0, 20)),
                   Values(Ip(192, 168, 0, 20), 0xFFFFFFF0u, Ip(192, 168, 0, 1)), true, {}, false, true},
        ReviewCase{"OnlyTheGatewayChanges_AddressChecksSilent", kUnit, Values(Ip(192, 168, 0, 10), kMask24,
                   Ip(192, 168, 1, 1)), true, {}, false, true},
        ReviewCase{"UsedAndGatewayOutside_PcNotKnown", kUnit, Values(Ip(10, 4, 0, 20), kMask24, Ip(10, 5, 0, 1)), false, 2, false, true},
        ReviewCase{"DhcpChosen_NothingToCheck", kUnit, Values(Ip(10, 99, 0, 0), 0, 0, true), true, {}, false, false},
        ReviewCase{"FromDhcpToItsLeasedAddress_ChecksTheAddress", Unit(1, Ip(172, 16, 0, 10), 1),
                   Values(Ip(172, 16, 0, 10), kMask24, Ip(172, 16, 0, 1)), true, {}, true, false}),
    test::CaseName{});

TEST(OutsideEverySubnet, EmptyListHoldsNothing)
{
    EXPECT_TRUE(OutsideEverySubnet(Ip(192, 168, 0, 1), {}));
    const std::vector<Ipv4Subnet> everything{{0, 0}};
    EXPECT_FALSE(OutsideEverySubnet(Ip(8, 8, 8, 8), everything));
}

TEST(InSubnet, SubnetAndBroadcastAddressesCount)
{
    const Ipv4Subnet s{Ip(192, 168, 0, 5), kMask24};
    EXPECT_TRUE(InSubnet(Ip(192, 168, 0, 0), s));
    EXPECT_TRUE(InSubnet(Ip(192, 168, 0, 255), s));
    EXPECT_FALSE(InSubnet(Ip(192, 168, 1, 0), s));
    const Ipv4Subnet host{Ip(10, 0, 0, 7), 0xFFFFFFFFu};
    EXPECT_TRUE(InSubnet(Ip(10, 0, 0, 7), host));
    EXPECT_FALSE(InSubnet(Ip(10, 0, 0, 8), host));
}

TEST(NewFixedAddress, OnlyForAnAddressTheUnitDoesNotHaveYet)
{
    // The address is new only if it is fixed and differs from the unit's. A unit currently on DHCP
    // gets its same address reported as new, because it would become fixed.
    EXPECT_EQ(NewFixedAddress(kUnit, Values(Ip(192, 168, 0, 10), kMask16, kGw)), std::nullopt);
    EXPECT_EQ(NewFixedAddress(kUnit, Values(Ip(192, 168, 0, 20), kMask24, kGw)), Ip(192, 168, 0, 20));
    EXPECT_EQ(NewFixedAddress(kUnit, Values(Ip(192, 168, 0, 20), kMask24, kGw, true)), std::nullopt);
    EXPECT_EQ(NewFixedAddress(Unit(1, Ip(192, 168, 0, 10), 1), Values(Ip(192, 168, 0, 10), kMask24, kGw)),
              Ip(192, 168, 0, 10));
}

struct SubnetListCase {
    const char* name;
    const char* text;
    std::optional<std::vector<Ipv4Subnet>> expected;
};

class ParseSubnetListTest : public testing::TestWithParam<SubnetListCase> {};

TEST_P(ParseSubnetListTest, ReadsAddressSlashPrefix)
{
    EXPECT_EQ(ParseSubnetList(GetParam().text), GetParam().expected);
}

// Items are address/prefix separated by commas, with spaces allowed around them. The address is
// kept as written rather than masked, and a prefix of 0..32 becomes a mask, with /0 giving 0.
// Empty text is an empty list, but one bad item (no prefix, prefix above 32, octet above 255, an
// empty item, a signed prefix) refuses the whole list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSubnetListTest,
    testing::Values(
        SubnetListCase{"Empty", "", std::vector<Ipv4Subnet>{}},
        SubnetListCase{"One", "127.0.0.0/8", std::vector<Ipv4Subnet>{{Ip(127, 0, 0, 0), 0xFF000000u}}},
        SubnetListCase{"TwoWithSpaces", " 192.168.0.5/24 , 10.0.0.1/32",
                       std::vector<Ipv4Subnet>{{Ip(192, 168, 0, 5), kMask24}, {Ip(10, 0, 0, 1), 0xFFFFFFFFu}}},
        SubnetListCase{"PrefixZero", "0.0.0.0/0", std::vector<Ipv4Subnet>{{0, 0}}},
        SubnetListCase{"NoPrefix", "192.168.0.0", std::nullopt},
        SubnetListCase{"Prefix33", "192.168.0.0/33", std::nullopt},
        SubnetListCase{"OctetTooLarge", "192.168.0.256/24", std::nullopt},
        SubnetListCase{"EmptyItem", "10.0.0.0/8,,", std::nullopt},
        SubnetListCase{"SignedPrefix", "10.0.0.0/+8", std::nullopt}),
    test::CaseName{});

TEST(ParseDottedIpv4, RefusesWhatIsNotFourOctets)
{
    EXPECT_EQ(ParseDottedIpv4("192.168.0.1"), Ip(192, 168, 0, 1));
    EXPECT_EQ(ParseDottedIpv4("0.0.0.0"), 0u);
    // Exactly four dot-separated decimal octets with nothing around them: leading space, an empty
    // octet, a trailing dot, four digits in an octet or letters all give nullopt.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.4.5", "1.2.3.256", "1..3.4", " 1.2.3.4", "1.2.3.0004", "a.b.c.d"})
        EXPECT_EQ(ParseDottedIpv4(bad), std::nullopt) << bad;
}

} // namespace
} // namespace korvane
