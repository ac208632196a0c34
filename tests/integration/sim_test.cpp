// The simulated units: their request parser and search reply against bytes typed from the
// datagram layouts, their answers and fault switches, fleet files, and the in-process LAN
// driven by the real UnitLink and wait loop.
#include "fleet.h"
#include "fleet_json.h"
#include "request_parser.h"
#include "simulated_lan.h"

#include "search_reply.h"
#include "unit_link.h"
#include "virtual_clock.h"
#include "wait_loops.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace korvane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes plain ints so that hex literals and char values can be mixed in one list. Each value is
// cut to its low 8 bits.
Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Writes one length byte, then the characters. An empty string gives the single byte 00, which is
// how an empty text looks on the wire.
Bytes Text(const std::string& s)
{
    Bytes out;
    out.reserve(s.size() + 1);
    out.push_back(static_cast<std::uint8_t>(s.size()));
    for (const char c : s)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The two MACs differ only in the last byte. kMac1 is CorvoUnit's MAC, and kMac2 names no unit
// unless a test changes one.
const Bytes kMac1 = B({0x02, 0x4B, 0x56, 0x00, 0x00, 0x01});
const Bytes kMac2 = B({0x02, 0x4B, 0x56, 0x00, 0x00, 0x02});
const Bytes kAddr192_168_1_20 = B({0xC0, 0xA8, 0x01, 0x14, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01});

// ---- request parser ---------------------------------------------------------------------------

TEST(RequestParser, IpSetStandard_ReadsMacTextsDhcpAndAddresses)
{
    // The header carries 00 as its third (directed) byte, and the 12-byte address block follows
    // the DHCP byte with nothing after it. That is what the parser calls the Standard layout.
    const Bytes d = Cat({B({0x88, 0x41, 0x00}), kMac1, Text("Press"), Text("MWRDZ"), B({0x00}), kAddr192_168_1_20});
    const ParsedRequest r = ParseRequest(d);
    ASSERT_EQ(r.status, ParseStatus::Ok) << r.problem;
    EXPECT_EQ(r.command, 0x41);
    EXPECT_EQ(r.directed, 0);
    ASSERT_TRUE(r.target);
    EXPECT_EQ(Bytes(r.target->begin(), r.target->end()), kMac1);
    const auto& body = std::get<IpSetBody>(r.body);
    EXPECT_EQ(body.firstText, Bytes({'P', 'r', 'e', 's', 's'}));
    EXPECT_EQ(body.secondText, Bytes({'M', 'W', 'R', 'D', 'Z'}));
    EXPECT_EQ(body.layout, IpSetLayout::Standard);
    // The addresses are read high byte first, unlike the little-endian offset and length of the
    // firmware blocks.
    EXPECT_EQ(body.addresses, (IpSetAddresses{0xC0A80114, 0xFFFFFF00, 0xC0A80101}));
}

TEST(RequestParser, IpSetTouchPanel_ReadsPortAfterGateway)
{
    // With directed byte 1, four bytes follow the address block. The port 1F 40 is read high byte
    // first as 8000, and the last two bytes must be zero, as a refused case below shows.
    const Bytes d = Cat({B({0x88, 0x41, 0x01}), kMac1, Text(""), Text("wej"), B({0x01}), kAddr192_168_1_20,
                         B({0x1F, 0x40, 0x00, 0x00})});
    const ParsedRequest r = ParseRequest(d);
    ASSERT_EQ(r.status, ParseStatus::Ok) << r.problem;
    EXPECT_EQ(r.directed, 1);
    const auto& body = std::get<IpSetBody>(r.body);
    EXPECT_TRUE(body.firstText.empty());
    EXPECT_EQ(body.layout, IpSetLayout::TouchPanel);
    EXPECT_EQ(body.port, 8000);
    EXPECT_EQ(body.dhcp, 1);
}

TEST(RequestParser, IpSetDataLoggerWithDhcp_EndsAfterTheDhcpByte)
{
    // The datagram ends right after DHCP byte 1, with no address block. The parser reports this as
    // the DhcpOnly layout.
    const Bytes d = Cat({B({0x88, 0x41, 0x00}), kMac1, Text("admin"), Text("qvz"), B({0x01})});
    const ParsedRequest r = ParseRequest(d);
    ASSERT_EQ(r.status, ParseStatus::Ok) << r.problem;
    EXPECT_EQ(std::get<IpSetBody>(r.body).layout, IpSetLayout::DhcpOnly);
}

TEST(RequestParser, MacSet_Reads33ByteRequest)
{
    // 3 header + 6 MAC + 6 "admin" + 4 "qvz" + 6 new MAC + 2 zero bytes + six '0' characters = 33
    // bytes.
    const Bytes d = Cat({B({0x88, 0x42, 0x00}), kMac1, Text("admin"), Text("qvz"), kMac2, B({0x00, 0x00}),
                         B({0x30, 0x30, 0x30, 0x30, 0x30, 0x30})});
    ASSERT_EQ(d.size(), 33u);
    const ParsedRequest r = ParseRequest(d);
    ASSERT_EQ(r.status, ParseStatus::Ok) << r.problem;
    const auto& body = std::get<MacSetBody>(r.body);
    EXPECT_EQ(Bytes(body.current.begin(), body.current.end()), kMac1);
    EXPECT_EQ(Bytes(body.next.begin(), body.next.end()), kMac2);
    EXPECT_EQ(body.user, Bytes({'a', 'd', 'm', 'i', 'n'}));
}

struct BadRequest {
    const char* what;
    Bytes datagram;
    ParseStatus status;
    // Tells whether the parser should still report a target. Across the cases it is true once the
    // six MAC bytes are complete, even if what follows is bad.
    bool namesUnit;
};

class RequestParserRefuses : public ::testing::TestWithParam<BadRequest> {};

TEST_P(RequestParserRefuses, WithTheRightStatus)
{
    const BadRequest& c = GetParam();
    const ParsedRequest r = ParseRequest(c.datagram);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.target.has_value(), c.namesUnit) << c.what;
    // A refused request never carries a partly filled body.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.body)) << c.what;
}

// A datagram that is too short, lacks the 0x88 marker or carries 0xC0 is not a request. 0x7F is a
// request of unknown command. Every other case is malformed, and it names its unit only when the
// MAC is complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestParserRefuses,
    ::testing::Values(
        BadRequest{"two bytes", B({0x88, 0x40}), ParseStatus::NotARequest, false},
        BadRequest{"no marker", B({0x87, 0x40, 0x00}), ParseStatus::NotARequest, false},
        BadRequest{"a search reply", B({0x88, 0xC0, 0x00, 0x01}), ParseStatus::NotARequest, false},
        BadRequest{"a command no unit knows", B({0x88, 0x7F, 0x00}), ParseStatus::UnknownCommand, false},
        BadRequest{"firmware install without the MAC", B({0x88, 0x43, 0x00}), ParseStatus::Malformed, false},
        BadRequest{"firmware install with the file name cut",
                   Cat({B({0x88, 0x43, 0x00}), kMac1, Text("admin"), Text("qvz"), B({0x06, 'k', 'v'})}),
                   ParseStatus::Malformed, true},
        BadRequest{"firmware install without a file name",
                   Cat({B({0x88, 0x43, 0x00}), kMac1, Text("admin"), Text("qvz"), Text("")}), ParseStatus::Malformed,
                   true},
        BadRequest{"search with a body", B({0x88, 0x40, 0x00, 0x00}), ParseStatus::Malformed, false},
        BadRequest{"IP setting cut in the MAC", B({0x88, 0x41, 0x00, 0x02, 0x4B}), ParseStatus::Malformed, false},
        BadRequest{"first text longer than the datagram", Cat({B({0x88, 0x41, 0x00}), kMac1, B({0x09, 'a'})}),
                   ParseStatus::Malformed, true},
        BadRequest{"DHCP byte 2", Cat({B({0x88, 0x41, 0x00}), kMac1, Text(""), Text(""), B({0x02}), kAddr192_168_1_20}),
                   ParseStatus::Malformed, true},
        BadRequest{"address block of 11 bytes",
                   Cat({B({0x88, 0x41, 0x00}), kMac1, Text(""), Text(""), B({0x00}), Bytes(11, 1)}),
                   ParseStatus::Malformed, true},
        BadRequest{"touch-panel reserved bytes not zero",
                   Cat({B({0x88, 0x41, 0x01}), kMac1, Text(""), Text(""), B({0x00}), kAddr192_168_1_20,
                        B({0x1F, 0x40, 0x00, 0x01})}),
                   ParseStatus::Malformed, true},
        BadRequest{"MAC setting trailer 000001",
                   Cat({B({0x88, 0x42, 0x00}), kMac1, Text("admin"), Text("qvz"), kMac2, B({0x00, 0x00}),
                        B({0x30, 0x30, 0x30, 0x30, 0x30, 0x31})}),
                   ParseStatus::Malformed, true},
        BadRequest{"MAC setting without the new MAC", Cat({B({0x88, 0x42, 0x00}), kMac1, Text("admin"), Text("qvz")}),
                   ParseStatus::Malformed, true},
        BadRequest{"settings read 0x52 in the short form", B({0x88, 0x52, 0x00}), ParseStatus::Malformed, false},
        BadRequest{"settings read cut in the MAC", B({0x88, 0x50, 0x00, 0x02, 0x4B}), ParseStatus::Malformed, false},
        BadRequest{"settings read without B7 50", Cat({B({0x88, 0x50, 0x01}), kMac1}), ParseStatus::Malformed, true},
        BadRequest{"settings read with a byte after B7 50", Cat({B({0x88, 0x52, 0x01}), kMac1, B({0xB7, 0x50, 0x00})}),
                   ParseStatus::Malformed, true},
        BadRequest{"settings write shorter than a MAC", B({0x88, 0x51, 0x00, 0x02, 0x4B, 0x56, 0x00, 0x00}),
                   ParseStatus::Malformed, false}));

TEST(RequestParser, SettingsReads_ShortAndAddressed)
{
    // 0x50 with directed byte 1 and no MAC is the short, unaddressed settings read, and it names
    // no unit. 0x52 in the short form is refused by a case above.
    const ParsedRequest shortRead = ParseRequest(B({0x88, 0x50, 0x01}));
    ASSERT_EQ(shortRead.status, ParseStatus::Ok) << shortRead.problem;
    EXPECT_FALSE(std::get<CommReadBody>(shortRead.body).addressed);
    EXPECT_FALSE(shortRead.target);

    // The addressed read is the MAC followed by exactly B7 50: without B7 50, or with a byte after
    // it, the request is refused.
    const ParsedRequest addressed = ParseRequest(Cat({B({0x88, 0x52, 0x00}), kMac2, B({0xB7, 0x50})}));
    ASSERT_EQ(addressed.status, ParseStatus::Ok) << addressed.problem;
    EXPECT_EQ(addressed.command, 0x52);
    EXPECT_TRUE(std::get<CommReadBody>(addressed.body).addressed);
    ASSERT_TRUE(addressed.target);
    EXPECT_EQ(Bytes(addressed.target->begin(), addressed.target->end()), kMac2);
}

TEST(RequestParser, SettingsWrite_KeepsTheBodyForTheUnitAndNamesItsMac)
{
    const Bytes d = Cat({B({0x88, 0x53, 0x00}), kMac1, B({0x01, 0x02, 0x03})});
    const ParsedRequest r = ParseRequest(d);
    ASSERT_EQ(r.status, ParseStatus::Ok) << r.problem;
    // The kept body starts at the MAC, so the unit receives the MAC and the three bytes after it.
    EXPECT_EQ(std::get<CommWriteBody>(r.body).body, Cat({kMac1, B({0x01, 0x02, 0x03})}));
    ASSERT_TRUE(r.target);
    EXPECT_EQ(Bytes(r.target->begin(), r.target->end()), kMac1);
}

// ---- search reply -----------------------------------------------------------------------------

SimUnit CorvoUnit()
{
    // The fields have distinct values, so each one's place in the search reply can be checked. The
    // MAC equals kMac1.
    SimUnit u;
    u.modelCode = '%';
    u.mac = {0x02, 0x4B, 0x56, 0x00, 0x00, 0x01};
    u.dhcp = 1;
    u.ip = 0xC0A80105;
    u.mask = 0xFFFFFF00;
    u.gateway = 0xC0A80101;
    u.name = {'A', 'B'};
    u.port1 = 8500;
    u.port2 = 8501;
    u.firmware = {0x12, 0x34, 0x56, 0x78};
    u.operatingState = 2;
    u.status = 3;
    u.statusLow = 4;
    return u;
}

TEST(SimSearchReply, FollowsTheLayoutByteForByte)
{
    // The ports go out high byte first, so 8500 is 21 34. The four firmware bytes are split: the
    // first two follow the MAC and the last two end the reply.
    const Bytes expected = B({0x88, 0xC0, 0x00, 0x01,              // marker, reply, result, DHCP
                              0xC0, 0xA8, 0x01, 0x05,              // 192.168.1.5
                              0xFF, 0xFF, 0xFF, 0x00,              // mask
                              0xC0, 0xA8, 0x01, 0x01,              // gateway
                              0x02, 0x4B, 0x56, 0x00, 0x00, 0x01,  // MAC
                              0x12, 0x34,                          // firmware bytes 1, 2
                              0x21, 0x34,                          // port 8500
                              0x02, 0x25, 0x00, 0x03, 0x04,        // state, model '%', unused, status, low
                              0x02, 'A', 'B',                      // name
                              0x21, 0x35,                          // port 8501
                              0x56, 0x78});                        // firmware bytes 3, 4
    EXPECT_EQ(SimFleet::EncodeSearchReply(CorvoUnit()), expected);
}

TEST(SimSearchReply, EveryDemoUnitDecodesToWhatTheFleetSays)
{
    // The program's decoder and the simulator's encoder were written separately from the layout.
    for (const SimUnit& u : DemoFleet().units) {
        // Each demo unit is encoded by the simulator and decoded by the program, and every field
        // is compared.
        const UnitRecord r = DecodeSearchReply(SimFleet::EncodeSearchReply(u));
        EXPECT_EQ(r.modelCode, u.modelCode);
        EXPECT_EQ(r.ipAddress, u.ip);
        EXPECT_EQ(r.subnetMask, u.mask);
        EXPECT_EQ(r.defaultGateway, u.gateway);
        EXPECT_EQ(Bytes(r.macAddress.begin(), r.macAddress.end()), Bytes(u.mac.begin(), u.mac.end()));
        // The decoded ports are two-byte arrays, high byte first, rebuilt here into a number.
        EXPECT_EQ((r.listenPort[0] << 8) | r.listenPort[1], u.port1);
        EXPECT_EQ((r.listenPort2[0] << 8) | r.listenPort2[1], u.port2);
        EXPECT_EQ(r.firmwareVersion[0], u.firmware[0]);
        // firmwareVersionExt[1] is the last firmware byte, the one that ends the reply.
        EXPECT_EQ(r.firmwareVersionExt[1], u.firmware[3]);
        EXPECT_EQ(r.nameLength, u.name.size());
        // Only the first nameLength bytes of unitName hold the name, so only those are compared.
        EXPECT_EQ(Bytes(r.unitName.begin(), r.unitName.begin() + r.nameLength), u.name);
        EXPECT_EQ(r.operatingState, u.operatingState);
        EXPECT_EQ(r.status, u.status);
        EXPECT_EQ(r.statusLow, u.statusLow);
    }
}

TEST(SimCodePage, NamesTravelInTheFleetsCodePage)
{
    Bytes out;
    // The UTF-8 text is turned into the code page's bytes. In CP1252, Ä is the single byte C4.
    ASSERT_TRUE(ToCodePage("Ä", "CP1252", out));
    EXPECT_EQ(out, B({0xC4}));
    ASSERT_TRUE(ToCodePage("ア", "CP932", out));
    EXPECT_EQ(out, B({0x83, 0x41}));
    // A character the code page lacks becomes '?', while € does exist in CP1252 as 0x80.
    ASSERT_TRUE(ToCodePage("a€ア", "CP1252", out));
    EXPECT_EQ(out, B({'a', 0x80, '?'}));
    // An unknown code page is refused, not replaced by another.
    EXPECT_FALSE(ToCodePage("a", "NO-SUCH-CODEPAGE", out));
}

// ---- answers ---------------------------------------------------------------------------------

Bytes IpSet(const Bytes& mac, int directed, const std::string& first, const std::string& second, int dhcp,
            const Bytes& tail)
{
    // The request is the 88 41 header with the directed byte, the MAC, two texts, the DHCP byte,
    // then whatever tail the case gives: the address block, the address block with a port, or
    // nothing.
    return Cat({B({0x88, 0x41, directed}), mac, Text(first), Text(second), B({dhcp}), tail});
}

const Bytes kStandard = kAddr192_168_1_20;
// The 12-byte address block plus port 8000 and two zero bytes, which is 16 bytes, as the
// touch-panel layout reads it.
const Bytes kTouch = Cat({kAddr192_168_1_20, B({0x1F, 0x40, 0x00, 0x00})});

struct IpSetCase {
    const char* what;
    std::uint8_t model;
    Bytes request;  // addressed to kMac1
    int result;
};

class SimIpSet : public ::testing::TestWithParam<IpSetCase> {};

TEST_P(SimIpSet, AnswersC1WithTheUnitsResult_AndAppliesOnlySuccess)
{
    const IpSetCase& c = GetParam();
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    u.modelCode = c.model;
    u.dhcp = 0;
    fleet.units = {u};
    // The IP setting is broadcast, so the unit is reached through its MAC alone.
    const auto replies = fleet.handle(c.request, 0xFFFFFFFF, true);
    ASSERT_EQ(replies.size(), 1u) << c.what;
    EXPECT_EQ(replies[0].datagram, B({0x88, 0xC1, c.result})) << c.what;
    if (c.result == 0)
        EXPECT_NE(fleet.units[0].ip, u.ip) << c.what;
    else
        EXPECT_EQ(fleet.units[0].ip, u.ip) << c.what;
}

// Across the families, a wrong second text gets 2, while a layout or directed byte the family does
// not take, or a body that fails to parse, gets 1.
INSTANTIATE_TEST_SUITE_P(
    Families, SimIpSet,
    ::testing::Values(
        IpSetCase{"Corvo, its access text", '%', IpSet(kMac1, 0, "Press", "MWRDZ", 0, kStandard), 0},
        IpSetCase{"Corvo, wrong access text", '%', IpSet(kMac1, 0, "Press", "MWRDY", 0, kStandard), 2},
        IpSetCase{"Corvo, touch-panel layout", '%', IpSet(kMac1, 0, "Press", "MWRDZ", 0, kTouch), 1},
        IpSetCase{"Amper-A", 'X', IpSet(kMac1, 0, "Meter", "TJ6B", 0, kStandard), 0},
        IpSetCase{"Bream takes Corvo's text", '-', IpSet(kMac1, 0, "Cell", "MWRDZ", 0, kStandard), 0},
        IpSetCase{"ZM-Q2", 'T', IpSet(kMac1, 0, "Gauge", "JT-K8", 0, kStandard), 0},
        IpSetCase{"Talus CPU", 'Q', IpSet(kMac1, 0, "Main", "XB4GRK", 0, kStandard), 0},
        IpSetCase{"Talus CCU", 'S', IpSet(kMac1, 0, "Field", "ZN9QW", 0, kStandard), 0},
        IpSetCase{"PELA", ']', IpSet(kMac1, 0, "Robot", "RC3Y", 0, kStandard), 0},
        IpSetCase{"Corvo-H", 'f', IpSet(kMac1, 0, "Main", "QLNV", 0, kStandard), 0},
        IpSetCase{"Rook B", '_', IpSet(kMac1, 0, "Gateway", "KPZE6", 0, kStandard), 0},
        IpSetCase{"Rook B with Rook A's text", '_', IpSet(kMac1, 0, "Gateway", "WBMA5", 0, kStandard), 2},
        IpSetCase{"Ferro9 with its fixed first text", 0x60, IpSet(kMac1, 0, "Ferro9", "HDV318", 0, kStandard), 0},
        IpSetCase{"Ferro9 with its own name", 0x60, IpSet(kMac1, 0, "Feeder", "HDV318", 0, kStandard), 2},
        IpSetCase{"signal converter, no access text", 0x40, IpSet(kMac1, 0, "Conv", "", 0, kStandard), 0},
        IpSetCase{"VXQ8, directed", '&', IpSet(kMac1, 1, "Panel", "", 0, kTouch), 0},
        IpSetCase{"VXSA, directed", '[', IpSet(kMac1, 1, "Panel", "wej", 1, kTouch), 0},
        IpSetCase{"VXSA sent as broadcast", '[', IpSet(kMac1, 0, "Panel", "wej", 0, kTouch), 1},
        IpSetCase{"VXSB, standard layout", '\\', IpSet(kMac1, 1, "Panel", "wej", 0, kStandard), 1},
        IpSetCase{"Skein, user and password", '$', IpSet(kMac1, 0, "admin", "qvz", 0, kStandard), 0},
        IpSetCase{"Quill, wrong password", ',', IpSet(kMac1, 0, "admin", "qvx", 0, kStandard), 2},
        IpSetCase{"Ferro1, manual without addresses", '.', IpSet(kMac1, 0, "admin", "qvz", 0, {}), 1},
        IpSetCase{"unknown model, no access text", 'z', IpSet(kMac1, 0, "Thing", "", 0, kStandard), 0},
        IpSetCase{"malformed body", '%', Cat({B({0x88, 0x41, 0x00}), kMac1, B({0x05, 'P'})}), 1}));

TEST(SimFleetAnswers, IpSetSuccess_ChangesWhatTheNextSearchReports)
{
    SimFleet fleet;
    fleet.units = {CorvoUnit()};
    // The first text "Neu" and the standard address block are sent, and the test then looks at
    // what a fresh search reports.
    fleet.handle(IpSet(kMac1, 0, "Neu", "MWRDZ", 0, kStandard), 0xFFFFFFFF, true);
    const auto replies = fleet.handle(B({0x88, 0x40, 0x00}), 0xFFFFFFFF, true);
    ASSERT_EQ(replies.size(), 1u);
    const Bytes& d = replies[0].datagram;
    // Reply bytes 3 to 15 are the DHCP byte and the 12 address bytes, and bytes 31 to 34 are the
    // name length 3 and "Neu". The first text became the unit's name.
    EXPECT_EQ(Bytes(d.begin() + 3, d.begin() + 16), Cat({B({0x00}), kAddr192_168_1_20}));
    EXPECT_EQ(Bytes(d.begin() + 31, d.begin() + 35), B({0x03, 'N', 'e', 'u'}));
}

TEST(SimFleetAnswers, DataLoggerDhcp_KeepsAddressAndName)
{
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    u.modelCode = '$';
    u.dhcp = 0;
    fleet.units = {u};
    // The DhcpOnly request, with DHCP byte 1 and no addresses, is sent to a data logger ('$').
    const auto replies = fleet.handle(IpSet(kMac1, 0, "admin", "qvz", 1, {}), 0xFFFFFFFF, true);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].datagram, B({0x88, 0xC1, 0x00}));
    // Only the DHCP flag changes, while the IP and name stay as they were.
    EXPECT_EQ(fleet.units[0].dhcp, 1);
    EXPECT_EQ(fleet.units[0].ip, u.ip);
    EXPECT_EQ(fleet.units[0].name, u.name);
}

TEST(SimFleetAnswers, ChangedAccessText_RefusesTheFactoryOne)
{
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    // A unit with its own accessText refuses the factory text with 2 and takes "NEW" with 0.
    u.accessText = Bytes{'N', 'E', 'W'};
    fleet.units = {u};
    EXPECT_EQ(fleet.handle(IpSet(kMac1, 0, "P", "MWRDZ", 0, kStandard), 0, true)[0].datagram[2], 2);
    EXPECT_EQ(fleet.handle(IpSet(kMac1, 0, "P", "NEW", 0, kStandard), 0, true)[0].datagram[2], 0);
}

TEST(SimFleetAnswers, MacSet_AnswersC2AndTheUnitTakesTheNewMac)
{
    SimFleet fleet;
    fleet.units = {CorvoUnit()};
    const Bytes request = Cat({B({0x88, 0x42, 0x00}), kMac1, Text("admin"), Text("qvz"), kMac2, B({0, 0}),
                               B({0x30, 0x30, 0x30, 0x30, 0x30, 0x30})});
    const auto replies = fleet.handle(request, 0xFFFFFFFF, true);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].datagram, B({0x88, 0xC2, 0x00}));
    EXPECT_EQ(Bytes(fleet.units[0].mac.begin(), fleet.units[0].mac.end()), kMac2);
    // The old MAC no longer names the unit.
    EXPECT_TRUE(fleet.handle(request, 0xFFFFFFFF, true).empty());
}

TEST(SimFleetAnswers, MacSetWithOtherCredentials_Answers2)
{
    SimFleet fleet;
    fleet.units = {CorvoUnit()};
    const Bytes request = Cat({B({0x88, 0x42, 0x00}), kMac1, Text("admin"), Text("xyz"), kMac2, B({0, 0}),
                               B({0x30, 0x30, 0x30, 0x30, 0x30, 0x30})});
    // Only the second text differs from the accepted MAC-setting request, and the answer is 2.
    EXPECT_EQ(fleet.handle(request, 0, true)[0].datagram, B({0x88, 0xC2, 0x02}));
}

TEST(SimFleetAnswers, FirmwareInstall_AnswersC3ForItsMacOnly_ResultsInjectable)
{
    SimFleet fleet;
    fleet.units = {CorvoUnit()};
    const Bytes request = Cat({B({0x88, 0x43, 0x00}), kMac1, Text("admin"), Text("qvz"), Text("kv.bin")});
    const ParsedRequest parsed = ParseRequest(request);
    ASSERT_EQ(parsed.status, ParseStatus::Ok) << parsed.problem;
    EXPECT_EQ(std::get<FirmwareStartBody>(parsed.body).fileName, Bytes({'k', 'v', '.', 'b', 'i', 'n'}));
    // The install request answers C3 00 from the unit with kMac1. The same request naming kMac2
    // gets no answer at all.
    const auto replies = fleet.handle(request, 0, true);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].datagram, B({0x88, 0xC3, 0x00}));

    const Bytes other = Cat({B({0x88, 0x43, 0x00}), kMac2, Text("admin"), Text("qvz"), Text("kv.bin")});
    EXPECT_TRUE(fleet.handle(other, 0, true).empty());

    // Limiting the fault to 0x43 makes the injected 2 the install's answer.
    fleet.units[0].faults.commands = {0x43};
    fleet.units[0].faults.results = {2};
    EXPECT_EQ(fleet.handle(request, 0, true)[0].datagram, B({0x88, 0xC3, 0x02}));
}

TEST(SimFleetAnswers, SettingForAnotherMac_NobodyAnswers)
{
    SimFleet fleet;
    fleet.units = {CorvoUnit()};
    EXPECT_TRUE(fleet.handle(IpSet(kMac2, 0, "P", "MWRDZ", 0, kStandard), 0xFFFFFFFF, true).empty());
}

TEST(SimFleetAnswers, Directed_ReachesOnlyTheUnitOnThatAddress)
{
    SimFleet fleet;
    SimUnit a = CorvoUnit();
    // Directed requests reach a unit by its address field. Unit c has none set, so its IP stands
    // in.
    a.address = 0x7F000002;
    SimUnit b = CorvoUnit();
    b.address = 0x7F000003;
    b.mac[5] = 2;
    SimUnit c = CorvoUnit();  // no loopback address: reached by its IP address
    c.mac[5] = 3;
    c.ip = 0x0A000005;
    fleet.units = {a, b, c};
    const Bytes search = B({0x88, 0x40, 0x01});
    auto replies = fleet.handle(search, 0x7F000003, false);
    ASSERT_EQ(replies.size(), 1u);
    // unit is the reply's index in fleet.units, so 1 is b, the unit at 127.0.0.3.
    EXPECT_EQ(replies[0].unit, 1u);
    replies = fleet.handle(search, 0x0A000005, false);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].unit, 2u);
    // A broadcast search reaches all three units, whatever their addresses.
    EXPECT_EQ(fleet.handle(search, 0xFFFFFFFF, true).size(), 3u);
    EXPECT_TRUE(fleet.hasAddress(0x7F000002));
    EXPECT_FALSE(fleet.hasAddress(0x7F000009));
}

TEST(SimFaultSwitches, DuplicatesGarbageAndDelay)
{
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    // Two duplicates plus the answer itself make 3 answers, and the 4 garbage datagrams bring the
    // total to 7. Each carries the 250 ms delay.
    u.faults.duplicates = 2;
    u.faults.garbage = 4;
    u.faults.delayMs = 250;
    fleet.units = {u};
    const auto replies = fleet.handle(B({0x88, 0x40, 0x00}), 0xFFFFFFFF, true);
    ASSERT_EQ(replies.size(), 7u);
    int answers = 0;
    for (const SimReply& r : replies) {
        EXPECT_EQ(r.delayMs, 250);
        ASSERT_FALSE(r.datagram.empty());
        // Every real answer starts with the 0x88 marker, and every garbage datagram does not.
        if (r.datagram[0] == 0x88)
            ++answers;
    }
    EXPECT_EQ(answers, 3);
}

TEST(SimFaultSwitches, ResultSequence_SevenThenZero_AppliesTheChange)
{
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    u.faults.results = {7, 0};
    u.faults.resultGapMs = 400;
    u.faults.commands = {0x41};
    fleet.units = {u};
    // The results {7, 0} give two answers: 7 at once and 0 after the 400 ms gap. The change is
    // applied, as the IP shows.
    const auto replies = fleet.handle(IpSet(kMac1, 0, "P", "MWRDZ", 0, kStandard), 0, true);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].datagram, B({0x88, 0xC1, 7}));
    EXPECT_EQ(replies[0].delayMs, 0);
    EXPECT_EQ(replies[1].datagram, B({0x88, 0xC1, 0}));
    EXPECT_EQ(replies[1].delayMs, 400);
    EXPECT_EQ(fleet.units[0].ip, 0xC0A80114u);
    // The search is not one of the fault's commands: it answers normally.
    EXPECT_EQ(fleet.handle(B({0x88, 0x40, 0x00}), 0, true)[0].datagram[2], 0);
}

TEST(SimFaultSwitches, InjectedErrorResult_LeavesTheUnitAsItWas)
{
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    // With no commands listed, the injected result still reaches the IP setting.
    u.faults.results = {3};
    fleet.units = {u};
    EXPECT_EQ(fleet.handle(IpSet(kMac1, 0, "P", "MWRDZ", 0, kStandard), 0, true)[0].datagram, B({0x88, 0xC1, 3}));
    EXPECT_EQ(fleet.units[0].ip, u.ip);
}

TEST(SimFaultSwitches, SilentForIpSetting_StillAnswersTheSearch)
{
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    u.faults.silent = true;
    u.faults.commands = {0x41};
    fleet.units = {u};
    // The unit is silent only for 0x41, the listed command, and answers the search as usual.
    EXPECT_TRUE(fleet.handle(IpSet(kMac1, 0, "P", "MWRDZ", 0, kStandard), 0, true).empty());
    EXPECT_EQ(fleet.handle(B({0x88, 0x40, 0x00}), 0, true).size(), 1u);
}

TEST(SimFaultSwitches, WrongReplyCode)
{
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    u.faults.replyCode = 0xC3;
    fleet.units = {u};
    // The command byte is replaced by 0xC3, while the result stays 0.
    EXPECT_EQ(fleet.handle(IpSet(kMac1, 0, "P", "MWRDZ", 0, kStandard), 0, true)[0].datagram, B({0x88, 0xC3, 0}));
}

// ---- fleet files -----------------------------------------------------------------------------

// A unit answers where it now lives: an IP change to an address the simulator listens on (a
// spare one, or another unit's) moves the unit there; to any other address it keeps listening
// where it was, reporting the new address.
TEST(SimFleetAnswers, IpChangeToAListenedAddress_MovesTheUnitThere)
{
    SimFleet fleet;
    SimUnit a = CorvoUnit();
    a.address = 0x7F000002;
    SimUnit b = CorvoUnit();
    b.mac[5] = 2;
    b.address = 0x7F000003;
    fleet.units = {a, b};
    fleet.spareAddresses = {0x7F000009};
    const Bytes search = B({0x88, 0x40, 0x01});
    const Bytes toSpare = B({0x7F, 0x00, 0x00, 0x09, 0xFF, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x01});
    const Bytes elsewhere = B({0x0A, 0x00, 0x00, 0x07, 0xFF, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x01});

    fleet.handle(IpSet(kMac1, 0, "Press", "MWRDZ", 0, toSpare), 0x7F000002, false);
    EXPECT_EQ(fleet.units[0].ip, 0x7F000009u);
    EXPECT_EQ(fleet.units[0].address, 0x7F000009u);
    EXPECT_TRUE(fleet.handle(search, 0x7F000002, false).empty());
    ASSERT_EQ(fleet.handle(search, 0x7F000009, false).size(), 1u);

    Bytes macB = kMac1;
    macB[5] = 2;
    fleet.handle(IpSet(macB, 0, "Press", "MWRDZ", 0, elsewhere), 0x7F000003, false);
    EXPECT_EQ(fleet.units[1].ip, 0x0A000007u);
    EXPECT_EQ(fleet.units[1].address, 0x7F000003u);
    EXPECT_TRUE(fleet.listensOn(0x7F000003));
    EXPECT_FALSE(fleet.listensOn(0x0A000007));

    // The spare addresses go into the fleet file and come back.
    SimFleet again;
    QString error;
    ASSERT_TRUE(ParseFleetJson(FleetToJson(fleet), again, error)) << error.toStdString();
    EXPECT_EQ(again.spareAddresses, fleet.spareAddresses);
}

TEST(FleetFile, ReadsEveryKey)
{
    // This file uses every key: a MAC with dashes and lowercase, a name in CP932, firmware as
    // dotted hex, a replyCode as a hex string, a single "result", commands as numbers and hex
    // strings, and a modelCode given as a number.
    const QByteArray json = R"({"codePage": "CP932", "units": [
        {"modelCode": "[", "mac": "02-4b-56-00-00-09", "dhcp": true, "ip": "10.1.2.3", "mask": "255.0.0.0",
         "gateway": "10.0.0.1", "name": "ア", "port1": 8500, "port2": 65535, "firmware": "01.23.04.56",
         "operatingState": 2, "status": 1, "statusLow": 2, "address": "127.0.0.5", "accessText": "pw",
         "faults": {"delayMs": 10, "duplicates": 1, "garbage": 2, "silent": false, "replyCode": "0xC3",
                    "result": 7, "resultGapMs": 50, "commands": [65, "0x42"]}},
        {"modelCode": 64, "mac": "02:4B:56:00:00:0A"}]})";
    SimFleet fleet;
    QString error;
    ASSERT_TRUE(ParseFleetJson(json, fleet, error)) << error.toStdString();
    ASSERT_EQ(fleet.units.size(), 2u);
    const SimUnit& u = fleet.units[0];
    EXPECT_EQ(u.modelCode, '[');
    EXPECT_EQ(u.mac[5], 0x09);
    EXPECT_EQ(u.dhcp, 1);
    EXPECT_EQ(u.ip, 0x0A010203u);
    // In CP932 the name ア is the two bytes 83 41.
    EXPECT_EQ(u.name, B({0x83, 0x41}));
    EXPECT_EQ(u.port2, 65535);
    EXPECT_EQ(u.firmware, (std::array<std::uint8_t, 4>{0x01, 0x23, 0x04, 0x56}));
    EXPECT_EQ(u.address, 0x7F000005u);
    EXPECT_EQ(u.accessText, Bytes({'p', 'w'}));
    EXPECT_EQ(u.faults.replyCode, 0xC3);
    EXPECT_EQ(u.faults.results, B({7}));
    // 65 and the string "0x42" are read as the commands 0x41 and 0x42.
    EXPECT_EQ(u.faults.commands, B({0x41, 0x42}));
    EXPECT_EQ(fleet.units[1].modelCode, 0x40);

    // And back: the file written from the fleet reads as the same fleet.
    SimFleet again;
    ASSERT_TRUE(ParseFleetJson(FleetToJson(fleet), again, error)) << error.toStdString();
    ASSERT_EQ(again.units.size(), 2u);
    // Comparing the encoded search replies checks every field the reply carries. The fault
    // commands are checked on their own.
    EXPECT_EQ(SimFleet::EncodeSearchReply(again.units[0]), SimFleet::EncodeSearchReply(u));
    EXPECT_EQ(again.units[0].faults.commands, u.faults.commands);
}

// A name no text gives: bytes the code page lacks, and more than the list shows. The file
// written back keeps it as bytes.
TEST(FleetFile, NameBytes_AreTheNameAsSent)
{
    // The name is given as raw bytes: 80, 129 and "0x51", then 252 bytes of 65, making 255 in all.
    QByteArray json = R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "nameBytes": [80, 129, "0x51")";
    for (int i = 0; i < 252; ++i)
        json += ", 65";
    json += "]}]}";
    SimFleet fleet;
    QString error;
    ASSERT_TRUE(ParseFleetJson(json, fleet, error)) << error.toStdString();
    ASSERT_EQ(fleet.units[0].name.size(), 255u);
    EXPECT_EQ(Bytes(fleet.units[0].name.begin(), fleet.units[0].name.begin() + 3), B({0x50, 0x81, 0x51}));
    const auto reply = SimFleet::EncodeSearchReply(fleet.units[0]);
    // Byte 31 holds the name length, and 255 fits in its one byte. Byte 33 is the second name
    // byte, 0x81, carried as it is.
    EXPECT_EQ(reply[31], 255);
    EXPECT_EQ(reply[33], 0x81);

    SimFleet again;
    ASSERT_TRUE(ParseFleetJson(FleetToJson(fleet), again, error)) << error.toStdString();
    EXPECT_EQ(again.units[0].name, fleet.units[0].name);
}

TEST(FleetFile, RefusesMisspeltKeysAndBadValues)
{
    // Each file must fail, and its error text must name the key or value that made it fail.
    const struct {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "faults": {"dealyMs": 5}}]})", "dealyMs"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "prot1": 5}]})", "prot1"},
        {R"({"units": [{"modelCode": "%"}]})", "mac"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "ip": "10.0.0.256"}]})", "ip"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "port1": 70000}]})", "port1"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "firmware": [1, 2, 3]}]})", "firmware"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "faults": {"results": ["seven"]}}]})",
         "results"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "firmware": ["x", 2, 3, 4]}]})", "firmware"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "faults": {"delayMs": 1e300}}]})", "delayMs"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "status": -1e30}]})", "status"},
        {R"({"codePage": "NOPE", "units": []})", "NOPE"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "name": "A", "nameBytes": [65]}]})",
         "nameBytes"},
        {R"({"units": [{"modelCode": "%", "mac": "02:4B:56:00:00:01", "nameBytes": [256]}]})", "nameBytes"},
        {R"([1, 2])", "units"},
    };
    for (const auto& c : cases) {
        SimFleet fleet;
        QString error;
        EXPECT_FALSE(ParseFleetJson(QByteArray(c.json), fleet, error)) << c.json;
        EXPECT_TRUE(error.contains(QLatin1String(c.mentions))) << error.toStdString();
    }
}

// ---- the in-process LAN under the real link and wait loop ----------------------------------

class NullReporter : public LinkReporter {
public:
    void fixedText(const char* text) override { texts.push_back(text); }
    void stringMessage(int id, long long) override { texts.push_back(std::to_string(id)); }
    std::vector<std::string> texts;
};

// The demo's LAN on the system clock really waits: the window passes in real time.
TEST(SimulatedLanLink, DemoSearch_ListsEveryUnitAndEndsAfterTheWindow)
{
    // SteadyClock is the real clock, so this test takes the full search window of about two
    // seconds.
    auto lan = std::make_shared<SimulatedLan>(DemoFleet(), SteadyClock());
    NullReporter reporter;
    UnitLink link(SimulatedSocketFactory(lan), [] { return LinkSettings{}; }, reporter);
    const Bytes search = B({0x88, 0x40, 0x00});
    ASSERT_TRUE(link.SendTo(0xFFFFFFFF, 9090, search));
    std::vector<UnitRecord> seen;
    WaitHooks hooks;
    // A search does not end at the first reply. Each reply in the window is decoded through
    // onReply.
    hooks.onReply = [&](std::span<const std::uint8_t> d) { seen.push_back(DecodeSearchReply(d)); };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitReplyLoop(link, 0x40, SteadyClock(), hooks), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(seen.size(), DemoFleet().units.size());
    EXPECT_GE(ms.count(), 1900);
    EXPECT_TRUE(reporter.texts.empty());
    // The LAN records what the link sent: one broadcast datagram.
    ASSERT_EQ(lan->sent().size(), 1u);
    EXPECT_EQ(lan->sent()[0].address, 0xFFFFFFFFu);
}

TEST(SimulatedLanLink, IpSetting_ReachesTheFleetAndTheAnswerEndsTheWait)
{
    SimFleet fleet;
    SimUnit u = CorvoUnit();
    u.faults.delayMs = 150;
    fleet.units = {u};
    // The virtual clock starts at 7000 ms and moves only as the wait needs it.
    VirtualClock clock(7000);
    auto lan = std::make_shared<SimulatedLan>(fleet, clock);
    NullReporter reporter;
    UnitLink link(SimulatedSocketFactory(lan), [] { return LinkSettings{}; }, reporter);
    ASSERT_TRUE(link.SendTo(0xFFFFFFFF, 9090, IpSet(kMac1, 0, "P", "MWRDZ", 0, kStandard)));
    EXPECT_EQ(WaitReplyLoop(link, 0x41, clock, {}), 0);
    // The wait ends as soon as the answer arrives. That answer is delayed by 150 ms, so the clock
    // reaches exactly 7150.
    EXPECT_EQ(clock.tickCount(), 7150u);  // the unit's delay, to the millisecond
    EXPECT_EQ(lan->fleet().units[0].ip, 0xC0A80114u);
}

TEST(SimulatedLanLink, BoundToTheUnitPort_HearsItsOwnBroadcast)
{
    VirtualClock clock;
    auto lan = std::make_shared<SimulatedLan>(SimFleet{}, clock);
    auto socket = MakeSimulatedSocket(lan);
    ASSERT_FALSE(socket->open(0x7F000001, 9090));
    const Bytes search = B({0x88, 0x40, 0x00});
    ASSERT_TRUE(socket->sendTo(0xFFFFFFFF, 9090, search));
    std::array<std::uint8_t, 1024> buffer{};
    int error = 0;
    std::uint32_t from = 0;
    // The socket hears its own 3-byte search. With an empty fleet, nothing else arrives after it.
    EXPECT_EQ(socket->receive(buffer, from, error), 3);
    EXPECT_EQ(from, 0x7F000001u);  // its own address
    EXPECT_EQ(socket->receive(buffer, from, error), 0);
}

TEST(SimulatedLanLink, SwitchedFaults_ReachTheLinksMessages)
{
    VirtualClock clock;
    auto lan = std::make_shared<SimulatedLan>(DemoFleet(), clock);
    lan->setHostAddresses({0xC0A80002});
    NullReporter reporter;
    LinkSettings bound;
    bound.ownIpCheck = 0;
    bound.ownIp = "192.168.0.99";  // no longer one of the PC's addresses
    {
        // Each link lives in its own block, so it is gone before the reporter's texts are checked.
        UnitLink link(SimulatedSocketFactory(lan), [&] { return bound; }, reporter);
        EXPECT_FALSE(link.SendTo(0xFFFFFFFF, 9090, B({0x88, 0x40, 0x00})));
    }
    EXPECT_EQ(reporter.texts, std::vector<std::string>{"61248"});

    reporter.texts.clear();
    // With these LAN faults switched on, the send still succeeds, but the receive gives -1 and the
    // link reports message 10102.
    lan->setFaults({std::nullopt, false, 104, 0});
    {
        UnitLink link(SimulatedSocketFactory(lan), [] { return LinkSettings{}; }, reporter);
        ASSERT_TRUE(link.SendTo(0xFFFFFFFF, 9090, B({0x88, 0x40, 0x00})));
        std::array<std::uint8_t, 1024> buffer{};
        EXPECT_EQ(link.Receive(buffer), -1);
    }
    EXPECT_EQ(reporter.texts, std::vector<std::string>{"10102"});
}

} // namespace
} // namespace korvane::sim
