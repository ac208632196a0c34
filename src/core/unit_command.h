#pragma once
// What every unit command shares: a link over the context's sockets, the send of one request
// and the wait that follows it, with the context's cursor, progress and messages.
#include "column_text.h"
#include "command_context.h"
#include "unit_link_set.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace korvane {

// A link over the context's sockets and settings, reporting to the context's reporter.
std::unique_ptr<UnitLink> MakeUnitLink(CommandContext& context);

// Where a command to one unit goes: `destination` port 9090, from the PC's address
// `interfaceAddress` on one of its interfaces (0: from where the link settings say).
struct UnitRoute {
    std::uint32_t destination = 0xFFFFFFFFu;
    std::uint32_t interfaceAddress = 0;
};

// The route of a command to `unit`: where the last search went (context.targetAddress). A unit
// that a search on every interface found is reached through that interface instead: its
// broadcast, from the PC's address on it, since the PC's default route may lead to another
// network card entirely.
UnitRoute RouteTo(const CommandContext& context, const UnitRecord& unit);
// The same for a request to `address` (the unit's own address, say): through the unit's
// interface when a search on every interface found it.
UnitRoute RouteTo(const CommandContext& context, const UnitRecord& unit, std::uint32_t address);

// A link for one route: bound to its interface when it has one.
std::unique_ptr<UnitLink> MakeUnitLink(CommandContext& context, const UnitRoute& route);

// Waits for the answers to `command`. Collecting commands (0x40, 0x50, 0x52) show the progress
// bar and pass every reply with result 0 to onReply; the others end on their first decisive
// answer from one of `senders` or the time-out and say it through context.showResult. Returns
// the result code.
int WaitReply(CommandContext& context, UnitLink& link, std::uint8_t command,
              const std::function<void(std::span<const std::uint8_t>)>& onReply = {},
              const AcceptedSenders& senders = AcceptedSenders::Any());

// The collecting wait of a search on every interface: one window over all the links, with the
// context's cursor and progress; onReply gets every reply with result 0 and the index of the link
// that received it. Returns the result code.
int WaitReplyVia(CommandContext& context, UnitLinkSet& links, std::uint8_t command,
                 const std::function<void(std::span<const std::uint8_t>, std::size_t via)>& onReply);

// When WaitReplyTimed shows the answer's message (the one of command 0x51).
enum class TimedReplyMessage {
    UnlessTimedOut, // a time-out is the caller's to say
    UnlessSuccess,  // only a failure is said
    Always,
};

// The single-answer wait with its own time-out; only `senders` may answer.
int WaitReplyTimed(CommandContext& context, UnitLink& link, std::uint8_t command, TimedReplyMessage message,
                   std::uint32_t timeoutMs, const AcceptedSenders& senders = AcceptedSenders::Any());

// Lets `ms` pass on the context's clock with the wait cursor on; the window keeps painting
// (context.idle) between the sleeps, and takes no input.
void PauseCommand(CommandContext& context, std::uint32_t ms);

// Sends one request to `address` port 9090. A send the system refused after the socket opened is
// said through context.sendFailed (a failed open was already reported by the link).
bool SendRequest(CommandContext& context, UnitLink& link, std::uint32_t address,
                 std::span<const std::uint8_t> request);

// Sends one request along `route` and waits for the unit's answer (with its message).
// When the request went to one address, only that address, the unit's own (unitAddress) or the
// address an IP change gives it (newAddress, 0 for none) may answer. Returns the result, or -1
// when the request could not be sent (nothing more is shown).
int SendAndWait(CommandContext& context, std::span<const std::uint8_t> request, const UnitRoute& route,
                std::uint32_t unitAddress, std::uint32_t newAddress = 0);

// String-table texts of the current resource pack, in UTF-8, for the column texts.
StringLookup PackStrings();

} // namespace korvane
