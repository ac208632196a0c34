#pragma once
// The Ethernet cassettes' communication settings as the TCP form, the UDP form, the option
// dialog and the unit-number entry edit them (Corvo ET5, Bream ET5): how each combo index maps
// to a record value, which controls a mode enables, and the entry checks in their order. Written
// once here for the dialogs and korvanectl alike.
//
// modeByte: bit 7 transport (0 TCP, 1 UDP), bits 0-1 communication mode (0 computer link,
// 1 general-purpose). connectionByte: bit 0 operation mode (0 server, 1 client), bit 7 the UDP
// send method (0 unicast, 1 broadcast) or, on TCP, a flag the form hands back as it came.
#include "comm_record.h"
#include "string_ids.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvane::cassette {

inline constexpr std::uint8_t kUdpBit = 0x80;
inline constexpr std::uint8_t kCommModeMask = 0x03;
inline constexpr std::uint8_t kBroadcastBit = 0x80;
inline constexpr std::uint8_t kClientBit = 0x01;

enum CommMode : int { ComputerLink = 0, GeneralPurpose = 1 };
enum Operation : int { Server = 0, Client = 1 };

inline bool IsUdp(const CommRecord& r) noexcept { return (r.modeByte & kUdpBit) != 0; }
inline int CommModeOf(const CommRecord& r) noexcept { return r.modeByte & kCommModeMask; }
inline int OperationOf(const CommRecord& r) noexcept { return r.connectionByte & kClientBit; }

// ---- combo boxes ----------------------------------------------------------------------------

// "通信速度(COM1ポート)": index 0 "9600 bps" (code 1), index 1 "115200 bps" (code 0). Any
// code but 1 opens on index 1.
struct SpeedEntry {
    int textId;
    std::uint8_t baudCode;
};
inline constexpr std::array<SpeedEntry, 2> kSpeedEntries{{{text::kSpeed9600, 1}, {text::kSpeed115200, 0}}};
int SpeedIndexOf(std::uint8_t baudCode) noexcept;
std::uint8_t BaudCodeOfSpeedIndex(int index) noexcept;

// "通信モード" and "動作モード選択": index = the mode value.
inline constexpr std::array<int, 2> kCommModeTexts{text::kCommModeComputerLink, text::kCommModeGeneral};
inline constexpr std::array<int, 2> kOperationTexts{text::kOperationServer, text::kOperationClient};

// The TCP form offers "クライアント接続" on the extended layout, or in general-purpose mode.
bool OffersClientConnection(std::int32_t extendedFormat, int commMode) noexcept;

// "終端コード" (0 CR, 1 CR+LF, 2 NONE) edits endCodeGeneral when modeByte is 0x01, 0x81 or
// 0x83, else endCodeLink.
inline constexpr int kEndCodeNone = 2;
bool EndCodeIsGeneral(std::uint8_t modeByte) noexcept;
int EndCodeIndexOf(const CommRecord& option, std::uint8_t modeByte) noexcept;
void SetEndCodeIndex(CommRecord& option, std::uint8_t modeByte, int index) noexcept;

// ---- the option block -----------------------------------------------------------------------

// The option block counts as configured unless noEndTimeout is 0 or 0xFFFF (never set).
bool OptionBlockConfigured(const CommRecord& r) noexcept;
// What the option dialog opens with when the block was never set.
inline constexpr std::uint16_t kDefaultResponseTimeout = 5000;
inline constexpr std::uint16_t kDefaultNoEndTimeout = 40;
inline constexpr std::uint16_t kDefaultInfoAreaStart = 10000;
inline constexpr std::uint32_t kDefaultCheckAreaWords = 10;
inline constexpr std::uint32_t kUnsetTableEntry = 0xFFFFFFFFu;

// The response time-out is locked in general-purpose mode (0x81, 0x83, or TCP with bit 0 set).
bool ResponseTimeoutLocked(std::uint8_t modeByte) noexcept;
// The unit-number table may be used with UDP general-purpose, UDP computer link as client,
// or TCP computer link as client.
bool UnitTableAvailable(std::uint8_t modeByte, std::uint8_t connectionByte) noexcept;
// "ネットワーク情報確認" needs computer link as client; "コネクション情報確認" computer link
// as server.
bool NetworkCheckAvailable(std::uint8_t modeByte, std::uint8_t connectionByte) noexcept;
bool ConnectionCheckAvailable(std::uint8_t modeByte, std::uint8_t connectionByte) noexcept;

// The DT areas the labels show: notification (start .. start + 9) and connection check
// (start + 10 .. start + words + 9).
struct DtRange {
    long long first;
    long long last;
};
DtRange NotifyArea(std::uint32_t infoAreaStart) noexcept;
DtRange CheckArea(std::uint32_t infoAreaStart, std::uint32_t checkAreaWords) noexcept;
inline constexpr std::uint32_t kInfoAreaLow = 3000;
inline constexpr std::uint32_t kInfoAreaHigh = 12000;

// The unit-number table's rows (unit numbers 1-99).
inline constexpr std::size_t kTableRows = kUnitIpTableSize;

// A destination may use 'EE' from firmware major 1 and minor 0x11, and on every Bream ET5.
bool CanUseEe(const std::array<std::uint8_t, 2>& firmwareVersion, std::uint8_t modelCode) noexcept;

// Copies the option part (legacyTransfer to the end of the record) from one record to another.
void CopyOptionPart(const CommRecord& from, CommRecord& to) noexcept;

// ---- entry checks -----------------------------------------------------------------------------

// A number field as typed: digits only (blanks around them allowed) of at most 32 bits; nullopt
// for anything else, which the dialogs refuse with 61719 "正の整数を入力してください。".
std::optional<std::uint32_t> ParseUnsignedField(std::string_view text) noexcept;

// The forms' numbers as typed, wider than the record's fields so that 99999 is refused rather
// than wrapped.
struct FormNumbers {
    std::uint32_t serverPort = 0;
    std::uint32_t serverIdleTimeout = 0;
    std::uint32_t destinationPort = 0;
    std::uint32_t sourcePort = 0;
    std::uint32_t clientIdleTimeout = 0;
    std::uint32_t retryInterval = 0;
    std::uint32_t destinationIp = 0;
};

// Every check runs, whatever the operation mode; the result lists each refusal's message in
// order (empty: accepted).
std::vector<int> CheckTcpForm(const FormNumbers& n);
// computerLinkClient: the destination port then needs 1025-32767, else 0 is allowed too.
std::vector<int> CheckUdpForm(const FormNumbers& n, bool computerLinkClient);

struct OptionNumbers {
    std::uint32_t responseTimeout = 0;
    std::uint32_t noEndTimeout = 0;
    std::uint32_t infoAreaStart = 0;
};
std::vector<int> CheckOptionBlock(const OptionNumbers& n);

// A record's values as the forms and the option dialog would hold them typed, for checking a
// record that came from elsewhere (a settings file, korvanectl) with the same sequences.
FormNumbers FormNumbersOf(const CommRecord& r) noexcept;
OptionNumbers OptionNumbersOf(const CommRecord& r) noexcept;

} // namespace korvane::cassette
