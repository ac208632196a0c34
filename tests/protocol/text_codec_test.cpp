/*
 * Checks the conversion between UTF-8 and the 8-bit code pages units use on the wire, along with
 * the length-prefixed texts and access-text defaults built on it. CodePage keeps a known name as
 * given and falls back to CP1252 otherwise. WireToUtf8 writes U+FFFD for each byte it cannot
 * decode, and Utf8ToWire writes '?' for each character or malformed byte it cannot write. Table
 * cases sample edge bytes, while the fingerprint test passes whole code pages through both
 * directions and compares hashes and replacement counts. AppendAnsiText is checked for its byte
 * count and its 255-byte cap that keeps characters whole.
 */
#include <gtest/gtest.h>

#include "access_text.h"
#include "test_support.h"
#include "text_codec.h"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace korvane {
namespace {

using test::kCp1252;
using test::kCp932;
using test::Hex;

// One source for every system: the cases below run on Linux (iconv) and on Windows (the
// system's code-page functions) and must give the same bytes and texts on both.

TEST(WireCodePage, DefaultsToCp1252AndRejectsUnknownNames)
{
    struct Row { const char* name; const char* kept; };
    const Row rows[] = {
        {"CP1252", "CP1252"}, {"CP932", "CP932"}, {"cp932", "cp932"}, {"WINDOWS-1252", "WINDOWS-1252"},
        {"NO-SUCH-CODEPAGE", "CP1252"}, {"", "CP1252"},
        {"CP65001", "CP1252"},  // UTF-8 is no 8-bit ANSI code page
    };
    EXPECT_EQ(CodePage().name(), "CP1252");
    for (const Row& r : rows) {
        EXPECT_EQ(CodePage(r.name).name(), r.kept) << r.name;
        // IsKnownCodePage is true exactly where the name is kept, so a fallback to CP1252 always
        // marks an unknown name; cp932 shows that matching ignores case while the name keeps the
        // spelling given.
        EXPECT_EQ(IsKnownCodePage(r.name), std::string(r.name) == r.kept) << r.name;
    }
}

struct DecodeCase {
    const char* name;
    const CodePage* codePage;
    const char* bytes;
    std::string_view utf8;
};

void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class WireToUtf8Table : public testing::TestWithParam<DecodeCase> {};

TEST_P(WireToUtf8Table, GivesTheText)
{
    const DecodeCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = Hex(c.bytes);
    // Each case parses its own hex text, and that hex is streamed on failure to show which input
    // went wrong.
    EXPECT_EQ(WireToUtf8(bytes, *c.codePage), c.utf8) << c.bytes;
}

// U+FFFD stands for each byte that cannot be decoded; the next character starts after it.
#define FFFD "\xEF\xBF\xBD"
// Each case is a single call, so a replacement mid-text shows where decoding resumes. A CP932 lead
// byte followed by 0x20 loses only the lead, and the space and A decode normally. An embedded zero
// stays in the result, hence the string_view with an explicit length.
const DecodeCase kDecodeCases[] = {
    {"Cp1252_Letters", &kCp1252, "4D FC 6C 6C 65 72 80", "Müller€"},
    {"Cp1252_DefinedBytesAmongTheC1Range", &kCp1252, "8A 8E 9C 9F", "ŠŽœŸ"},
    // Windows maps these five to C1 controls; they are no characters of CP1252.
    {"Cp1252_TheFiveUndefinedBytes", &kCp1252, "41 81 8D 8F 90 9D 42", "A" FFFD FFFD FFFD FFFD FFFD "B"},
    {"Cp1252_EmbeddedZero", &kCp1252, "00 41", std::string_view("\0A", 2)},
    {"Cp932_KanaAndHalfWidthKana", &kCp932, "82 C8 82 B5 B1", "なしｱ"},
    {"Cp932_LeadByteWithoutTrail", &kCp932, "41 82", "A" FFFD},
    {"Cp932_LeadByteWithAWrongTrail", &kCp932, "82 20 41", FFFD " A"},
    // Windows maps 0x80 to a C1 control and 0xA0, 0xFD-0xFF to private-use stand-ins.
    {"Cp932_UndefinedSingleBytes", &kCp932, "80 A0 FD FE FF", FFFD FFFD FFFD FFFD FFFD},
    {"Cp932_BackslashAndTilde", &kCp932, "5C 7E", "\\~"},
    {"Cp932_MicrosoftForms", &kCp932, "81 5C 81 60 81 61 87 90", "―～∥≒"},
    {"Cp932_UserDefinedArea", &kCp932, "F0 40 F9 FC", "\xEE\x80\x80\xEE\x9D\x97"},  // U+E000, U+E757
};
#undef FFFD

INSTANTIATE_TEST_SUITE_P(WireCodePage, WireToUtf8Table, testing::ValuesIn(kDecodeCases), test::CaseName());

struct EncodeCase {
    const char* name;
    const CodePage* codePage;
    const char* utf8;
    const char* bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class Utf8ToWireTable : public testing::TestWithParam<EncodeCase> {};

TEST_P(Utf8ToWireTable, GivesTheBytes)
{
    const EncodeCase& c = GetParam();
    // The result compares as a whole vector, so a missing or extra trailing byte fails as well.
    EXPECT_EQ(Utf8ToWire(c.utf8, *c.codePage), Hex(c.bytes));
}

// '?' stands for each character the code page lacks and for each malformed byte.
const EncodeCase kEncodeCases[] = {
    {"Cp1252_Letters", &kCp1252, "Müller€Ž", "4D FC 6C 6C 65 72 80 8E"},
    {"Cp1252_MissingCharacter", &kCp1252, "A東B", "41 3F 42"},
    // Windows would write '8' and 'A' by "best fit".
    {"Cp1252_NoBestFit", &kCp1252, "∞Ā", "3F 3F"},
    {"Cp1252_C1ControlIsNoCharacter", &kCp1252, "\xC2\x81", "3F"},
    {"Cp1252_CharacterBeyondTheBasicPlane", &kCp1252, "\xF0\x9F\x98\x80", "3F"},
    {"Cp1252_MalformedByte", &kCp1252, "A\xFF" "B", "41 3F 42"},
    {"Cp1252_CutSequenceAtTheEnd", &kCp1252, "A\xE6\x9D", "41 3F"},
    {"Cp1252_EncodedSurrogate", &kCp1252, "\xED\xA0\x80" "B", "3F 42"},
    {"Cp932_KanjiAndHalfWidthKana", &kCp932, "東京ｱ", "93 8C 8B 9E B1"},
    {"Cp932_NoEuroSign", &kCp932, "€", "3F"},
    {"Cp932_MicrosoftForms", &kCp932, "～―∥", "81 60 81 5C 81 61"},
    // The JIS forms of the same marks go to the bytes Japanese systems show them for.
    {"Cp932_JisForms", &kCp932, "¥‾〜‖—−¢£¬", "5C 7E 81 60 81 61 81 5C 81 7C 81 91 81 92 81 CA"},
    {"Cp932_StandInsAreNoCharacters", &kCp932, "\xC2\x80\xEF\xA3\xB0", "3F 3F"},  // U+0080, U+F8F0
    {"Cp932_UserDefinedArea", &kCp932, "\xEE\x80\x80", "F0 40"},
};

INSTANTIATE_TEST_SUITE_P(WireCodePage, Utf8ToWireTable, testing::ValuesIn(kEncodeCases), test::CaseName());

// Every byte, every double byte and every character of the basic plane, in both directions,
// against fingerprints taken with glibc's iconv tables: what the table cases above sample, over
// the whole code page. A difference between the systems shows here first.
struct Fingerprint {
    // This is the 64-bit FNV-1a offset basis. add mixes each text in byte by byte and then 0xFF, a
    // byte that never occurs in UTF-8, so moving a boundary between two texts changes the digest.
    std::uint64_t digest = 0xCBF29CE484222325u;  // FNV-1a
    int replaced = 0;
    void add(std::string_view text)
    {
        for (unsigned char c : text)
            digest = (digest ^ c) * 0x100000001B3u;
        digest = (digest ^ 0xFFu) * 0x100000001B3u;
    }
    // Defaulted equality compares digest and replaced together; operator<< prints a mismatch in
    // the form of the expected literals.
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

std::ostream& operator<<(std::ostream& out, const Fingerprint& f)
{
    return out << "{0x" << std::hex << std::uppercase << f.digest << std::dec << "u, " << f.replaced << "}";
}

Fingerprint DecodeFingerprint(const CodePage& codePage, bool pairs)
{
    Fingerprint f;
    const auto addOne = [&](std::vector<std::uint8_t> bytes) {
        const std::string text = WireToUtf8(bytes, codePage);
        f.add(text);
        // U+FFFD is three bytes in UTF-8, so the search steps by 3 and counts each replacement
        // once.
        for (std::size_t at = text.find("\xEF\xBF\xBD"); at != std::string::npos; at = text.find("\xEF\xBF\xBD", at + 3))
            ++f.replaced;
    };
    // Decodes every single byte, then for CP932 every lead from 0x81 to 0xFC with every trail from
    // 0x40 to 0xFC, 124 × 189 = 23436 pairs, each decoded on its own.
    for (int b = 0; b < 256; ++b)
        addOne({static_cast<std::uint8_t>(b)});
    if (pairs)
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail)
                addOne({static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)});
    return f;
}

Fingerprint EncodeFingerprint(const CodePage& codePage)
{
    Fingerprint f;
    std::string utf8;
    // Builds every character from U+0001 to U+FFFF as UTF-8 in one string, skipping surrogates,
    // which UTF-8 cannot hold: 65535 - 2048 = 63487 characters, encoded in one call.
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    const std::vector<std::uint8_t> wire = Utf8ToWire(utf8, codePage);
    f.add(std::string_view(reinterpret_cast<const char*>(wire.data()), wire.size()));
    // U+003F itself is written as '?', so one is subtracted. For CP1252, 63487 - 63237 = 250
    // characters are written: the 251 defined bytes less the NUL the loop starts after.
    f.replaced = static_cast<int>(std::count(wire.begin(), wire.end(), '?')) - 1;  // less '?' itself
    return f;
}

TEST(WireCodePage, WholeCodePagesConvertAsGlibcsTablesDo)
{
    // The CP1252 decode count of 5 matches the five undefined bytes of the table case above.
    EXPECT_EQ(DecodeFingerprint(kCp1252, false), (Fingerprint{0xB4D8A8FAB2697B99u, 5}));
    EXPECT_EQ(DecodeFingerprint(kCp932, true), (Fingerprint{0x201DEF0B24CD2007u, 6562}));
    EXPECT_EQ(EncodeFingerprint(kCp1252), (Fingerprint{0x7A24D48E40F5788Fu, 63237}));
    EXPECT_EQ(EncodeFingerprint(kCp932), (Fingerprint{0xC6560F9BF4B3DBF2u, 54082}));
}

TEST(AppendAnsiText, LengthByteCountsBytesNoTerminator)
{
    std::vector<std::uint8_t> request = Hex("88 41");
    // An empty text still writes its zero length byte. The length counts wire bytes, so the two
    // kana below give 04.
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
    // 300 ASCII bytes are cut to 255 behind a length byte of 255, 256 bytes in all.
    AppendAnsiText(ascii, std::string(300, 'a'), kCp1252);
    ASSERT_EQ(ascii.size(), 256u);
    EXPECT_EQ(ascii[0], 255);

    std::string kana;
    for (int i = 0; i < 200; ++i)
        kana += "あ"; // 2 bytes each in CP932
    std::vector<std::uint8_t> jp;
    AppendAnsiText(jp, kana, kCp932);
    // 200 kana are 400 bytes; 128 whole ones would need 256, so 127 are kept in 254 bytes, and the
    // last two bytes are the final character's lead and trail, never half of one.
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
    // The static_assert ties the rows to kAccessTextCount, so an entry added without a row fails
    // to compile; each entry's key, single default and default set must agree.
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
