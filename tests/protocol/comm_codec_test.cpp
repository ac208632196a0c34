// Settings read requests, replies and write requests against bytes typed from the layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "comm_codec.h"
#include "comm_layout.h"
#include "model_table.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::Hex;

// ---- pieces of the golden datagrams, typed from the byte maps -------------------------------

// n zero bytes as hex text.
std::string Zeros(std::size_t n)
{
    // Each byte is followed by a space, so the result can be joined directly with the other hex
    // strings.
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += "00 ";
    return s;
}

constexpr std::array<std::uint8_t, 6> kMac{0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C};
// The same six bytes as kMac, as text for building datagrams.
const std::string kMacHex = "00 01 FC 0A 0B 0C ";
// MAC | n=2 "AB" | m=1 "X"
const std::string kIdentity = kMacHex + "| 02 41 42 | 01 58 ";
// dhcp 0 | 192.168.0.10 | 255.255.255.0 | 192.168.0.1
const std::string kAddresses = "| 00 | C0 A8 00 0A | FF FF FF 00 | C0 A8 00 01 ";
// mode | connection 01 | serverPort 8080 | serverIdle 60 | dest 192.168.1.56 | destPort 8081
// | sourcePort 8082 | clientIdle 30 | retry 5 | baud 4
std::string Channel(const char* mode = "80")
{
    // Together with kAddresses this makes the 32 common bytes counted in the size checks.
    // kAddresses has 13 bytes: the DHCP flag plus three 4-byte addresses. The channel has 19
    // bytes: mode, connection, four 2-byte fields, the 4-byte destination, two more 2-byte fields
    // and baud. The mode byte is a parameter so that a test can steer the family's branches.
    return std::string("| ") + mode + " | 01 | 1F 90 | 00 3C | C0 A8 01 38 | 1F 91 | 1F 92 | 00 1E | 00 05 | 04 ";
}
// 2026-12-13 04:44:51, language 1.
const std::string kTimeAndLanguage = "| 1A 0C 0D 04 2C 33 | 01 ";
// The year goes out modulo 100 and the language as the low byte of 0x101. These extras therefore
// encode to exactly the bytes in kTimeAndLanguage.
const CommWriteExtras kExtras = MakeCommWriteExtras(2026, 12, 13, 4, 44, 51, 0x101);

// 34 bytes: 7 for COM1 serial, 18 for the COM2 network block and 9 for COM2 serial. The cut-reply
// cases count on these sizes. 23 87 is 9095 and EA 9E is 60062, as the converter test expects.
const std::string kConverterTail =
    "| 05 | 0B | 77 | 01 | 02 | 03 E8 "                        // COM1: noEnd serial high end flow rx
    "| 81 | 01 | 23 87 | 00 0A | C0 A8 01 39 | 23 88 | 23 89 | 00 14 | 00 03 "  // COM2 network
    "| 05 | 06 | 0D | 66 | 02 | 01 | EA 9E | 09 ";             // COM2 serial ... delay loop 9

// The unit tables have 20 rows: 20 IPv4 addresses (1 + 18 + 1) and 20 ports. The two bit sets are
// 4 bytes each, enough for 20 row bits. 1F A3 is 8099.
const std::string kCcLinkTail =
    "| 0B | 12 34 | 03 E8 | 00 32 | 01 "                        // serial delay rx noEnd end
    "| 00 | 0A | 56 78 | 07 D0 | 00 64 | 02 "                   // ch2 baud serial delay rx noEnd end
    "| 80 | 01 | 23 87 | 00 3C | 01 "                           // ch2 mode conn port idle, table on
    "| C0 A8 01 01 " + Zeros(18 * 4) + "C0 A8 01 14 "           // unit IPs 1 and 20
    "| 1F 90 " + Zeros(18 * 2) + "1F A3 "                       // unit ports 1 and 20
    "| 01 00 00 80 | 02 00 00 40 ";                             // check bits, EE bits

const std::string kSensorTail =
    "| 0B | AB CD | 03 E8 | 00 32 | 01 "                        // serial sensorWord rx noEnd end
    "| 04 | 0A | 00 07 | 07 D0 | 00 64 | 02 "                   // ch2 baud serial delay rx noEnd end
    "| 01 | 05 | 00 | 00 00 23 28 | 00 63 | 00 C8 | 01 F4 "     // startup content protocol reg st interval resp
    "| 01 | 5A | 11 22 33 44 | 55 66 | 01 ";                    // mode spareByte spareLong spareWord precision

// The 436-byte option block, typed by field at its offsets in the block.
std::vector<std::uint8_t> OptionBlock()
{
    // 436 bytes = 14 bytes of single fields + 99 × 4 unit IPs (offsets 14..409) + 13 check-bit
    // bytes (410..422) + 13 EE-bit bytes (423..435). Thirteen bytes hold the 99 row bits.
    std::vector<std::uint8_t> b(436, 0);
    // Stores the value big-endian, high byte first, as the reply layout is typed.
    const auto put16 = [&](std::size_t at, int v) {
        b[at] = static_cast<std::uint8_t>(v >> 8);
        b[at + 1] = static_cast<std::uint8_t>(v);
    };
    put16(0, 3000);                 // responseTimeout
    put16(2, 50);                   // noEndTimeout
    b[4] = 1;                       // endCodeLink
    b[5] = 2;                       // endCodeGeneral
    put16(6, 5000);                 // infoAreaStart
    b[8] = 1;                       // infoNotify
    b[9] = 1;                       // connectionCheck
    put16(10, 200);                 // checkAreaWords
    b[12] = 1;                      // networkCheck
    b[13] = 1;                      // unitIpEnabled
    const std::uint8_t first[4] = {0xC0, 0xA8, 0x01, 0x01};
    const std::uint8_t last[4] = {0xC0, 0xA8, 0x01, 0x63};
    std::copy_n(first, 4, b.begin() + 14);            // unit 1
    // Unit 99 is row 98, at 14 + 98 × 4 = 406.
    std::copy_n(last, 4, b.begin() + 14 + 98 * 4);    // unit 99
    b[410] = 0x01;                  // unitCheckBits[0]
    b[422] = 0x80;                  // unitCheckBits[12]
    b[423] = 0x02;                  // unitEeBits[0]
    b[435] = 0x40;                  // unitEeBits[12]
    return b;
}

// The first argument is taken by value, so the result is a new vector and neither input is
// changed.
std::vector<std::uint8_t> Cat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The default firmware bytes {1, 0x20} are the ones most cases use; read cases override them to
// switch a family between its request forms.
CommUnit Unit(char code, std::uint8_t major = 0x01, std::uint8_t minor = 0x20)
{
    return {static_cast<std::uint8_t>(code), {major, minor}};
}

// Checks every value typed into kIdentity, kAddresses and Channel except the mode byte, so it
// holds whatever mode the test passed to Channel.
void ExpectCommonFields(const CommRecord& r)
{
    EXPECT_EQ(r.macAddress, kMac);
    EXPECT_EQ(r.nameLength, 2);
    EXPECT_EQ(r.unitName[0], 'A');
    EXPECT_EQ(r.unitName[1], 'B');
    EXPECT_EQ(r.secondTextLength, 1);
    EXPECT_EQ(r.secondText[0], 'X');
    EXPECT_EQ(r.ipAddress, 0xC0A8000Au);
    EXPECT_EQ(r.subnetMask, 0xFFFFFF00u);
    EXPECT_EQ(r.defaultGateway, 0xC0A80001u);
    EXPECT_EQ(r.connectionByte, 1);
    EXPECT_EQ(r.serverPort, 8080);
    EXPECT_EQ(r.serverIdleTimeout, 60);
    EXPECT_EQ(r.destinationIp, 0xC0A80138u);
    EXPECT_EQ(r.destinationPort, 8081);
    EXPECT_EQ(r.sourcePort, 8082);
    EXPECT_EQ(r.clientIdleTimeout, 30);
    EXPECT_EQ(r.retryInterval, 5);
    EXPECT_EQ(r.baudCode, 4);
}

// ---- read requests --------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    char code;
    std::uint8_t major, minor;
    // directed becomes the third request byte, 01 when true and 00 when false.
    bool directed;
    const char* request;
    // The reply code the caller should wait for. It does not always match the command sent.
    std::uint8_t awaited;
};

class CommReadRequest : public testing::TestWithParam<ReadCase> {};

TEST_P(CommReadRequest, FollowsTheFamilyTable)
{
    const ReadCase& c = GetParam();
    const CommUnit unit = Unit(c.code, c.major, c.minor);
    EXPECT_EQ(BuildCommReadRequest(unit, kMac, c.directed), Hex(c.request));
    EXPECT_EQ(CommReadAwaitedCode(unit), c.awaited);
}

INSTANTIATE_TEST_SUITE_P(
    Families, CommReadRequest,
    testing::Values(
        ReadCase{"CorvoFirmware10_Short", '%', 1, 0, true, "88 50 01", 0x50},
        ReadCase{"CorvoFirmware12_Addressed52", '%', 1, 0x20, true, "88 52 01 00 01 FC 0A 0B 0C B7 50", 0x52},
        ReadCase{"BreamFirmware10_Addressed52", '-', 1, 0, false, "88 52 00 00 01 FC 0A 0B 0C B7 50", 0x50},
        ReadCase{"Bream_Addressed52", '-', 2, 0, true, "88 52 01 00 01 FC 0A 0B 0C B7 50", 0x52},
        ReadCase{"Converter_Short", '@', 1, 0x20, false, "88 50 00", 0x52},
        ReadCase{"TalusCcu_Addressed50", 'S', 1, 0x20, true, "88 50 01 00 01 FC 0A 0B 0C B7 50", 0x52},
        ReadCase{"TalusCpu_Short", 'Q', 4, 0x32, true, "88 50 01", 0x52},
        ReadCase{"TalusLan_Short", 'R', 1, 0, false, "88 50 00", 0x50},
        ReadCase{"Sensor_Addressed50_Awaits50", 'T', 1, 0x20, true, "88 50 01 00 01 FC 0A 0B 0C B7 50", 0x50},
        ReadCase{"AmperNet_Addressed50", 'U', 1, 0x20, false, "88 50 00 00 01 FC 0A 0B 0C B7 50", 0x52},
        ReadCase{"AmperA_Addressed50", 'X', 1, 0x20, true, "88 50 01 00 01 FC 0A 0B 0C B7 50", 0x52},
        ReadCase{"AmperX_Addressed50", 'Y', 1, 0x20, true, "88 50 01 00 01 FC 0A 0B 0C B7 50", 0x52},
        ReadCase{"RookA_Addressed50_Awaits50", '^', 1, 0x20, true, "88 50 01 00 01 FC 0A 0B 0C B7 50", 0x50},
        ReadCase{"RookB_Addressed50_Awaits50", '_', 1, 0x20, false, "88 50 00 00 01 FC 0A 0B 0C B7 50", 0x50},
        ReadCase{"DataLogger_None", '$', 1, 0x20, true, "", 0x52}),
    test::CaseName{});

TEST(CommFamilies, OnlyTheFamilyTableTakesTheCommand)
{
    const std::string families = "%-@SQRTUXY^_";
    // All 256 byte values are tried, so HasCommSettings must be true for exactly the twelve listed
    // codes and for nothing else.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const bool listed = families.find(static_cast<char>(code)) != std::string::npos;
        EXPECT_EQ(HasCommSettings(static_cast<std::uint8_t>(code)), listed);
    }
    EXPECT_EQ(CommDecoderFor('T'), CommDecoder::Sensor);
    EXPECT_EQ(CommDecoderFor('S'), CommDecoder::CcLinkUnit);
    EXPECT_EQ(CommDecoderFor('Q'), CommDecoder::General);
    EXPECT_EQ(CommDecoderFor('^'), CommDecoder::Gateway);
    EXPECT_EQ(CommDecoderFor('_'), CommDecoder::Gateway);
    EXPECT_EQ(CommDecoderFor('%'), CommDecoder::General);
    EXPECT_EQ(CommDecoderFor('$'), CommDecoder::None);
}

TEST(CommFamilies, WriteCommandPerFamily)
{
    for (const char code : std::string("%-@SQRTUXY^_")) {
        SCOPED_TRACE(code);
        CommRecord r;
        r.modelCode = static_cast<std::uint8_t>(code);
        const bool cassette = code == '%' || code == '-';
        // With the default extendedFormat of 1, only the two cassette codes write with 0x53.
        EXPECT_EQ(CommWriteCommand(r), cassette ? 0x53 : 0x51);
        r.extendedFormat = 0;  // the Corvo ET5 on firmware 1.0
        // With the layout byte cleared, '%' falls back to 0x51 while '-' keeps 0x53.
        EXPECT_EQ(CommWriteCommand(r), code == '-' ? 0x53 : 0x51);
    }
}

// ---- cassette ------------------------------------------------------------------------------

TEST(CassetteReply, Firmware10_ReadsTheLegacyTransferAndWritesByteZeroWith51)
{
    // The extended-layout byte says 1; firmware 1.0 decides, not the byte.
    const auto reply = Hex("88 D0 00 " + kIdentity + kAddresses + Channel("00") +
                           "| 01 | 00 10 00 11 00 12 00 13 00 14 00 15");
    // Firmware 1.0 makes the decoder read six big-endian words after the layout byte as the legacy
    // transfer, and it reports extendedFormat 0 even though the reply carries 01.
    const CommRecord r = DecodeCommReply(reply, Unit('%', 1, 0));
    ExpectCommonFields(r);
    EXPECT_EQ(r.extendedFormat, 0);
    EXPECT_EQ(r.legacyTransfer, (std::array<std::uint16_t, 6>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15}));
    EXPECT_EQ(r.responseTimeout, 5000);  // no option block: the default stays
    EXPECT_EQ(r.modelCode, '%');
    EXPECT_EQ(r.firmwareVersion, (std::array<std::uint8_t, 2>{1, 0}));

    EXPECT_EQ(CommWriteCommand(r), 0x51);
    // Written back with 0x51: the layout byte goes out as 00 and the six legacy words are left
    // out. Passing directed=true makes the third byte 01.
    EXPECT_EQ(EncodeCommWrite(r, true, kExtras),
              Hex("88 51 01 " + kIdentity + kAddresses + Channel("00") + "| 00"));
}

TEST(CassetteReply, Firmware10InUdpMode_HasNoLegacyTransfer)
{
    // With mode 80 the words after the layout byte are not read, so the legacy transfer keeps its
    // default {0, 0, 1, 2, 0, 0}.
    const auto reply = Hex("88 D0 00 " + kIdentity + kAddresses + Channel("80") + "| 00 | 00 10 00 11");
    const CommRecord r = DecodeCommReply(reply, Unit('%', 1, 0));
    EXPECT_EQ(r.extendedFormat, 0);
    EXPECT_EQ(r.legacyTransfer, (std::array<std::uint16_t, 6>{0, 0, 1, 2, 0, 0}));
}

struct ExtendedCase {
    const char* name;
    char code;
    std::uint8_t major, minor;
};

class CassetteExtendedReply : public testing::TestWithParam<ExtendedCase> {};

TEST_P(CassetteExtendedReply, ReadsTheOptionBlockAndWritesItBackWith53)
{
    const ExtendedCase& c = GetParam();
    // The extended-layout byte says 0; the family decides.
    const auto head = Hex(kIdentity + kAddresses + Channel("81") + "| 00");
    // The reply uses code D2 and carries layout byte 00 followed by the 436-byte option block.
    const auto reply = Cat(Cat(Hex("88 D2 00"), head), OptionBlock());
    const CommRecord r = DecodeCommReply(reply, Unit(c.code, c.major, c.minor));
    ExpectCommonFields(r);
    EXPECT_EQ(r.modeByte, 0x81);
    EXPECT_EQ(r.extendedFormat, 1);
    EXPECT_EQ(r.responseTimeout, 3000);
    EXPECT_EQ(r.noEndTimeout, 50);
    EXPECT_EQ(r.endCodeLink, 1);
    EXPECT_EQ(r.endCodeGeneral, 2);
    EXPECT_EQ(r.infoAreaStart, 5000);
    EXPECT_EQ(r.infoNotify, 1);
    EXPECT_EQ(r.connectionCheck, 1);
    EXPECT_EQ(r.checkAreaWords, 200u);
    EXPECT_EQ(r.networkCheck, 1);
    EXPECT_EQ(r.unitIpEnabled, 1);
    EXPECT_EQ(r.unitIpTable[0], 0xC0A80101u);
    EXPECT_EQ(r.unitIpTable[1], 0u);
    EXPECT_EQ(r.unitIpTable[98], 0xC0A80163u);
    EXPECT_EQ(r.unitCheckBits[0], 0x01);
    EXPECT_EQ(r.unitCheckBits[12], 0x80);
    EXPECT_EQ(r.unitEeBits[0], 0x02);
    EXPECT_EQ(r.unitEeBits[12], 0x40);
    EXPECT_EQ(r.legacyTransfer, (std::array<std::uint16_t, 6>{0, 0, 1, 2, 0, 0}));

    EXPECT_EQ(CommWriteCommand(r), 0x53);
    // The write carries the layout byte as 01 and appends the option block unchanged. With
    // directed=false the third byte is 00.
    const auto written = Cat(Cat(Hex("88 53 00"), Hex(kIdentity + kAddresses + Channel("81") + "| 01")),
                             OptionBlock());
    EXPECT_EQ(EncodeCommWrite(r, false, kExtras), written);
}

// Corvo at {0, 1} and Bream at 1.0 also take the option block. Only Corvo at exactly 1.0 reads the
// legacy form in the tests above.
INSTANTIATE_TEST_SUITE_P(Families, CassetteExtendedReply,
                         testing::Values(ExtendedCase{"CorvoFirmware12", '%', 1, 0x20},
                                         ExtendedCase{"CorvoFirmware01", '%', 0, 1},
                                         ExtendedCase{"BreamFirmware10", '-', 1, 0},
                                         ExtendedCase{"BreamFirmware20", '-', 2, 0}),
                         test::CaseName{});

TEST(CassetteWrite, OneByteFieldsGoOutAsTheirLowByte)
{
    CommRecord r;
    r.modelCode = '-';
    r.infoNotify = 0x101;
    r.checkAreaWords = 0x100C8;
    r.unitPortTable[0] = 0x1234;  // not part of the cassette layout
    // An empty unit name and empty second text still send their two length bytes, which is why the
    // size below counts 2 for them.
    const auto out = EncodeCommWrite(r, false, kExtras);
    // 3 header + 6 MAC + 2 empty texts + 32 common + 1 layout byte, then the block.
    ASSERT_EQ(out.size(), 3u + 6 + 2 + 32 + 1 + 436);
    // 3 + 6 + 2 + 32 + 1 = 44, the offset where the option block starts in this write.
    const std::size_t block = 44;
    EXPECT_EQ(out[block + 8], 0x01);   // infoNotify
    // 0x100C8 is written as two bytes, so only 00 C8 leave and the 0x10000 bit is dropped.
    EXPECT_EQ(out[block + 10], 0x00);  // checkAreaWords high
    EXPECT_EQ(out[block + 11], 0xC8);  // checkAreaWords low
}

// ---- converter -----------------------------------------------------------------------------

TEST(ConverterReply, ReadsBothChannelsAndWritesTheSameBodyWith51)
{
    const std::string body = kIdentity + kAddresses + Channel("80") + kConverterTail;
    const CommRecord r = DecodeCommReply(Hex("88 D0 00 " + body), Unit('@'));
    ExpectCommonFields(r);
    EXPECT_EQ(r.noEndTime, 5);
    EXPECT_EQ(r.serialFormat, 0x0B);
    EXPECT_EQ(r.serialFormatHigh, 0x77);
    EXPECT_EQ(r.endCode, 1);
    EXPECT_EQ(r.flowControl, 2);
    EXPECT_EQ(r.rxTimeout, 1000);
    EXPECT_EQ(r.ch2ModeByte, 0x81);
    EXPECT_EQ(r.ch2ConnectionByte, 1);
    EXPECT_EQ(r.ch2ServerPort, 9095);
    EXPECT_EQ(r.ch2ServerIdleTimeout, 10);
    EXPECT_EQ(r.ch2DestinationIp, 0xC0A80139u);
    EXPECT_EQ(r.ch2DestinationPort, 9096);
    EXPECT_EQ(r.ch2SourcePort, 9097);
    EXPECT_EQ(r.ch2ClientIdleTimeout, 20);
    EXPECT_EQ(r.ch2RetryInterval, 3);
    EXPECT_EQ(r.ch2BaudCode, 5);
    EXPECT_EQ(r.ch2NoEndTime, 6);
    EXPECT_EQ(r.ch2SerialFormat, 0x0D);
    EXPECT_EQ(r.ch2SerialFormatHigh, 0x66);
    EXPECT_EQ(r.ch2EndCode, 2);
    EXPECT_EQ(r.ch2FlowControl, 1);
    EXPECT_EQ(r.ch2RxTimeout, 60062);
    EXPECT_EQ(r.ch2DelayValue, 9);

    // The converter writes the same body it read, behind command 51 and directed byte 01.
    EXPECT_EQ(EncodeCommWrite(r, true, kExtras), Hex("88 51 01 " + body));
}

TEST(CommProfileEffects, DelayCountComesFromTheConverterOnly)
{
    const CommRecord converter = DecodeCommReply(
        Hex("88 D0 00 " + kIdentity + kAddresses + Channel() + kConverterTail), Unit('@'));
    const CommRecord cassette = DecodeCommReply(
        Hex("88 D2 00 " + kIdentity + kAddresses + Channel() + "| 01"), Unit('-'));
    // The first argument chooses which effects are reported. With 2, the delay count is taken from
    // the converter's ch2DelayValue (9); a cassette record gives 0.
    EXPECT_EQ(CommReplyProfileEffects(2, converter).direyCnt, 9);
    EXPECT_EQ(CommReplyProfileEffects(2, cassette).direyCnt, 0);
    EXPECT_EQ(CommReplyProfileEffects(3, cassette).softCtrl, 1);
    EXPECT_EQ(CommReplyProfileEffects(4, cassette).softCtrl, 0);
    // For 3 and 4 softCtrl is 1 and 0. For 2 it is left empty, not set to 0.
    EXPECT_FALSE(CommReplyProfileEffects(2, cassette).softCtrl.has_value());
}

// ---- CC-Link unit --------------------------------------------------------------------------

TEST(CcLinkUnitReply, ReadsTheTailAndWritesTimeAndLanguageBeforeTheChannel)
{
    const CommRecord r = DecodeCcLinkCommReply(
        Hex("88 D0 00 " + kIdentity + kAddresses + Channel("81") + kCcLinkTail), Unit('S'));
    ExpectCommonFields(r);
    EXPECT_EQ(r.serialFormat, 0x0B);
    EXPECT_EQ(r.delayValue, 0x1234);
    EXPECT_EQ(r.rxTimeout, 1000);
    EXPECT_EQ(r.noEndTime, 50);
    EXPECT_EQ(r.endCode, 1);
    EXPECT_EQ(r.ch2BaudCode, 0);
    EXPECT_EQ(r.ch2SerialFormat, 0x0A);
    EXPECT_EQ(r.ch2DelayValue, 0x5678);
    EXPECT_EQ(r.ch2RxTimeout, 2000);
    EXPECT_EQ(r.ch2NoEndTime, 100);
    EXPECT_EQ(r.ch2EndCode, 2);
    EXPECT_EQ(r.ch2ModeByte, 0x80);
    EXPECT_EQ(r.ch2ConnectionByte, 1);
    EXPECT_EQ(r.ch2ServerPort, 9095);
    EXPECT_EQ(r.ch2ServerIdleTimeout, 60);
    EXPECT_EQ(r.unitIpEnabled, 1);
    EXPECT_EQ(r.unitIpTable[0], 0xC0A80101u);
    EXPECT_EQ(r.unitIpTable[19], 0xC0A80114u);
    EXPECT_EQ(r.unitIpTable[20], 0u);
    EXPECT_EQ(r.unitPortTable[0], 8080u);
    EXPECT_EQ(r.unitPortTable[19], 8099u);
    EXPECT_EQ(r.unitCheckBits[0], 0x01);
    EXPECT_EQ(r.unitCheckBits[3], 0x80);
    EXPECT_EQ(r.unitEeBits[3], 0x40);

    // Unlike the read, the write puts kTimeAndLanguage between the addresses and the channel. The
    // tail goes back byte for byte.
    const auto expected = Hex("88 51 01 " + kIdentity + kAddresses + kTimeAndLanguage + Channel("81") + kCcLinkTail);
    EXPECT_EQ(EncodeCcLinkCommWrite(r, true, kExtras), expected);
    EXPECT_EQ(EncodeCommWrite(r, true, kExtras), expected);  // the general encoder hands it on
}

TEST(CcLinkUnitReply, TalusCpuIsReadUpToBaudCode_ItsWriteCarriesTheDefaultTail)
{
    // Whatever follows baudCode in a Talus CPU reply is not read.
    const auto reply = Hex("88 D0 00 " + kIdentity + kAddresses + Channel("00") + "| FF FF FF FF FF FF");
    // The 'Q' record is decoded only up to baudCode, so the FF bytes are ignored and later fields
    // keep their defaults (serialFormat 11, unit table off).
    const CommRecord r = DecodeCommReply(reply, Unit('Q', 4, 0x40));
    ExpectCommonFields(r);
    EXPECT_EQ(r.serialFormat, 11);
    EXPECT_EQ(r.unitIpEnabled, 0);

    // The default tail has the same shape as kCcLinkTail, filled from a fresh record: serialFormat
    // 11 is 0B, rxTimeout 1000 is 03 E8, ch2BaudCode is 1 and ch2 port 9095 is 23 87. It is
    // followed by 80 zero bytes for 20 IPs, 40 for 20 ports and 8 for the two bit sets.
    const std::string defaultTail =
        "| 0B | 00 00 | 03 E8 | 00 00 | 00 | 01 | 0B | 00 00 | 03 E8 | 00 00 | 00 "
        "| 00 | 00 | 23 87 | 00 00 | 00 | " + Zeros(80) + "| " + Zeros(40) + "| " + Zeros(8);
    EXPECT_EQ(EncodeCommWrite(r, false, kExtras),
              Hex("88 51 00 " + kIdentity + kAddresses + kTimeAndLanguage + Channel("00") + defaultTail));
}

// ---- sensor --------------------------------------------------------------------------------

TEST(SensorReply, ReadsTheSensorTailAndWritesTimeAndLanguageBeforeTheChannel)
{
    const SensorCommRecord r = DecodeSensorCommReply(
        Hex("88 D0 00 " + kIdentity + kAddresses + Channel("84") + kSensorTail), Unit('T'));
    ExpectCommonFields(r);
    EXPECT_EQ(r.serialFormat, 0x0B);
    EXPECT_EQ(r.sensorWord, 0xABCD);
    EXPECT_EQ(r.rxTimeout, 1000);
    EXPECT_EQ(r.noEndTime, 50);
    EXPECT_EQ(r.endCode, 1);
    EXPECT_EQ(r.ch2BaudCode, 4);
    EXPECT_EQ(r.ch2SerialFormat, 0x0A);
    EXPECT_EQ(r.ch2DelayValue, 7);
    EXPECT_EQ(r.ch2RxTimeout, 2000);
    EXPECT_EQ(r.ch2NoEndTime, 100);
    EXPECT_EQ(r.ch2EndCode, 2);
    EXPECT_EQ(r.startupOutput, 1);
    EXPECT_EQ(r.outputContent, 5);
    EXPECT_EQ(r.outputProtocol, 0);
    EXPECT_EQ(r.outputRegister, 9000u);
    EXPECT_EQ(r.stationNo, 99);
    EXPECT_EQ(r.outputInterval, 200);
    EXPECT_EQ(r.sensorResponseTimeout, 500);
    EXPECT_EQ(r.operationMode, 1);
    EXPECT_EQ(r.spareByte, 0x5A);
    EXPECT_EQ(r.spareLong, 0x11223344u);
    EXPECT_EQ(r.spareWord, 0x5566);
    EXPECT_EQ(r.outputPrecision, 1);

    const auto out = EncodeCommWrite(r, true, kExtras);
    EXPECT_EQ(out, Hex("88 51 01 " + kIdentity + kAddresses + kTimeAndLanguage + Channel("84") + kSensorTail));
    // The sensor write is 89 bytes plus its text bytes: "AB" and "X" add 3, giving 92.
    EXPECT_EQ(out.size(), 89u + 2 + 1);
}

TEST(SensorWrite, TextsBeyondTheFixedBufferAreSentWholeNeverCut)
{
    SensorCommRecord r;
    r.modelCode = 'T';
    const std::vector<std::uint8_t> name(30, 'N');
    const std::vector<std::uint8_t> second(10, 'S');
    SetUnitNameBytes(r, name);
    SetSecondTextBytes(r, second);
    r.outputPrecision = 1;
    const auto out = EncodeCommWrite(r, false, kExtras);
    // With no texts cut, 89 + 30 + 10 = 129 bytes.
    ASSERT_EQ(out.size(), 89u + 40);  // more than 128 bytes
    // Offset 9 follows 3 header and 6 MAC bytes. The name fills 10..39, the second length is at 40
    // and its 10 bytes fill 41..50.
    EXPECT_EQ(out[9], 30);
    EXPECT_EQ(out[10], 'N');
    EXPECT_EQ(out[39], 'N');
    EXPECT_EQ(out[40], 10);
    EXPECT_EQ(out[50], 'S');
    EXPECT_EQ(out.back(), 1);  // outputPrecision still last
}

// ---- power meters --------------------------------------------------------------------------

struct PowerMeterCase {
    const char* name;
    char code;
    const char* after;  // what the write has after baudCode
};

class PowerMeterWrite : public testing::TestWithParam<PowerMeterCase> {};

TEST_P(PowerMeterWrite, EndsAfterTheCommonBlockOrWithTheFlagByte)
{
    const PowerMeterCase& c = GetParam();
    const std::string body = kIdentity + kAddresses + Channel("08");
    const CommRecord r = DecodeCommReply(Hex("88 D0 00 " + body), Unit(c.code));
    ExpectCommonFields(r);
    EXPECT_EQ(CommWriteCommand(r), 0x51);
    // Mode 08 is decoded like any other mode. 'U' ends the write at baudCode, while 'X' and 'Y'
    // add one byte, here 01.
    EXPECT_EQ(EncodeCommWrite(r, true, kExtras), Hex("88 51 01 " + body + c.after));
}

INSTANTIATE_TEST_SUITE_P(Families, PowerMeterWrite,
                         testing::Values(PowerMeterCase{"AmperNet", 'U', ""},
                                         PowerMeterCase{"AmperA", 'X', "| 01"},
                                         PowerMeterCase{"AmperX", 'Y', "| 01"}),
                         test::CaseName{});

// ---- gateway -------------------------------------------------------------------------------

TEST(GatewayReply, ReadsMacAndNumbers_WriteIsNeverDirected)
{
    // The gateway body is only the MAC followed by one network byte and one vendor byte.
    const GatewayCommRecord r = DecodeGatewayCommReply(Hex("88 D0 00 " + kMacHex + "05 07"), Unit('^'));
    EXPECT_EQ(r.macAddress, kMac);
    EXPECT_EQ(r.networkNumber, 5);
    EXPECT_EQ(r.vendorNumber, 7);
    EXPECT_EQ(r.modelCode, '^');
    const auto out = EncodeGatewayCommWrite(r);
    // The encoder's result is copied into a std::vector so it can be compared with Hex. The third
    // byte is 00 because the gateway write takes no directed flag.
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), Hex("88 51 00 " + kMacHex + "05 07"));
}

TEST(GatewayReply, CutAfterTheMac_NumbersReadAsZero)
{
    // The cut reply gives networkNumber 0, not the default 1.
    const GatewayCommRecord r = DecodeGatewayCommReply(Hex("88 D0 00 " + kMacHex), Unit('_'));
    EXPECT_EQ(r.macAddress, kMac);
    EXPECT_EQ(r.networkNumber, 0);
    EXPECT_EQ(r.vendorNumber, 0);
}

// ---- texts longer than the dialogs allow ------------------------------------------------------

TEST(CommReply, LongNameAndSecondText_KeptWholeAndTheRestStaysInPlace)
{
    std::string name;
    for (int i = 0; i < 120; ++i)
        name += "4E ";
    std::string second;
    for (int i = 0; i < 20; ++i)
        second += "53 ";
    // 78 is the 120-byte name length and 14 is the 20-byte second length. Every later field is
    // found after both texts, at its shifted offset.
    const std::string body = kMacHex + "| 78 " + name + "| 14 " + second + kAddresses + Channel("80") + kConverterTail;
    const CommRecord r = DecodeCommReply(Hex("88 D0 00 " + body), Unit('@'));
    EXPECT_EQ(r.nameLength, 120);
    EXPECT_EQ(r.unitName[119], 'N');
    EXPECT_EQ(r.secondTextLength, 20);
    EXPECT_EQ(r.secondText[19], 'S');
    EXPECT_EQ(r.ipAddress, 0xC0A8000Au);
    EXPECT_EQ(r.baudCode, 4);
    EXPECT_EQ(r.ch2DelayValue, 9);
    // Written back, the unit keeps its name to the byte.
    EXPECT_EQ(EncodeCommWrite(r, false, kExtras), Hex("88 51 00 " + body));
}

// ---- cut replies: missing trailing bytes read as 0 ------------------------------------------------

struct CutCase {
    const char* name;
    std::size_t keep;  // bytes of the full converter reply that arrive
};

class CutConverterReply : public testing::TestWithParam<CutCase> {};

TEST_P(CutConverterReply, DecodesLikeTheWholeReplyWithZerosFromTheCut)
{
    const auto whole = Hex("88 D0 00 " + kIdentity + kAddresses + Channel() + kConverterTail);
    ASSERT_LE(GetParam().keep, whole.size());
    auto padded = std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(GetParam().keep));
    const CommRecord cut = DecodeCommReply(padded, Unit('@'));
    // A cut reply must decode exactly like the same bytes followed by zeros, so every missing byte
    // reads as 0 and never as a field default.
    padded.resize(1024, 0);  // what a zero-filled receive buffer holds
    EXPECT_EQ(cut, DecodeCommReply(padded, Unit('@')));
}

// Offsets count 3 header + 6 MAC + 3 for "AB" with its length + 2 for "X" with its length. After
// the 13 address bytes, +3 covers mode, connection and the first serverPort byte. +32 ends at
// baudCode, +33 stops one byte before the COM2 delay count and +34 is the whole reply.
INSTANTIATE_TEST_SUITE_P(Offsets, CutConverterReply,
                         testing::Values(CutCase{"Empty", 0}, CutCase{"HeaderOnly", 3},
                                         CutCase{"InsideTheMac", 6}, CutCase{"InsideTheName", 11},
                                         CutCase{"InsideServerPort", 3 + 6 + 3 + 2 + 13 + 3},
                                         CutCase{"AfterBaudCode", 3 + 6 + 3 + 2 + 32},
                                         CutCase{"BeforeDelayCount", 3 + 6 + 3 + 2 + 32 + 33},
                                         CutCase{"Whole", 3 + 6 + 3 + 2 + 32 + 34}),
                         test::CaseName{});

TEST(CommReply, CutInsideAFieldKeepsItsHighBytes)
{
    // serverPort's first byte 0x1F arrives, the second does not.
    const auto reply = Hex("88 D0 00 " + kIdentity + kAddresses + "| 80 | 01 | 1F");
    const CommRecord r = DecodeCommReply(reply, Unit('-'));
    // Only the high byte 0x1F arrived, so the low byte reads as 0 and gives 0x1F00.
    EXPECT_EQ(r.serverPort, 0x1F00);
    EXPECT_EQ(r.destinationPort, 0);        // missing bytes read as 0, not as defaults
    EXPECT_EQ(r.responseTimeout, 0);
    // The '-' family is always read as extended, whatever bytes are missing.
    EXPECT_EQ(r.extendedFormat, 1);
}

TEST(CommReply, NameLongerThanTheReply_NeverReadsPastIt)
{
    // n = 255 with three name bytes present.
    const auto reply = Hex("88 D0 00 " + kMacHex + "FF 41 42 43");
    // A length byte of 255 is kept as sent, but only the three bytes present are copied.
    // Everything after them, including the address, reads as 0.
    const CommRecord r = DecodeCommReply(reply, Unit('%'));
    EXPECT_EQ(r.nameLength, 255);
    EXPECT_EQ(r.unitName[2], 'C');
    EXPECT_EQ(r.unitName[3], 0);
    EXPECT_EQ(r.ipAddress, 0u);
}

// ---- the tables themselves ------------------------------------------------------------------------

TEST(CommLayouts, EveryLayoutNamesEachFieldOnce)
{
    const CommLayout layouts[] = {CommLayout::Cassette, CommLayout::Converter, CommLayout::CcLinkUnit,
                                  CommLayout::PowerMeter, CommLayout::PowerMeterWithFlag};
    for (CommLayout layout : layouts) {
        const auto* table = CommLayoutTableFor(layout);
        ASSERT_NE(table, nullptr);
        // Both the read run and the write run of each table must name every field at most once and
        // must include macAddress and baudCode.
        for (const auto runs : {table->read, table->write}) {
            std::set<std::string_view> names;
            ForEachField(runs, CommRecord{}, [&](const FieldRow<CommRecord>& row, const CommRecord&) {
                EXPECT_TRUE(names.insert(row.name).second) << table->name << " " << row.name;
            });
            EXPECT_TRUE(names.contains("macAddress"));
            EXPECT_TRUE(names.contains("baudCode"));
        }
    }
    // Sensor and None have no layout table and are decoded by other code paths.
    EXPECT_EQ(CommLayoutTableFor(CommLayout::Sensor), nullptr);
    EXPECT_EQ(CommLayoutTableFor(CommLayout::None), nullptr);
}

TEST(CommLayouts, FieldsCanBeListedWithTheirValues)
{
    CommRecord r;
    r.modelCode = '@';
    r.ch2DelayValue = 9;
    std::map<std::string_view, std::uint32_t> values;
    ForEachField(CommLayoutTableFor(CommLayout::Converter)->write, r,
                 [&](const FieldRow<CommRecord>& row, const CommRecord& rec) {
                     // Only single-value, non-text rows are listed, because get is called with
                     // index 0 alone.
                     if (row.kind != FieldKind::Text && row.count == 1)
                         values[row.name] = row.get(rec, 0);
                 });
    // Apart from ch2DelayValue, the values are the fresh record's defaults.
    EXPECT_EQ(values.at("serverPort"), 9094u);
    EXPECT_EQ(values.at("destinationIp"), kDefaultDestinationIp);
    EXPECT_EQ(values.at("ch2ServerPort"), 9095u);
    EXPECT_EQ(values.at("ch2DelayValue"), 9u);
    EXPECT_EQ(values.at("rxTimeout"), 1000u);
}

// ---- defaults --------------------------------------------------------------------------------------

TEST(CommRecords, FreshRecordsHoldTheDocumentedDefaults)
{
    const CommRecord r;
    EXPECT_EQ(r.baudCode, 1);
    EXPECT_EQ(r.serverPort, 9094);
    EXPECT_EQ(r.destinationIp, 0xC0A80137u);
    EXPECT_EQ(r.destinationPort, 9094);
    EXPECT_EQ(r.sourcePort, 9094);
    EXPECT_EQ(r.serialFormat, 11);
    EXPECT_EQ(r.rxTimeout, 1000);
    EXPECT_EQ(r.ch2BaudCode, 1);
    EXPECT_EQ(r.ch2ServerPort, 9095);
    EXPECT_EQ(r.ch2DestinationIp, 0xC0A80137u);
    EXPECT_EQ(r.ch2DestinationPort, 9095);
    EXPECT_EQ(r.ch2SourcePort, 9095);
    EXPECT_EQ(r.ch2SerialFormat, 11);
    EXPECT_EQ(r.ch2RxTimeout, 1000);
    EXPECT_EQ(r.extendedFormat, 1);
    EXPECT_EQ(r.dialogSwitch, 1);
    EXPECT_EQ(r.legacyTransfer, (std::array<std::uint16_t, 6>{0, 0, 1, 2, 0, 0}));
    EXPECT_EQ(r.noEndTimeout, 20);
    EXPECT_EQ(r.responseTimeout, 5000);
    EXPECT_EQ(r.infoAreaStart, 10000);
    EXPECT_EQ(r.checkAreaWords, 10u);
    const SensorCommRecord s;
    EXPECT_EQ(s.outputProtocol, 2);
    EXPECT_EQ(s.outputRegister, 100u);
    EXPECT_EQ(s.outputInterval, 1000);
    EXPECT_EQ(s.sensorResponseTimeout, 500);
    EXPECT_EQ(s.stationNo, 0);
    const GatewayCommRecord g;
    EXPECT_EQ(g.networkNumber, 1);
    EXPECT_EQ(g.vendorNumber, 0);
}

TEST(CommRecords, SerialSpeedTable)
{
    // The codes are not in speed order: 0 is 115200, and 1 is the default 9600.
    const std::pair<std::uint8_t, std::uint32_t> speeds[] = {
        {0, 115200}, {1, 9600}, {2, 2400}, {3, 4800}, {4, 19200}, {5, 38400}, {6, 57600}};
    for (const auto& [code, bps] : speeds) {
        EXPECT_EQ(BaudRateOf(code), bps);
        EXPECT_EQ(BaudCodeOf(bps), code);
    }
    // Code 7 has no rate and yields an empty optional.
    EXPECT_FALSE(BaudRateOf(7).has_value());
}

TEST(CommWriteExtras, TimeBlockIsYearModulo100AndLanguageItsLowByte)
{
    // 2100 modulo 100 gives year byte 0, and 0x0201 keeps its low byte 01.
    const CommWriteExtras x = MakeCommWriteExtras(2100, 1, 2, 23, 59, 58, 0x0201);
    EXPECT_EQ(x.timeBlock, (std::array<std::uint8_t, 6>{0, 1, 2, 23, 59, 58}));
    EXPECT_EQ(x.language, 1);
}

} // namespace
} // namespace korvane
