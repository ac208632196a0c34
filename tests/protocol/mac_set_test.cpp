#include <gtest/gtest.h>

#include "access_text.h"
#include "mac_set.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::Hex;

TEST(MacSetRequest, Is33BytesWithPresetsNewMacAndTrailer)
{
    const auto request = BuildMacSetRequest({0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C},
                                            {0x00, 0x01, 0xFC, 0x11, 0x22, 0x33},
                                            DefaultAccessText(AccessText::MacUser),
                                            DefaultAccessText(AccessText::MacPassword));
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

} // namespace
} // namespace korvane
