#include <gtest/gtest.h>

#include "access_text.h"
#include "test_support.h"
#include "text_codec.h"

namespace korvane {
namespace {

using test::CodePageGuard;
using test::Hex;

TEST(WireCodePage, DefaultsToCp1252AndRejectsUnknownNames)
{
    EXPECT_EQ(WireCodePage(), "CP1252");
    {
        CodePageGuard guard("CP932");
        EXPECT_EQ(WireCodePage(), "CP932");
    }
    {
        CodePageGuard guard("NO-SUCH-CODEPAGE");
        EXPECT_EQ(WireCodePage(), "CP1252");
    }
    {
        CodePageGuard guard("");
        EXPECT_EQ(WireCodePage(), "CP1252");
    }
}

TEST(WireToUtf8, Cp1252)
{
    EXPECT_EQ(WireToUtf8(Hex("4D FC 6C 6C 65 72 80")), "Müller€");
    EXPECT_EQ(WireToUtf8(Hex("41 81 42")), "A\xEF\xBF\xBD" "B") << "0x81 is undefined: U+FFFD";
}

TEST(WireToUtf8, Cp932)
{
    CodePageGuard guard("CP932");
    EXPECT_EQ(WireToUtf8(Hex("82 C8 82 B5 B1")), "なしｱ");
    EXPECT_EQ(WireToUtf8(Hex("41 82")), "A\xEF\xBF\xBD") << "a lead byte without its trail";
}

TEST(Utf8ToWire, UnconvertibleCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(Utf8ToWire("Müller"), Hex("4D FC 6C 6C 65 72"));
    EXPECT_EQ(Utf8ToWire("A東B"), Hex("41 3F 42"));
    EXPECT_EQ(Utf8ToWire("A\xFF" "B"), Hex("41 3F 42")) << "malformed UTF-8";
    EXPECT_EQ(Utf8ToWire("A\xE6\x9D"), Hex("41 3F")) << "cut multi-byte sequence";
    CodePageGuard guard("CP932");
    EXPECT_EQ(Utf8ToWire("東京ｱ"), Hex("93 8C 8B 9E B1"));
    EXPECT_EQ(Utf8ToWire("€"), Hex("3F")) << "CP932 has no euro sign";
}

TEST(AppendAnsiText, LengthByteCountsBytesNoTerminator)
{
    std::vector<std::uint8_t> request = Hex("88 41");
    AppendAnsiText(request, "");
    AppendAnsiText(request, "ab");
    EXPECT_EQ(request, Hex("88 41 00 02 61 62"));
    CodePageGuard guard("CP932");
    std::vector<std::uint8_t> jp;
    AppendAnsiText(jp, "なし");
    EXPECT_EQ(jp, Hex("04 82 C8 82 B5"));
}

TEST(AppendAnsiText, CapsAt255BytesWithoutSplittingACharacter)
{
    std::vector<std::uint8_t> ascii;
    AppendAnsiText(ascii, std::string(300, 'a'));
    ASSERT_EQ(ascii.size(), 256u);
    EXPECT_EQ(ascii[0], 255);

    CodePageGuard guard("CP932");
    std::string kana;
    for (int i = 0; i < 200; ++i)
        kana += "あ"; // 2 bytes each in CP932
    std::vector<std::uint8_t> jp;
    AppendAnsiText(jp, kana);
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
