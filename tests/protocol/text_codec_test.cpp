#include <gtest/gtest.h>

#include "access_text.h"
#include "test_support.h"
#include "text_codec.h"

namespace korvane {
namespace {

using test::kCp1252;
using test::kCp932;
using test::Hex;

TEST(WireCodePage, DefaultsToCp1252AndRejectsUnknownNames)
{
    EXPECT_EQ(CodePage().name(), "CP1252");
    EXPECT_EQ(CodePage("CP932").name(), "CP932");
    EXPECT_EQ(CodePage("NO-SUCH-CODEPAGE").name(), "CP1252");
    EXPECT_EQ(CodePage("").name(), "CP1252");
}

TEST(WireToUtf8, Cp1252)
{
    EXPECT_EQ(WireToUtf8(Hex("4D FC 6C 6C 65 72 80"), kCp1252), "Müller€");
    EXPECT_EQ(WireToUtf8(Hex("41 81 42"), kCp1252), "A\xEF\xBF\xBD" "B") << "0x81 is undefined: U+FFFD";
}

TEST(WireToUtf8, Cp932)
{
    EXPECT_EQ(WireToUtf8(Hex("82 C8 82 B5 B1"), kCp932), "なしｱ");
    EXPECT_EQ(WireToUtf8(Hex("41 82"), kCp932), "A\xEF\xBF\xBD") << "a lead byte without its trail";
}

TEST(Utf8ToWire, UnconvertibleCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToWire("Müller", kCp1252), Hex("4D FC 6C 6C 65 72"));
    EXPECT_EQ(Utf8ToWire("A東B", kCp1252), Hex("41 3F 42"));
    EXPECT_EQ(Utf8ToWire("A\xFF" "B", kCp1252), Hex("41 3F 42")) << "malformed UTF-8";
    EXPECT_EQ(Utf8ToWire("A\xE6\x9D", kCp1252), Hex("41 3F")) << "cut multi-byte sequence";
    EXPECT_EQ(Utf8ToWire("東京ｱ", kCp932), Hex("93 8C 8B 9E B1"));
    EXPECT_EQ(Utf8ToWire("€", kCp932), Hex("3F")) << "CP932 has no euro sign";
}

TEST(AppendAnsiText, LengthByteCountsBytesNoTerminator)
{
    std::vector<std::uint8_t> request = Hex("88 41");
    AppendAnsiText(request, "", kCp1252);
    AppendAnsiText(request, "ab", kCp1252);
    EXPECT_EQ(request, Hex("88 41 00 02 61 62"));
    std::vector<std::uint8_t> jp;
    AppendAnsiText(jp, "なし", kCp932);
    EXPECT_EQ(jp, Hex("04 82 C8 82 B5"));
}

TEST(AppendAnsiText, CapsAt255BytesWithoutSplittingACharacter)
{
    std::vector<std::uint8_t> ascii;
    AppendAnsiText(ascii, std::string(300, 'a'), kCp1252);
    ASSERT_EQ(ascii.size(), 256u);
    EXPECT_EQ(ascii[0], 255);

    std::string kana;
    for (int i = 0; i < 200; ++i)
        kana += "あ"; // 2 bytes each in CP932
    std::vector<std::uint8_t> jp;
    AppendAnsiText(jp, kana, kCp932);
    ASSERT_EQ(jp[0], 254) << "127 whole characters";
    ASSERT_EQ(jp.size(), 255u);
    EXPECT_EQ(jp[253], 0x82);
    EXPECT_EQ(jp[254], 0xA0);
}

TEST(AccessTexts, KeysAndDefaults)
{
    struct Row { AccessText which; const char* key; const char* value; };
    const Row rows[] = {
        {AccessText::CorvoBream, "CorvoBream", "MWRDZ"}, {AccessText::Amper, "Amper", "TJ6B"},
        {AccessText::ZmTalusLanWattle, "ZmTalusLanWattle", "JT-K8"},
        {AccessText::TalusCpu, "TalusCpu", "XB4GRK"}, {AccessText::Ferro9, "Ferro9", "HDV318"},
        {AccessText::TalusCcu, "TalusCcu", "ZN9QW"}, {AccessText::Pela, "Pela", "RC3Y"},
        {AccessText::CorvoH, "CorvoH", "QLNV"}, {AccessText::RookA, "RookA", "WBMA5"},
        {AccessText::RookB, "RookB", "KPZE6"}, {AccessText::VexaS, "VexaS", "wej"},
        {AccessText::LoggerUser, "LoggerUser", "admin"},
        {AccessText::LoggerPassword, "LoggerPassword", "qvz"},
        {AccessText::MacUser, "MacUser", "admin"}, {AccessText::MacPassword, "MacPassword", "qvz"},
        {AccessText::FtpUser, "FtpUser", "ChYyx"},
        {AccessText::FtpPassword, "FtpPassword", "Nx7rWq2kTmb"},
    };
    static_assert(std::size(rows) == kAccessTextCount);
    for (const auto& r : rows) {
        EXPECT_STREQ(AccessTextKey(r.which), r.key);
        EXPECT_EQ(DefaultAccessText(r.which), r.value) << r.key;
        EXPECT_EQ(DefaultAccessTexts()(r.which), r.value) << r.key;
    }
    EXPECT_STREQ(kAccessSection, "UnitAccess");
}

} // namespace
} // namespace korvane
