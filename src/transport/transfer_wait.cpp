/*
 * Waits for one transfer answer: it drains every waiting datagram and returns the status of the
 * first answer from an accepted sender, then sleeps on the socket until more arrives or time runs
 * out. Unsigned tick subtraction keeps elapsed time right across a counter wrap.
 */
#include "transfer_wait.h"

#include "firmware_blocks.h"
#include "unit_link.h"

#include <algorithm>
#include <array>

namespace korvane {

std::optional<std::uint8_t> WaitTransferAnswer(UnitLink& link, std::uint8_t command, const AcceptedSenders& senders,
                                               std::uint32_t timeoutMs, Clock& clock)
{
    std::array<std::uint8_t, kReceiveBufferSize> buffer{};
    const std::uint32_t start = clock.tickCount();
    for (;;) {
        for (;;) {
            std::uint32_t sender = 0;
            const int n = link.Receive(buffer, sender);
            if (n < 0)
                return std::nullopt;
            // Nothing waits, so leave the draining loop and sleep.
            if (n == 0)
                break;
            const TransferAnswer answer =
                ClassifyTransferAnswer(command, std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
            // Answers from unaccepted senders are skipped like echoes.
            if (answer.kind == TransferAnswer::Answer && senders.accepts(sender))
                return answer.status;
            // A stream of echoes or foreign datagrams cannot hold the transfer past its limit.
            if (clock.tickCount() - start >= timeoutMs)
                return std::nullopt;
        }
        const std::uint32_t elapsed = clock.tickCount() - start;
        if (elapsed >= timeoutMs)
            return std::nullopt;
        // Never sleeps past the time left, nor longer than kPollMs.
        link.WaitReadable(static_cast<int>(std::min<std::uint32_t>(timeoutMs - elapsed, kPollMs)));
    }
}

} // namespace korvane
