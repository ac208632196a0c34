// The settings report's lines per family, typed as the page reads, and the lines that depend on
// one value: where a block stops, which lines a mode leaves out, the two version forms, and the
// values that match no text and so print no line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model_table.h"
#include "report_lines.h"
#include "test_support.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// The page as typed: one line per line of the raw text, the first and last line breaks dropped.
Lines Page(std::string_view text)
{
    // Only one leading break is removed, so a raw string can open on its own line; blank lines
    // inside the text stay as empty strings.
    if (!text.empty() && text.front() == '\n')
        text.remove_prefix(1);
    Lines lines;
    while (!text.empty()) {
        // With npos as the length, substr takes the rest, so a last line without a break is kept
        // before the loop breaks. A break at the very end leaves no empty line, because the loop
        // stops once nothing remains.
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Joins page pieces in order, so the golden pages can share kIdentity.
Lines Concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

constexpr std::uint32_t Ip(int a, int b, int c, int d)
{
    // Each octet is widened before shifting: 192 shifted left by 24 as a plain int would overflow
    // a signed int.
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16
        | static_cast<std::uint32_t>(c) << 8 | static_cast<std::uint32_t>(d);
}

// A record as a read leaves it: identity, addresses, the selected unit's firmware and model.
CommRecord Record(std::uint8_t model, std::array<std::uint8_t, 2> firmware = {0x01, 0x23})
{
    CommRecord r;
    r.modelCode = model;
    r.firmwareVersion = firmware;
    // The MAC, name and addresses set here are what kIdentity prints; the MAC shows in lower-case
    // hex.
    r.macAddress = {0x00, 0x01, 0xFC, 0x0A, 0xB0, 0x0C};
    const std::string_view name = "Line 7";
    // The name is stored as raw bytes, so SettingsReportLines has to decode it with the code page
    // it is given.
    SetUnitNameBytes(r, {reinterpret_cast<const std::uint8_t*>(name.data()), name.size()});
    r.ipAddress = Ip(192, 168, 0, 10);
    r.subnetMask = Ip(255, 255, 255, 0);
    r.defaultGateway = Ip(192, 168, 0, 1);
    return r;
}

Lines Report(const CommRecord& r)
{
    // Every test uses the default CodePage() except the one that passes kJapaneseWireCodePage for
    // the unit name.
    return SettingsReportLines(r, CodePage());
}

// The identity block after the version line (cassettes and converter: no DHCP line).
const Lines kIdentity = Page(R"(
-----------------------------------------
MAC:00:01:fc:0a:b0:0c
Unit Name:Line 7
IP:192.168.0.10
MASK:255.255.255.0
GW:192.168.0.1
-----------------------------------------)");

// ---- golden pages ---------------------------------------------------------------------------

TEST(SettingsReport, CorvoTcpServerWithOptions_PrintsEveryBlock)
{
    // Every field a cassette block reads is set. With modeByte 0x00 and connectionByte 0x00 the
    // page shows TCP, Computer-Link and the server action, and baud code 0 prints 115200bps.
    CommRecord r = Record(model::kCorvo);
    r.modeByte = 0x00;
    r.connectionByte = 0x00;
    r.baudCode = 0;
    r.serverPort = 8500;
    r.serverIdleTimeout = 60;
    r.destinationIp = Ip(192, 168, 1, 55);
    r.destinationPort = 9094;
    r.sourcePort = 9095;
    r.clientIdleTimeout = 30;
    r.retryInterval = 5;
    r.extendedFormat = 1;
    r.responseTimeout = 5000;
    r.endCodeGeneral = 1;
    r.endCodeLink = 2;  // the computer-link end code is not on the page
    r.noEndTimeout = 20;
    r.infoAreaStart = 10000;
    r.infoNotify = 1;
    r.networkCheck = 0;
    r.connectionCheck = 1;
    r.unitIpEnabled = 1;
    // Firmware {0x01, 0x23} prints as " 1. 2. 3": each nibble in decimal, padded to two
    // characters, and the zero top nibble prints no field. endCodeGeneral 1 prints CR+LF.
    const Lines expected = Concat({Page(R"(
-----------------------------------------
Type:Corvo Ethernet Cassete
Unit Version: 1. 2. 3)"), kIdentity, Page(R"(
Protocol:TCP
Mode:Computer-Link
Action:Server Mode
COM1 Bordrate:115200bps
-----------------------------------------
Server PORT:8500
Server time1:60s
-----------------------------------------
Transmission method:UNICAST
Client IP:192.168.1.55
Client PORT:9094
Client PORT:9095
Client time1:30s
Client time2:5s
-----------------------------------------
Comm Timeout:5000
End Code:CR+LF
End Timeout:20
Information area first number:10000
Network information notification:ENABLE
Network information confirmation:DISABLE
Connection information confirmation:ENABLE
Used Select IP:ENABLE)")});
    // The whole page is compared line for line, so any added, dropped or moved line fails here.
    EXPECT_EQ(Report(r), expected);
}

TEST(SettingsReport, BreamUdpGeneralPurposeBroadcast_LeavesOutWhatTheModeHasNot)
{
    CommRecord r = Record(model::kBream, {0x12, 0x34});
    // With modeByte 0x81 and connectionByte 0x81 the page shows UDP, General-Purpose and
    // BROADCAST. It leaves out the Action line, the server block, the client IP, both client times
    // and the Comm Timeout line.
    r.modeByte = 0x81;
    r.connectionByte = 0x81;
    r.baudCode = 1;
    r.destinationPort = 7001;
    r.sourcePort = 7002;
    r.clientIdleTimeout = 40;
    r.retryInterval = 9;
    r.responseTimeout = 3000;
    // endCodeGeneral 2 prints NONE, as does a code past 2, such as 7 in the line cases.
    r.endCodeGeneral = 2;
    r.noEndTimeout = 65535;  // unsigned
    r.infoAreaStart = 3000;
    r.networkCheck = 1;
    // 0 prints "Used SelectIP:DISABLE", without the space the ENABLE line has.
    r.unitIpEnabled = 0;
    const Lines expected = Concat({Page(R"(
-----------------------------------------
Type:Bream Ethernet Cassete
Unit Version: 1. 2. 3. 4)"), kIdentity, Page(R"(
Protocol:UDP
Mode:General-Purpose
COM1 Bordrate:9600bps
-----------------------------------------
Transmission method:BROADCAST
Client PORT:7001
Client PORT:7002
-----------------------------------------
End Code:NONE
End Timeout:65535
Information area first number:3000
Network information notification:DISABLE
Network information confirmation:ENABLE
Connection information confirmation:DISABLE
Used SelectIP:DISABLE)")});
    EXPECT_EQ(Report(r), expected);
}

TEST(SettingsReport, ConverterBothPorts)
{
    CommRecord r = Record(model::kConverter);
    // modeByte 0x00 prints TCP with RTU Mode. The converter has no option block, so its page ends
    // on the separator after COM2.
    r.modeByte = 0x00;
    r.connectionByte = 0x00;
    r.serverPort = 9094;
    r.serverIdleTimeout = 0;
    r.baudCode = 0;
    r.serialFormat = 0x0B;  // 8 bit, odd, 2 stop bits
    // COM end codes 0, 1 and 2 print CR, CR+LF and NON; 3 prints no line.
    r.endCode = 0;
    r.rxTimeout = 1000;
    // ch2ModeByte 0x81 prints Modbus/TCP and ASCII Mode on COM2, as modeByte 0x81 does on COM1.
    r.ch2ModeByte = 0x81;
    r.ch2ConnectionByte = 0x01;  // COM2 is always a server on the page
    r.ch2ServerPort = 9095;
    r.ch2ServerIdleTimeout = 10;
    // The converter's speed codes run 0 115200, 1 9600, 2 2400, 3 4800, 4 19200, 5 38400, 6 57600.
    // A cassette knows only 0 and 1.
    r.ch2BaudCode = 4;
    r.ch2SerialFormat = 0x04;  // 7 bit, even, 1 stop bit
    r.ch2EndCode = 2;
    // 60120 is above the 60000 ms range, so it prints in seconds as 60120 − 60000 + 60 = 180s.
    r.ch2RxTimeout = 60120;
    const Lines expected = Concat({Page(R"(
-----------------------------------------
Type:Signal Converter
Unit Version: 1. 2. 3)"), kIdentity, Page(R"(
Protocol:TCP
Modbus:RTU Mode
Action:Server Mode
COM1 PORT:9094
COM1 time1:0s
COM1 Bordrate:115200bps
COM1 Data Length:8bit
COM1 Parity:ODD
COM1 Stop Bit:2bit
COM1 End Code:CR
COM1 Recv Timeout:1000ms
-----------------------------------------
Protocol:Modbus/TCP
Modbus:ASCII Mode
Action:Server Mode
COM2 PORT:9095
COM2 time1:10s
COM2 Bordrate:19200bps
COM2 Data Length:7bit
COM2 Parity:EVEN
COM2 Stop Bit:1bit
COM2 End Code:NON
COM2 Recv Timeout:180s
-----------------------------------------)")});
    EXPECT_EQ(Report(r), expected);
}

TEST(SettingsReport, CcLinkUnitWithDefaults)
{
    CommRecord r = Record(model::kTalusCcu);
    r.dhcp = 1;
    // The Talus page has its own layout: the version as hex bytes, a DHCP line, and User and
    // System connection blocks with labelled server, client and option sub-blocks.
    const Lines expected = Page(R"(
-----------------------------------------
Type:Talus CCR/CCU
Unit Version: 1.23
-----------------------------------------
MAC:00:01:fc:0a:b0:0c
Unit Name:Line 7
IP:192.168.0.10
MASK:255.255.255.0
GW:192.168.0.1
DHCP:ON
-----------------------------------------
--UserConnection--
-----------------------------------------
Action:Server Mode
Protocol:TCP
Communication:TALVEX
Send type:UNICAST
--Server Setting-------------------------
Src PORT:9094
Timeout:0s
--Client Setting-------------------------
Dst IP:192.168.1.55
Dst PORT:9094
Src PORT:9094
Timeout:0s
--Option---------------------------------
End Code:CR
End Timeout:0ms
Used Select IP:DISABLE
-----------------------------------------
--SystemConnection--
-----------------------------------------
Action:Server Mode
Protocol:TCP
Communication:TALVEX
Send type:UNICAST
Src PORT:9095
Timeout:0s)");
    EXPECT_EQ(Report(r), expected);
}

TEST(SettingsReport, CcLinkUnitUdpClientBroadcast_ToolConnectionLinesLeftOut)
{
    CommRecord r = Record(model::kTalusCcu, {0x1A, 0x05});
    r.dhcp = 2;  // only 1 is ON
    // With both bytes at 0x81 the user block shows Client Mode, UDP, General and BroadCast, yet
    // its server and client sub-blocks are still printed in full.
    r.connectionByte = 0x81;
    r.modeByte = 0x81;
    r.serverPort = 5000;
    r.serverIdleTimeout = 100;
    r.destinationIp = Ip(10, 0, 0, 200);
    r.destinationPort = 5001;
    r.sourcePort = 5002;
    r.clientIdleTimeout = 200;
    // endCode 1 prints CR+LF, and noEndTime prints in milliseconds.
    r.endCode = 1;
    r.noEndTime = 50;
    // On this page only 1 prints ENABLE; 0 and 2 print DISABLE.
    r.unitIpEnabled = 1;
    r.ch2ConnectionByte = 1;
    // With these two ch2 bytes the System block keeps only its port and time-out lines.
    r.ch2ModeByte = 0x80;
    r.ch2ServerPort = 6000;
    r.ch2ServerIdleTimeout = 7;
    const Lines expected = Page(R"(
-----------------------------------------
Type:Talus CCR/CCU
Unit Version:1.A05
-----------------------------------------
MAC:00:01:fc:0a:b0:0c
Unit Name:Line 7
IP:192.168.0.10
MASK:255.255.255.0
GW:192.168.0.1
DHCP:OFF
-----------------------------------------
--UserConnection--
-----------------------------------------
Action:Client Mode
Protocol:UDP
Communication:General
Send type:BroadCast
--Server Setting-------------------------
Src PORT:5000
Timeout:100s
--Client Setting-------------------------
Dst IP:10.0.0.200
Dst PORT:5001
Src PORT:5002
Timeout:200s
--Option---------------------------------
End Code:CR+LF
End Timeout:50ms
Used Select IP:ENABLE
-----------------------------------------
--SystemConnection--
-----------------------------------------
Src PORT:6000
Timeout:7s)");
    EXPECT_EQ(Report(r), expected);
}

// ---- where the cassette's page stops -----------------------------------------------------------

TEST(SettingsReport, CorvoPcLinkOverUdp_StopsAfterTheSpeedLineAndItsSeparator)
{
    // After the speed line and its separator nothing follows: 3 heading lines + 7 identity lines +
    // 4 = 14 lines.
    CommRecord r = Record(model::kCorvo);
    r.modeByte = 0x83;
    r.connectionByte = 0x00;
    r.baudCode = 1;
    const Lines report = Report(r);
    // The tail alone would pass with stray lines earlier in the page, so the size is checked as
    // well.
    const Lines tail(report.end() - 4, report.end());
    EXPECT_EQ(tail, Page(R"(
Protocol:UDP
Mode:PC-Link
COM1 Bordrate:9600bps
-----------------------------------------)"));
    EXPECT_EQ(report.size(), 3 + kIdentity.size() + 4);
}

TEST(SettingsReport, CassetteOfTheFirstFirmware_PrintsNoOptionLines)
{
    // Firmware {0x01, 0x00} prints no option block, so the non-zero unitIpEnabled has no line and
    // the page ends with the client block's separator.
    CommRecord r = Record(model::kCorvo, {0x01, 0x00});
    r.modeByte = 0x01;
    r.connectionByte = 0x01;
    r.extendedFormat = 0;
    r.unitIpEnabled = 1;  // not printed without the option block
    const Lines report = Report(r);
    // The last 12 lines run from Protocol to the client separator; connectionByte 0x01 gives the
    // client action and no server block.
    const Lines tail(report.end() - 12, report.end());
    EXPECT_EQ(tail, Page(R"(
Protocol:TCP
Mode:General-Purpose
Action:Client Mode
COM1 Bordrate:9600bps
-----------------------------------------
Transmission method:UNICAST
Client IP:192.168.1.55
Client PORT:9094
Client PORT:9094
Client time1:0s
Client time2:0s
-----------------------------------------)"));
    // Index 2 follows the opening separator and the Type line; only the top nibble is zero here,
    // so three fields print.
    EXPECT_EQ(report[2], "Unit Version: 1. 0. 0");
}

TEST(SettingsReport, CassetteComputerLinkOverUdp_HasNoDestinationPortLine)
{
    CommRecord r = Record(model::kBream);
    // With modeByte 0x80 the client block has no destination-port line: its one Client PORT line
    // shows sourcePort 7002, and only time1 is printed.
    r.modeByte = 0x80;
    r.connectionByte = 0x00;
    r.destinationPort = 7001;
    r.sourcePort = 7002;
    r.clientIdleTimeout = 3;
    const Lines report = Report(r);
    // Indexes 0 to 2 are the separator, Type and version, and 3 to 9 the identity. Then come 10
    // Protocol, 11 Mode, 12 speed and 13 the separator (UDP prints no Action line), so the client
    // block starts at 14.
    const Lines client(report.begin() + 14, report.begin() + 19);
    EXPECT_EQ(client, Page(R"(
Transmission method:UNICAST
Client IP:192.168.1.55
Client PORT:7002
Client time1:3s
-----------------------------------------)"));
    // The option block's eight lines, from Comm Timeout to Used Select IP, are all printed and end
    // the page. The 5000 is the response time-out a default CommRecord holds.
    EXPECT_EQ(report[report.size() - 8], "Comm Timeout:5000");
}

// ---- one value, one line -------------------------------------------------------------------------

// The lines of the report that contain `part`, in order (none: the value printed no line).
struct LineCase {
    std::string name;
    std::uint8_t model;
    // A captureless lambda converts to this pointer; it changes the record after Record() has
    // filled it.
    void (*set)(CommRecord&);
    // Matched with std::string::find anywhere in a line, case-sensitive, so it must not occur in
    // lines the case is not about.
    std::string part;
    std::vector<std::string> lines;
};

class SettingsReportLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SettingsReportLine, PrintsExactlyTheseLines)
{
    const LineCase& c = GetParam();
    CommRecord r = Record(c.model);
    // Each case changes only the fields it names; all the others keep Record()'s values.
    c.set(r);
    std::vector<std::string> found;
    for (const std::string& line : Report(r))
        if (line.find(c.part) != std::string::npos)
            found.push_back(line);
    // The full list is compared, so a missing line fails, and so does a line printed for a value
    // that should print none.
    EXPECT_EQ(found, c.lines);
}

// The serial-format byte reads bit 0 as data length (1 is 8 bit), bits 1–2 as parity (1 ODD, 2
// EVEN, 3 no line) and bit 3 as stop bits (1 is 2 bit). So 0x0B gives 8 bit, ODD, 2 bit, and 0x04
// gives 7 bit, EVEN, 1 bit. The receive time-out prints 10 to 60000 as milliseconds and larger
// values as value − 60000 + 60 seconds, so 60001 is 61s.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsReportLine,
    ::testing::Values(
        // Versions: the CC-Link unit shows its bytes in hexadecimal, the others as four nibbles.
        LineCase{"ConverterVersion_FourNibblesInDecimal", model::kConverter,
                 [](CommRecord& r) { r.firmwareVersion = {0xAB, 0xCD}; }, "Version", {"Unit Version:10.11.12.13"}},
        LineCase{"CcLinkVersionBelow16", model::kTalusCcu,
                 [](CommRecord& r) { r.firmwareVersion = {0x0F, 0x0A}; }, "Version", {"Unit Version: F.0A"}},
        // Speeds: the converter's table of seven; a code above 6 prints no line.
        LineCase{"ConverterSpeeds2400And57600", model::kConverter,
                 [](CommRecord& r) { r.baudCode = 2; r.ch2BaudCode = 6; }, "Bordrate",
                 {"COM1 Bordrate:2400bps", "COM2 Bordrate:57600bps"}},
        LineCase{"ConverterSpeeds4800And38400", model::kConverter,
                 [](CommRecord& r) { r.baudCode = 3; r.ch2BaudCode = 5; }, "Bordrate",
                 {"COM1 Bordrate:4800bps", "COM2 Bordrate:38400bps"}},
        LineCase{"ConverterSpeeds9600And115200", model::kConverter,
                 [](CommRecord& r) { r.baudCode = 1; r.ch2BaudCode = 0; }, "Bordrate",
                 {"COM1 Bordrate:9600bps", "COM2 Bordrate:115200bps"}},
        LineCase{"ConverterSpeedAbove6_NoLine", model::kConverter,
                 [](CommRecord& r) { r.baudCode = 7; r.ch2BaudCode = 0xFF; }, "Bordrate", {}},
        LineCase{"CassetteSpeedOnlyItsTwoCodes", model::kCorvo, [](CommRecord& r) { r.baudCode = 4; }, "Bordrate", {}},
        // Receive time-out: the millisecond range, the seconds form, below 10 nothing.
        LineCase{"RxTimeout60000IsMilliseconds_60001Is61Seconds", model::kConverter,
                 [](CommRecord& r) { r.rxTimeout = 60000; r.ch2RxTimeout = 60001; }, "Recv",
                 {"COM1 Recv Timeout:60000ms", "COM2 Recv Timeout:61s"}},
        LineCase{"RxTimeout10IsTheLeast_60120Is180Seconds", model::kConverter,
                 [](CommRecord& r) { r.rxTimeout = 10; r.ch2RxTimeout = 60120; }, "Recv",
                 {"COM1 Recv Timeout:10ms", "COM2 Recv Timeout:180s"}},
        LineCase{"RxTimeoutBelow10_NoLine", model::kConverter,
                 [](CommRecord& r) { r.rxTimeout = 9; r.ch2RxTimeout = 0; }, "Recv", {}},
        // Parity 3 and end code 3 match no text; the serial-format bits are read apart.
        LineCase{"ParityThree_NoLine", model::kConverter,
                 [](CommRecord& r) { r.serialFormat = 0x06; r.ch2SerialFormat = 0x02; }, "Parity",
                 {"COM2 Parity:ODD"}},
        LineCase{"SerialFormatBits", model::kConverter,
                 [](CommRecord& r) { r.serialFormat = 0x09; r.ch2SerialFormat = 0x00; }, "bit",
                 {"COM1 Data Length:8bit", "COM1 Stop Bit:2bit", "COM2 Data Length:7bit", "COM2 Stop Bit:1bit"}},
        LineCase{"ComEndCodeThree_NoLine", model::kConverter,
                 [](CommRecord& r) { r.endCode = 3; r.ch2EndCode = 1; }, "End Code", {"COM2 End Code:CR+LF"}},
        // The converter's Modbus ASCII client: no action line (COM2's is always there).
        LineCase{"ConverterModbusAscii_NoActionLine", model::kConverter,
                 [](CommRecord& r) { r.modeByte = 0x81; r.connectionByte = 1; }, "Action:", {"Action:Server Mode"}},
        LineCase{"ConverterModbusFraming", model::kConverter,
                 [](CommRecord& r) { r.modeByte = 0x81; r.ch2ModeByte = 0x02; }, "Modbus:", {"Modbus:ASCII Mode"}},
        LineCase{"ConverterModbusAscii_Protocol", model::kConverter,
                 [](CommRecord& r) { r.modeByte = 0x81; r.ch2ModeByte = 0x80; }, "Protocol:",
                 {"Protocol:Modbus/TCP", "Protocol:TCP"}},
        LineCase{"ConverterRtuClient", model::kConverter,
                 [](CommRecord& r) { r.modeByte = 0x01; r.connectionByte = 1; }, "Action:",
                 {"Action:Client Mode", "Action:Server Mode"}},
        // The two spellings of the unit-number table's disabled line.
        LineCase{"CassetteSelectIpDisabled", model::kBream, [](CommRecord& r) { r.unitIpEnabled = 0; }, "Select",
                 {"Used SelectIP:DISABLE"}},
        LineCase{"CassetteSelectIpAnyNonZero", model::kBream, [](CommRecord& r) { r.unitIpEnabled = 2; }, "Select",
                 {"Used Select IP:ENABLE"}},
        LineCase{"CcLinkSelectIpDisabled", model::kTalusCcu, [](CommRecord& r) { r.unitIpEnabled = 0; }, "Select",
                 {"Used Select IP:DISABLE"}},
        LineCase{"CcLinkSelectIpOnlyOne", model::kTalusCcu, [](CommRecord& r) { r.unitIpEnabled = 2; }, "Select",
                 {"Used Select IP:DISABLE"}},
        // Cassette modes and end codes beyond the named ones.
        LineCase{"CassetteMode82IsPcLink", model::kCorvo, [](CommRecord& r) { r.modeByte = 0x82; }, "Mode:",
                 {"Mode:PC-Link"}},
        LineCase{"CassetteEndCodeOther", model::kCorvo, [](CommRecord& r) { r.endCodeGeneral = 7; }, "End Code",
                 {"End Code:NONE"}},
        LineCase{"CassetteEndCodeCr", model::kCorvo, [](CommRecord& r) { r.endCodeGeneral = 0; }, "End Code",
                 {"End Code:CR"}},
        LineCase{"CassetteTcpClient_NoServerBlock", model::kCorvo,
                 [](CommRecord& r) { r.connectionByte = 1; r.serverPort = 8500; }, "Server", {}},
        LineCase{"CcLinkEndCodeOther", model::kTalusCcu, [](CommRecord& r) { r.endCode = 2; }, "End Code",
                 {"End Code:NONE"}}),
    test::CaseName());

// ---- the name, and units without a report ----------------------------------------------------------

TEST(SettingsReport, UnitName_DecodedFromTheWireCodePage_CutAtItsTerminator)
{
    CommRecord r = Record(model::kConverter);
    const std::uint8_t name[] = {0x83, 0x89, 0x83, 0x43, 0x83, 0x93, 0x00, 0x41};  // "ライン", NUL, "A"
    SetUnitNameBytes(r, name);
    // The code page passed in decides how the name bytes become UTF-8. The zero byte ends the
    // name, so the 'A' after it is not printed. Index 5 is the name line: separator, Type,
    // version, separator, MAC, then name.
    const Lines report = SettingsReportLines(r, CodePage(kJapaneseWireCodePage));
    EXPECT_EQ(report[5], "Unit Name:ライン");
}

TEST(SettingsReport, UnitName_ControlCharacterShowsAsReplacement_SoTheLineStaysOne)
{
    CommRecord r = Record(model::kCorvo);
    const std::uint8_t name[] = {'A', '\n', 'B', '\r'};
    SetUnitNameBytes(r, name);
    // Each control byte becomes U+FFFD, encoded as EF BF BD, so the name cannot split the line.
    // The literal is broken after the escape because B is a hex digit and would otherwise extend
    // \xBD.
    EXPECT_EQ(Report(r)[5], "Unit Name:A\xEF\xBF\xBD" "B\xEF\xBF\xBD");
}

TEST(SettingsReport, OnlyTheFourFamiliesHaveAReport)
{
    // All 256 codes are tried: exactly four have a report, and every other code gives no lines at
    // all. The code is streamed into each failure message to name the value that failed.
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        const bool expected = c == 0x25 || c == 0x2D || c == 0x40 || c == 0x53;
        EXPECT_EQ(HasSettingsReport(c), expected) << code;
        if (!expected) {
            EXPECT_TRUE(Report(Record(c)).empty()) << code;
        }
    }
}

} // namespace
} // namespace korvane
