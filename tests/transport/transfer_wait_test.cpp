/*
 * Tests WaitTransferAnswer against the scripted net. Each test schedules datagrams at millisecond
 * offsets, then Fixture::wait sends the request and waits up to 5000 ms. The fake clock moves only
 * through the scripted socket's receive and waitReadable calls, so net.elapsed() measures protocol
 * time, not real time.
 */
#include <gtest/gtest.h>

#include "scripted_socket.h"
#include "transfer_wait.h"
#include "unit_link.h"

namespace korvane {
namespace {

using test::FakeClock;
using test::RecordingReporter;
using test::ScriptedFactory;
using test::ScriptedNet;
using test::kScriptedSender;

constexpr std::uint32_t kUnit = kScriptedSender;
constexpr std::uint32_t kOther = 0xC0A80063u;  // 192.168.0.99

struct Fixture {
    FakeClock clock;
    ScriptedNet net{clock};
    RecordingReporter reporter;
    UnitLink link{ScriptedFactory(net), [] { return LinkSettings{}; }, reporter};

    // Sending first opens the link's socket, so the wait reads from the scripted socket.
    std::optional<std::uint8_t> wait(std::uint8_t command)
    {
        // Open the socket as the request would.
        const std::uint8_t request[] = {0x88, command, 0x00};
        link.SendTo(kUnit, kUnitPort, request);
        return WaitTransferAnswer(link, command, AcceptedSenders::ForRequest(kUnit, kUnit), 5000, clock);
    }
};

TEST(WaitTransferAnswer, SkipsTheLoopedBackRequestAndTakesTheUnitsStatus)
{
    Fixture f;
    // The request's own command byte 0x61 comes back and must be skipped; only 0xE1 counts as its
    // answer, and the third byte is the status.
    f.net.arrive(1, {0x88, 0x61, 0x00, 0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C}, kUnit);  // our own block request
    f.net.arrive(30, {0x88, 0xE1, 0x05}, kUnit);
    EXPECT_EQ(f.wait(0x61), std::optional<std::uint8_t>(5));
    EXPECT_EQ(f.net.elapsed(), 30u);  // woken by the answer, not a poll period later
}

TEST(WaitTransferAnswer, SkipsOtherSendersOtherRepliesAndShortDatagrams)
{
    Fixture f;
    // Only the last arrival, at 5 ms, passes every check, so the status is 0.
    f.net.arrive(1, {0x88, 0xE1, 0x00}, kOther);
    f.net.arrive(2, {0x88, 0xE0, 0x00}, kUnit);  // a start answer while a block waits
    f.net.arrive(3, {0x88, 0xE1}, kUnit);
    f.net.arrive(4, {0x00, 0x00, 0x00}, kUnit);
    f.net.arrive(5, {0x88, 0xE1, 0x00}, kUnit);
    EXPECT_EQ(f.wait(0x61), std::optional<std::uint8_t>(0));
}

TEST(WaitTransferAnswer, GivesNothingAfter5000msOfSilence)
{
    Fixture f;
    EXPECT_EQ(f.wait(0x61), std::nullopt);
    EXPECT_GE(f.net.elapsed(), 5000u);
    EXPECT_LT(f.net.elapsed(), 5200u);
}

TEST(WaitTransferAnswer, AStreamOfEchoesCannotHoldItPastTheTimeOut)
{
    Fixture f;
    // Each receive costs 1 ms and an echo arrives every millisecond, so a datagram is always
    // waiting; the deadline must still end the wait.
    f.net.receiveCostMs = 1;
    for (std::uint32_t t = 0; t < 20000; t += 1)
        f.net.arrive(t, {0x88, 0x61, 0x00}, kUnit);
    EXPECT_EQ(f.wait(0x61), std::nullopt);
    EXPECT_LT(f.net.elapsed(), 5200u);
}

TEST(WaitTransferAnswer, AFailedReceiveCountsAsNoAnswer)
{
    Fixture f;
    // The failure at 10 ms ends the wait before the answer at 20 ms is read.
    f.net.failReceive(10, 104);
    f.net.arrive(20, {0x88, 0xE1, 0x00}, kUnit);
    EXPECT_EQ(f.wait(0x61), std::nullopt);
    EXPECT_LT(f.net.elapsed(), 100u);
}

} // namespace
} // namespace korvane
