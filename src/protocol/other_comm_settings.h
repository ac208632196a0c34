#pragma once
// The communication settings of the smaller families as their dialogs edit them: the
// displacement-sensor controller ZM-Q2 (dialog 175), the AmperN-ET power monitor (187), the
// Amper-A/-X web server (189) and the Rook CC-Link gateways (193). For each: how a combo index
// maps to a record value, which controls a choice locks, the entry checks in their order, and
// what the confirmed form puts into the record. Written once here for the dialogs and
// korvanectl alike.
#include "comm_record.h"
#include "string_ids.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// ---- ZM-Q2 (sensor record) -------------------------------------------------------------------
namespace zmq2 {

enum OperationMode : int { Standard = 0, Iqss = 1 };
inline constexpr std::uint8_t kProtocolMc = 2;
inline constexpr std::uint8_t kProtocolTalvex = 0;
// What the dialog always stores: the controller takes UDP, command mode 4, and no client bit.
inline constexpr std::uint8_t kModeByte = 0x84;
inline constexpr std::uint8_t kConnectionByte = 0;

// "動作モード選択": index = operationMode.
inline constexpr std::array<int, 2> kOperationModeTexts{text::kZmStandardMode, text::kZmIqssMode};
// "通信モード" of command reception: one entry, "ZM-Q2 コマンド".
inline constexpr int kCommandModeText = text::kZmCommandMode;

// The output protocol combo: index 0 "MCプロトコル" (2), index 1 "TALVEX" (0).
struct ProtocolEntry {
    int textId;
    std::uint8_t value;
};
inline constexpr std::array<ProtocolEntry, 2> kProtocols{{{text::kZmProtocolMc, kProtocolMc},
                                                          {text::kZmProtocolTalvex, kProtocolTalvex}}};
// TALVEX (0) opens on its entry; every other value on "MCプロトコル".
int ProtocolIndexOf(std::uint8_t outputProtocol) noexcept;
std::uint8_t ProtocolOfIndex(int index) noexcept;
// The prefix label of the output register: "D" with MC protocol, "DT" with TALVEX.
std::string_view RegisterPrefix(std::uint8_t outputProtocol) noexcept;

// "出力内容": index = outputContent (0-7); anything else opens on the first entry.
inline constexpr std::array<int, 8> kOutputContentTexts{
    text::kZmOutput1, text::kZmOutput2, text::kZmOutput3, text::kZmOutput4,
    text::kZmOutput5, text::kZmOutput6, text::kZmOutput7, text::kZmOutput8};
int OutputContentIndexOf(std::uint8_t outputContent) noexcept;

// iQSS mode fixes continuous output at start-up on and the MC protocol; the dialog then locks
// the command-mode and protocol combos, the listening port and the "off" radio.
inline bool LocksForIqss(int operationMode) noexcept { return operationMode == Iqss; }
inline constexpr std::uint8_t kIqssStartupOutput = 1;

// The form's values as typed (wider than the record's fields so that 99999 is refused, not
// wrapped) and as chosen.
struct Form {
    std::uint32_t serverPort = 0;
    std::uint32_t destinationIp = 0;
    std::uint32_t destinationPort = 0;
    std::uint32_t sourcePort = 0;
    std::uint32_t stationNo = 0;
    std::uint32_t responseTimeout = 0;
    std::uint32_t outputInterval = 0;
    std::uint32_t outputRegister = 0;
    int operationMode = Standard;
    std::uint8_t outputProtocol = kProtocolMc;
    std::uint8_t outputContent = 0;
    std::uint8_t outputPrecision = 0;
    std::uint8_t startupOutput = 0;
};

// Every check runs; the result lists each refusal's message in order (empty: accepted).
std::vector<int> CheckForm(const Form& form);
// The confirmed form into the record; iQSS mode writes start-up output on and the MC protocol
// whatever the form says. Every other field stays as read.
void ApplyForm(SensorCommRecord& record, const Form& form, std::uint8_t modelCode) noexcept;

} // namespace zmq2

// ---- AmperN-ET (power-meter record) ----------------------------------------------------------
namespace powermeter {

// "通信モード": index 0 "TALVEX", 1 "ModbusTCP". The dialog opens at TCP and at the first mode
// whatever the record holds; the confirmed form writes modeByte = (protocol << 7) | mode.
inline constexpr std::array<int, 2> kCommModeTexts{text::kPowerMeterTalvex, text::kPowerMeterModbusTcp};
inline constexpr std::uint8_t kClientBit = 0x01;
inline constexpr std::uint8_t kBroadcastBit = 0x80;
std::uint8_t ModeByteOf(int protocolIndex, int commModeIndex) noexcept;

struct Form {
    std::uint32_t serverPort = 0;
    std::uint32_t destinationIp = 0;
    std::uint32_t destinationPort = 0;
    std::uint32_t sourcePort = 0;
    int protocolIndex = 0;   // 0 TCP, 1 UDP
    int commModeIndex = 0;
};

// The destination address, then the ports; the listening port is not checked but must fit
// the record's 16 bits (61714 with 0 and 65535 rather than a wrapped port).
inline constexpr std::uint32_t kPortFieldHigh = 0xFFFF;
std::vector<int> CheckForm(const Form& form);
// modeByte, connectionByte (0), destination, ports and modelCode; nothing else changes.
void ApplyForm(CommRecord& record, const Form& form, std::uint8_t modelCode) noexcept;

} // namespace powermeter

// ---- Amper-A / Amper-X web server (power-meter record) ---------------------------------------
namespace amper {

// modeByte 8 = web server off (anything else on); connectionByte 0 = system web off.
inline constexpr std::uint8_t kWebServerOff = 8;
inline constexpr std::uint8_t kWebServerOn = 0;
inline constexpr std::uint8_t kSystemWebOn = 2;
inline constexpr std::uint8_t kSystemWebOff = 0;
inline bool WebServerOn(const CommRecord& r) noexcept { return r.modeByte != kWebServerOff; }
inline bool SystemWebOn(const CommRecord& r) noexcept { return r.connectionByte != kSystemWebOff; }

inline constexpr int kPortDigits = 5;

enum class Page { System, Monitor, Customer };
// "http://a.b.c.d:port/setup/index.htm", ".../monitor/index.htm", ".../cu/index.htm".
std::string PageAddress(Page page, std::uint32_t ipAddress, std::uint32_t port);
// The port text as typed, read as a decimal number: its leading digits (none: 0).
std::uint32_t PortOfText(std::string_view text) noexcept;

// 61300 unless the port is 80 or 1024-65535; 0 when accepted.
int CheckPort(std::uint32_t port) noexcept;
void ApplyForm(CommRecord& record, bool webServer, bool systemWeb, std::uint32_t port) noexcept;

} // namespace amper

// ---- Rook CC-Link IE Field gateways (gateway record) ---------------------------------------
namespace rook {

struct Range {
    std::uint32_t low;
    std::uint32_t high;
};
inline constexpr Range kNetworkNumbers{1, 239};
inline constexpr Range kVendorNumbers{0, 255};

// The two fields as typed, checked in order and stopping at the first refusal: digits only,
// else 61719; then the range, else 61714 with the range's ends.
struct Refusal {
    int message = 0;        // 0: accepted
    int field = -1;         // 0 network number, 1 vendor number
    Range range{0, 0};      // for 61714
};
Refusal CheckNumbers(std::string_view networkText, std::string_view vendorText) noexcept;
// Both numbers into the record when CheckNumbers accepted them.
void ApplyNumbers(GatewayCommRecord& record, std::string_view networkText, std::string_view vendorText) noexcept;

} // namespace rook

} // namespace korvane
