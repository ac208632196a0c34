/*
 * Tests the MAC-setting protocol helpers: building the fixed-size request, parsing one hex octet,
 * splitting typed address text into six fields, checking those fields and the resulting address,
 * and refusing an address another unit already holds. The checks run in order: SplitMacText must
 * succeed before CheckNewMacFields sees its fields, and only an accepted address is passed on to
 * CheckNewMacAddress.
 */
#include <gtest/gtest.h>

#include "access_text.h"
#include "field_checks.h"
#include "mac_set.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::Hex;

// The expected length adds up as 3 header bytes + 6 current MAC + 6 length-prefixed user + 4
// length-prefixed password + 6 new MAC + 2 zero bytes + 6 trailer bytes = 33.
TEST(MacSetRequest, Is33BytesWithPresetsNewMacAndTrailer)
{
    const auto request = BuildMacSetRequest({0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C},
                                            {0x00, 0x01, 0xFC, 0x11, 0x22, 0x33},
                                            DefaultAccessText(AccessText::MacUser),
                                            DefaultAccessText(AccessText::MacPassword), CodePage{});
    // 88 42 00 | current MAC | 05 admin | 03 qvz | new MAC | 00 00 | "000000"
    EXPECT_EQ(request, Hex("88 42 00 | 00 01 FC 0A 0B 0C | 05 61 64 6D 69 6E | 03 71 76 7A |"
                           "00 01 FC 11 22 33 | 00 00 | 30 30 30 30 30 30"));
    EXPECT_EQ(request.size(), kMacSetRequestSize);
}

struct OctetCase {
    const char* text;
    std::optional<std::uint8_t> expected;
};

class ParseHexOctetTest : public testing::TestWithParam<OctetCase> {};

TEST_P(ParseHexOctetTest, AcceptsHexDigitsOnly)
{
    EXPECT_EQ(ParseHexOctet(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// An empty text reads as zero and extra digits keep only the low 8 bits. Any non-hex character
// refuses the whole text, including a space, a sign or a 0x prefix.
INSTANTIATE_TEST_SUITE_P(Texts, ParseHexOctetTest, testing::Values(
    OctetCase{"", 0x00},
    OctetCase{"0a", 0x0A},
    OctetCase{"FF", 0xFF},
    OctetCase{"f", 0x0F},
    OctetCase{"123", 0x23},   // kept to 8 bits
    OctetCase{"G1", std::nullopt},
    OctetCase{" A", std::nullopt},
    OctetCase{"A ", std::nullopt},
    OctetCase{"-1", std::nullopt},
    OctetCase{"0x", std::nullopt}));

// ---- the new address: octet fields, group bit, all zero, another unit's address ---------------

struct NewMacCase {
    const char* name;
    const char* text;      // as typed into korvanectl, the six dialog fields joined by ':'
    int message;           // 0: accepted
    int field;             // the refused octet field, -1 for none
    MacOctets mac;         // when accepted
    // Names each case by its address text in gtest's failure output.
    friend void PrintTo(const NewMacCase& c, std::ostream* os) { *os << c.text; }
};

class NewMacTest : public testing::TestWithParam<NewMacCase> {};

TEST_P(NewMacTest, FieldsThenAddress)
{
    const auto& c = GetParam();
    // Only six-field texts reach this point; the field count is tested on its own further down.
    const auto fields = SplitMacText(c.text);
    ASSERT_TRUE(fields) << c.text;
    const MacFieldsCheck check = CheckNewMacFields(*fields);
    EXPECT_EQ(check.message, c.message) << c.text;
    EXPECT_EQ(check.field, c.field) << c.text;
    // The parsed address is compared only for accepted cases, and it must then also pass the
    // whole-address check with no message.
    if (c.message == 0) {
        EXPECT_EQ(check.mac, c.mac) << c.text;
        EXPECT_EQ(CheckNewMacAddress(check.mac), 0);
    }
}

// A set lowest bit in the first octet gives 10160, whatever the other bits or the letter case. An
// all-zero result gives 10161, even when every field is empty. A bad field gives 10121 with its
// zero-based index. With two bad fields the earlier index is reported, so "G1" at 2 wins over
// "100" at 3.
INSTANTIATE_TEST_SUITE_P(Texts, NewMacTest, testing::Values(
    NewMacCase{"Broadcast", "FF:FF:FF:FF:FF:FF", 10160, -1, {}},
    NewMacCase{"IPv4Multicast", "01:00:5E:00:00:01", 10160, -1, {}},
    NewMacCase{"GroupBitWithLocalBit", "03:4B:56:00:00:01", 10160, -1, {}},
    NewMacCase{"GroupBitLowerCase", "ff:00:00:00:00:01", 10160, -1, {}},
    NewMacCase{"AllZero", "00:00:00:00:00:00", 10161, -1, {}},
    NewMacCase{"AllFieldsEmpty", ":::::", 10161, -1, {}},
    NewMacCase{"ThreeDigits", "02:4B:56:100:00:01", 10121, 3, {}},
    NewMacCase{"FourDigits", "02:4B:56:00:0102:01", 10121, 4, {}},
    NewMacCase{"NotHex", "0G:4B:56:00:00:01", 10121, 0, {}},
    NewMacCase{"Space", "02:4B:56:00: A:01", 10121, 4, {}},
    NewMacCase{"FirstBadFieldWins", "02:4B:G1:100:00:01", 10121, 2, {}},
    NewMacCase{"Valid", "02:4B:56:00:00:01", 0, -1, {0x02, 0x4B, 0x56, 0x00, 0x00, 0x01}},
    NewMacCase{"OneEmptyFieldIsZero", "02:4B::00:00:01", 0, -1, {0x02, 0x4B, 0x00, 0x00, 0x00, 0x01}},
    NewMacCase{"OneDigitAndDashes", "2-4b-56-0a-f-1", 0, -1, {0x02, 0x4B, 0x56, 0x0A, 0x0F, 0x01}},
    NewMacCase{"ZeroFirstOctetOtherwiseSet", "00:00:00:00:00:01", 0, -1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}}),
    test::CaseName{});

TEST(SplitMacText, NeedsExactlySixFields)
{
    EXPECT_FALSE(SplitMacText("02:4B:56:00:01"));
    EXPECT_FALSE(SplitMacText("02:4B:56:00:00:01:02"));
    EXPECT_FALSE(SplitMacText("024B56000001"));
    EXPECT_FALSE(SplitMacText(""));
    // Both ':' and '-' separate fields and may be mixed, and empty fields are kept, so five
    // separators always yield six fields.
    const auto fields = SplitMacText("a-:b::c:");
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (std::array<std::string_view, 6>{"a", "", "b", "", "c", ""}));
}

// Only an exact match with an address in the list gives 10162; a different last octet or an empty
// list gives 0.
TEST(CheckMacInUse, OnlyAnotherUnitsExactAddress)
{
    const std::vector<MacOctets> others{{0x02, 0x4B, 0x56, 0x00, 0x00, 0x02}, {0x02, 0x4B, 0x56, 0x00, 0x00, 0x03}};
    EXPECT_EQ(CheckMacInUse({0x02, 0x4B, 0x56, 0x00, 0x00, 0x03}, others), 10162);
    EXPECT_EQ(CheckMacInUse({0x02, 0x4B, 0x56, 0x00, 0x00, 0x04}, others), 0);
    EXPECT_EQ(CheckMacInUse({0x02, 0x4B, 0x56, 0x00, 0x00, 0x03}, {}), 0);
}

} // namespace
} // namespace korvane
