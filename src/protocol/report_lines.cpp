/*
 * Builds a unit's settings report as a list of text lines. SettingsReportLines looks up the model
 * row for the record's model code; for the cassette, signal-converter and CC-Link kinds it writes
 * the common header and then that family's lines, and for ReportKind::None it returns an empty
 * list. Most value-to-text choices are table-driven: a LineTexts pairs values with texts and gives
 * a fallback, AddLine picks the first row that matches, and FlagLine picks between two texts by
 * zero or non-zero. Numeric lines go through the printf-style Format with a fixed buffer.
 */
#include "report_lines.h"

#include "model_table.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <span>

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// One line of C format and its numbers (the report's texts were written for printf).
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...)
{
    // Output longer than 159 characters is cut to fit.
    char buffer[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return {};
    // vsnprintf returns the length the full text would need, so the copy is limited to what the
    // buffer actually holds.
    return std::string(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// ---- the texts of a line by value ------------------------------------------------------------

// A value and the text its line reads.
struct CodeLine {
    std::uint32_t value;
    std::string_view text;
};
// The line of the first row whose value matches, else `otherwise`; an empty `otherwise` means a
// value that matches no row prints no line.
struct LineTexts {
    std::span<const CodeLine> rows;
    std::string_view otherwise;
};

// The first matching row wins; the prefix is added only when a line is printed.
void AddLine(Lines& lines, const LineTexts& texts, std::uint32_t value, std::string_view prefix = {})
{
    std::string_view text = texts.otherwise;
    for (const CodeLine& row : texts.rows) {
        if (row.value == value) {
            text = row.text;
            break;
        }
    }
    if (!text.empty())
        lines.push_back(std::string(prefix) + std::string(text));
}

// A switch printed as one of two texts: non-zero is enabled.
struct FlagLine {
    std::string_view enabled;
    std::string_view disabled;
};

// Any non-zero value, negative included, prints the enabled text.
void AddFlag(Lines& lines, const FlagLine& texts, std::int32_t value)
{
    lines.emplace_back(value != 0 ? texts.enabled : texts.disabled);
}

// "IP:192.168.0.10": the label, then the address first octet first.
std::string Dotted(const char* label, std::uint32_t ip)
{
    return Format("%s%d.%d.%d.%d", label, static_cast<int>(ip >> 24), static_cast<int>((ip >> 16) & 0xFF),
                  static_cast<int>((ip >> 8) & 0xFF), static_cast<int>(ip & 0xFF));
}

bool In(std::uint8_t value, std::initializer_list<std::uint8_t> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Cassettes and CC-Link units: bit 7 of modeByte is the transport (0 TCP), bit 0 the mode.
bool IsTcpMode(std::uint8_t modeByte)
{
    // Only 0x00 and 0x01 count as TCP; 0x80, 0x81, 0x83 and every other value do not.
    return In(modeByte, {0x00, 0x01});
}

constexpr CodeLine kTcpOrUdpRows[] = {{0x00, "Protocol:TCP"}, {0x01, "Protocol:TCP"}};
constexpr LineTexts kTcpOrUdp{kTcpOrUdpRows, "Protocol:UDP"};

// connectionByte 0 prints server mode; any other value prints client mode.
constexpr CodeLine kActionRows[] = {{0, "Action:Server Mode"}};
constexpr LineTexts kAction{kActionRows, "Action:Client Mode"};

// 0 is CR, 1 is CR+LF, and any other value prints NONE.
constexpr CodeLine kEndCodeRows[] = {{0, "End Code:CR"}, {1, "End Code:CR+LF"}};
constexpr LineTexts kEndCodeOrNone{kEndCodeRows, "End Code:NONE"};

// ---- cassettes ---------------------------------------------------------------------------------

constexpr CodeLine kCassetteModeRows[] = {
    {0x00, "Mode:Computer-Link"}, {0x80, "Mode:Computer-Link"},
    {0x01, "Mode:General-Purpose"}, {0x81, "Mode:General-Purpose"},
};
// 0x00 and 0x80 print Computer-Link, 0x01 and 0x81 General-Purpose, and any other value, 0x83
// among them, prints PC-Link.
constexpr LineTexts kCassetteMode{kCassetteModeRows, "Mode:PC-Link"};

// The cassette's COM port runs at one of two speeds.
constexpr CodeLine kCassetteSpeedRows[] = {{0, "COM1 Bordrate:115200bps"}, {1, "COM1 Bordrate:9600bps"}};
// No fallback: a baud code other than 0 or 1 prints no speed line.
constexpr LineTexts kCassetteSpeed{kCassetteSpeedRows, {}};

// connectionByte 0 or 1 prints unicast; any other value prints broadcast.
constexpr CodeLine kTransmissionRows[] = {{0, "Transmission method:UNICAST"}, {1, "Transmission method:UNICAST"}};
constexpr LineTexts kTransmission{kTransmissionRows, "Transmission method:BROADCAST"};

constexpr FlagLine kInfoNotify{"Network information notification:ENABLE", "Network information notification:DISABLE"};
constexpr FlagLine kNetworkCheck{"Network information confirmation:ENABLE", "Network information confirmation:DISABLE"};
constexpr FlagLine kConnectionCheck{"Connection information confirmation:ENABLE",
                                    "Connection information confirmation:DISABLE"};
// The cassette's disabled text is spelled without the space.
constexpr FlagLine kCassetteSelectIp{"Used Select IP:ENABLE", "Used SelectIP:DISABLE"};

// The cassette's option block (extended layout only).
void AddCassetteOptions(Lines& lines, const CommRecord& r)
{
    // The comm timeout is left out only for UDP general-purpose (0x81).
    if (r.modeByte != 0x81)
        lines.push_back(Format("Comm Timeout:%d", static_cast<int>(r.responseTimeout)));
    AddLine(lines, kEndCodeOrNone, r.endCodeGeneral);
    lines.push_back(Format("End Timeout:%d", static_cast<int>(r.noEndTimeout)));
    lines.push_back(Format("Information area first number:%d", static_cast<int>(r.infoAreaStart)));
    AddFlag(lines, kInfoNotify, r.infoNotify);
    AddFlag(lines, kNetworkCheck, r.networkCheck);
    AddFlag(lines, kConnectionCheck, r.connectionCheck);
    AddFlag(lines, kCassetteSelectIp, r.unitIpEnabled);
}

void AddCassetteLines(Lines& lines, const CommRecord& r)
{
    const bool tcp = IsTcpMode(r.modeByte);
    AddLine(lines, kTcpOrUdp, r.modeByte);
    AddLine(lines, kCassetteMode, r.modeByte);
    if (tcp)
        AddLine(lines, kAction, r.connectionByte);
    AddLine(lines, kCassetteSpeed, r.baudCode);
    lines.emplace_back(kReportSeparator);

    // The server block is printed only for TCP in server mode (connectionByte 0).
    if (tcp && r.connectionByte == 0) {
        lines.push_back(Format("Server PORT:%d", static_cast<int>(r.serverPort)));
        lines.push_back(Format("Server time1:%ds", static_cast<int>(r.serverIdleTimeout)));
        lines.emplace_back(kReportSeparator);
    }
    // PC-Link over UDP has no client connection.
    if (r.modeByte == 0x83)
        return;
    // The client IP is printed only for unicast; broadcast has no single destination.
    const bool unicast = In(r.connectionByte, {0x00, 0x01});
    AddLine(lines, kTransmission, r.connectionByte);
    if (unicast)
        lines.push_back(Dotted("Client IP:", r.destinationIp));
    // The destination port is left out for UDP Computer-Link (0x80); the source port on the next
    // line is always printed.
    if (r.modeByte != 0x80)
        lines.push_back(Format("Client PORT:%d", static_cast<int>(r.destinationPort)));
    lines.push_back(Format("Client PORT:%d", static_cast<int>(r.sourcePort)));
    if (r.modeByte != 0x81)
        lines.push_back(Format("Client time1:%ds", static_cast<int>(r.clientIdleTimeout)));
    // The retry interval, printed as time2, applies to TCP only.
    if (tcp)
        lines.push_back(Format("Client time2:%ds", static_cast<int>(r.retryInterval)));
    lines.emplace_back(kReportSeparator);
    // The option block is printed only when extendedFormat is exactly 1.
    if (r.extendedFormat == 1)
        AddCassetteOptions(lines, r);
}

// ---- signal converter --------------------------------------------------------------------------

// modeByte per port: bit 7 Modbus ASCII framing, bit 0 Modbus TCP.
constexpr CodeLine kConverterProtocolRows[] = {{0x00, "Protocol:TCP"}, {0x80, "Protocol:TCP"}};
// 0x00 and 0x80 print TCP; any other value, 0x01 and 0x81 included, prints Modbus/TCP.
constexpr LineTexts kConverterProtocol{kConverterProtocolRows, "Protocol:Modbus/TCP"};

constexpr CodeLine kModbusFramingRows[] = {
    {0x00, "Modbus:RTU Mode"}, {0x01, "Modbus:RTU Mode"},
    {0x80, "Modbus:ASCII Mode"}, {0x81, "Modbus:ASCII Mode"},
};
// Values outside these four print no framing line.
constexpr LineTexts kModbusFraming{kModbusFramingRows, {}};

// serialFormat: bit 3 data length, bits 1-2 parity, bit 0 stop bits. Texts after "COMn ".
constexpr CodeLine kDataLengthRows[] = {{1, "Data Length:8bit"}};
constexpr LineTexts kDataLength{kDataLengthRows, "Data Length:7bit"};
// A parity field of 3 matches no row and prints nothing.
constexpr CodeLine kParityRows[] = {{0, "Parity:NON"}, {1, "Parity:ODD"}, {2, "Parity:EVEN"}};
constexpr LineTexts kParity{kParityRows, {}};
constexpr CodeLine kStopBitRows[] = {{0, "Stop Bit:1bit"}};
constexpr LineTexts kStopBit{kStopBitRows, "Stop Bit:2bit"};
constexpr CodeLine kComEndCodeRows[] = {{0, "End Code:CR"}, {1, "End Code:CR+LF"}, {2, "End Code:NON"}};
constexpr LineTexts kComEndCode{kComEndCodeRows, {}};

// The serial side of one port.
struct SerialPort {
    const char* name;  // "COM1", "COM2"
    std::uint8_t baudCode;
    std::uint16_t serialFormat;
    std::uint8_t endCode;
    std::uint16_t rxTimeout;
};

void AddSerialLines(Lines& lines, const SerialPort& port)
{
    const std::string prefix = std::string(port.name) + " ";
    // A baud code that BaudRateOf does not map prints no speed line.
    if (const auto speed = BaudRateOf(port.baudCode))
        lines.push_back(Format("%s Bordrate:%ubps", port.name, static_cast<unsigned>(*speed)));
    // serialFormat 0x0B (binary 1011) gives bit 3 = 1 for 8 bits, bits 1-2 = 01 for ODD, and bit 0
    // = 1 for 2 stop bits.
    AddLine(lines, kDataLength, (port.serialFormat >> 3) & 1u, prefix);
    AddLine(lines, kParity, (port.serialFormat >> 1) & 3u, prefix);
    AddLine(lines, kStopBit, port.serialFormat & 1u, prefix);
    AddLine(lines, kComEndCode, port.endCode, prefix);
    // 10-60000 ms; above that the seconds form (61 s travels as 60001).
    constexpr std::uint16_t kLowestMs = 10;
    constexpr std::uint16_t kHighestMs = 60000;
    constexpr int kSecondsOffset = 59940;
    // Values 0-9 print no timeout line; 60060 prints 120 s.
    if (port.rxTimeout >= kLowestMs && port.rxTimeout <= kHighestMs)
        lines.push_back(Format("%s Recv Timeout:%dms", port.name, static_cast<int>(port.rxTimeout)));
    else if (port.rxTimeout > kHighestMs)
        lines.push_back(Format("%s Recv Timeout:%ds", port.name, static_cast<int>(port.rxTimeout) - kSecondsOffset));
}

void AddConverterLines(Lines& lines, const CommRecord& r)
{
    AddLine(lines, kConverterProtocol, r.modeByte);
    AddLine(lines, kModbusFraming, r.modeByte);
    // The action line is printed only for 0x00 and 0x01.
    if (In(r.modeByte, {0x00, 0x01}))
        AddLine(lines, kAction, r.connectionByte);
    lines.push_back(Format("COM1 PORT:%d", static_cast<int>(r.serverPort)));
    lines.push_back(Format("COM1 time1:%ds", static_cast<int>(r.serverIdleTimeout)));
    AddSerialLines(lines, {"COM1", r.baudCode, r.serialFormat, r.endCode, r.rxTimeout});
    lines.emplace_back(kReportSeparator);

    // COM2 always listens as a server.
    AddLine(lines, kConverterProtocol, r.ch2ModeByte);
    AddLine(lines, kModbusFraming, r.ch2ModeByte);
    // COM2's action line is fixed; its connection byte is not read.
    lines.emplace_back("Action:Server Mode");
    lines.push_back(Format("COM2 PORT:%d", static_cast<int>(r.ch2ServerPort)));
    lines.push_back(Format("COM2 time1:%ds", static_cast<int>(r.ch2ServerIdleTimeout)));
    AddSerialLines(lines, {"COM2", r.ch2BaudCode, r.ch2SerialFormat, r.ch2EndCode, r.ch2RxTimeout});
    lines.emplace_back(kReportSeparator);
}

// ---- CC-Link unit ------------------------------------------------------------------------------

constexpr CodeLine kCommunicationRows[] = {{0x00, "Communication:TALVEX"}, {0x80, "Communication:TALVEX"}};
// 0x00 and 0x80 print TALVEX; any other value prints General.
constexpr LineTexts kCommunication{kCommunicationRows, "Communication:General"};
// Only 0x81 prints broadcast; every other value, 0 included, prints unicast.
constexpr CodeLine kSendTypeRows[] = {{0x81, "Send type:BroadCast"}};
constexpr LineTexts kSendType{kSendTypeRows, "Send type:UNICAST"};
// Enabled only at exactly 1; the disabled text keeps its space here.
constexpr CodeLine kCcSelectIpRows[] = {{1, "Used Select IP:ENABLE"}};
constexpr LineTexts kCcSelectIp{kCcSelectIpRows, "Used Select IP:DISABLE"};

void AddCcLinkLines(Lines& lines, const CommRecord& r)
{
    lines.emplace_back("--UserConnection--");
    lines.emplace_back(kReportSeparator);
    AddLine(lines, kAction, r.connectionByte);
    AddLine(lines, kTcpOrUdp, r.modeByte);
    AddLine(lines, kCommunication, r.modeByte);
    AddLine(lines, kSendType, r.connectionByte);
    lines.emplace_back("--Server Setting-------------------------");
    lines.push_back(Format("Src PORT:%d", static_cast<int>(r.serverPort)));
    lines.push_back(Format("Timeout:%ds", static_cast<int>(r.serverIdleTimeout)));
    lines.emplace_back("--Client Setting-------------------------");
    lines.push_back(Dotted("Dst IP:", r.destinationIp));
    lines.push_back(Format("Dst PORT:%d", static_cast<int>(r.destinationPort)));
    lines.push_back(Format("Src PORT:%d", static_cast<int>(r.sourcePort)));
    lines.push_back(Format("Timeout:%ds", static_cast<int>(r.clientIdleTimeout)));
    lines.emplace_back("--Option---------------------------------");
    AddLine(lines, kEndCodeOrNone, r.endCode);
    lines.push_back(Format("End Timeout:%dms", static_cast<int>(r.noEndTime)));
    AddLine(lines, kCcSelectIp, static_cast<std::uint32_t>(r.unitIpEnabled));
    lines.emplace_back(kReportSeparator);

    // The tool connection.
    lines.emplace_back("--SystemConnection--");
    lines.emplace_back(kReportSeparator);
    // These lines are printed only for the values shown; any other value prints no line at all,
    // not another text.
    if (r.ch2ConnectionByte == 0)
        lines.emplace_back("Action:Server Mode");
    if (r.ch2ModeByte == 0) {
        lines.emplace_back("Protocol:TCP");
        lines.emplace_back("Communication:TALVEX");
    }
    if (r.ch2ConnectionByte == 0)
        lines.emplace_back("Send type:UNICAST");
    lines.push_back(Format("Src PORT:%d", static_cast<int>(r.ch2ServerPort)));
    lines.push_back(Format("Timeout:%ds", static_cast<int>(r.ch2ServerIdleTimeout)));
}

// ---- header ------------------------------------------------------------------------------------

std::string VersionLine(ReportKind kind, const std::array<std::uint8_t, 2>& version)
{
    const int a = version[0];
    const int b = version[1];
    // CC-Link versions are hexadecimal: a 0x01 with b 0x05 gives " 1.05", and a 0x12 with b 0x34
    // gives "1.234".
    if (kind == ReportKind::CcLinkUnit) {
        return a < 16 ? Format("Unit Version:%2X.%02X", a, b) : Format("Unit Version:%X.%X%02X", a >> 4, a & 15, b);
    }
    // The others print each nibble as a padded decimal: 0x01, 0x23 gives " 1. 2. 3", while 0x12,
    // 0x34 gets a fourth part, " 1. 2. 3. 4".
    if ((a >> 4) == 0)
        return Format("Unit Version:%2d.%2d.%2d", a & 15, b >> 4, b & 15);
    return Format("Unit Version:%2d.%2d.%2d.%2d", a >> 4, a & 15, b >> 4, b & 15);
}

// The name as far as its terminator, in UTF-8. A control character would break the line (or
// the one-line-per-entry output) in two: it shows as U+FFFD.
std::string NameText(const CommRecord& r, const CodePage& codePage)
{
    const std::span<const std::uint8_t> bytes = UnitNameBytes(r);
    // Without a zero byte the whole field is taken.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    std::string text;
    for (const char c : WireToUtf8(bytes.first(static_cast<std::size_t>(end - bytes.begin())), codePage)) {
        const auto u = static_cast<unsigned char>(c);
        // Only single bytes below 0x20 and 0x7F are replaced; every byte of a multi-byte UTF-8
        // character is 0x80 or above and passes through.
        if (u < 0x20 || u == 0x7F)
            text += "\xEF\xBF\xBD";
        else
            text.push_back(c);
    }
    return text;
}

void AddHeader(Lines& lines, const ModelRow& row, const CommRecord& r, const CodePage& codePage)
{
    lines.emplace_back(kReportSeparator);
    lines.emplace_back(row.reportType);
    lines.push_back(VersionLine(row.report, r.firmwareVersion));
    lines.emplace_back(kReportSeparator);
    const auto& m = r.macAddress;
    // The MAC is printed in lower-case hexadecimal, two digits per octet.
    lines.push_back(Format("MAC:%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]));
    lines.push_back("Unit Name:" + NameText(r, codePage));
    lines.push_back(Dotted("IP:", r.ipAddress));
    lines.push_back(Dotted("MASK:", r.subnetMask));
    lines.push_back(Dotted("GW:", r.defaultGateway));
    // Only the CC-Link header has a DHCP line, and it reads ON only when dhcp is exactly 1.
    if (row.report == ReportKind::CcLinkUnit)
        lines.emplace_back(r.dhcp == 1 ? "DHCP:ON" : "DHCP:OFF");
    lines.emplace_back(kReportSeparator);
}

} // namespace

bool HasSettingsReport(std::uint8_t modelCode) noexcept
{
    // Agrees with SettingsReportLines, which returns no lines for the None kind.
    return ModelRowFor(modelCode).report != ReportKind::None;
}

std::vector<std::string> SettingsReportLines(const CommRecord& record, const CodePage& codePage)
{
    const ModelRow& row = ModelRowFor(record.modelCode);
    Lines lines;
    // Every family writes the same header before its own lines.
    switch (row.report) {
    case ReportKind::None:
        return lines;
    case ReportKind::Cassette:
        AddHeader(lines, row, record, codePage);
        AddCassetteLines(lines, record);
        break;
    case ReportKind::Converter:
        AddHeader(lines, row, record, codePage);
        AddConverterLines(lines, record);
        break;
    case ReportKind::CcLinkUnit:
        AddHeader(lines, row, record, codePage);
        AddCcLinkLines(lines, record);
        break;
    }
    return lines;
}

} // namespace korvane
