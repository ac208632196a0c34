#include "wait_loops.h"

#include "unit_link.h"
#include "unit_protocol.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace korvane {
namespace {

class SystemSteadyClock final : public Clock {
public:
    std::uint32_t tickCount() override
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
};

// The one loop behind both waits. collecting: the 2000 ms window restarted by each reply
// (0x40, 0x50, 0x52); otherwise a single answer within timeoutMs.
int RunWait(UnitLink& link, std::uint8_t command, bool collecting, std::uint32_t timeoutMs, Clock& clock,
            const WaitHooks& hooks)
{
    std::array<std::uint8_t, kReceiveBufferSize> buffer{};
    const std::uint32_t window = collecting ? static_cast<std::uint32_t>(kSearchWindowMs) : timeoutMs;
    const std::uint32_t limit = collecting ? kCollectingWaitLimitMs : std::max(kCollectingWaitLimitMs, timeoutMs);
    const int endResult = collecting ? result::kSuccess : result::kTimeout;
    const std::uint32_t first = clock.tickCount();
    std::uint32_t start = first;
    int result = result::kNothingReceived;

    for (;;) {
        const int n = link.Receive(buffer);
        if (n < 0)
            break;  // the link has reported the error; the last result stands
        if (n > 0) {
            const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(n));
            if (n >= 2 && datagram[1] == command) {
                // Our own request came back (a broadcast reaches its sender too): not an answer.
                // It does not restart the window, and the loop polls again at once without the
                // window check; only the overall limit still applies.
                std::fill_n(buffer.begin(), n, std::uint8_t{0});
                if (clock.tickCount() - first > limit)
                    return endResult;
                continue;
            }
            result = CheckReply(command, datagram);
            if (collecting) {
                if (result == result::kSuccess && hooks.onReply)
                    hooks.onReply(datagram);
                // Foreign traffic must not keep a search open. The window is measured from
                // 10 ms before the reply, as the units' tools have always measured it.
                if (result != result::kNotOurs)
                    start = clock.tickCount() - 10;
            } else if (result != result::kNotOurs && result != result::kNotFinal) {
                return result;
            }
            std::fill_n(buffer.begin(), n, std::uint8_t{0});
        }

        const std::uint32_t now = clock.tickCount();
        const std::uint32_t elapsed = now - start;
        if (collecting && hooks.onProgress)
            hooks.onProgress(static_cast<int>(std::min(elapsed, window)));
        if (elapsed > window)
            return endResult;
        const std::uint32_t sinceFirst = now - first;
        if (sinceFirst > limit)
            return endResult;
        if (n > 0)
            continue;  // drain every waiting datagram before sleeping

        if (hooks.onIdle)
            hooks.onIdle();
        // Sleep until a datagram arrives, the window closes or the next poll period begins.
        const std::uint64_t untilEnd = std::uint64_t{std::min(window - elapsed, limit - sinceFirst)} + 1;
        link.WaitReadable(static_cast<int>(std::min<std::uint64_t>(untilEnd, kPollMs)));
    }
    return result;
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
    return RunWait(link, command, collecting, static_cast<std::uint32_t>(kSingleAnswerMs), clock, hooks);
}

int WaitReplyTimedLoop(UnitLink& link, std::uint8_t command, std::uint32_t timeoutMs, Clock& clock,
                       const WaitHooks& hooks)
{
    return RunWait(link, command, false, timeoutMs, clock, hooks);
}

} // namespace korvane
