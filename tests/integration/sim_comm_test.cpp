// The simulated units' communication settings: read replies against bytes typed from the record
// layouts, which read form each family answers, writes checked and kept, injected results, and
// settings in fleet files.
#include "fleet.h"
#include "fleet_json.h"
#include "request_parser.h"
#include "simulated_lan.h"

#include "unit_link.h"
#include "virtual_clock.h"
#include "wait_loops.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace korvane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a byte vector from int literals, so a test can mix character literals and hex codes in
// one list. Each value is cut to its low 8 bits by the cast, so B({'A', 0x02}) gives {0x41, 0x02}
// and 256 would become 0.
Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Joins the parts in the order given, which is the order of the blocks on the wire; an empty part
// adds nothing.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// kMacA and kMacB are the MacAddress form a SimUnit carries. kMac1 and kMac2 hold the same six
// bytes as they appear inside datagrams, so a reply slice can be compared with kMac1 while the
// unit was built with kMacA.
const MacAddress kMacA{0x02, 0x4B, 0x56, 0x00, 0x00, 0x01};
const MacAddress kMacB{0x02, 0x4B, 0x56, 0x00, 0x00, 0x02};
const Bytes kMac1 = B({0x02, 0x4B, 0x56, 0x00, 0x00, 0x01});
const Bytes kMac2 = B({0x02, 0x4B, 0x56, 0x00, 0x00, 0x02});

// MAC, name "AB", no second text.
const Bytes kIdentity = Cat({kMac1, B({0x02, 'A', 'B', 0x00})});
// DHCP 0, 192.168.1.5, 255.255.255.0, 192.168.1.1.
const Bytes kAddresses = B({0x00, 0xC0, 0xA8, 0x01, 0x05, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01});
// modeByte .. baudCode as a fresh unit holds them: ports 9094, destination 192.168.1.55, 9600 bps.
const Bytes kCommonFactory = B({0x00, 0x00, 0x23, 0x86, 0x00, 0x00, 0xC0, 0xA8, 0x01, 0x37, 0x23, 0x86, 0x23,
                                0x86, 0x00, 0x00, 0x00, 0x00, 0x01});
// Every field its own value, so that a swapped pair shows: mode 81, connection 01, server port
// 1001, idle 1002, destination 10.1.2.3, destination port 1003, source port 1004, client idle
// 1005, retry 1006, baud 04.
const Bytes kCommonDistinct = B({0x81, 0x01, 0x10, 0x01, 0x10, 0x02, 0x0A, 0x01, 0x02, 0x03, 0x10, 0x03, 0x10,
                                 0x04, 0x10, 0x05, 0x10, 0x06, 0x04});

// Sets each SimComm field to the value kCommonDistinct encodes, so a unit set this way reads back
// exactly that block. Multi-byte fields go out high byte first: serverPort 0x1001 appears as 10
// 01, and destinationIp 0x0A010203 as 0A 01 02 03.
void SetCommonDistinct(SimComm& c)
{
    c.modeByte = 0x81;
    c.connectionByte = 0x01;
    c.serverPort = 0x1001;
    c.serverIdleTimeout = 0x1002;
    c.destinationIp = 0x0A010203;
    c.destinationPort = 0x1003;
    c.sourcePort = 0x1004;
    c.clientIdleTimeout = 0x1005;
    c.retryInterval = 0x1006;
    c.baudCode = 0x04;
}

SimUnit Unit(std::uint8_t model, std::array<std::uint8_t, 4> firmware = {0x01, 0x23, 0x00, 0x00})
{
    SimUnit u;
    u.modelCode = model;
    u.mac = kMacA;
    u.ip = 0xC0A80105;
    u.mask = 0xFFFFFF00;
    u.gateway = 0xC0A80101;
    u.name = {'A', 'B'};
    u.firmware = firmware;
    return u;
}

// The three-byte read without a MAC, which every unit of a short-read family answers.
// AddressedRead frames 88, the code and 01, then the target MAC, then the trailer B7 50; a trailer
// of B7 51 is refused with a format error.
const Bytes kShortRead = B({0x88, 0x50, 0x00});
Bytes AddressedRead(int code, const Bytes& mac)
{
    return Cat({B({0x88, code, 0x01}), mac, B({0xB7, 0x50})});
}

// The one answer of a one-unit fleet, or empty when it stays silent.
Bytes AnswerOf(SimFleet& fleet, const Bytes& request)
{
    // The request goes to a whole fleet, so silence shows up as no replies at all and comes back
    // as an empty vector. The tests' "does not answer" checks rely on this.
    const auto replies = fleet.handle(request, 0xFFFFFFFF, true);
    if (replies.empty())
        return {};
    // EXPECT rather than ASSERT: a second reply is reported as a failure, but the first datagram
    // is still returned so the caller's own check runs too.
    EXPECT_EQ(replies.size(), 1u);
    return replies[0].datagram;
}

// ---- read replies -----------------------------------------------------------------------------

struct ReadCase {
    // Label used by PrintTo and as the failure message.
    const char* what;
    SimUnit unit;
    // The whole datagram sent, header included.
    Bytes request;
    // The exact reply expected; empty means the unit must stay silent.
    Bytes expected;
};

// gtest finds this overload and prints only the label for a parameter, so failure output does not
// dump the SimUnit.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.what;
}

class SimCommRead : public ::testing::TestWithParam<ReadCase> {};

// Each row gets a fresh one-unit fleet, so no earlier row's state can change the reply.
TEST_P(SimCommRead, ReplyFollowsTheFamilysLayout)
{
    const ReadCase& c = GetParam();
    SimFleet fleet;
    fleet.units = {c.unit};
    EXPECT_EQ(AnswerOf(fleet, c.request), c.expected) << c.what;
}

// Sets tail fields away from their factory values so each one shows at its own place in the
// converter's 34-byte tail: noEndTime 5 is the first tail byte, serialFormatHigh 0x22 the third,
// ch2SourcePort and ch2ClientIdleTimeout appear as 20 01 20 02, and ch2DelayValue 7 is the last
// byte.
SimUnit ConverterWithChannel2()
{
    SimUnit u = Unit('@');
    u.comm.noEndTime = 5;
    u.comm.serialFormatHigh = 0x22;
    u.comm.ch2SourcePort = 0x2001;
    u.comm.ch2ClientIdleTimeout = 0x2002;
    u.comm.ch2DelayValue = 7;
    return u;
}

// A firmware 1.0 Corvo whose modeByte, the first byte of the common block, selects the tail. Mode
// 0 adds the layout byte 0 and twelve more bytes; 0x80 replaces the block's first byte with 80 and
// adds only a closing 00.
SimUnit CorvoLegacy(std::uint32_t mode)
{
    SimUnit u = Unit('%', {0x01, 0x00, 0x00, 0x00});
    u.comm.modeByte = mode;
    return u;
}

// Option-block values chosen to mark the block's edges. responseTimeout and noEndTimeout read back
// as 01 02 03 04 after the layout byte 01. IP table entries 0 and 98 are the first and last of the
// 99 four-byte rows around Bytes(97 * 4, 0). Check-bit byte 0 and ee-bit byte 12 mark the ends of
// the two 13-byte bit blocks.
SimUnit BreamWithTables()
{
    SimUnit u = Unit('-');
    SetCommonDistinct(u.comm);
    u.comm.responseTimeout = 0x0102;
    u.comm.noEndTimeout = 0x0304;
    u.comm.unitIpTable[0] = 0x0A000001;
    u.comm.unitIpTable[98] = 0x0A000063;
    u.comm.unitCheckBits[0] = 0x01;
    u.comm.unitEeBits[12] = 0x80;
    return u;
}

// Sets values just inside and just outside this family's tables: row 19 is the last of the 20 IP
// rows read and row 20 is not, and check-bit byte 3 is read while byte 4 is not. delayValue 0x0A0B
// reads back as 0A 0B right after the first COM1 byte, and port row 0 (0x1F90) as 1F 90.
SimUnit TalusFieldWithTables()
{
    SimUnit u = Unit('S');
    u.comm.delayValue = 0x0A0B;
    u.comm.unitIpTable[19] = 0x0A000014;
    u.comm.unitIpTable[20] = 0x0A000015;  // entry 21: not in this family's record
    u.comm.unitPortTable[0] = 0x1F90;
    u.comm.unitCheckBits[3] = 0x08;
    u.comm.unitCheckBits[4] = 0xFF;  // byte 4: not in this family's record
    u.comm.unitEeBits[0] = 0x01;
    return u;
}

// sensorWord 0xABCD reads back as AB CD, the second and third bytes of the sensor tail. secondText
// "xy" goes after the name as length 02 then x y, where kIdentity carries 00 for no second text.
SimUnit GaugeWithSensorWord()
{
    SimUnit u = Unit('T');
    u.comm.sensorWord = 0xABCD;
    u.comm.secondText = {'x', 'y'};
    return u;
}

// These two numbers are the whole body of the Rook reply after its MAC: 05 09.
SimUnit GatewayNumbered()
{
    SimUnit u = Unit('^');
    u.comm.networkNumber = 5;
    u.comm.vendorNumber = 9;
    return u;
}

// Replies start with 88, the request code with 0x80 set (0x50 becomes D0, 0x52 becomes D2), and
// result 00. Rows are built from the shared blocks, so a change to one block's layout shows in
// every family that uses it. The factory Corvo 1.23 row ends in 396 + 26 zeros: 99 four-byte table
// rows and two 13-byte bit blocks.
INSTANTIATE_TEST_SUITE_P(
    Families, SimCommRead,
    ::testing::Values(
        ReadCase{"converter, short read, 34-byte tail", ConverterWithChannel2(), kShortRead,
                 Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonFactory,
                      B({0x05, 0x0B, 0x22, 0x00, 0x00, 0x03, 0xE8,              // COM1
                         0x00, 0x00, 0x23, 0x87, 0x00, 0x00, 0xC0, 0xA8, 0x01, 0x37,  // COM2 ...
                         0x23, 0x87, 0x20, 0x01, 0x20, 0x02, 0x00, 0x00, 0x01,
                         0x00, 0x0B, 0x00, 0x00, 0x00, 0x03, 0xE8, 0x07})})},
        ReadCase{"Corvo 1.0 in mode 0: layout byte 0 and the legacy transfer words", CorvoLegacy(0), kShortRead,
                 Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonFactory,
                      B({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00})})},
        ReadCase{"Corvo 1.0 in another mode: layout byte only", CorvoLegacy(0x80), kShortRead,
                 Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses,
                      B({0x80}), Bytes(kCommonFactory.begin() + 1, kCommonFactory.end()), B({0x00})})},
        ReadCase{"Bream, 0x52, option block", BreamWithTables(), AddressedRead(0x52, kMac1),
                 Cat({B({0x88, 0xD2, 0x00}), kIdentity, kAddresses, kCommonDistinct,
                      B({0x01, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x27, 0x10, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}),
                      B({0x0A, 0x00, 0x00, 0x01}), Bytes(97 * 4, 0), B({0x0A, 0x00, 0x00, 0x63}),
                      B({0x01}), Bytes(12, 0), Bytes(12, 0), B({0x80})})},
        ReadCase{"Corvo 1.23, 0x52, factory option block", Unit('%'), AddressedRead(0x52, kMac1),
                 Cat({B({0x88, 0xD2, 0x00}), kIdentity, kAddresses, kCommonFactory,
                      B({0x01, 0x13, 0x88, 0x00, 0x14, 0x00, 0x00, 0x27, 0x10, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00}),
                      Bytes(396 + 26, 0)})},
        ReadCase{"Talus CCR/CCU, 152-byte tail with 20 table rows", TalusFieldWithTables(),
                 AddressedRead(0x50, kMac1),
                 Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonFactory,
                      B({0x0B, 0x0A, 0x0B, 0x03, 0xE8, 0x00, 0x00, 0x00,    // COM1
                         0x01, 0x0B, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x00,  // COM2
                         0x00, 0x00, 0x23, 0x87, 0x00, 0x00,                    // tool connection
                         0x00}),                                                // table in use
                      Bytes(19 * 4, 0), B({0x0A, 0x00, 0x00, 0x14}),
                      B({0x1F, 0x90}), Bytes(19 * 2, 0),
                      B({0x00, 0x00, 0x00, 0x08}), B({0x01, 0x00, 0x00, 0x00})})},
        ReadCase{"Talus CPU, short read, common block only", Unit('Q'), kShortRead,
                 Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonFactory})},
        ReadCase{"ZM-Q2, 39-byte sensor tail after the second text", GaugeWithSensorWord(),
                 AddressedRead(0x50, kMac1),
                 Cat({B({0x88, 0xD0, 0x00}), kMac1, B({0x02, 'A', 'B', 0x02, 'x', 'y'}), kAddresses, kCommonFactory,
                      B({0x0B, 0xAB, 0xCD, 0x03, 0xE8, 0x00, 0x00, 0x00,
                         0x01, 0x0B, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x03, 0xE8, 0x01, 0xF4,
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})})},
        ReadCase{"AmperN-ET, ends after the common block", Unit('U'), AddressedRead(0x50, kMac1),
                 Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonFactory})},
        ReadCase{"Amper-X, ends after the common block", Unit('Y'), AddressedRead(0x50, kMac1),
                 Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonFactory})},
        ReadCase{"Rook, MAC and the two numbers", GatewayNumbered(), AddressedRead(0x50, kMac1),
                 Cat({B({0x88, 0xD0, 0x00}), kMac1, B({0x05, 0x09})})}));

// Which request each unit answers: its family's form and code, its own MAC.
TEST(SimCommReadForm, EachFamilyAnswersOnlyItsOwnForm)
{
    // Per family, whether it answers the short read, an addressed 0x50 and an addressed 0x52, and
    // whether it answers either addressed read for kMac2. otherMac is false in every row, so no
    // unit may answer another MAC. The two Corvo rows show that firmware alone moves a unit from
    // the short read to 0x52.
    const struct {
        const char* what;
        SimUnit unit;
        bool shortRead, read50, read52, otherMac;
    } cases[] = {
        {"Corvo 1.0", Unit('%', {0x01, 0x00, 0, 0}), true, false, false, false},
        {"Corvo 1.01", Unit('%', {0x01, 0x01, 0, 0}), false, false, true, false},
        {"Bream", Unit('-'), false, false, true, false},
        {"converter", Unit('@'), true, false, false, false},
        {"Talus LAN", Unit('R'), true, false, false, false},
        {"Talus CCU", Unit('S'), false, true, false, false},
        {"ZM-Q2", Unit('T'), false, true, false, false},
        {"Amper-A", Unit('X'), false, true, false, false},
        {"Rook B", Unit('_'), false, true, false, false},
        {"touch panel: no settings", Unit('&'), false, false, false, false},
    };
    // A fresh fleet per case; within a case the same fleet takes all five requests in turn.
    for (const auto& c : cases) {
        SimFleet fleet;
        fleet.units = {c.unit};
        EXPECT_EQ(!AnswerOf(fleet, kShortRead).empty(), c.shortRead) << c.what;
        EXPECT_EQ(!AnswerOf(fleet, AddressedRead(0x50, kMac1)).empty(), c.read50) << c.what;
        EXPECT_EQ(!AnswerOf(fleet, AddressedRead(0x52, kMac1)).empty(), c.read52) << c.what;
        EXPECT_EQ(!AnswerOf(fleet, AddressedRead(0x52, kMac2)).empty(), c.otherMac) << c.what;
        EXPECT_EQ(!AnswerOf(fleet, AddressedRead(0x50, kMac2)).empty(), c.otherMac) << c.what;
    }
}

// Four units, of which only the two converters (indexes 0 and 2) read the short way. Replies come
// in fleet order, each tagged with its unit's index. Bytes 3 to 8, right after the three-byte
// header, are the replying unit's own MAC.
TEST(SimCommReadForm, ShortReadIsAnsweredByEveryUnitThatReadsThatWay)
{
    SimFleet fleet;
    SimUnit second = Unit('@');
    second.mac = kMacB;
    fleet.units = {Unit('@'), Unit('-'), second, Unit('T')};
    const auto replies = fleet.handle(kShortRead, 0xFFFFFFFF, true);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].unit, 0u);
    EXPECT_EQ(replies[1].unit, 2u);
    EXPECT_EQ(Bytes(replies[0].datagram.begin() + 3, replies[0].datagram.begin() + 9), kMac1);
    EXPECT_EQ(Bytes(replies[1].datagram.begin() + 3, replies[1].datagram.begin() + 9), kMac2);
}

// ---- writes ------------------------------------------------------------------------------------

// A write whose settings the next read gives back byte for byte: the reply is the request's
// body behind 88 RR 00, minus what the read leaves out.
struct WriteCase {
    // Label printed for the row.
    const char* what;
    SimUnit unit;
    // A complete write request; its byte 1 is the command code the success reply echoes.
    Bytes write;
    // The read sent after the write, in the form this family answers.
    Bytes read;
    Bytes readBack;  // the read reply after the write
};

// Prints only the label, as for ReadCase.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.what;
}

class SimCommWrite : public ::testing::TestWithParam<WriteCase> {};

// A fresh one-unit fleet per row; the write and then the read go to that same fleet, so the second
// check sees what the first stored.
TEST_P(SimCommWrite, AnswersSuccessAndTheNextReadShowsTheChange)
{
    const WriteCase& c = GetParam();
    SimFleet fleet;
    fleet.units = {c.unit};
    // The success reply is 88, the write code with 0x80 set, and 00: 0x51 gives D1 and 0x53 gives
    // D3. The int from the OR is cut to a byte by B.
    EXPECT_EQ(AnswerOf(fleet, c.write), B({0x88, c.write[1] | 0x80, 0x00})) << c.what;
    EXPECT_EQ(AnswerOf(fleet, c.read), c.readBack) << c.what;
}

// Fourteen option bytes that follow the layout byte 01, all off their factory values, then one set
// IP row and 98 empty ones (99 rows), then two 13-byte bit blocks filled with 55 and AA so that a
// swap of the two shows.
const Bytes kOptionBlockChanged = Cat({B({0x07, 0xD0, 0x00, 0x32, 0x01, 0x02, 0x0B, 0xB8, 0x01, 0x01, 0x00, 0xC8,
                                         0x01, 0x01}),
                                      B({0xC0, 0xA8, 0x00, 0x02}), Bytes(98 * 4, 0), Bytes(13, 0x55),
                                      Bytes(13, 0xAA)});
// 34 bytes, the same length as the converter tail in a read. The refused rows trim or extend it by
// one byte to probe the length check.
const Bytes kConverterTailChanged = B({0x09, 0x0E, 0x33, 0x01, 0x02, 0xEA, 0x60, 0x80, 0x81, 0x01, 0xF6, 0x00, 0x3C,
                                       0x0A, 0x00, 0x00, 0x09, 0x01, 0xF7, 0x01, 0xF8, 0x00, 0x1E, 0x00, 0x05, 0x05,
                                       0x03, 0x0D, 0x44, 0x02, 0x01, 0xEA, 0x61, 0x63});
// Clock 26-12-13 04:59:30, language byte 1.
const Bytes kClock = B({26, 12, 13, 4, 59, 30, 0x01});
// 24 + 80 + 40 + 4 + 4 = 152 bytes, the length of the Talus CCU tail in a read: 20 IP rows, 20
// port rows and two four-byte bit blocks.
const Bytes kCcLinkTailChanged = Cat({B({0x0D, 0x12, 0x34, 0x07, 0xD0, 0x00, 0x32, 0x01, 0x05, 0x09, 0x00, 0x03,
                                        0x0B, 0xB8, 0x00, 0x14, 0x02, 0x80, 0x01, 0x23, 0x88, 0x00, 0x3C, 0x01}),
                                     Bytes(20 * 4, 0x0A), Bytes(20 * 2, 0x1F), B({1, 2, 3, 4}), B({5, 6, 7, 8})});
// 39 bytes, the length of the ZM-Q2 sensor tail in a read.
const Bytes kSensorTailChanged = B({0x0B, 0x55, 0x66, 0x03, 0xE8, 0x00, 0x14, 0x01, 0x04, 0x0B, 0x00, 0x00, 0x03,
                                    0xE8, 0x00, 0x00, 0x00, 0x01, 0x07, 0x00, 0x00, 0x00, 0x23, 0x28, 0x00, 0x63,
                                    0x01, 0xF4, 0x00, 0xC8, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x01});

// readBack is the write minus what the read omits: the clock block for the Talus CCU and the
// ZM-Q2, the whole tail for the Talus CPU, and the trailing 01 for the Amper-A. The Bream write
// carries 01 as its third header byte, which this family accepts.
INSTANTIATE_TEST_SUITE_P(
    Families, SimCommWrite,
    ::testing::Values(
        WriteCase{"converter 0x51", Unit('@'),
                  Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kCommonDistinct, kConverterTailChanged}),
                  kShortRead,
                  Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonDistinct, kConverterTailChanged})},
        WriteCase{"Bream 0x53 with the option block", Unit('-'),
                  Cat({B({0x88, 0x53, 0x01}), kIdentity, kAddresses, kCommonDistinct, B({0x01}), kOptionBlockChanged}),
                  AddressedRead(0x52, kMac1),
                  Cat({B({0x88, 0xD2, 0x00}), kIdentity, kAddresses, kCommonDistinct, B({0x01}), kOptionBlockChanged})},
        WriteCase{"Corvo 1.0, 0x51 ending in the layout byte 0", Unit('%', {0x01, 0x00, 0, 0}),
                  Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kCommonDistinct, B({0x00})}), kShortRead,
                  Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonDistinct, B({0x00})})},
        WriteCase{"Talus CCU, time block and language byte before the settings", Unit('S'),
                  Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kClock, kCommonDistinct, kCcLinkTailChanged}),
                  AddressedRead(0x50, kMac1),
                  Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonDistinct, kCcLinkTailChanged})},
        WriteCase{"Talus CPU takes the CC-Link tail, reads back the common block", Unit('Q'),
                  Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kClock, kCommonDistinct, kCcLinkTailChanged}),
                  kShortRead, Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonDistinct})},
        WriteCase{"ZM-Q2 sensor tail, second text kept",
                  Unit('T'),
                  Cat({B({0x88, 0x51, 0x00}), kMac1, B({0x02, 'A', 'B', 0x01, 'z'}), kAddresses, kClock,
                       kCommonDistinct, kSensorTailChanged}),
                  AddressedRead(0x50, kMac1),
                  Cat({B({0x88, 0xD0, 0x00}), kMac1, B({0x02, 'A', 'B', 0x01, 'z'}), kAddresses, kCommonDistinct,
                       kSensorTailChanged})},
        WriteCase{"Amper-A, common block and the byte 1", Unit('X'),
                  Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kCommonDistinct, B({0x01})}),
                  AddressedRead(0x50, kMac1),
                  Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonDistinct})},
        WriteCase{"AmperN-ET, common block only", Unit('U'),
                  Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kCommonDistinct}), AddressedRead(0x50, kMac1),
                  Cat({B({0x88, 0xD0, 0x00}), kIdentity, kAddresses, kCommonDistinct})},
        WriteCase{"Rook, 11-byte write", Unit('_'), Cat({B({0x88, 0x51, 0x00}), kMac1, B({0xEF, 0xFF})}),
                  AddressedRead(0x50, kMac1), Cat({B({0x88, 0xD0, 0x00}), kMac1, B({0xEF, 0xFF})})}));

// Only the write is sent, then the unit's stored fields are checked directly.
TEST(SimCommWriteKept, ClockAndLanguageOfTheLastWrite)
{
    SimFleet fleet;
    fleet.units = {Unit('S')};
    fleet.handle(Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kClock, kCommonDistinct, kCcLinkTailChanged}),
                 0, true);
    // The six clock bytes of kClock, without its language byte.
    EXPECT_EQ(fleet.units[0].comm.lastWriteClock, (std::array<std::uint8_t, 6>{26, 12, 13, 4, 59, 30}));
    EXPECT_EQ(fleet.units[0].comm.lastWriteLanguage, 1);
    // The addresses travel in the write but only 0x41 changes them.
    EXPECT_EQ(fleet.units[0].ip, 0xC0A80105u);
}

// A request the unit must refuse, with the label printed for the row.
struct RefusedCase {
    const char* what;
    SimUnit unit;
    Bytes request;
};

// Prints only the label, as for ReadCase.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.what;
}

class SimCommRefuses : public ::testing::TestWithParam<RefusedCase> {};

// A refused request is answered with 88, its code with 0x80 set, and 01. The settings must equal
// comm as the unit was built, so a refused write changes nothing, not even part of the settings.
TEST_P(SimCommRefuses, WithAFormatErrorAndKeepsItsSettings)
{
    const RefusedCase& c = GetParam();
    SimFleet fleet;
    fleet.units = {c.unit};
    EXPECT_EQ(AnswerOf(fleet, c.request), B({0x88, c.request[1] | 0x80, 0x01})) << c.what;
    EXPECT_EQ(fleet.units[0].comm, c.unit.comm) << c.what;
}

// A complete converter 0x51 write with a chosen tail, so a row can vary only the tail.
Bytes ConverterWrite(const Bytes& tail)
{
    return Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kCommonDistinct, tail});
}

// Each row breaks one rule: tail length off by one, the other family's write code, layout byte 00
// on firmware 1.23, month 13, a missing time block, another family's tail, a Rook write with
// header byte 01, a Rook write of 12 bytes instead of 11, Rook network number 0, a name length
// byte of 0x30 with one byte following, or a read ending B7 51.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimCommRefuses,
    ::testing::Values(
        RefusedCase{"converter tail one byte short", Unit('@'),
                    ConverterWrite(Bytes(kConverterTailChanged.begin(), kConverterTailChanged.end() - 1))},
        RefusedCase{"converter tail one byte long", Unit('@'), ConverterWrite(Cat({kConverterTailChanged, B({0})}))},
        RefusedCase{"converter written with 0x53", Unit('@'),
                    Cat({B({0x88, 0x53, 0x00}), kIdentity, kAddresses, kCommonDistinct, kConverterTailChanged})},
        RefusedCase{"Bream written with 0x51", Unit('-'),
                    Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kCommonDistinct, B({0x01}),
                         kOptionBlockChanged})},
        RefusedCase{"Corvo 1.23 with the layout byte 0", Unit('%'),
                    Cat({B({0x88, 0x53, 0x00}), kIdentity, kAddresses, kCommonDistinct, B({0x00}),
                         kOptionBlockChanged})},
        RefusedCase{"Corvo 1.0 written with 0x53", Unit('%', {0x01, 0x00, 0, 0}),
                    Cat({B({0x88, 0x53, 0x00}), kIdentity, kAddresses, kCommonDistinct, B({0x01}),
                         kOptionBlockChanged})},
        RefusedCase{"Talus CCU with month 13", Unit('S'),
                    Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, B({26, 13, 1, 0, 0, 0, 0}), kCommonDistinct,
                         kCcLinkTailChanged})},
        RefusedCase{"Talus CCU without the time block", Unit('S'),
                    Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kCommonDistinct, kCcLinkTailChanged})},
        RefusedCase{"ZM-Q2 with the CC-Link tail", Unit('T'),
                    Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kClock, kCommonDistinct, kCcLinkTailChanged})},
        RefusedCase{"Amper-X without its last byte", Unit('Y'),
                    Cat({B({0x88, 0x51, 0x00}), kIdentity, kAddresses, kCommonDistinct})},
        RefusedCase{"Rook write with directed 1", Unit('^'), Cat({B({0x88, 0x51, 0x01}), kMac1, B({0x05, 0x00})})},
        RefusedCase{"Rook write of 12 bytes", Unit('^'), Cat({B({0x88, 0x51, 0x00}), kMac1, B({0x05, 0x00, 0x00})})},
        RefusedCase{"Rook network number 0", Unit('^'), Cat({B({0x88, 0x51, 0x00}), kMac1, B({0x00, 0x00})})},
        RefusedCase{"name longer than the request", Unit('@'), Cat({B({0x88, 0x51, 0x00}), kMac1, B({0x30, 'A'})})},
        RefusedCase{"addressed read ending B7 51", Unit('T'),
                    Cat({B({0x88, 0x50, 0x00}), kMac1, B({0xB7, 0x51})})}));

// Byte 8 is the last MAC byte (the MAC fills bytes 3 to 8), so setting it to 02 turns kMac1 into
// kMac2. A write for another MAC gets no reply at all, not an error reply. The same holds once the
// unit is made a '&', the touch panel that has no settings.
TEST(SimCommWriteKept, WriteForAnotherMacOrAFamilyWithoutSettings_NobodyAnswers)
{
    SimFleet fleet;
    fleet.units = {Unit('@')};
    const Bytes write = ConverterWrite(kConverterTailChanged);
    Bytes otherMac = write;
    otherMac[8] = 0x02;
    EXPECT_TRUE(fleet.handle(otherMac, 0, true).empty());
    fleet.units[0].modelCode = '&';
    EXPECT_TRUE(fleet.handle(write, 0, true).empty());
}

// The fault is keyed on command 0x51: the write is answered with result 3 (88 D1 03) and the
// settings stay at SimComm{}, the defaults Unit leaves. The short read is not in the fault's
// command list, so it still reports result 00.
TEST(SimCommFaults, InjectedWriteResult_AnswersItAndKeepsTheOldSettings)
{
    SimFleet fleet;
    SimUnit u = Unit('@');
    u.faults.results = {3};
    u.faults.commands = {0x51};
    fleet.units = {u};
    EXPECT_EQ(AnswerOf(fleet, ConverterWrite(kConverterTailChanged)), B({0x88, 0xD1, 0x03}));
    EXPECT_EQ(fleet.units[0].comm, SimComm{});
    // The read is not one of the fault's commands.
    const Bytes read = AnswerOf(fleet, kShortRead);
    ASSERT_GE(read.size(), 3u);
    EXPECT_EQ(read[2], 0x00);
}

// The two fault results are used in turn: the write gets two replies, result 7 then result 0, and
// is applied. responseTimeout 2000 is 0x07D0, the first two bytes of kOptionBlockChanged.
TEST(SimCommFaults, BusyThenSuccess_AppliesTheWrite)
{
    SimFleet fleet;
    SimUnit u = Unit('-');
    u.faults.results = {7, 0};
    u.faults.commands = {0x53};
    fleet.units = {u};
    const auto replies = fleet.handle(
        Cat({B({0x88, 0x53, 0x00}), kIdentity, kAddresses, kCommonDistinct, B({0x01}), kOptionBlockChanged}), 0,
        true);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].datagram, B({0x88, 0xD3, 0x07}));
    EXPECT_EQ(replies[1].datagram, B({0x88, 0xD3, 0x00}));
    // The written value 07 D0, not the factory value, shows the write was applied.
    EXPECT_EQ(fleet.units[0].comm.responseTimeout, 2000u);
}

// ---- through the real link and wait loop on the in-process LAN -------------------------------

class QuietReporter : public LinkReporter {
public:
    void fixedText(const char*) override {}
    void stringMessage(int, long long) override {}
};

// The second converter's reply is held back 900 ms of the fleet's delay, so it arrives after the
// first. The wait loop must still hand it over before it returns 0, and the replies must come in
// MAC order.
TEST(SimCommLan, BroadcastReadOfTwoConverters_BothRepliesArriveWithinTheWindow)
{
    SimFleet fleet;
    SimUnit a = Unit('@');
    SimUnit b = Unit('@');
    b.mac = kMacB;
    b.faults.delayMs = 900;
    fleet.units = {a, b};
    VirtualClock clock(1000);
    auto lan = std::make_shared<SimulatedLan>(fleet, clock);
    QuietReporter reporter;
    // The link's sockets come from the in-process SimulatedLan over the same fleet and clock, and
    // it takes default LinkSettings.
    UnitLink link(SimulatedSocketFactory(lan), [] { return LinkSettings{}; }, reporter);
    ASSERT_TRUE(link.SendTo(0xFFFFFFFF, 9090, kShortRead));
    std::vector<Bytes> seen;
    WaitHooks hooks;
    // Copies each reply the loop hands over, in arrival order, for the checks after the loop.
    hooks.onReply = [&](std::span<const std::uint8_t> d) { seen.emplace_back(d.begin(), d.end()); };
    // 0x50 is the code of the short read just sent.
    EXPECT_EQ(WaitReplyLoop(link, 0x50, clock, hooks), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(Bytes(seen[0].begin() + 3, seen[0].begin() + 9), kMac1);
    EXPECT_EQ(Bytes(seen[1].begin() + 3, seen[1].begin() + 9), kMac2);
}

// ---- fleet files ----------------------------------------------------------------------------

TEST(SimCommFleetFile, ReadsSettingsKeysAndWritesBackWhatDiffers)
{
    const QByteArray json = R"({"units": [
        {"modelCode": "S", "mac": "02:4B:56:00:00:01",
         "comm": {"serverPort": 8000, "destinationIp": "10.0.0.9", "ch2DelayValue": "0x10",
                  "unitIpTable": ["10.0.0.1", 167772162], "unitPortTable": [502], "secondText": "v2",
                  "networkNumber": 3}},
        {"modelCode": "@", "mac": "02:4B:56:00:00:02"}]})";
    SimFleet fleet;
    QString error;
    ASSERT_TRUE(ParseFleetJson(json, fleet, error)) << error.toStdString();
    const SimComm& c = fleet.units[0].comm;
    EXPECT_EQ(c.serverPort, 8000u);
    EXPECT_EQ(c.destinationIp, 0x0A000009u);
    EXPECT_EQ(c.ch2DelayValue, 16u);
    EXPECT_EQ(c.unitIpTable[0], 0x0A000001u);
    EXPECT_EQ(c.unitIpTable[1], 0x0A000002u);
    // Rows beyond the listed array entries keep 0.
    EXPECT_EQ(c.unitIpTable[2], 0u);
    EXPECT_EQ(c.unitPortTable[0], 502u);
    EXPECT_EQ(c.secondText, B({'v', '2'}));
    EXPECT_EQ(c.networkNumber, 3u);
    // 9094 is 0x2386, the port in kCommonFactory.
    EXPECT_EQ(c.sourcePort, 9094u);  // not named: the factory value
    EXPECT_EQ(fleet.units[1].comm, SimComm{});

    // FleetToJson writes only the fields that differ from SimComm{}: sourcePort is absent, yet
    // parsing the output again gives equal settings for both units.
    const QByteArray back = FleetToJson(fleet);
    EXPECT_FALSE(back.contains("\"sourcePort\""));
    SimFleet again;
    ASSERT_TRUE(ParseFleetJson(back, again, error)) << error.toStdString();
    EXPECT_EQ(again.units[0].comm, c);
    EXPECT_EQ(again.units[1].comm, SimComm{});
}

TEST(SimCommFleetFile, RefusesUnknownKeysAndValuesWiderThanTheField)
{
    // Each pair is a fleet file and the word its error must name: a misspelled key, baudCode 256
    // and serverPort 65536 past their field widths, a three-part IP, a table given as a number, a
    // seven-entry legacyTransfer, a negative stationNo, and comm given as a number.
    const char* cases[][2] = {
        {R"({"units": [{"modelCode": "@", "mac": "02:4B:56:00:00:01", "comm": {"serverprot": 1}}]})", "serverprot"},
        {R"({"units": [{"modelCode": "@", "mac": "02:4B:56:00:00:01", "comm": {"baudCode": 256}}]})", "baudCode"},
        {R"({"units": [{"modelCode": "@", "mac": "02:4B:56:00:00:01", "comm": {"serverPort": 65536}}]})",
         "serverPort"},
        {R"({"units": [{"modelCode": "@", "mac": "02:4B:56:00:00:01", "comm": {"destinationIp": "10.0.0"}}]})",
         "destinationIp"},
        {R"({"units": [{"modelCode": "@", "mac": "02:4B:56:00:00:01", "comm": {"unitPortTable": 5}}]})",
         "unitPortTable"},
        {R"({"units": [{"modelCode": "@", "mac": "02:4B:56:00:00:01", "comm": {"legacyTransfer": [1,2,3,4,5,6,7]}}]})",
         "legacyTransfer"},
        {R"({"units": [{"modelCode": "@", "mac": "02:4B:56:00:00:01", "comm": {"stationNo": -1}}]})", "stationNo"},
        {R"({"units": [{"modelCode": "@", "mac": "02:4B:56:00:00:01", "comm": 5}]})", "comm"},
    };
    // A fresh fleet and error string per case. The parse must fail, and the message must name the
    // offending key so that it points at the bad entry.
    for (const auto& c : cases) {
        SimFleet fleet;
        QString error;
        EXPECT_FALSE(ParseFleetJson(QByteArray(c[0]), fleet, error)) << c[0];
        EXPECT_TRUE(error.contains(QLatin1String(c[1]))) << error.toStdString();
    }
}

} // namespace
} // namespace korvane::sim
