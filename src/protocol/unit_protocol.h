#pragma once
// The header every unit datagram shares, the command codes, the reply check and the result
// messages.
//
//   request  88 CC DD body...        reply  88 RR SS body...
//   88  marker
//   CC  command code (below)
//   DD  directed: 0 = sent by broadcast, 1 = sent to one address
//   RR  reply code = command | 0x80 (0xC0 for a search, 0xD0/0xD2 for a settings read, ...)
//   SS  result code: 0 success, 1-6 unit errors, 7 "still working, keep waiting"
//
// Everything travels on UDP port 9090 at both ends.
#include <array>
#include <cstdint>
#include <span>

namespace korvane {

inline constexpr std::uint8_t kMarker = 0x88;
inline constexpr std::uint16_t kUnitPort = 9090;

namespace cmd {
inline constexpr std::uint8_t kSearch = 0x40;
inline constexpr std::uint8_t kIpSetting = 0x41;
inline constexpr std::uint8_t kMacSetting = 0x42;
inline constexpr std::uint8_t kFirmwareStart = 0x43;
inline constexpr std::uint8_t kSettingsRead = 0x50;
inline constexpr std::uint8_t kSettingsWrite = 0x51;
inline constexpr std::uint8_t kSettingsRead2 = 0x52;
inline constexpr std::uint8_t kSettingsWrite2 = 0x53;
inline constexpr std::uint8_t kTransferStart = 0x60;
inline constexpr std::uint8_t kTransferBlock = 0x61;
inline constexpr std::uint8_t kTransferEnd = 0x62;
inline constexpr std::uint8_t kStateChange = 0x66;
} // namespace cmd

namespace reply {
inline constexpr std::uint8_t kSearch = 0xC0;
inline constexpr std::uint8_t kIpSetting = 0xC1;
inline constexpr std::uint8_t kFirmwareStart = 0xC3;
inline constexpr std::uint8_t kSettingsRead = 0xD0;
inline constexpr std::uint8_t kSettingsReadAlt = 0xD2;
inline constexpr std::uint8_t kSettingsWrite = 0xD1;
inline constexpr std::uint8_t kSettingsWriteAlt = 0xD3;
inline constexpr std::uint8_t kTransferStart = 0xE0;
inline constexpr std::uint8_t kStateChange = 0xE6;
} // namespace reply

namespace result {
inline constexpr int kNotOurs = -1;         // CheckReply: no 0x88 marker
inline constexpr int kSuccess = 0;
inline constexpr int kFormatError = 1;
inline constexpr int kBadCredentials = 2;
inline constexpr int kBusyOrLoggedIn = 3;
inline constexpr int kFlashWriteFailed = 4;
inline constexpr int kMacError = 5;         // also: reply code does not match the command
inline constexpr int kResponseBusy = 6;
inline constexpr int kNotFinal = 7;         // the unit is still working
inline constexpr int kTimeout = 10;         // set by the wait loop
inline constexpr int kNothingReceived = 0xFF; // initial value of the wait loop
} // namespace result

// Wait windows (milliseconds).
inline constexpr int kSearchWindowMs = 2000;   // restarted by every datagram that is not our echo
inline constexpr int kSingleAnswerMs = 8000;
inline constexpr int kPollMs = 100;
inline constexpr int kTransferAnswerMs = 5000; // one direct-transfer block
inline constexpr std::size_t kReceiveBufferSize = 1024;

// -1 when byte 0 is not the marker, 5 when byte 1 is not a reply code the command accepts,
// otherwise byte 2. Missing bytes count as 0 (the receive buffer is zeroed).
int CheckReply(std::uint8_t command, std::span<const std::uint8_t> datagram) noexcept;

// The commands whose wait collects every reply within the search window (0x40, 0x50, 0x52)
// rather than stopping at the first decisive one.
bool CollectsReplies(std::uint8_t command) noexcept;

inline constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFF;

// Whose datagrams may answer a request. A request sent to one address is answered from that
// address, or from the unit's own address, or (an IP change) from the address it was just given;
// a datagram from anywhere else is someone else's. A request sent to 255.255.255.255 may be
// answered from anywhere.
struct AcceptedSenders {
    bool anySender = true;
    std::array<std::uint32_t, 3> addresses{};  // host order; the first `count` are used
    std::size_t count = 0;

    static AcceptedSenders Any() noexcept { return {}; }
    // destination: where the request actually went; unitAddress: the unit's own address from
    // its record; newAddress: the address an IP change gives the unit (0: none).
    static AcceptedSenders ForRequest(std::uint32_t destination, std::uint32_t unitAddress,
                                      std::uint32_t newAddress = 0) noexcept;
    bool accepts(std::uint32_t sender) const noexcept;

    bool operator==(const AcceptedSenders&) const = default;
};

// What a received datagram is to the wait that follows `command`.
struct DatagramVerdict {
    enum Kind {
        Skip,    // not an answer: the wait goes on as if it had not arrived
        Answer,  // an answer with `result` (CheckReply's: the unit's result byte, or 5)
    } kind = Skip;
    int result = result::kNotOurs;

    bool operator==(const DatagramVerdict&) const = default;
};

// Skip: shorter than 3 bytes; no 0x88 marker; byte 1 a request code (bit 7 clear: our own
// echo or another PC's request); a sender that fromAcceptedSender says is not ours; and, for a
// single-answer command, a search or settings-read reply (0xC0, 0xD0, 0xD2), which units send to
// whoever searched, maybe another PC. Anything else answers with CheckReply's result: a reply
// code of another single-answer command gives 5, and 0x42 takes any reply code.
DatagramVerdict ClassifyDatagram(std::uint8_t command, std::span<const std::uint8_t> datagram,
                                 bool fromAcceptedSender) noexcept;

// 88 40 00 (broadcast) or 88 40 01 (directed to the configured address).
std::array<std::uint8_t, 3> SearchRequest(bool directed) noexcept;

// The message a finished command shows. stringId 0 with kind None: nothing is shown.
// formatWithCode: the text holds one %02X placeholder for the result code.
struct ResultMessage {
    int stringId = 0;
    enum Kind { None, Error, Information } kind = None;
    bool formatWithCode = false;

    bool operator==(const ResultMessage&) const = default;
};

ResultMessage ResultMessageFor(std::uint8_t command, int result) noexcept;

} // namespace korvane
