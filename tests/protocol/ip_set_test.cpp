/*
 * Checks the IP-set request and the per-model rules around it. InitialIpSetValues fills the
 * dialog's values from a searched UnitRecord and an access-text lookup; a test then changes single
 * fields and BuildIpSetRequest encodes the result with a code page. Each model code maps to a
 * family giving the layout: standard, touch panel with a trailing port and two zero bytes, or data
 * logger with user and password that stops after the DHCP byte when DHCP is on. The nameEdited
 * flag decides whether the unit's raw name bytes or the encoded text go out. The remaining tests
 * pin the family table, the directed header byte, and which commands a unit enables.
 */
#include <gtest/gtest.h>

#include "ip_set.h"
#include "search_reply.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::kCp1252;
using test::kCp932;
using test::Hex;

// The unit as the last search reported it: 192.168.0.10/24, gateway .1, port 8080, "UNIT".
UnitRecord Unit(std::uint8_t code, std::uint8_t dhcp = 0)
{
    UnitRecord u;
    u.modelCode = code;
    u.dhcp = dhcp;
    u.ipAddress = 0xC0A8000Au;
    u.subnetMask = 0xFFFFFF00u;
    u.defaultGateway = 0xC0A80001u;
    u.macAddress = {0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C};
    // Big-endian 8080: InitialIpSetValues reads it as port 8080, and touch-panel requests echo it
    // as 1F 90.
    u.listenPort = {0x1F, 0x90};
    SetUnitName(u, std::array<std::uint8_t, 4>{'U', 'N', 'I', 'T'});
    return u;
}

struct RequestCase {
    const char* name;
    std::uint8_t code;
    bool dhcp;          // what the dialog hands back
    bool useCheckFlag;  // "Enviroment"/"use_checkflg"
    const char* expected;
};

class IpSetRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(IpSetRequest, MatchesTheFamilyLayout)
{
    const auto& c = GetParam();
    const UnitRecord unit = Unit(c.code);
    // Everything starts from the unit's own values; only the DHCP choice differs per row.
    IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), kCp1252);
    values.dhcp = c.dhcp;
    EXPECT_EQ(BuildIpSetRequest(unit, values, c.useCheckFlag, kCp1252), Hex(c.expected));
}

// 88 41 DD | MAC | N first | M second | DHCP | IP | MASK | GW [| PORT | 00 00]
#define MAC "00 01 FC 0A 0B 0C"
// The unit's name as sent: length byte 04 followed by its four bytes.
#define UNIT "04 55 4E 49 54"
// Address, mask and gateway, each four bytes big-endian.
#define ADDR "C0 A8 00 0A | FF FF FF 00 | C0 A8 00 01"
// The third header byte is 01 for the touch-panel codes 0x26, 0x5B and 0x5C, and for any code when
// useCheckFlag is set. The converter and an unknown code send an empty second text and DHCP 00
// even when DHCP was chosen. 0x60 sends a fixed first text. Data loggers send the user and
// password instead of the name and stop after the DHCP byte when it is 01. 0x5B still sends
// addresses and port with DHCP on.
INSTANTIATE_TEST_SUITE_P(Families, IpSetRequest, testing::Values(
    RequestCase{"CorvoET5", 0x25, false, false,
                "88 41 00 |" MAC "|" UNIT "| 05 4D 57 52 44 5A | 00 |" ADDR},
    RequestCase{"BreamET5_Dhcp", 0x2D, true, false,
                "88 41 00 |" MAC "|" UNIT "| 05 4D 57 52 44 5A | 01 |" ADDR},
    RequestCase{"AmperA", 0x58, false, false,
                "88 41 00 |" MAC "|" UNIT "| 04 54 4A 36 42 | 00 |" ADDR},
    RequestCase{"AmperX_Dhcp", 0x59, true, false,
                "88 41 00 |" MAC "|" UNIT "| 04 54 4A 36 42 | 01 |" ADDR},
    RequestCase{"Converter_NoDhcpChoice", 0x40, true, false,
                "88 41 00 |" MAC "|" UNIT "| 00 | 00 |" ADDR},
    RequestCase{"ZmQ2", 0x54, false, false,
                "88 41 00 |" MAC "|" UNIT "| 05 4A 54 2D 4B 38 | 00 |" ADDR},
    RequestCase{"TalusCpu", 0x51, true, false,
                "88 41 00 |" MAC "|" UNIT "| 06 58 42 34 47 52 4B | 01 |" ADDR},
    RequestCase{"Ferro9_FixedFirstText", 0x60, false, false,
                "88 41 00 |" MAC "| 06 46 65 72 72 6F 39 | 06 48 44 56 33 31 38 | 00 |" ADDR},
    RequestCase{"TalusLan", 0x52, false, false,
                "88 41 00 |" MAC "|" UNIT "| 05 4A 54 2D 4B 38 | 00 |" ADDR},
    RequestCase{"TalusCcu", 0x53, false, false,
                "88 41 00 |" MAC "|" UNIT "| 05 5A 4E 39 51 57 | 00 |" ADDR},
    RequestCase{"AmperNet", 0x55, true, false,
                "88 41 00 |" MAC "|" UNIT "| 05 4A 54 2D 4B 38 | 01 |" ADDR},
    RequestCase{"Pela", 0x5D, false, false,
                "88 41 00 |" MAC "|" UNIT "| 04 52 43 33 59 | 00 |" ADDR},
    RequestCase{"CorvoH", 0x66, false, false,
                "88 41 00 |" MAC "|" UNIT "| 04 51 4C 4E 56 | 00 |" ADDR},
    RequestCase{"RookA", 0x5E, false, false,
                "88 41 00 |" MAC "|" UNIT "| 05 57 42 4D 41 35 | 00 |" ADDR},
    RequestCase{"RookB", 0x5F, true, false,
                "88 41 00 |" MAC "|" UNIT "| 05 4B 50 5A 45 36 | 01 |" ADDR},
    RequestCase{"VXQ8_DirectedWithoutCheckFlag", 0x26, true, false,
                "88 41 01 |" MAC "|" UNIT "| 00 | 00 |" ADDR "| 1F 90 | 00 00"},
    RequestCase{"VXSA_DhcpStillSendsAddressesAndPort", 0x5B, true, false,
                "88 41 01 |" MAC "|" UNIT "| 03 77 65 6A | 01 |" ADDR "| 1F 90 | 00 00"},
    RequestCase{"VXSB", 0x5C, false, false,
                "88 41 01 |" MAC "|" UNIT "| 03 77 65 6A | 00 |" ADDR "| 1F 90 | 00 00"},
    RequestCase{"Skein_DhcpEndsAtDhcpByte", 0x24, true, false,
                "88 41 00 |" MAC "| 05 61 64 6D 69 6E | 03 71 76 7A | 01"},
    RequestCase{"Skein_FixedAddress", 0x24, false, false,
                "88 41 00 |" MAC "| 05 61 64 6D 69 6E | 03 71 76 7A | 00 |" ADDR},
    RequestCase{"Quill_DhcpEndsAtDhcpByte", 0x2C, true, false,
                "88 41 00 |" MAC "| 05 61 64 6D 69 6E | 03 71 76 7A | 01"},
    RequestCase{"Ferro1_FixedAddress", 0x2E, false, false,
                "88 41 00 |" MAC "| 05 61 64 6D 69 6E | 03 71 76 7A | 00 |" ADDR},
    RequestCase{"UnknownModel_ConverterLayout", 0x7A, true, false,
                "88 41 00 |" MAC "|" UNIT "| 00 | 00 |" ADDR},
    RequestCase{"CorvoET5_CheckFlagDirects", 0x25, false, true,
                "88 41 01 |" MAC "|" UNIT "| 05 4D 57 52 44 5A | 00 |" ADDR},
    RequestCase{"VXSA_CheckFlagStillOne", 0x5B, false, true,
                "88 41 01 |" MAC "|" UNIT "| 03 77 65 6A | 00 |" ADDR "| 1F 90 | 00 00"}),
    test::CaseName{});

TEST(IpSetRequestText, EmptyName_SendsLengthZero)
{
    UnitRecord unit = Unit(0x25);
    // With the name bytes cleared and length 0, the first text goes out as the single byte 00.
    unit.unitName.fill(0);
    unit.nameLength = 0;
    const IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), kCp1252);
    EXPECT_EQ(BuildIpSetRequest(unit, values, false, kCp1252),
              Hex("88 41 00 |" MAC "| 00 | 05 4D 57 52 44 5A | 00 |" ADDR));
}

TEST(IpSetRequestText, NonAsciiNameCp1252_LengthCountsBytes)
{
    const UnitRecord unit = Unit(0x25);
    IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), kCp1252);
    // In CP1252 'ü' is the one byte FC, so six characters give length 06; nameEdited makes the
    // text be encoded instead of the raw name being sent.
    values.firstText = "Müller";
    values.nameEdited = true;
    EXPECT_EQ(BuildIpSetRequest(unit, values, false, kCp1252),
              Hex("88 41 00 |" MAC "| 06 4D FC 6C 6C 65 72 | 05 4D 57 52 44 5A | 00 |" ADDR));
}

TEST(IpSetRequestText, NonAsciiNameCp932_LengthCountsBytes)
{
    const UnitRecord unit = Unit(0x53);
    IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), kCp932);
    // Each of these characters takes two bytes in CP932, giving the length byte 0C.
    values.firstText = "東京ユニット"; // 6 characters, 12 bytes
    values.nameEdited = true;
    EXPECT_EQ(BuildIpSetRequest(unit, values, false, kCp932),
              Hex("88 41 00 |" MAC "| 0C 93 8C 8B 9E 83 86 83 6A 83 62 83 67 |"
                  "05 5A 4E 39 51 57 | 00 |" ADDR));
}

TEST(IpSetRequestText, Ferro9_SendsFerro9WhateverTheNameSays)
{
    const UnitRecord unit = Unit(0x60);
    IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), kCp1252);
    EXPECT_EQ(values.firstText, "UNIT") << "the dialog shows the unit's own name";
    values.firstText = "Line 3";
    values.nameEdited = true;
    const auto request = BuildIpSetRequest(unit, values, false, kCp1252);
    // Bytes 9..15 follow the 3 header and 6 MAC bytes: the first text's length byte and its six
    // bytes, fixed for 0x60 whatever the edited name says.
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin() + 9, request.begin() + 16),
              Hex("06 46 65 72 72 6F 39"));
}

// A unit's name goes back as the bytes its search reply carried, unless the user edited it:
// the list's text of it is cut to 100 bytes and at a zero byte, and shows bytes the code page
// cannot decode as U+FFFD, which would go out as '?'.
struct RawNameCase {
    const char* name;
    const char* codePage;
    std::string nameBytes;  // the N name bytes of the search reply, hex
    // Lets gtest print a case by its name rather than dumping the struct's bytes.
    friend void PrintTo(const RawNameCase& c, std::ostream* os) { *os << c.name; }
};

class IpSetUneditedName : public testing::TestWithParam<RawNameCase> {};

TEST_P(IpSetUneditedName, GoesBackAsTheReplysBytes)
{
    const auto& c = GetParam();
    const CodePage codePage(c.codePage);
    const std::vector<std::uint8_t> name = Hex(c.nameBytes);
    // 88 C0 00 | DH | IP | MASK | GW | MAC | V0 V1 | P1 | OS | MC=25 | -- | ST | SL | N | name | P2 | V2 V3
    std::vector<std::uint8_t> reply = Hex("88 C0 00 | 00 | C0 A8 00 0A | FF FF FF 00 | C0 A8 00 01 |" MAC "|"
                                          "01 23 | 1F 90 | 00 | 25 | 00 | 00 | 00");
    reply.push_back(static_cast<std::uint8_t>(name.size()));
    reply.insert(reply.end(), name.begin(), name.end());
    const auto tail = Hex("1F 91 | 00 00");
    reply.insert(reply.end(), tail.begin(), tail.end());

    // The decoded record feeds the dialog untouched, so the request must carry the reply's name
    // bytes exactly, with no code-page round trip.
    const UnitRecord unit = DecodeSearchReply(reply);
    const IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), codePage);
    std::vector<std::uint8_t> expected = Hex("88 41 00 |" MAC);
    expected.push_back(static_cast<std::uint8_t>(name.size()));
    expected.insert(expected.end(), name.begin(), name.end());
    const auto rest = Hex("05 4D 57 52 44 5A | 00 |" ADDR);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(BuildIpSetRequest(unit, values, false, codePage), expected);
}

// 255 bytes: "0123456789" 25 times, then "ABCDE".
std::string Name255()
{
    // 25 × 10 + 5 = 255 bytes, the most one length byte can count and well past the 100-byte cut
    // of the list text.
    std::string hex;
    for (int i = 0; i < 25; ++i)
        hex += "30 31 32 33 34 35 36 37 38 39 ";
    return hex + "41 42 43 44 45";
}

// Each row is a name that decoding would change: too long, an invalid CP932 byte, a lead byte with
// no trail byte, a CP1252 byte with no character, or a zero byte inside.
INSTANTIATE_TEST_SUITE_P(Names, IpSetUneditedName, testing::Values(
    RawNameCase{"Name255Bytes", "CP1252", Name255()},
    RawNameCase{"Cp932InvalidByte", "CP932", "83 89 83 43 83 93 80 31"},      // ライン, 0x80, 1
    RawNameCase{"Cp932LeadByteWithoutTrail", "CP932", "93 8C 82 20 41"},
    RawNameCase{"Cp1252UndefinedByte", "CP1252", "50 81 51"},
    RawNameCase{"ZeroByteInside", "CP1252", "41 00 42"}),
    test::CaseName{});

TEST(IpSetRequestText, EditedName_IsEncodedWithTheFamilysRules)
{
    UnitRecord unit = Unit(0x25);
    SetUnitName(unit, Hex("83 89 83 43 83 93 80 31"));
    IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), kCp932);
    values.firstText = "ライン2";
    values.nameEdited = true;
    // After an edit the text is encoded: "ライン2" is 3 × 2 + 1 = 7 bytes.
    EXPECT_EQ(BuildIpSetRequest(unit, values, false, kCp932),
              Hex("88 41 00 |" MAC "| 07 83 89 83 43 83 93 32 | 05 4D 57 52 44 5A | 00 |" ADDR));
    // Edited back to exactly what was shown: still the user's text, encoded ('?' for U+FFFD).
    values.firstText = "ライン\uFFFD1";
    // The original 0x80 byte cannot come back: U+FFFD encodes as 3F, giving 8 bytes instead of the
    // unit's raw name.
    EXPECT_EQ(BuildIpSetRequest(unit, values, false, kCp932),
              Hex("88 41 00 |" MAC "| 08 83 89 83 43 83 93 3F 31 | 05 4D 57 52 44 5A | 00 |" ADDR));
}

TEST(IpSetRequestText, FamiliesWithoutPassword_SendNoSecondText)
{
    const UnitRecord unit = Unit(0x26);
    IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), kCp1252);
    values.secondText = "stray";
    values.port = 1025;
    // 0x26 has no access text, so the stray second text is dropped and 00 is sent; port 1025 goes
    // out big-endian as 04 01.
    EXPECT_EQ(BuildIpSetRequest(unit, values, false, kCp1252),
              Hex("88 41 01 |" MAC "|" UNIT "| 00 | 00 |" ADDR "| 04 01 | 00 00"));
}

TEST(IpSetRequestText, Logger_SendsTheEnteredCredentials)
{
    const UnitRecord unit = Unit(0x2C);
    IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), kCp1252);
    values.firstText = "ops";
    values.secondText = "p4ss";
    values.dhcp = true;
    // For a logger the first text is the user and the second the password, and DHCP on ends the
    // request right after the 01.
    EXPECT_EQ(BuildIpSetRequest(unit, values, false, kCp1252),
              Hex("88 41 00 |" MAC "| 03 6F 70 73 | 04 70 34 73 73 | 01"));
}

TEST(InitialIpSetValues, OpensWithTheUnitsValuesAndResolvedTexts)
{
    // The lookup returns "cfg-" plus the key, so each text shows which AccessText was asked for.
    const AccessTextLookup marked = [](AccessText which) {
        return std::string("cfg-") + AccessTextKey(which);
    };
    // Unit 0x25 reporting DHCP opens with DHCP chosen, its own name as the first text and the
    // CorvoBream access text as the second.
    const IpSetValues corvo = InitialIpSetValues(Unit(0x25, 1), marked, kCp1252);
    EXPECT_TRUE(corvo.dhcp);
    EXPECT_EQ(corvo.ip, 0xC0A8000Au);
    EXPECT_EQ(corvo.mask, 0xFFFFFF00u);
    EXPECT_EQ(corvo.gateway, 0xC0A80001u);
    EXPECT_EQ(corvo.port, 8080);
    EXPECT_EQ(corvo.firstText, "UNIT");
    EXPECT_EQ(corvo.secondText, "cfg-CorvoBream");

    const IpSetValues skein = InitialIpSetValues(Unit(0x24, 1), marked, kCp1252);
    EXPECT_EQ(skein.firstText, "cfg-LoggerUser");
    EXPECT_EQ(skein.secondText, "cfg-LoggerPassword");

    // These families open on manual even when the unit reports DHCP.
    EXPECT_FALSE(InitialIpSetValues(Unit(0x5E, 1), marked, kCp1252).dhcp) << "Rook opens on manual";
    EXPECT_FALSE(InitialIpSetValues(Unit(0x40, 1), marked, kCp1252).dhcp) << "no DHCP choice";
    EXPECT_FALSE(InitialIpSetValues(Unit(0x26, 1), marked, kCp1252).dhcp) << "no DHCP choice";
    // A family with no access text leaves the second text empty, with no lookup made.
    EXPECT_EQ(InitialIpSetValues(Unit(0x40, 0), marked, kCp1252).secondText, "");
}

struct FamilyCase {
    std::uint8_t code;
    int dialog;
    IpSetLayout layout;
    std::optional<AccessText> access;
};

TEST(IpSetFamilyFor, ChoosesDialogLayoutAndAccessText)
{
    using L = IpSetLayout;
    using A = AccessText;
    // The unknown codes 0x27 and 0x7A fall back to what the converter 0x40 gets: dialog 157, the
    // standard layout and no access text.
    const FamilyCase cases[] = {
        {0x25, 142, L::Standard, A::CorvoBream}, {0x2D, 142, L::Standard, A::CorvoBream},
        {0x58, 142, L::Standard, A::Amper},      {0x59, 142, L::Standard, A::Amper},
        {0x40, 157, L::Standard, std::nullopt},  {0x54, 174, L::Standard, A::ZmTalusLanWattle},
        {0x51, 184, L::Standard, A::TalusCpu},   {0x60, 184, L::Standard, A::Ferro9},
        {0x52, 185, L::Standard, A::ZmTalusLanWattle}, {0x53, 181, L::Standard, A::TalusCcu},
        {0x55, 186, L::Standard, A::ZmTalusLanWattle}, {0x5D, 191, L::Standard, A::Pela},
        {0x66, 194, L::Standard, A::CorvoH},     {0x5E, 192, L::Standard, A::RookA},
        {0x5F, 192, L::Standard, A::RookB},      {0x26, 130, L::TouchPanel, std::nullopt},
        {0x5B, 190, L::TouchPanel, A::VexaS},    {0x5C, 190, L::TouchPanel, A::VexaS},
        {0x24, 148, L::DataLogger, std::nullopt}, {0x2C, 170, L::DataLogger, std::nullopt},
        {0x2E, 170, L::DataLogger, std::nullopt}, {0x27, 157, L::Standard, std::nullopt},
        {0x7A, 157, L::Standard, std::nullopt},
    };
    for (const auto& c : cases) {
        const IpSetFamilyInfo f = IpSetFamilyFor(c.code);
        EXPECT_EQ(f.dialogId, c.dialog) << int(c.code);
        EXPECT_EQ(f.layout, c.layout) << int(c.code);
        EXPECT_EQ(f.accessText, c.access) << int(c.code);
    }
    // The name limit differs per family, 64 bytes for 0x58 against 16 for 0x25.
    EXPECT_EQ(IpSetFamilyFor(0x58).nameLimit, 64);
    EXPECT_EQ(IpSetFamilyFor(0x25).nameLimit, 16);
    EXPECT_TRUE(IpSetFamilyFor(0x52).lockedWhileStatusLow2);
    EXPECT_FALSE(IpSetFamilyFor(0x51).lockedWhileStatusLow2);
    EXPECT_EQ(IpSetFamilyFor(0x26).portRange, kVexaQPorts);
    EXPECT_EQ(IpSetFamilyFor(0x5C).portRange, kVexaSPorts);
}

TEST(IpSetDirectedByte, TouchPanelsAlwaysDirected)
{
    // Covers all 256 codes: without the flag only the touch panels get 01, and with the flag every
    // code does.
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const bool touch = c == 0x26 || c == 0x5B || c == 0x5C;
        EXPECT_EQ(IpSetDirectedByte(c, false), touch ? 1 : 0) << code;
        EXPECT_EQ(IpSetDirectedByte(c, true), 1) << code;
    }
}

// ---- command enabling ----------------------------------------------------------------------

struct EnableCase {
    const char* name;
    std::uint8_t code;
    std::uint8_t v0, v1;
    bool expected;
};

class IpSetEnabled : public testing::TestWithParam<EnableCase> {};

TEST_P(IpSetEnabled, FollowsCommand32772Rule)
{
    const auto& c = GetParam();
    UnitRecord u = Unit(c.code);
    u.firmwareVersion = {c.v0, c.v1};
    EXPECT_EQ(IsIpSetEnabled(u), c.expected);
}

// For 0x51 the firmware must be at least 4.32. A first byte with high nibble A or F is judged by
// its low nibble (A4 32 passes, F4 31 fails), while 0x94 is compared as it stands and passes.
// 0x27, 0x2A, 0x2B, 0x56, 0x57 and 0x30..0x3A are disabled, and 0x2F and the unknown 0x7A stay
// enabled.
INSTANTIATE_TEST_SUITE_P(Rule, IpSetEnabled, testing::Values(
    EnableCase{"TalusCpu4_31", 0x51, 0x04, 0x31, false},
    EnableCase{"TalusCpu4_32", 0x51, 0x04, 0x32, true},
    EnableCase{"TalusCpuHighNibbleA_4_32", 0x51, 0xA4, 0x32, true},
    EnableCase{"TalusCpuHighNibbleF_4_31", 0x51, 0xF4, 0x31, false},
    EnableCase{"TalusCpuHighNibble9NotCleared", 0x51, 0x94, 0x00, true},
    EnableCase{"TalusCpu3_99", 0x51, 0x03, 0x99, false},
    EnableCase{"LumoA", 0x27, 1, 0, false}, EnableCase{"LumoCH", 0x2A, 1, 0, false},
    EnableCase{"LumoX", 0x2B, 1, 0, false}, EnableCase{"LumoXD", 0x56, 1, 0, false},
    EnableCase{"LumoXE", 0x57, 1, 0, false}, EnableCase{"MarkerFirst", 0x30, 1, 0, false},
    EnableCase{"MarkerLast", 0x3A, 1, 0, false}, EnableCase{"Corvo", 0x25, 1, 0, true},
    EnableCase{"Converter", 0x40, 1, 0, true}, EnableCase{"Unknown", 0x7A, 0, 0, true},
    EnableCase{"Slash", 0x2F, 0, 0, true}),
    test::CaseName{});

TEST(CanChooseDhcp, OnlyFamiliesWithTheChoiceAndUnitsThatCanRunIt)
{
    struct Case {
        std::uint8_t code;
        std::uint8_t dhcp;
        std::array<std::uint8_t, 2> firmware;
        bool expected;
    };
    // 0x25 may choose only from firmware 1.1 on, whatever it reports. 0x54 may choose only while
    // it is on DHCP. 0x26 and 0x40 have no choice in their dialogs.
    const Case cases[] = {
        {0x25, 0, {1, 0}, false},  // Corvo ET5 on firmware 1.0: no DHCP
        {0x25, 1, {1, 0}, false},  //   ... even when it reports DHCP on
        {0x25, 0, {1, 1}, true},   // Corvo ET5 on 1.1
        {0x2D, 0, {1, 0}, true},   // Bream ET5 on 1.0: the rule is the Corvo's alone
        {0x54, 0, {1, 0}, false},  // ZM-Q2 on a fixed address
        {0x54, 1, {1, 0}, true},   // ZM-Q2 on DHCP may go back and forth
        {0x26, 1, {1, 0}, false},  // VXQ8: no choice in its dialog
        {0x40, 0, {1, 0}, false},  // signal converter: no choice
        {0x24, 0, {1, 0}, true},   // Skein
        {0x5E, 0, {1, 0}, true},   // Rook
    };
    for (const Case& c : cases) {
        UnitRecord u = Unit(c.code, c.dhcp);
        u.firmwareVersion = c.firmware;
        EXPECT_EQ(CanChooseDhcp(u), c.expected) << "model 0x" << std::hex << int(c.code) << " dhcp " << int(c.dhcp);
    }
}

TEST(FirmwareUpdateEnabled, DisabledForTheFamiliesWithoutIt)
{
    // Each character stands for the model code equal to its value, e.g. '0' is 0x30 and ':' is
    // 0x3A.
    const std::string disabled = "0123456789:.QXY[\\]f`";
    for (int code = 1; code < 256; ++code) {
        UnitRecord u = Unit(static_cast<std::uint8_t>(code));
        const bool off = disabled.find(static_cast<char>(code)) != std::string::npos;
        EXPECT_EQ(IsFirmwareUpdateEnabled(u), !off) << code;
    }
    // Code 0 is not in the list, so firmware update stays enabled for it.
    EXPECT_TRUE(IsFirmwareUpdateEnabled(Unit(0)));
}

TEST(SettingsFileEnabled, OnlyCorvoConverterBreamTalusCcu)
{
    for (int code = 0; code < 256; ++code) {
        // Character values used as codes: '%' is 0x25, '-' is 0x2D and 'S' is 0x53.
        const bool on = code == '%' || code == 0x40 || code == '-' || code == 'S';
        EXPECT_EQ(IsSettingsFileEnabled(static_cast<std::uint8_t>(code)), on) << code;
    }
}

} // namespace
} // namespace korvane
