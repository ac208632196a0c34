/*
 * Checks how each list column is rendered from a unit's record. One table decodes a hand-typed
 * search reply per model family with DecodeSearchReply and compares all columns from ColumnText;
 * the later tables set a single field on a UnitRecord holding only a model code and check
 * PortText, FirmwareText, StateText, StatusText, DhcpText and NameText on their own. JapaneseText
 * supplies the strings throughout, and the last tests cover the shared MAC, IPv4, port and
 * sort-key formatters.
 */
#include <gtest/gtest.h>

#include <array>

#include "column_text.h"
#include "search_reply.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::kCp1252;
using test::kCp932;
using test::Hex;
using test::JapaneseText;

// Address, mask, gateway and MAC shared by the rows below.
constexpr const char* kAddr = "C0 A8 01 05 | FF FF FF 00 | C0 A8 01 01 | 00 01 FC 0A 0B 0C";
// The text forms of the address and MAC bytes in kAddr, which every row expects in its address and
// MAC columns.
constexpr const char* kIp = "192.168.1.5";
constexpr const char* kMac = "00:01:FC:0A:0B:0C";

// One hand-typed reply per case: name names the test through test::CaseName, and columns lists the
// nine expected texts in Column order.
struct RowCase {
    const char* name;
    const char* dhcp;   // byte 3
    const char* rest;   // V0 V1 | P1 | OS | MC | -- | ST | SL | N | name | P2 | V2 V3
    std::array<const char*, 9> columns;
};

// Assembles a whole reply from the fixed leading bytes, the case's DHCP byte, the shared
// addresses, then the case's remaining fields; the bars group fields as in the layout comment on
// rest.
std::vector<std::uint8_t> Reply(const RowCase& c)
{
    return Hex(std::string("88 C0 00 | ") + c.dhcp + " | " + kAddr + " | " + c.rest);
}

class SearchReplyRow : public testing::TestWithParam<RowCase> {};

TEST_P(SearchReplyRow, ShowsEveryColumnAsTheListDoes)
{
    const auto& c = GetParam();
    const UnitRecord unit = DecodeSearchReply(Reply(c));
    const StringLookup text = JapaneseText;
    // The loop indexes columns up to kColumnCount, so that count must not exceed the nine entries
    // each case carries; a new Column needs a new expected text in every row.
    for (int col = 0; col < kColumnCount; ++col)
        EXPECT_EQ(ColumnText(unit, static_cast<Column>(col), text, kCp1252), c.columns[col]) << "column " << col;
}

// One row per family, typed from the reply layout; expected texts from the column rules.
INSTANTIATE_TEST_SUITE_P(Families, SearchReplyRow, testing::Values(
    RowCase{"Skein", "01", "01 05 | 00 50 | 01 | 24 | 00 | 02 | 00 | 03 | 4C 4F 47 | 00 00 | 00 00",
            {"LOG", kIp, "0080", "ON", "<11000>", kMac, "1.05 ", "運転中", "<61247>"}},
    RowCase{"CorvoET5", "01", "12 34 | 1F 90 | 00 | 25 | 00 | 00 | 00 | 04 | 45 54 2D 31 | 00 00 | 00 00",
            {"ET-1", kIp, "8080", "ON", "<11001>", kMac, "1.234 ", "---", "正常"}},
    RowCase{"VXQ8", "01", "02 10 | 22 B8 | 00 | 26 | 00 | 00 | 00 | 03 | 48 4D 49 | 00 00 | 00 00",
            {"HMI", kIp, "8888", "----", "<11002>", kMac, "2.10 ", "---", "----"}},
    RowCase{"LumoA_NameLengthZero", "00", "01 23 | 1F 90 | 00 | 27 | 00 | 00 | 00 | 00 | 00 00 | 04 56",
            {"", kIp, "----", "OFF", "<11005>", kMac, "0.1.23 4.56", "停止中", "----"}},
    RowCase{"LumoCH", "01", "12 34 | 00 00 | 01 | 2A | 00 | 00 | 00 | 01 | 43 | 00 00 | 00 00",
            {"C", kIp, "----", "ON", "<11008>", kMac, "1.234 ", "運転中", "----"}},
    RowCase{"LumoX", "00", "00 01 | 00 00 | 05 | 2B | 00 | 09 | 09 | 00 | 00 00 | 00 00",
            {"", kIp, "----", "OFF", "<11011>", kMac, "0.0.01 ", "運転中", "----"}},
    RowCase{"Quill", "01", "01 00 | 00 50 | 00 | 2C | 00 | 03 | 00 | 01 | 51 | 00 00 | 00 00",
            {"Q", kIp, "0080", "ON", "<11010>", kMac, "1.00 ", "停止中", "----"}},
    RowCase{"BreamET5", "00", "01 02 | 1F 90 | 02 | 2D | 00 | 03 | 00 | 01 | 42 | 1F 91 | 00 00",
            {"B", kIp, "8080/8081", "OFF", "<11009>", kMac, "1.02 ", "初期化", "<61249>"}},
    RowCase{"Ferro1", "01", "03 00 | 00 00 | 00 | 2E | 00 | 02 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "----", "ON", "<11012>", kMac, "3.00 ", "停止中", "<61247>"}},
    RowCase{"MarkerMKA", "00", "01 02 | 13 88 | 01 | 30 | 00 | 12 | 34 | 02 | 4D 4B | 00 00 | 00 00",
            {"MK", kIp, "5000", "OFF", "<16000>", kMac, "1.02 ", "運転中", "1234"}},
    RowCase{"MarkaSeries", "00", "12 34 | 00 00 | 01 | 38 | 00 | AB | 0C | 00 | 00 00 | 56 78",
            {"", kIp, "----", "OFF", "<11013>", kMac, "1.24.56", "---", "AB0C"}},
    RowCase{"QuollSeries", "01", "10 00 | 00 00 | 02 | 3A | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "----", "ON", "<11023>", kMac, "1.000 ", "---", "0000"}},
    RowCase{"Converter_Ports9094And9095", "00", "01 10 | 23 86 | 04 | 40 | 00 | 06 | 00 | 02 | 43 56 | 23 87 | 00 00",
            {"CV", kIp, "9094/9095", "----", "<11004>", kMac, "1.10 ", "<61231>", "<61255>"}},
    RowCase{"TalusCpu", "01", "A4 32 | 1F 90 | 00 | 51 | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "8080", "ON", "<16008>", kMac, "A.432 ", "---", "----"}},
    RowCase{"TalusLan_Port65535", "00", "01 00 | FF FF | 01 | 52 | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "なし", "OFF", "<16009>", kMac, "1.00 ", "---", "----"}},
    RowCase{"TalusCcu", "00", "02 05 | 1F 90 | 03 | 53 | 00 | 04 | 00 | 00 | 1F 91 | 00 00",
            {"", kIp, "8080/8081", "OFF", "<16010>", kMac, "2.05 ", "初期化", "<61247>"}},
    RowCase{"ZmQ2", "01", "01 00 | 1F 90 | 09 | 54 | 00 | 08 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "8080", "ON", "<16007>", kMac, "1.00 ", "<61279>", "<61280>"}},
    RowCase{"AmperNet_SecondPort65535Hidden", "00", "01 00 | 01 F6 | 00 | 55 | 00 | 00 | 00 | 00 | FF FF | 00 00",
            {"", kIp, "0502", "OFF", "<16011>", kMac, "1.00 ", "---", "----"}},
    RowCase{"LumoXD", "00", "01 00 | 00 00 | 00 | 56 | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "----", "OFF", "<11015>", kMac, "0.1.00 ", "停止中", "----"}},
    RowCase{"AmperA_FirstPortZero", "00", "01 00 | 00 00 | 06 | 58 | 00 | 2A | 00 | 00 | 01 F6 | 00 00",
            {"", kIp, "----/0502", "OFF", "<11017>", kMac, "1.00 ", "強制出力中", "002A"}},
    RowCase{"AmperX", "01", "01 00 | 01 F6 | 03 | 59 | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "0502", "ON", "<11018>", kMac, "1.00 ", "運転中", "0000"}},
    RowCase{"VXSA", "01", "01 00 | 1F 90 | 00 | 5B | 00 | 00 | 00 | 00 | 1F 91 | 00 00",
            {"", kIp, "8080/8081", "ON", "<11019>", kMac, "1.00 ", "---", "----"}},
    RowCase{"VXSB", "00", "01 00 | 1F 90 | 00 | 5C | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "8080", "OFF", "<11022>", kMac, "1.00 ", "---", "----"}},
    RowCase{"Pela_Ports65535_State0x11", "00", "01 23 | FF FF | 11 | 5D | 00 | 00 | 00 | 00 | FF FF | 00 00",
            {"", kIp, "65535/65535", "OFF", "<11024>", kMac, "1.23 ", "運転中(強制入出力中)", "正常"}},
    RowCase{"RookA", "01", "01 00 | 1F 90 | 01 | 5E | 00 | 05 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "8080", "----", "<11025>", kMac, "1.00 ", "---", "----"}},
    RowCase{"RookB", "00", "01 00 | 1F 90 | 04 | 5F | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "8080", "----", "<11026>", kMac, "1.00 ", "初期化", "----"}},
    RowCase{"Ferro9", "01", "01 00 | 1F 90 | 00 | 60 | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "8080", "ON", "<11027>", kMac, "1.00 ", "---", "----"}},
    RowCase{"CorvoH", "00", "12 34 | 1F 90 | 10 | 66 | 00 | 01 | 02 | 00 | 1F 91 | 00 00",
            {"", kIp, "8080/8081", "OFF", "<11028>", kMac, "12.34 ", "停止中(強制入出力中)", "0x0102"}},
    RowCase{"UnknownModel", "01", "01 00 | 1F 90 | 00 | 7A | 00 | 00 | 00 | 00 | 00 00 | 00 00",
            {"", kIp, "8080", "----", "不明", kMac, "1.00 ", "---", "----"}}),
    test::CaseName{});

// A record with only the model code set and every other field left at its default, so each case
// below sets just the field its column reads.
UnitRecord Unit(std::uint8_t code)
{
    UnitRecord u;
    u.modelCode = code;
    return u;
}

// ---- listening port ------------------------------------------------------------------------

struct PortCase {
    std::uint8_t code;
    std::uint16_t p1, p2;
    const char* expected;
};

class PortColumn : public testing::TestWithParam<PortCase> {};

TEST_P(PortColumn, FollowsThePortRules)
{
    const auto& c = GetParam();
    UnitRecord u = Unit(c.code);
    // Ports are stored high byte first, as the reply carries them: 9094 is 0x2386 and becomes
    // {0x23, 0x86}, the same bytes as in the Converter row above.
    u.listenPort = {static_cast<std::uint8_t>(c.p1 >> 8), static_cast<std::uint8_t>(c.p1)};
    u.listenPort2 = {static_cast<std::uint8_t>(c.p2 >> 8), static_cast<std::uint8_t>(c.p2)};
    EXPECT_EQ(PortText(u, JapaneseText), c.expected) << "code " << int(c.code);
}

// Rules differ by code: 0x40 prints both ports even when zero, '%' shows なし for a first port of
// 65535 and hides a second one of 65535, ']' prints 65535 as a number, a zero first port gives
// dashes or a dashed first half, and ports under 1000 get four digits, so 80 shows as 0080.
INSTANTIATE_TEST_SUITE_P(Rules, PortColumn, testing::Values(
    PortCase{0x40, 9094, 9095, "9094/9095"},
    PortCase{0x40, 0, 0, "0000/0000"},
    PortCase{'X', 0, 502, "----/0502"},
    PortCase{'X', 502, 0, "0502"},
    PortCase{'Y', 0, 0, "----"},
    PortCase{'%', 65535, 0, "なし"},
    PortCase{'%', 65535, 502, "なし"},
    PortCase{']', 65535, 65535, "65535/65535"},
    PortCase{'f', 65535, 0, "65535"},
    PortCase{'%', 80, 65535, "0080"},
    PortCase{'%', 45237, 502, "45237/0502"},
    PortCase{'%', 0, 502, "----"},
    PortCase{'\'', 8080, 8081, "----"},
    PortCase{'W', 8080, 0, "----"}));

// ---- firmware version ----------------------------------------------------------------------

struct FirmwareCase {
    std::uint8_t code;
    std::array<std::uint8_t, 4> bytes;  // version bytes 22, 23, then 34+N, 35+N
    const char* expected;
};

class FirmwareColumn : public testing::TestWithParam<FirmwareCase> {};

TEST_P(FirmwareColumn, BuildsTheVersionText)
{
    const auto& c = GetParam();
    UnitRecord u = Unit(c.code);
    // Case bytes 0 and 1 go to firmwareVersion and bytes 2 and 3 to firmwareVersionExt, matching
    // the V0 V1 and V2 V3 fields of the reply layout.
    u.firmwareVersion = {c.bytes[0], c.bytes[1]};
    u.firmwareVersionExt = {c.bytes[2], c.bytes[3]};
    EXPECT_EQ(FirmwareText(u), c.expected) << "code " << int(c.code);
}

// For '%' each nibble is a digit after the first, so 0x12 0x34 is 1.234, while a zero first
// nibble, 0x01 0x23, gives 1.23; ']' splits at the byte instead (12.34). A trailing space stands
// where the extension would go; '\'' fills it from the second pair unless that pair is zero, and
// '(' never does.
INSTANTIATE_TEST_SUITE_P(Rules, FirmwareColumn, testing::Values(
    FirmwareCase{'%', {0x12, 0x34, 0, 0}, "1.234 "},
    FirmwareCase{'%', {0x01, 0x23, 0, 0}, "1.23 "},
    FirmwareCase{'%', {0xAB, 0xCD, 0, 0}, "A.BCD "},
    FirmwareCase{'8', {0x12, 0x34, 0x56, 0x78}, "1.24.56"},
    FirmwareCase{'\'', {0x01, 0x23, 0x04, 0x56}, "0.1.23 4.56"},
    FirmwareCase{'\'', {0x01, 0x23, 0x14, 0x56}, "0.1.23 1.456"},
    FirmwareCase{'\'', {0x01, 0x23, 0x00, 0x00}, "0.1.23 "},
    FirmwareCase{'(', {0x01, 0x23, 0x04, 0x56}, "0.1.23 "},
    FirmwareCase{'+', {0x12, 0x34, 0, 0}, "1.234 "},
    FirmwareCase{']', {0x01, 0x23, 0, 0}, "1.23 "},
    FirmwareCase{']', {0x12, 0x34, 0, 0}, "12.34 "},
    FirmwareCase{'f', {0x00, 0x05, 0, 0}, "0.05 "}));

// ---- operating state -----------------------------------------------------------------------

struct CodeValueCase {
    std::uint8_t code;
    // Goes to operatingState in the state table and to status in the status table.
    std::uint8_t value;
    // Only the status table reads this, into statusLow; the state cases leave it zero.
    std::uint8_t low;
    const char* expected;
};

class StateColumn : public testing::TestWithParam<CodeValueCase> {};

TEST_P(StateColumn, FollowsTheStateRules)
{
    const auto& c = GetParam();
    UnitRecord u = Unit(c.code);
    u.operatingState = c.value;
    EXPECT_EQ(StateText(u, JapaneseText), c.expected) << "code " << int(c.code) << " v " << int(c.value);
}

// Codes differ in which values they name: '$' and 'Y' read 0xFF as running, '%' names only 2
// (initialising) and gives dashes for 0 and 1, and for ']' and 'f' a set 0x10 bit adds the forced
// input/output suffix, as 0x11 against 0x01 shows. The unlisted code 'z' reads 0xFF as
// initialising.
INSTANTIATE_TEST_SUITE_P(Rules, StateColumn, testing::Values(
    CodeValueCase{'$', 0, 0, "停止中"}, CodeValueCase{'$', 0xFF, 0, "運転中"},
    CodeValueCase{'W', 1, 0, "運転中"},
    CodeValueCase{0x40, 3, 0, "<61230>"}, CodeValueCase{0x40, 4, 0, "<61231>"},
    CodeValueCase{0x40, 5, 0, "<61234>"}, CodeValueCase{0x40, 0, 0, "---"},
    CodeValueCase{'0', 0, 0, "停止中"}, CodeValueCase{':', 1, 0, "運転中"},
    CodeValueCase{'9', 2, 0, "---"}, CodeValueCase{'8', 1, 0, "---"},
    CodeValueCase{'T', 9, 0, "<61279>"}, CodeValueCase{'T', 2, 0, "初期化"},
    CodeValueCase{'T', 0, 0, "---"},
    CodeValueCase{'X', 0, 0, "停止中"}, CodeValueCase{'X', 6, 0, "強制出力中"},
    CodeValueCase{'Y', 7, 0, "アップデート中"}, CodeValueCase{'Y', 0xFF, 0, "運転中"},
    CodeValueCase{']', 0x11, 0, "運転中(強制入出力中)"}, CodeValueCase{']', 0x01, 0, "運転中"},
    CodeValueCase{'f', 0x10, 0, "停止中(強制入出力中)"}, CodeValueCase{'f', 0x02, 0, "停止中"},
    CodeValueCase{'%', 0, 0, "---"}, CodeValueCase{'%', 1, 0, "---"},
    CodeValueCase{'%', 2, 0, "初期化"}, CodeValueCase{'z', 0xFF, 0, "初期化"}));

// ---- status --------------------------------------------------------------------------------

class StatusColumn : public testing::TestWithParam<CodeValueCase> {};

TEST_P(StatusColumn, FollowsTheStatusRules)
{
    const auto& c = GetParam();
    UnitRecord u = Unit(c.code);
    u.status = c.value;
    u.statusLow = c.low;
    u.operatingState = 1; // a state text exists; the status column must not repeat it
    EXPECT_EQ(StatusText(u, JapaneseText), c.expected) << "code " << int(c.code) << " s " << int(c.value);
}

// Shapes vary by code: '%' and 0x40 show 正常 for 0 and otherwise 異常 with the raw value in lowercase
// hex unless the value has its own text; '0' and '8' join status and statusLow into four uppercase
// hex digits (0x00, 0x0F gives 000F); 'X' and 'Y' print status alone in four digits, ignoring
// statusLow 0x99; ']' and 'f' print both bytes after 0x (0x12, 0x00 gives 0x1200), though ']' with
// both zero is normal.
INSTANTIATE_TEST_SUITE_P(Rules, StatusColumn, testing::Values(
    CodeValueCase{'%', 0, 0, "正常"}, CodeValueCase{'%', 1, 0, "異常(0x1)"},
    CodeValueCase{'-', 2, 0, "<61247>"}, CodeValueCase{'%', 4, 0, "<61247>"},
    CodeValueCase{'%', 3, 0, "<61249>"}, CodeValueCase{'-', 6, 0, "<61255>"},
    CodeValueCase{'%', 7, 0, "<61255>"},
    CodeValueCase{0x40, 0, 0, "正常"}, CodeValueCase{0x40, 7, 0, "<61255>"},
    CodeValueCase{0x40, 3, 0, "異常(0x3)"}, CodeValueCase{0x40, 0xAB, 0, "異常(0xab)"},
    CodeValueCase{'$', 2, 0, "<61247>"}, CodeValueCase{',', 0, 0, "----"},
    CodeValueCase{'.', 6, 0, "----"},
    CodeValueCase{'0', 0x00, 0x0F, "000F"}, CodeValueCase{'8', 0xAB, 0xCD, "ABCD"},
    CodeValueCase{'T', 0, 0, "正常"}, CodeValueCase{'T', 2, 0, "<61247>"},
    CodeValueCase{'T', 6, 0, "<61255>"}, CodeValueCase{'T', 8, 0, "<61280>"},
    CodeValueCase{'S', 0, 0, "正常"}, CodeValueCase{'S', 4, 0, "<61247>"},
    CodeValueCase{'S', 6, 0, "<61255>"}, CodeValueCase{'S', 8, 0, "<61280>"},
    CodeValueCase{'X', 0x2A, 0x99, "002A"}, CodeValueCase{'Y', 0xFF, 0, "00FF"},
    CodeValueCase{']', 0, 0, "正常"}, CodeValueCase{']', 0, 1, "0x0001"},
    CodeValueCase{'f', 0x12, 0x00, "0x1200"},
    CodeValueCase{'Q', 5, 0, "----"}, CodeValueCase{'&', 1, 0, "----"}));

// Values the units leave undefined show "abnormal" with the raw value, never another column.
INSTANTIATE_TEST_SUITE_P(UndefinedValues, StatusColumn, testing::Values(
    CodeValueCase{'%', 5, 0, "異常(0x5)"}, CodeValueCase{'-', 8, 0, "異常(0x8)"},
    CodeValueCase{'%', 0x1F, 0, "異常(0x1f)"},
    CodeValueCase{'T', 1, 0, "異常(0x1)"}, CodeValueCase{'T', 3, 0, "異常(0x3)"},
    CodeValueCase{'T', 4, 0, "異常(0x4)"}, CodeValueCase{'T', 5, 0, "異常(0x5)"},
    CodeValueCase{'T', 7, 0, "異常(0x7)"}, CodeValueCase{'T', 9, 0, "異常(0x9)"},
    CodeValueCase{'S', 1, 0, "異常(0x1)"}, CodeValueCase{'S', 3, 0, "異常(0x3)"},
    CodeValueCase{'S', 5, 0, "異常(0x5)"}, CodeValueCase{'S', 7, 0, "異常(0x7)"},
    CodeValueCase{'S', 0xFF, 0, "異常(0xff)"}));

// ---- DHCP ----------------------------------------------------------------------------------

TEST(DhcpColumn, OnOffForListedModelsDashesForTheRest)
{
    // The codes whose DHCP column shows ON or OFF; every other code of the 256 must show dashes
    // whatever the DHCP byte holds.
    const std::string listed = "$%'()*+,-.0123456789:QRSTUVWXY[\\]`f";
    for (int code = 0; code < 256; ++code) {
        UnitRecord u = Unit(static_cast<std::uint8_t>(code));
        // A code counts as listed only when it is nonzero and its character appears in listed.
        const bool shows = listed.find(static_cast<char>(code)) != std::string::npos && code != 0;
        u.dhcp = 1;
        EXPECT_EQ(DhcpText(u), shows ? "ON" : "----") << code;
        u.dhcp = 2; // only 1 means DHCP
        EXPECT_EQ(DhcpText(u), shows ? "OFF" : "----") << code;
    }
}

// ---- name ----------------------------------------------------------------------------------

TEST(NameColumn, ConvertsTheWireCodePage)
{
    UnitRecord u = Unit('%');
    const auto cp932 = Hex("93 8C 8B 9E 82 C8 82 B5"); // 東京なし
    std::copy(cp932.begin(), cp932.end(), u.unitName.begin());
    // The same record type with a different code page argument: NameText decodes the raw bytes
    // with the page it is given, so the CP932 bytes above and the CP1252 bytes below both come out
    // as the expected text.
    EXPECT_EQ(NameText(u, kCp932), "東京なし");
    UnitRecord v = Unit('%');
    const auto cp1252 = Hex("4D FC 6C 6C 65 72"); // Müller
    std::copy(cp1252.begin(), cp1252.end(), v.unitName.begin());
    EXPECT_EQ(NameText(v, kCp1252), "Müller");
}

TEST(NameColumn, StopsAtTheTerminatorAndHoldsAtMost100Bytes)
{
    UnitRecord u = Unit('%');
    u.unitName.fill('A');
    // Byte 100 is the first terminator, so the text is exactly the 100 bytes before it; putting a
    // terminator at byte 3 then cuts it to three.
    u.unitName[100] = 0;
    EXPECT_EQ(NameText(u, kCp1252), std::string(100, 'A'));
    u.unitName[3] = 0;
    EXPECT_EQ(NameText(u, kCp1252), "AAA");
}

// ---- shared formatting ---------------------------------------------------------------------

TEST(Formatting, MacAndIpv4)
{
    // Uppercase hex pairs joined by colons, the same form as kMac.
    EXPECT_EQ(FormatMac({0x00, 0x0A, 0xFF, 0x10, 0x01, 0xAB}), "00:0A:FF:10:01:AB");
    EXPECT_EQ(FormatIpv4(0xC0A80105u), "192.168.1.5");
    EXPECT_EQ(FormatIpv4(0), "0.0.0.0");
    EXPECT_EQ(FormatIpv4(0xFFFFFFFFu), "255.255.255.255");
}

TEST(Formatting, PortHasAtLeastFourDigits)
{
    // Numbers under four digits are zero-padded; longer ones, such as 45237, print in full.
    EXPECT_EQ(FormatPortNumber(80), "0080");
    EXPECT_EQ(FormatPortNumber(502), "0502");
    EXPECT_EQ(FormatPortNumber(9094), "9094");
    EXPECT_EQ(FormatPortNumber(45237), "45237");
}

TEST(Formatting, NormaliseIpForSort)
{
    // Each of the four parts is padded to three digits so text order follows numeric order; parts
    // out of range or not numeric, such as 300, a and -1, become 000, missing parts are filled
    // with 000, and with five parts the fourth becomes 000 as well.
    EXPECT_EQ(NormaliseIpForSort("192.168.1.5"), "192.168.001.005");
    EXPECT_EQ(NormaliseIpForSort("10.0.0.300"), "010.000.000.000");
    EXPECT_EQ(NormaliseIpForSort("1.2.3"), "001.002.003.000");
    EXPECT_EQ(NormaliseIpForSort("a.-1.3.4"), "000.000.003.004");
    EXPECT_EQ(NormaliseIpForSort("1.2.3.4.5"), "001.002.003.000");
    EXPECT_EQ(NormaliseIpForSort(""), "000.000.000.000");
}

} // namespace
} // namespace korvane
