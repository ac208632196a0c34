// The real UDP backend on loopback only: every address here is 127.0.0.x.
#include "udp_socket.h"

#include "scripted_socket.h"
#include "unit_link.h"
#include "wait_loops.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace korvane::test {
namespace {

constexpr std::uint32_t Loopback(std::uint8_t last)
{
    return 0x7F000000u | last;
}

// The error numbers the socket reports: errno values, WSAGetLastError values on Windows.
#ifdef _WIN32
constexpr int kMessageTooLong = 10040;  // WSAEMSGSIZE
constexpr int kNotOpen = 10038;         // WSAENOTSOCK
constexpr int kConnectionReset = 10054; // WSAECONNRESET
#else
constexpr int kMessageTooLong = EMSGSIZE;
constexpr int kNotOpen = EBADF;
constexpr int kConnectionReset = ECONNRESET;
#endif

// A unit stand-in on its own loopback address, port 9090 like a real unit.
std::unique_ptr<DatagramSocket> FakeUnitAt(std::uint32_t address)
{
    auto s = MakeUdpSocket();
    const auto failed = s->open(address, kUnitPort);
    EXPECT_EQ(failed, std::nullopt);
    return s;
}

// Receives one datagram, waiting at most a few seconds for it.
std::vector<std::uint8_t> ReceiveOne(DatagramSocket& s)
{
    std::array<std::uint8_t, 1024> buffer{};
    int error = 0;
    for (int tries = 0; tries < 50; ++tries) {
        std::uint32_t from = 0;
        const int n = s.receive(buffer, from, error);
        if (n < 0)
            ADD_FAILURE() << "receive failed: " << error;
        if (n != 0)
            return {buffer.begin(), buffer.begin() + std::max(n, 0)};
        s.waitReadable(100);
    }
    ADD_FAILURE() << "no datagram arrived";
    return {};
}

TEST(UdpSocket, UnitLinkBoundToThePcAddress_RoundTripsARequestAndItsAnswer)
{
    const std::uint32_t pc = Loopback(231);
    const std::uint32_t unit = Loopback(232);
    auto unitSocket = FakeUnitAt(unit);
    RecordingReporter reporter;
    UnitLink link(MakeUdpSocket, [] { return LinkSettings{0, "127.0.0.231", 0, 0xFFFFFFFF}; }, reporter);

    const std::vector<std::uint8_t> request{0x88, 0x41, 0x01, 0xC0, 0xA8, 0x00, 0x0A};
    ASSERT_TRUE(link.SendTo(unit, kUnitPort, request));
    EXPECT_EQ(ReceiveOne(*unitSocket), request);

    // The unit answers the PC's port 9090, which the link is bound to.
    const std::vector<std::uint8_t> answer{0x88, 0xC1, 0x00};
    ASSERT_TRUE(unitSocket->sendTo(pc, kUnitPort, answer));
    EXPECT_EQ(WaitReplyLoop(link, 0x41, SteadyClock(), {}), 0);

    EXPECT_TRUE(link.Close());
    EXPECT_TRUE(reporter.texts.empty());
    EXPECT_TRUE(reporter.messages.empty());
    int error = 0;
    EXPECT_TRUE(unitSocket->close(error));
}

TEST(UdpSocket, UnboundLink_SendsToTheUnitsPort)
{
    auto unitSocket = FakeUnitAt(Loopback(235));
    RecordingReporter reporter;
    UnitLink link(MakeUdpSocket, [] { return LinkSettings{}; }, reporter);
    // Without a PC address the link sends from an ephemeral port of its own choosing.
    const std::vector<std::uint8_t> request{0x88, 0x40, 0x01};
    ASSERT_TRUE(link.SendTo(Loopback(235), kUnitPort, request));
    EXPECT_EQ(ReceiveOne(*unitSocket), request);
}

TEST(UdpSocket, BindToAnAddressThePcDoesNotHave_Reports61248AndStaysClosed)
{
    RecordingReporter reporter;
    // 192.0.2.1 is a documentation address: the bind fails before anything is sent.
    UnitLink link(MakeUdpSocket, [] { return LinkSettings{0, "192.0.2.1", 0, 0xFFFFFFFF}; }, reporter);
    const std::array<std::uint8_t, 3> request{0x88, 0x40, 0x00};
    EXPECT_FALSE(link.SendTo(Loopback(236), kUnitPort, request));
    EXPECT_FALSE(link.IsOpen());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].first, 61248);
}

TEST(UdpSocket, Receive_NothingWaiting_GivesZero_AndALongDatagramIsCutToTheBuffer)
{
    auto receiver = FakeUnitAt(Loopback(237));
    auto sender = MakeUdpSocket();
    ASSERT_EQ(sender->open(std::nullopt, 0), std::nullopt);

    std::array<std::uint8_t, 1024> buffer{};
    int error = 0;
    std::uint32_t from = 0;
    EXPECT_EQ(receiver->receive(buffer, from, error), 0);

    std::vector<std::uint8_t> big(1500);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(sender->sendTo(Loopback(237), kUnitPort, big));
    receiver->waitReadable(5000);
    ASSERT_EQ(receiver->receive(buffer, from, error), 1024);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), big.begin()));
    EXPECT_EQ(receiver->receive(buffer, from, error), 0);  // the rest of it is gone
}

// A send the kernel refuses (here a datagram longer than UDP can carry: nothing leaves the
// machine) tells its error number, and a good send after it clears it.
TEST(UdpSocket, SendTo_RefusedByTheKernel_TellsTheErrorNumber)
{
    auto sender = MakeUdpSocket();
    ASSERT_EQ(sender->open(std::nullopt, 0), std::nullopt);
    const std::vector<std::uint8_t> tooLong(70000);
    EXPECT_FALSE(sender->sendTo(0x7F005D01, kUnitPort, tooLong));  // 127.0.93.1
    EXPECT_EQ(sender->lastSendError(), kMessageTooLong);
    const std::array<std::uint8_t, 3> datagram{0x88, 0x40, 0x00};
    EXPECT_TRUE(sender->sendTo(0x7F005D01, kUnitPort, datagram));
    EXPECT_EQ(sender->lastSendError(), 0);
}

// If waitReadable slept its whole time-out this test would hang far beyond the test's time limit.
TEST(UdpSocket, WaitReadable_ReturnsWhenADatagramArrives)
{
    auto receiver = FakeUnitAt(Loopback(238));
    auto sender = MakeUdpSocket();
    ASSERT_EQ(sender->open(std::nullopt, 0), std::nullopt);
    const std::array<std::uint8_t, 3> datagram{0x88, 0xC0, 0x00};

    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(sender->sendTo(Loopback(238), kUnitPort, datagram));
    });
    receiver->waitReadable(10 * 60 * 1000);
    late.join();

    std::array<std::uint8_t, 1024> buffer{};
    int error = 0;
    std::uint32_t from = 0;
    EXPECT_EQ(receiver->receive(buffer, from, error), 3);
}

TEST(UdpSocket, WaitReadable_NothingArrives_ReturnsAfterTheTimeOut)
{
    auto receiver = FakeUnitAt(Loopback(239));
    receiver->waitReadable(20);
    std::array<std::uint8_t, 16> buffer{};
    int error = 0;
    std::uint32_t from = 0;
    EXPECT_EQ(receiver->receive(buffer, from, error), 0);
}

// Answers that do not fit into the receive buffer are thrown away by the kernel; the link counts
// them so that a search can say that units are missing. A tiny buffer stands for a search that
// thousands of units answer at once.
TEST(UdpSocket, AnswersBeyondTheReceiveBuffer_AreCountedAsDropped)
{
    const std::uint32_t pc = 0x7F005A0A;  // 127.0.90.10
    RecordingReporter reporter;
    UnitLink link([] { return MakeUdpSocketWithReceiveBuffer(4096); },
                  [] { return LinkSettings{0, "127.0.90.10", 0, 0xFFFFFFFF}; }, reporter);
    const std::array<std::uint8_t, 3> request{0x88, 0x40, 0x01};
    ASSERT_TRUE(link.SendTo(0x7F005A0B, kUnitPort, request));  // nobody listens there
    EXPECT_EQ(link.DroppedDatagrams(), 0u);

    auto units = MakeUdpSocket();
    ASSERT_EQ(units->open(0x7F005A0C, 0), std::nullopt);
    std::vector<std::uint8_t> answer(120, 0x00);
    answer[0] = 0x88;
    answer[1] = 0xC0;
    constexpr int kAnswers = 300;
    for (int i = 0; i < kAnswers; ++i) {
        answer[16 + 5] = static_cast<std::uint8_t>(i);
        ASSERT_TRUE(units->sendTo(pc, kUnitPort, answer));
    }

    int collected = 0;
    WaitHooks hooks;
    hooks.onReply = [&](std::span<const std::uint8_t>) { ++collected; };
    EXPECT_EQ(WaitReplyLoop(link, 0x40, SteadyClock(), hooks), 0);

    EXPECT_GT(link.DroppedDatagrams(), 0u);
#ifdef _WIN32
    // Windows counts drops for the whole machine only: other programs' losses may add to it.
    EXPECT_GE(collected + static_cast<int>(link.DroppedDatagrams()), kAnswers);
#else
    EXPECT_EQ(collected + static_cast<int>(link.DroppedDatagrams()), kAnswers);
#endif
    EXPECT_TRUE(reporter.messages.empty());
}

// The program's start-up check: on Windows the socket library must start and stop again cleanly,
// and a socket opened after it still works.
TEST(UdpSocket, SocketsAvailable_AndASocketStillOpensAfterTheCheck)
{
    EXPECT_TRUE(DatagramSocketsAvailable());
    EXPECT_TRUE(DatagramSocketsAvailable());
    auto s = MakeUdpSocket();
    EXPECT_EQ(s->open(Loopback(1), 0), std::nullopt);
}

TEST(UdpSocket, Receive_ReportsTheSendersAddress)
{
    auto receiver = FakeUnitAt(0x7F005A0D);  // 127.0.90.13
    auto sender = MakeUdpSocket();
    ASSERT_EQ(sender->open(0x7F005A0E, 0), std::nullopt);
    const std::array<std::uint8_t, 3> datagram{0x88, 0xC1, 0x00};
    ASSERT_TRUE(sender->sendTo(0x7F005A0D, kUnitPort, datagram));
    receiver->waitReadable(5000);
    std::array<std::uint8_t, 16> buffer{};
    int error = 0;
    std::uint32_t from = 0;
    EXPECT_EQ(receiver->receive(buffer, from, error), 3);
    EXPECT_EQ(from, 0x7F005A0Eu);
}

// A unit that has gone away answers a request with an ICMP port-unreachable. Windows reports that
// as a failure of the next receive unless the socket is told not to; the wait must go on.
TEST(UdpSocket, Receive_AfterASendToAPortNobodyListensOn_FindsNothingRatherThanAnError)
{
    auto link = MakeUdpSocket();
    ASSERT_EQ(link->open(std::nullopt, 0), std::nullopt);
    const std::array<std::uint8_t, 3> request{0x88, 0x41, 0x00};
    ASSERT_TRUE(link->sendTo(0x7F00B401, 9, request));  // 127.0.180.1 port 9: nobody listens
    link->waitReadable(200);  // time for the port-unreachable to come back
    std::array<std::uint8_t, 16> buffer{};
    int error = 0;
    std::uint32_t from = 0;
    EXPECT_EQ(link->receive(buffer, from, error), 0) << "error " << error;
}

// The texts go into one-line messages: Windows ends its own with a line break and a full stop,
// and has none for some numbers.
TEST(UdpSocket, SocketErrorText_IsOneLineAndNeverEmpty)
{
    for (int code : {kMessageTooLong, kNotOpen, kConnectionReset, 0x7FFF}) {
        const std::string text = SocketErrorText(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << code << ": " << text;
        EXPECT_NE(text.back(), '.') << code << ": " << text;
    }
}

TEST(UdpSocket, SecondClose_FailsWithTheSystemError)
{
    auto s = MakeUdpSocket();
    ASSERT_EQ(s->open(std::nullopt, 0), std::nullopt);
    int error = 0;
    EXPECT_TRUE(s->close(error));
    EXPECT_FALSE(s->close(error));
    EXPECT_EQ(error, kNotOpen);
}

} // namespace
} // namespace korvane::test
