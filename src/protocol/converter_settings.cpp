/*
 * Converts between the converter's CommRecord and the per-port PortStore values its dialog edits,
 * and checks those values. PortFromRecord and PortIntoRecord reach either port's fields through
 * FieldsOf, so one body serves COM1 and COM2. PortIntoRecord rebuilds the mode byte and serial
 * format from their bits and turns the receive time-out back into its wire form. RecordOf starts
 * from the record as read and writes both stores into it, while CheckPorts judges the two stores
 * without touching any record. The speed-table lookups, time-out conversions and protocol-rule
 * helpers are the per-field pieces these build on.
 */
#include "converter_settings.h"

#include "model_table.h"

namespace korvane::converter {

namespace {

// Masks and shifts for the mode byte and serial format: a serial format of 13 (0x0D) reads as stop
// bits 13 & 1 = 1 and parity (13 >> 1) & 3 = 2.
constexpr std::uint8_t kModbusTcpBit = 0x01;
constexpr std::uint8_t kModbusAsciiBit = 0x80;
constexpr std::uint16_t kStopBitsMask = 0x01;
constexpr std::uint16_t kEightDataBits = 0x08;
constexpr int kParityShift = 1;
constexpr std::uint16_t kParityMask = 0x03;

// Inclusive bounds used by CheckPort: the seconds form of the receive time-out is 61-300 and the
// millisecond form 10 up to kMillisecondsHigh. The idle and no-end times have no lower bound
// because they are unsigned.
constexpr std::uint32_t kPortHigh = 32767;
constexpr std::uint32_t kSecondsLow = 61;
constexpr std::uint32_t kSecondsHigh = 300;
constexpr std::uint32_t kMillisecondsLow = 10;
constexpr std::uint32_t kIdleHigh = 1800;
constexpr std::uint32_t kNoEndTimeHigh = 255;
constexpr std::uint8_t kFallbackBaudCode = 2;      // 2400 bps
constexpr int kFallbackSpeedIndex = 6;             // 115200 bps

// The record's fields of one port.
struct PortFields {
    std::uint8_t& modeByte;
    std::uint8_t& connectionByte;
    std::uint8_t& baudCode;
    std::uint16_t& noEndTime;
    std::uint16_t& serverPort;
    std::uint16_t& serverIdleTimeout;
    std::uint16_t& serialFormat;
    std::uint8_t& endCode;
    std::uint8_t& flowControl;
    std::uint16_t& rxTimeout;
};

// Any port other than Com1 selects the ch2 fields. The result holds references into r, so it must
// not outlive that record.
PortFields FieldsOf(CommRecord& r, Port port) noexcept
{
    if (port == Com1)
        return {r.modeByte, r.connectionByte, r.baudCode, r.noEndTime, r.serverPort, r.serverIdleTimeout,
                r.serialFormat, r.endCode, r.flowControl, r.rxTimeout};
    return {r.ch2ModeByte, r.ch2ConnectionByte, r.ch2BaudCode, r.ch2NoEndTime, r.ch2ServerPort,
            r.ch2ServerIdleTimeout, r.ch2SerialFormat, r.ch2EndCode, r.ch2FlowControl, r.ch2RxTimeout};
}

// Message ids for one port's refusals. kMessages is indexed by the Port value, so its rows must
// stay in Com1, Com2 order.
struct PortMessages {
    int port;
    int rxSeconds;
    int rxMilliseconds;
    int idle;
    int noEndTime;
};
constexpr PortMessages kMessages[] = {
    {text::kConverterCom1PortRange, text::kConverterCom1RxSecondsRange, text::kConverterCom1RxTimeoutRange,
     text::kConverterCom1IdleRange, text::kConverterCom1NoEndTimeRange},
    {text::kConverterCom2PortRange, text::kConverterCom2RxSecondsRange, text::kConverterCom2RxTimeoutRange,
     text::kConverterCom2IdleRange, text::kConverterCom2NoEndTimeRange},
};

// Appends to refused rather than stopping, so every failing field of the port is reported, in the
// order port, receive time-out, idle time, no-end time.
void CheckPort(const PortStore& s, const PortMessages& m, std::vector<int>& refused)
{
    // The message names 1025, yet the unit takes any port from 1: only 0 and the ports above
    // 32767 are refused.
    if (s.serverPort == 0 || s.serverPort > kPortHigh)
        refused.push_back(m.port);
    // The range depends on the unit: with seconds set, 60 is refused because it is below 61, while
    // 60 in milliseconds passes.
    if (s.seconds) {
        if (s.rxTimeout < kSecondsLow || s.rxTimeout > kSecondsHigh)
            refused.push_back(m.rxSeconds);
    } else if (s.rxTimeout < kMillisecondsLow || s.rxTimeout > kMillisecondsHigh) {
        refused.push_back(m.rxMilliseconds);
    }
    if (s.idleTimeout > kIdleHigh)
        refused.push_back(m.idle);
    if (s.noEndTime > kNoEndTimeHigh)
        refused.push_back(m.noEndTime);
}

} // namespace

// Searches the display table by code. Code 1 gives index 2 (9600 bps), and a code absent from the
// table gives the fallback index.
int SpeedIndexOf(std::uint8_t baudCode) noexcept
{
    for (std::size_t i = 0; i < kSpeedEntries.size(); ++i)
        if (kSpeedEntries[i].baudCode == baudCode)
            return static_cast<int>(i);
    return kFallbackSpeedIndex;
}

// Index 6 gives code 0 (115200 bps). A negative or too-large index gives the fallback code instead
// of reading past the table.
std::uint8_t BaudCodeOfSpeedIndex(int index) noexcept
{
    if (index < 0 || index >= static_cast<int>(kSpeedEntries.size()))
        return kFallbackBaudCode;
    return kSpeedEntries[static_cast<std::size_t>(index)].baudCode;
}

ShownTimeout ShowRxTimeout(std::uint16_t onWire) noexcept
{
    // Any wire value above 60000 is taken as the seconds form, so 60240 shows as 300 s. Wire
    // values up to 65535 give up to 5595 s, which CheckPort then refuses.
    if (onWire > kMillisecondsHigh)
        return {onWire - kSecondsOffset, true};
    return {onWire, false};
}

std::uint16_t RxTimeoutOnWire(std::uint32_t value, bool seconds) noexcept
{
    // The cast keeps 16 bits, and every value CheckPort accepts fits: the largest, 300 s, travels
    // as 60240.
    return static_cast<std::uint16_t>(seconds ? value + kSecondsOffset : value);
}

int RxTimeoutRangeText(bool seconds) noexcept
{
    return seconds ? text::kConverterRxRangeSeconds : text::kConverterRxRangeMs;
}

int RxTimeoutUnitText(bool seconds) noexcept
{
    return seconds ? text::kConverterRxUnitSeconds : text::kConverterRxUnitMs;
}

PortStore PortFromRecord(const CommRecord& record, Port port) noexcept
{
    CommRecord copy = record;   // FieldsOf hands out references; the record itself stays untouched
    const PortFields f = FieldsOf(copy, port);
    PortStore s;
    s.speedIndex = SpeedIndexOf(f.baudCode);
    s.methodIndex = f.connectionByte;
    s.flowControl = f.flowControl;
    // Data length has a single combo entry, so it is shown at index 0 whatever the record holds.
    s.dataLength = 0;
    s.endCode = f.endCode;
    s.parity = (f.serialFormat >> kParityShift) & kParityMask;
    // Only bit 0 of the mode byte picks the protocol; bit 7 is read separately below as the
    // framing.
    s.protocol = (f.modeByte & kModbusTcpBit) != 0 ? ModbusTcp : PlainTcp;
    const ShownTimeout timeout = ShowRxTimeout(f.rxTimeout);
    s.rxTimeout = timeout.value;
    s.seconds = timeout.seconds;
    s.idleTimeout = f.serverIdleTimeout;
    s.serverPort = f.serverPort;
    s.stopBits = f.serialFormat & kStopBitsMask;
    s.noEndTime = f.noEndTime;
    s.modbusAscii = (f.modeByte & kModbusAsciiBit) != 0;
    return s;
}

void PortIntoRecord(const PortStore& s, Port port, bool serialFormatLocked, CommRecord& record) noexcept
{
    const PortFields f = FieldsOf(record, port);
    // Rebuilds the whole mode byte from these two bits, so any other bit set in the read value is
    // cleared. Modbus TCP with ASCII gives 0x81, and plain TCP with RTU gives 0x00.
    f.modeByte = static_cast<std::uint8_t>((s.modbusAscii ? kModbusAsciiBit : 0) | (s.protocol & kModbusTcpBit));
    f.connectionByte = static_cast<std::uint8_t>(s.methodIndex);
    // When locked, the baud code and serial format keep the values already in the record, which
    // RecordOf copies from the record as read.
    if (!serialFormatLocked) {
        f.baudCode = BaudCodeOfSpeedIndex(s.speedIndex);
        // Stop bits 1 with even parity (2) give 1 + 4 + 8 = 13, which PortFromRecord reads back as
        // the same two values.
        f.serialFormat = static_cast<std::uint16_t>(s.stopBits + s.parity * 2 + kEightDataBits);
    }
    f.endCode = static_cast<std::uint8_t>(s.endCode);
    f.flowControl = static_cast<std::uint8_t>(s.flowControl);
    f.serverIdleTimeout = static_cast<std::uint16_t>(s.idleTimeout);
    f.serverPort = static_cast<std::uint16_t>(s.serverPort);
    f.noEndTime = static_cast<std::uint16_t>(s.noEndTime);
    f.rxTimeout = RxTimeoutOnWire(s.rxTimeout, s.seconds);
}

bool ProtocolSelectable(std::uint8_t versionByte) noexcept
{
    // Compares the packed version byte: 0x12 (1.2) is refused, while 0x13 and above are allowed.
    return versionByte >= kModbusFirmware;
}

bool SerialFormatLocked(int softCtrl) noexcept
{
    // Only the value 1 locks the format; 0 or any other value leaves it editable.
    return softCtrl == 1;
}

bool NoEndTimeApplies(int endCode) noexcept
{
    // Modbus RTU forces EndNone through RuleOf, so the no-end time applies under RTU but not under
    // ASCII.
    return endCode == EndNone;
}

ProtocolRule RuleOf(int protocol, bool modbusAscii) noexcept
{
    // Under plain TCP the framing combo is off, the end-code combo is on, the end code is left as
    // it is, and no hint is shown.
    if (protocol != ModbusTcp)
        return {false, true, -1, 0};
    return {true, false, modbusAscii ? EndCrLf : EndNone, text::kConverterModbusPortHint};
}

void ApplyProtocolRule(PortStore& store) noexcept
{
    const ProtocolRule rule = RuleOf(store.protocol, store.modbusAscii);
    // Only a forced code is written, so under plain TCP the store keeps whatever end code it had.
    if (rule.forcedEndCode >= 0)
        store.endCode = rule.forcedEndCode;
}

std::vector<int> CheckPorts(const PortStore& com1, const PortStore& com2)
{
    std::vector<int> refused;
    CheckPort(com1, kMessages[Com1], refused);
    CheckPort(com2, kMessages[Com2], refused);
    // Compared even when either port was already refused, so two stores both at port 0 yield three
    // messages.
    if (com1.serverPort == com2.serverPort)
        refused.push_back(text::kConverterPortsEqual);
    return refused;
}

CommRecord RecordOf(const CommRecord& read, const PortStore& com1, const PortStore& com2,
                    std::uint16_t delayLoopCount, bool serialFormatLocked) noexcept
{
    // Starting from a copy of the read record keeps every field that the two ports and the lines
    // below do not write.
    CommRecord r = read;
    PortIntoRecord(com1, Com1, serialFormatLocked, r);
    PortIntoRecord(com2, Com2, serialFormatLocked, r);
    r.ch2DelayValue = delayLoopCount;
    r.modelCode = model::kConverter;
    return r;
}

} // namespace korvane::converter
