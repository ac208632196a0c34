// Fuzz target: whatever arrives after a direct-transfer request (start 0x60, block 0x61, end
// 0x62), through the transfer's wait: looped-back requests, other replies, short and long
// datagrams, other senders, receive errors, all on a fake clock.
//
//   input  CC then records  LL SS bytes(LL)...
//   CC  picks the request (0x60 + CC % 3)
//   LL  datagram length (0: a failed receive)   SS  bit 0 set: from another address
//
// The wait must end (it cannot run past its 5000 ms on the fake clock), and when it gives a
// status that status must be byte 2 of the first datagram from the unit whose bytes 0 and 1 are
// 88 and the request's reply code.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "firmware_blocks.h"
#include "transfer_wait.h"
#include "unit_link.h"
#include "virtual_clock.h"

namespace {

using namespace korvane;

[[noreturn]] void Fail() { __builtin_trap(); }

constexpr std::uint32_t kUnit = 0x7F000002;
constexpr std::uint32_t kOther = 0x7F000003;

struct Arrival {
    std::optional<std::vector<std::uint8_t>> bytes;  // nothing: the receive fails
    std::uint32_t from;
};

class FuzzSocket final : public DatagramSocket {
public:
    FuzzSocket(std::deque<Arrival>& arrivals, VirtualClock& clock) : arrivals_(arrivals), clock_(clock) {}
    std::optional<OpenStep> open(std::optional<std::uint32_t>, std::uint16_t) override { return std::nullopt; }
    bool sendTo(std::uint32_t, std::uint16_t, std::span<const std::uint8_t>) override { return true; }
    int receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, int& errorCode) override
    {
        clock_.sleepFor(1);  // each datagram takes a moment: a long script runs into the time-out
        if (arrivals_.empty())
            return 0;
        Arrival a = std::move(arrivals_.front());
        arrivals_.pop_front();
        if (!a.bytes) {
            errorCode = 104;
            return -1;
        }
        sender = a.from;
        const std::size_t n = std::min(a.bytes->size(), buffer.size());
        std::copy_n(a.bytes->begin(), n, buffer.begin());
        return static_cast<int>(n);
    }
    void waitReadable(int timeoutMs) override { clock_.sleepFor(static_cast<std::uint32_t>(std::max(timeoutMs, 0))); }
    std::uint64_t droppedDatagrams() override { return 0; }
    bool close(int&) override { return true; }

private:
    std::deque<Arrival>& arrivals_;
    VirtualClock& clock_;
};

class SilentReporter final : public LinkReporter {
public:
    void fixedText(const char*) override {}
    void stringMessage(int, long long) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto command = static_cast<std::uint8_t>(0x60 + data[0] % 3);
    std::deque<Arrival> arrivals;
    std::optional<std::uint8_t> expected;  // byte 2 of the first answer, unless a failure comes first
    std::size_t ahead = 0;                 // datagrams before that answer
    bool failedFirst = false;
    std::size_t i = 1;
    while (i + 2 <= size) {
        const std::size_t length = data[i];
        const std::uint32_t from = (data[i + 1] & 1) ? kOther : kUnit;
        i += 2;
        if (length == 0) {
            arrivals.push_back({std::nullopt, from});
            if (!expected)
                failedFirst = true;
            continue;
        }
        const std::size_t n = std::min(length, size - i);
        std::vector<std::uint8_t> bytes(data + i, data + i + n);
        i += n;
        // The classification alone: an answer exactly for 88 (command | 80), its status byte 2.
        const TransferAnswer verdict = ClassifyTransferAnswer(command, bytes);
        const bool reply = bytes.size() >= 3 && bytes[0] == 0x88 && bytes[1] == (command | 0x80);
        if ((verdict.kind == TransferAnswer::Answer) != reply || (reply && verdict.status != bytes[2]))
            Fail();
        if (!expected && !failedFirst) {
            if (reply && from == kUnit)
                expected = bytes[2];
            else
                ++ahead;
        }
        arrivals.push_back({std::move(bytes), from});
    }

    VirtualClock clock(1000);
    SilentReporter reporter;
    UnitLink link([&] { return std::make_unique<FuzzSocket>(arrivals, clock); }, [] { return LinkSettings{}; },
                  reporter);
    const std::uint8_t request[] = {0x88, command, 0x00};
    link.SendTo(kUnit, kUnitPort, request);
    const std::uint32_t before = clock.tickCount();
    const auto status =
        WaitTransferAnswer(link, command, AcceptedSenders::ForRequest(kUnit, kUnit), kTransferAnswerMs, clock);
    // It ends by itself within its time-out, whatever arrives.
    if (clock.tickCount() - before > kTransferAnswerMs + 2)
        Fail();
    // Only the unit's first answer counts, and only when nothing failed before it.
    if (status && (failedFirst || status != expected))
        Fail();
    // An answer well inside the time-out (one fake millisecond per datagram) is never missed.
    if (expected && !failedFirst && ahead < 4000 && status != expected)
        Fail();
    return 0;
}
