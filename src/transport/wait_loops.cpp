#include "wait_loops.h"

#include "unit_link.h"
#include "unit_link_set.h"
#include "unit_protocol.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace korvane {
namespace {

class SystemSteadyClock final : public Clock {
public:
    std::uint32_t tickCount() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void sleepFor(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// What a wait reads from: one link, or the links of every interface (via: which one).
class OneLink {
public:
    explicit OneLink(UnitLink& link) : link_(link) {}
    int Receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, std::size_t& via)
    {
        via = 0;
        return link_.Receive(buffer, sender);
    }
    void WaitReadable(int timeoutMs) { link_.WaitReadable(timeoutMs); }

private:
    UnitLink& link_;
};

struct Unhanded {
    std::vector<std::uint8_t> datagram;
    std::size_t via = 0;
};

void HandOn(const WaitHooks& hooks, const Unhanded& reply)
{
    if (hooks.onReply)
        hooks.onReply(reply.datagram);
    if (hooks.onReplyVia)
        hooks.onReplyVia(reply.datagram, reply.via);
}

// The one loop behind both waits. collecting: the 2000 ms window restarted by each answer
// (0x40, 0x50, 0x52); otherwise a single answer within timeoutMs.
template <class Source>
int RunWait(Source& link, std::uint8_t command, bool collecting, std::uint32_t timeoutMs, Clock& clock,
            const WaitHooks& hooks)
{
    std::array<std::uint8_t, kReceiveBufferSize> buffer{};
    const std::uint32_t window = collecting ? static_cast<std::uint32_t>(kSearchWindowMs) : timeoutMs;
    const std::uint32_t limit = collecting ? kCollectingWaitLimitMs : std::max(kCollectingWaitLimitMs, timeoutMs);
    const int endResult = collecting ? result::kSuccess : result::kTimeout;
    const AcceptedSenders senders = collecting ? AcceptedSenders::Any() : hooks.senders;
    const std::uint32_t first = clock.tickCount();
    std::uint32_t start = first;
    int result = result::kNothingReceived;
    // Collecting: replies with result 0, read from the socket but not yet handed to onReply.
    std::deque<Unhanded> unhanded;
    const bool handsOn = hooks.onReply || hooks.onReplyVia;

    for (;;) {
        // Read everything that waits before anything else is done.
        bool receiveFailed = false;
        bool overLimit = false;
        bool windowClosed = false;
        for (;;) {
            std::uint32_t sender = 0;
            std::size_t via = 0;
            const int n = link.Receive(buffer, sender, via);
            if (n < 0) {
                receiveFailed = true;  // the link has reported the error; the last result stands
                break;
            }
            if (n == 0)
                break;
            const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(n));
            const std::uint32_t now = clock.tickCount();
            // Our own request comes back when it was broadcast: the loop reads on at once,
            // without the window check; only the overall limit still applies.
            const bool ownEcho = n >= 2 && datagram[1] == command;
            const DatagramVerdict verdict = ClassifyDatagram(command, datagram, senders.accepts(sender));
            if (verdict.kind == DatagramVerdict::Answer) {
                result = verdict.result;
                if (!collecting && result != result::kNotFinal)
                    return result;
                if (collecting) {
                    // The window is measured from 10 ms before the reply, as the units' tools
                    // have always measured it.
                    start = now - 10;
                    if (result == result::kSuccess && handsOn)
                        unhanded.push_back({{datagram.begin(), datagram.end()}, via});
                }
            }
            std::fill_n(buffer.begin(), n, std::uint8_t{0});
            if (now - first > limit) {
                overLimit = true;
                break;
            }
            if (!ownEcho && now - start > window) {
                windowClosed = true;
                break;
            }
        }

        if (!unhanded.empty()) {
            HandOn(hooks, unhanded.front());
            unhanded.pop_front();
            if (hooks.onProgress)
                hooks.onProgress(static_cast<int>(std::min(clock.tickCount() - start, window)));
            if (!receiveFailed && !overLimit && !windowClosed)
                continue;  // read again before the next reply is handed on
            while (!unhanded.empty()) {
                HandOn(hooks, unhanded.front());
                unhanded.pop_front();
            }
        }
        if (receiveFailed)
            return result;
        if (overLimit)
            return endResult;

        const std::uint32_t now = clock.tickCount();
        const std::uint32_t elapsed = now - start;
        if (collecting && hooks.onProgress)
            hooks.onProgress(static_cast<int>(std::min(elapsed, window)));
        if (elapsed > window)
            return endResult;
        const std::uint32_t sinceFirst = now - first;
        if (sinceFirst > limit)
            return endResult;

        if (hooks.onIdle)
            hooks.onIdle();
        // Sleep until a datagram arrives, the window closes or the next poll period begins.
        const std::uint64_t untilEnd = std::uint64_t{std::min(window - elapsed, limit - sinceFirst)} + 1;
        link.WaitReadable(static_cast<int>(std::min<std::uint64_t>(untilEnd, kPollMs)));
    }
}

} // namespace

Clock& SteadyClock()
{
    static SystemSteadyClock clock;
    return clock;
}

int WaitReplyLoop(UnitLink& link, std::uint8_t command, Clock& clock, const WaitHooks& hooks)
{
    const bool collecting = CollectsReplies(command);
    OneLink source(link);
    return RunWait(source, command, collecting, static_cast<std::uint32_t>(kSingleAnswerMs), clock, hooks);
}

int WaitReplyLoop(UnitLinkSet& links, std::uint8_t command, Clock& clock, const WaitHooks& hooks)
{
    const bool collecting = CollectsReplies(command);
    return RunWait(links, command, collecting, static_cast<std::uint32_t>(kSingleAnswerMs), clock, hooks);
}

int WaitReplyTimedLoop(UnitLink& link, std::uint8_t command, std::uint32_t timeoutMs, Clock& clock,
                       const WaitHooks& hooks)
{
    OneLink source(link);
    return RunWait(source, command, false, timeoutMs, clock, hooks);
}

} // namespace korvane
