// Header of every unit datagram:
//
//   offset  0      1         2          3..
//           88     CC / RR   DD / SS    body
//   88 marker, CC command code, DD directed flag (requests),
//   RR reply code = CC | 0x80, SS result code (replies)
#include "unit_protocol.h"

#include "bytes.h"
#include "string_ids.h"

namespace korvane {

int CheckReply(std::uint8_t command, std::span<const std::uint8_t> datagram) noexcept
{
    const ByteReader in(datagram);
    if (in.U8At(0) != kMarker)
        return result::kNotOurs;

    const std::uint8_t code = in.U8At(1);
    bool accepted = true;
    // Each single-answer command has one reply code. The settings reads and writes accept either
    // code of a pair, so 0x50 also accepts 0xD2. A mismatch is reported as 5, the same code as the
    // unit's own MAC error.
    switch (command) {
    case cmd::kSearch: accepted = code == reply::kSearch; break;
    case cmd::kIpSetting: accepted = code == reply::kIpSetting; break;
    case cmd::kFirmwareStart: accepted = code == reply::kFirmwareStart; break;
    case cmd::kStateChange: accepted = code == reply::kStateChange; break;
    case cmd::kSettingsRead:
    case cmd::kSettingsRead2:
        accepted = code == reply::kSettingsRead || code == reply::kSettingsReadAlt;
        break;
    case cmd::kSettingsWrite:
    case cmd::kSettingsWrite2:
        accepted = code == reply::kSettingsWrite || code == reply::kSettingsWriteAlt;
        break;
    default: break; // 0x42 and the transfer commands take any reply code
    }
    if (!accepted)
        return result::kMacError;
    // The result byte is passed on as it is, so 7 (still working) and codes outside the known list
    // reach the caller unchanged.
    return in.U8At(2);
}

bool CollectsReplies(std::uint8_t command) noexcept
{
    return command == cmd::kSearch || command == cmd::kSettingsRead ||
           command == cmd::kSettingsRead2;
}

AcceptedSenders AcceptedSenders::ForRequest(std::uint32_t destination, std::uint32_t unitAddress,
                                            std::uint32_t newAddress) noexcept
{
    // A broadcast request accepts every sender, so unitAddress and newAddress are not stored.
    if (destination == kLimitedBroadcast)
        return Any();
    AcceptedSenders s;
    s.anySender = false;
    // The destination and the unit's address are both stored even when they are equal. A duplicate
    // does no harm to accepts, and at most three entries fit the array.
    s.addresses[s.count++] = destination;
    s.addresses[s.count++] = unitAddress;
    if (newAddress != 0)
        s.addresses[s.count++] = newAddress;
    return s;
}

bool AcceptedSenders::accepts(std::uint32_t sender) const noexcept
{
    if (anySender)
        return true;
    // The bound on the array size guards against a count larger than the array.
    for (std::size_t i = 0; i < count && i < addresses.size(); ++i) {
        if (addresses[i] == sender)
            return true;
    }
    return false;
}

DatagramVerdict ClassifyDatagram(std::uint8_t command, std::span<const std::uint8_t> datagram,
                                 bool fromAcceptedSender) noexcept
{
    constexpr std::size_t kHeaderSize = 3;
    constexpr std::uint8_t kReplyBit = 0x80;
    if (datagram.size() < kHeaderSize || datagram[0] != kMarker)
        return {};
    const std::uint8_t code = datagram[1];
    // With bit 7 clear, byte 1 is a request code: our own broadcast echo or another PC's request.
    // Neither counts as an answer.
    if ((code & kReplyBit) == 0 || !fromAcceptedSender)
        return {};
    const bool collectingReply =
        code == reply::kSearch || code == reply::kSettingsRead || code == reply::kSettingsReadAlt;
    // A search or settings-read reply that arrives during a single-answer wait is skipped instead
    // of becoming result 5. For example, a 0xC0 arriving while waiting on 0x41 leaves the wait
    // running.
    if (collectingReply && !CollectsReplies(command))
        return {};
    // By this point the marker has passed, so CheckReply can only return 5 or the unit's result
    // byte.
    return {DatagramVerdict::Answer, CheckReply(command, datagram)};
}

std::array<std::uint8_t, 3> SearchRequest(bool directed) noexcept
{
    return {kMarker, cmd::kSearch, static_cast<std::uint8_t>(directed ? 1 : 0)};
}

ResultMessage ResultMessageFor(std::uint8_t command, int result) noexcept
{
    using K = ResultMessage::Kind;
    // Only a success message depends on the command. The search, the settings reads, the transfer
    // commands and any other code show nothing.
    if (result == result::kSuccess) {
        switch (command) {
        case cmd::kIpSetting: return {text::kIpSetDone, K::Information, false};
        case cmd::kMacSetting: return {text::kMacSetDone, K::Information, false};
        case cmd::kFirmwareStart: return {text::kFirmwareStarted, K::Information, false};
        case cmd::kSettingsWrite:
        case cmd::kSettingsWrite2: return {text::kCommSettingsDone, K::Information, false};
        case cmd::kStateChange: return {text::kStateChanged, K::Information, false};
        default: return {0, K::None, false}; // collecting reads and the search say nothing
        }
    }
    // Failure messages do not depend on the command. 7, 0xFF and any other unlisted code fall
    // through to the default, which formats the raw code.
    switch (result) {
    case result::kFormatError: return {text::kFormatError, K::Error, false};
    case result::kBadCredentials: return {text::kBadCredentials, K::Error, false};
    case result::kBusyOrLoggedIn: return {text::kBusyOrLoggedIn, K::Error, false};
    case result::kFlashWriteFailed: return {text::kFlashWriteFailed, K::Error, false};
    case result::kMacError: return {text::kMacError, K::Error, false};
    case result::kResponseBusy: return {text::kResponseBusy, K::Error, false};
    case result::kTimeout: return {text::kNoAnswer, K::Error, false};
    default: return {text::kResultCode, K::Error, true}; // "0x%02X(H)" with the code, 0xFF included
    }
}

} // namespace korvane
