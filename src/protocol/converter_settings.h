#pragma once
// The signal converter's communication settings as its dialog edits them: two serial ports
// (COM1 RS-232C, COM2 RS-485), each bridged to its own TCP server connection, shown one at a
// time on a tabbed page. How each combo index maps to a record value, the seconds form of the
// COM receive time-out, the Modbus framing and firmware rules, and the entry checks in their
// order. Written once here for the dialog and korvanectl alike.
//
// Per port (COM1 fields / COM2 ch2* fields): modeByte bit 0 = Modbus TCP connection, bit 7 =
// Modbus ASCII framing; serialFormat bit 0 stop bits (0 = 1 bit), bits 1-2 parity (0 none,
// 1 odd, 2 even), bit 3 set = 8 data bits; endCode 0 CR, 1 CR+LF, 2 none. A COM receive
// time-out above 60000 means (value - 59940) seconds. ch2DelayValue is the unit's delay loop
// count, one for both ports.
#include "comm_record.h"
#include "string_ids.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korvane::converter {

enum Port : int { Com1 = 0, Com2 = 1 };
inline constexpr std::array<Port, 2> kPorts{Com1, Com2};

enum Protocol : int { PlainTcp = 0, ModbusTcp = 1 };
enum EndCode : int { EndCr = 0, EndCrLf = 1, EndNone = 2 };

// One port's values as the page shows them. The numbers are as typed, wider than the record's
// fields, so that 99999 is refused rather than wrapped; rxTimeout is in seconds while `seconds`
// is set, else in milliseconds.
struct PortStore {
    int speedIndex = 0;
    int methodIndex = 0;        // connectionByte; "ｻｰﾊﾞ接続" is the only entry
    int flowControl = 0;        // 0 Xon/Xoff, 1 hardware, 2 none; no visible control edits it
    int dataLength = 0;         // "8bit" is the only entry
    int endCode = 0;
    int parity = 0;
    int protocol = PlainTcp;
    std::uint32_t rxTimeout = 0;
    std::uint32_t idleTimeout = 0;
    std::uint32_t serverPort = 0;
    int stopBits = 0;           // 0 = 1 bit, 1 = 2 bits
    std::uint32_t noEndTime = 0;
    bool seconds = false;       // the time-out is given in seconds (61-300)
    bool modbusAscii = false;   // Modbus framing: false RTU, true ASCII

    bool operator==(const PortStore&) const = default;
};

// ---- combo boxes ----------------------------------------------------------------------------

// "通信速度": the entries in the order shown (texts the same in every language), with the
// record's speed code.
struct SpeedEntry {
    const char* text;
    std::uint8_t baudCode;
};
inline constexpr std::array<SpeedEntry, 7> kSpeedEntries{{
    {"2400 bps", 2}, {"4800 bps", 3}, {"9600 bps", 1}, {"19200 bps", 4},
    {"38400 bps", 5}, {"57600 bps", 6}, {"115200 bps", 0},
}};
// An unknown code opens on 115200 bps (index 6); an index outside the list writes 2400 bps.
int SpeedIndexOf(std::uint8_t baudCode) noexcept;
std::uint8_t BaudCodeOfSpeedIndex(int index) noexcept;

inline constexpr std::array<int, 2> kProtocolTexts{text::kConverterPlainTcp, text::kConverterModbusTcp};
inline constexpr std::array<int, 1> kMethodTexts{text::kConverterServerConnection};
inline constexpr std::array<int, 3> kParityTexts{text::kConverterParityNone, text::kConverterParityOdd,
                                                 text::kConverterParityEven};
inline constexpr std::array<int, 3> kEndCodeTexts{text::kConverterEndCr, text::kConverterEndCrLf,
                                                  text::kConverterEndNone};

// ---- the receive time-out's seconds form ------------------------------------------------------

inline constexpr std::uint32_t kSecondsOffset = 59940;   // 61 s travels as 60001
inline constexpr std::uint32_t kMillisecondsHigh = 60000;

struct ShownTimeout {
    std::uint32_t value;
    bool seconds;
};
// 60120 -> 180 s; 1000 -> 1000 ms.
ShownTimeout ShowRxTimeout(std::uint16_t onWire) noexcept;
// 180 s -> 60120; 1000 ms -> 1000.
std::uint16_t RxTimeoutOnWire(std::uint32_t value, bool seconds) noexcept;
// The unit and range labels beside the edit: "(61-300sec)" / "s" or "(10-60000ms)" / "ms".
int RxTimeoutRangeText(bool seconds) noexcept;
int RxTimeoutUnitText(bool seconds) noexcept;

// ---- the ports ------------------------------------------------------------------------------

PortStore PortFromRecord(const CommRecord& record, Port port) noexcept;
// Writes the port's fields back into the record. With the serial format fixed by the unit's
// hardware setting (serialFormatLocked), the speed and serial format go back as they were read.
void PortIntoRecord(const PortStore& store, Port port, bool serialFormatLocked, CommRecord& record) noexcept;

// ---- enabling rules ---------------------------------------------------------------------------

// The protocol choice needs firmware 1.3 or later; versionByte is (major << 4) | minor.
inline constexpr std::uint8_t kModbusFirmware = 0x13;
bool ProtocolSelectable(std::uint8_t versionByte) noexcept;

// "SoftCtrl" 1: the unit's hardware setting fixes speed, data length, parity and stop bits.
bool SerialFormatLocked(int softCtrl) noexcept;

// The no-terminator time applies only without an end code.
bool NoEndTimeApplies(int endCode) noexcept;

// What the protocol choice does to the page. Modbus TCP offers the RTU/ASCII framing, which fixes
// the end code (RTU none, ASCII CR+LF) and locks its combo, and shows the port hint; plain TCP
// frees the end code and keeps whatever it holds.
struct ProtocolRule {
    bool framingEnabled;
    bool endCodeEnabled;
    int forcedEndCode;          // -1: left as it is
    int hintText;               // 0: no hint
};
ProtocolRule RuleOf(int protocol, bool modbusAscii) noexcept;
// Applies the rule to the store's end code.
void ApplyProtocolRule(PortStore& store) noexcept;

// ---- entry checks -----------------------------------------------------------------------------

// Both ports are checked, COM1 first: listening port, receive time-out, idle time-out,
// no-terminator time; then whether the two listening ports are the same. The result lists each
// refusal's message in order (empty: accepted).
std::vector<int> CheckPorts(const PortStore& com1, const PortStore& com2);

// The delay loop count (one for the unit) as typed in its signed edit. The unit keeps it in one
// byte; the dialog takes 0-99 while the row is shown, and otherwise hands back the profile's value
// as it is.
inline constexpr long long kDelayLoopLow = 0;
inline constexpr long long kDelayLoopHigh = 99;
inline constexpr bool DelayLoopCountInRange(long long count) noexcept
{
    return count >= kDelayLoopLow && count <= kDelayLoopHigh;
}

// The record handed back: both ports, the delay loop count and the model code; every other
// field (the client fields of both channels, the serial-format high bytes) as read.
CommRecord RecordOf(const CommRecord& read, const PortStore& com1, const PortStore& com2,
                    std::uint16_t delayLoopCount, bool serialFormatLocked) noexcept;

} // namespace korvane::converter
