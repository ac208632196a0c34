#pragma once
// The receive-and-wait loops that follow a request. They keep the unit protocol's windows
// (a 2000 ms collecting window restarted by every reply, the 8000 ms single-answer time-out),
// but wake as soon as a datagram arrives instead of polling every 100 ms, and drain every
// waiting datagram before they sleep again, so a thousand units answering at once are all
// collected and a search still ends about 2 s after the last answer.
//
// Bound on collecting waits (0x40, 0x50, 0x52): only datagrams of this protocol (CheckReply not
// -1) restart the window, and a collecting wait ends at the latest kCollectingWaitLimitMs after it
// started (result 0, what was collected stands), so neither a stream of foreign datagrams nor a
// unit that keeps answering can hold the program for ever. The same limit (or the time-out when
// longer) also stops a single-answer wait flooded by its own request's echoes, which skip the
// time-out check.
//
// Reading comes first: every waiting datagram is read into the loop's own queue before any reply
// is handed to onReply, and the socket is drained again between two handed-on replies, so adding
// rows and repainting never leave answers waiting in the socket's buffer until it overflows.
//
// Which datagrams count is ClassifyDatagram's rule (unit_protocol.h): a whole reply from an
// accepted sender; everything else is skipped without touching the windows.
//
// The loops show nothing: messages, cursor and progress bar belong to the caller, through hooks.
#include "unit_protocol.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace korvane {

class UnitLink;
class UnitLinkSet;

// Milliseconds since some start; wraps at 2^32 like the system tick count.
// sleepFor lets ms pass on this clock: the system clock really sleeps, a virtual clock
// (virtual_clock.h) moves on at once. The wait loops only read the clock; whoever stands for the
// network (the simulated LAN) sleeps on it, so a test's LAN and wait loop share one time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t tickCount() = 0;
    virtual void sleepFor(std::uint32_t ms) = 0;
};

// The monotonic system clock.
Clock& SteadyClock();

inline constexpr std::uint32_t kCollectingWaitLimitMs = 60000;

struct WaitHooks {
    // Collecting commands: each reply whose CheckReply result is 0, exactly as received.
    std::function<void(std::span<const std::uint8_t>)> onReply;
    // The same with the index of the link that received it (a wait over a UnitLinkSet; 0 for
    // a wait over one link).
    std::function<void(std::span<const std::uint8_t>, std::size_t via)> onReplyVia;
    // Collecting commands: the window's elapsed time, 0..2000, after every check.
    std::function<void(int position)> onProgress;
    // Before each sleep: the window repaints here.
    std::function<void()> onIdle;
    // Single-answer commands: whose datagrams may answer (collecting waits take any sender).
    AcceptedSenders senders = AcceptedSenders::Any();
};

// WaitReply's loop. Returns the result code: a collecting command gives 0 when its window
// closed; any other command the first result that is neither -1 nor 7, or 10 after 8000 ms.
// A receive error leaves with the last result (0xFF when nothing was checked).
int WaitReplyLoop(UnitLink& link, std::uint8_t command, Clock& clock, const WaitHooks& hooks);
// The same over the links of every interface: one window for all of them.
int WaitReplyLoop(UnitLinkSet& links, std::uint8_t command, Clock& clock, const WaitHooks& hooks);

// WaitReplyTimed's loop: single-answer, with the time-out given. Only hooks.onIdle is called:
// no replies are passed on and no progress is shown.
int WaitReplyTimedLoop(UnitLink& link, std::uint8_t command, std::uint32_t timeoutMs, Clock& clock,
                       const WaitHooks& hooks);

} // namespace korvane
