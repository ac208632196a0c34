#pragma once
// A fake clock and a scripted datagram socket: datagrams become readable at fake times, and
// waitReadable advances the fake clock to the next one (or by the whole time-out), so the
// wait loops run through seconds of protocol time without waiting for real.
#include "unit_link.h"
#include "virtual_clock.h"
#include "wait_loops.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

// The program's virtual clock, started away from zero.
class FakeClock final : public VirtualClock {
public:
    explicit FakeClock(std::uint32_t start = 5000) : VirtualClock(start) {}
};

struct SentDatagram {
    std::uint32_t address;
    std::uint16_t port;
    std::vector<std::uint8_t> bytes;
};

// Everything the sockets made by one factory share: the script, and what the code under test did.
// Where scripted datagrams come from unless a test says otherwise: 192.168.0.10.
inline constexpr std::uint32_t kScriptedSender = 0xC0A8000Au;

struct ScriptedNet {
    struct Arrival {
        std::uint32_t at;  // offset from the clock's value when the net was made
        std::vector<std::uint8_t> bytes;
        std::optional<int> errorCode;  // set: the receive fails with this error instead
        std::uint32_t from = kScriptedSender;
    };

    explicit ScriptedNet(FakeClock& c) : clock(c), origin(c.tickCount()) {}

    void arrive(std::uint32_t atMs, std::vector<std::uint8_t> bytes, std::uint32_t from = kScriptedSender)
    {
        insert(Arrival{atMs, std::move(bytes), std::nullopt, from});
    }
    void failReceive(std::uint32_t atMs, int errorCode) { insert(Arrival{atMs, {}, errorCode}); }

    // Milliseconds since the net was made.
    std::uint32_t elapsed() const { return clock.tickCount() - origin; }

    FakeClock& clock;
    std::uint32_t origin;
    std::deque<Arrival> script;
    std::uint32_t receiveCostMs = 0;  // each receive call takes this long (a flood outruns the reader)
    std::uint64_t dropped = 0;        // what droppedDatagrams() reports

    std::optional<OpenStep> openFailure;  // the next open fails at this step (once)
    int sendError = 0;                    // non-zero: every send fails with this error number
    bool closeFails = false;
    int closeError = 9;

    int socketsMade = 0;
    std::vector<std::optional<std::uint32_t>> binds;  // bind address of every open
    std::vector<std::uint16_t> bindPorts;
    std::vector<SentDatagram> sent;
    std::vector<int> waits;  // every waitReadable time-out
    int waitsWhileReadable = 0;  // sleeps begun although a datagram was already waiting
    int closes = 0;

private:
    void insert(Arrival a)
    {
        auto it = std::upper_bound(script.begin(), script.end(), a.at,
                                   [](std::uint32_t at, const Arrival& x) { return at < x.at; });
        script.insert(it, std::move(a));
    }
};

class ScriptedSocket final : public DatagramSocket {
public:
    explicit ScriptedSocket(ScriptedNet& net) : net_(net) { ++net_.socketsMade; }

    std::optional<OpenStep> open(std::optional<std::uint32_t> bindAddress, std::uint16_t bindPort) override
    {
        net_.binds.push_back(bindAddress);
        net_.bindPorts.push_back(bindPort);
        return std::exchange(net_.openFailure, std::nullopt);
    }

    bool sendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> datagram) override
    {
        if (net_.sendError != 0)
            return false;
        net_.sent.push_back({address, port, {datagram.begin(), datagram.end()}});
        return true;
    }

    int lastSendError() const override { return net_.sendError; }

    int receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, int& errorCode) override
    {
        net_.clock.sleepFor(net_.receiveCostMs);
        if (net_.script.empty() || net_.script.front().at > net_.elapsed())
            return 0;
        ScriptedNet::Arrival a = std::move(net_.script.front());
        net_.script.pop_front();
        if (a.errorCode) {
            errorCode = *a.errorCode;
            return -1;
        }
        sender = a.from;
        const std::size_t n = std::min(a.bytes.size(), buffer.size());
        std::copy_n(a.bytes.begin(), n, buffer.begin());
        return static_cast<int>(n);
    }

    void waitReadable(int timeoutMs) override
    {
        net_.waits.push_back(timeoutMs);
        std::uint32_t step = static_cast<std::uint32_t>(std::max(timeoutMs, 0));
        if (!net_.script.empty()) {
            const std::uint32_t at = net_.script.front().at;
            if (at <= net_.elapsed())
                ++net_.waitsWhileReadable;
            step = at <= net_.elapsed() ? 0 : std::min(step, at - net_.elapsed());
        }
        net_.clock.sleepFor(step);
    }

    std::uint64_t droppedDatagrams() override { return net_.dropped; }

    bool close(int& errorCode) override
    {
        ++net_.closes;
        if (net_.closeFails) {
            errorCode = net_.closeError;
            return false;
        }
        return true;
    }

private:
    ScriptedNet& net_;
};

inline SocketFactory ScriptedFactory(ScriptedNet& net)
{
    return [&net] { return std::make_unique<ScriptedSocket>(net); };
}

} // namespace korvane::test

namespace korvane::test {

// Records what the link would have shown the user.
struct RecordingReporter final : LinkReporter {
    void fixedText(const char* englishText) override { texts.emplace_back(englishText); }
    void stringMessage(int stringId, long long arg) override { messages.emplace_back(stringId, arg); }
    std::vector<std::string> texts;
    std::vector<std::pair<int, long long>> messages;
};

} // namespace korvane::test
