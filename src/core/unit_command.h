#pragma once
// What every unit command shares: the socket backend in use (real UDP, or the simulated LAN of
// --demo and the tests), the destination of unit commands, the link whose failures become
// message boxes, and the wait that follows a request with its cursor, progress and message.
#include "column_text.h"
#include "udp_socket.h"
#include "unit_link.h"
#include "wait_loops.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace korvane {

struct CommandRuntime {
    SocketFactory sockets = MakeUdpSocket;
    Clock* clock = &SteadyClock();
    std::function<void(bool busy)> setBusy;  // wait cursor on / off
    std::function<void(int position)> progress; // 0..2000: the status-bar bar; -1 removes it
    std::function<void()> idle;              // before each sleep of a wait: repaint, take no input
};

CommandRuntime& Runtime();

// The profile values the link reads at every open and send.
LinkSettings ReadLinkSettings();

// A link over the runtime's sockets whose failures show as message boxes.
std::unique_ptr<UnitLink> MakeUnitLink();

// Where unit commands are sent: set by the last search (255.255.255.255 until then).
std::uint32_t CurrentTargetAddress();
void SetCurrentTargetAddress(std::uint32_t address);

// The message box of a finished command (nothing for 0x40, 0x50, 0x52 on success).
void ShowResultMessage(std::uint8_t command, int result);

// Waits for the answers to `command`. Collecting commands (0x40, 0x50, 0x52) show the progress
// bar and pass every reply with result 0 to onReply; the others end on their first decisive
// answer from one of `senders` or the time-out and show its message. Returns the result code.
int WaitReply(UnitLink& link, std::uint8_t command,
              const std::function<void(std::span<const std::uint8_t>)>& onReply = {},
              const AcceptedSenders& senders = AcceptedSenders::Any());

// When WaitReplyTimed shows the answer's message (the one of command 0x51).
enum class TimedReplyMessage {
    UnlessTimedOut, // a time-out is the caller's to say
    UnlessSuccess,  // only a failure is said
    Always,
};

// The single-answer wait with its own time-out.
int WaitReplyTimed(UnitLink& link, std::uint8_t command, TimedReplyMessage message, std::uint32_t timeoutMs);

// Sends one request to `address` port 9090. A send the system refused after the socket opened is
// said with the system's reason (a failed open was already reported by the link).
bool SendRequest(UnitLink& link, std::uint32_t address, std::span<const std::uint8_t> request);

// Sends one request to `address` port 9090 and waits for the unit's answer (with its message).
// When the request went to one address, only that address, the unit's own (unitAddress) or the
// address an IP change gives it (newAddress, 0 for none) may answer. Returns the result, or -1
// when the request could not be sent (nothing more is shown).
int SendAndWait(std::span<const std::uint8_t> request, std::uint32_t address, std::uint32_t unitAddress,
                std::uint32_t newAddress = 0);

// String-table texts of the current resource pack, in UTF-8, for the column texts.
StringLookup PackStrings();

} // namespace korvane
