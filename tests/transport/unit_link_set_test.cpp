// The links of a search on every interface: a link bound to one interface's address, and one
// wait over several links that knows which link received each answer.
#include "unit_link_set.h"

#include "scripted_socket.h"
#include "udp_socket.h"
#include "wait_loops.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvane::test {
namespace {

constexpr std::array<std::uint8_t, 3> kSearch{0x88, 0x40, 0x00};
constexpr std::uint32_t kEth0 = 0xC0A80002;  // 192.168.0.2
constexpr std::uint32_t kEth1 = 0x0A140002;  // 10.20.0.2

// A search reply of the unit whose MAC ends in `macLast` (the bytes the wait hands on as they are).
std::vector<std::uint8_t> Reply(std::uint8_t macLast)
{
    std::vector<std::uint8_t> d(36, 0);
    d[0] = 0x88;
    d[1] = 0xC0;
    d[21] = macLast;
    return d;
}

TEST(InterfaceLink, BindsToTheInterfaceAddressWithAnyPort_WhateverOwnIpSays)
{
    FakeClock clock;
    ScriptedNet net(clock);
    RecordingReporter reporter;
    LinkSettings settings;
    settings.ownIpCheck = 0;
    settings.ownIp = "192.168.0.77";
    UnitLink link(ScriptedFactory(net), [&] { return settings; }, reporter);
    link.BindToInterface(kEth1);
    ASSERT_TRUE(link.SendTo(0x0A1400FF, 9090, kSearch));
    ASSERT_EQ(net.binds.size(), 1u);
    EXPECT_EQ(net.binds[0], std::optional<std::uint32_t>(kEth1));
    EXPECT_EQ(net.bindPorts[0], 0);
}

TEST(InterfaceLink, SendsWhereItIsTold_WhileUseCheckFlagRedirectsOtherLinks)
{
    FakeClock clock;
    ScriptedNet net(clock);
    RecordingReporter reporter;
    LinkSettings settings;
    settings.useCheckFlag = 1;
    settings.searchAddress = 0xC0A80114;
    UnitLink link(ScriptedFactory(net), [&] { return settings; }, reporter);
    link.BindToInterface(kEth1);
    ASSERT_TRUE(link.SendTo(0x0A1400FF, 9090, kSearch));
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, 0x0A1400FFu);
    EXPECT_EQ(link.LastDestination(), 0x0A1400FFu);
}

// "Select the PC's address again" (61248) would send the user to a dialog that has nothing to do
// with it: the interface's own reason is 20403.
TEST(InterfaceLink, BindFailure_Reports20403NotTheOwnIpMessage)
{
    FakeClock clock;
    ScriptedNet net(clock);
    net.openFailure = OpenStep::Bind;
    RecordingReporter reporter;
    UnitLink link(ScriptedFactory(net), [] { return LinkSettings{}; }, reporter);
    link.BindToInterface(kEth0);
    EXPECT_FALSE(link.SendTo(0xC0A800FF, 9090, kSearch));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].first, 20403);
}

// Two interfaces over scripted sockets that share one clock.
class TwoLinks : public ::testing::Test {
protected:
    TwoLinks()
    {
        for (std::size_t i = 0; i < 2; ++i) {
            auto link = std::make_unique<UnitLink>(ScriptedFactory(*nets[i]), [] { return LinkSettings{}; }, reporter);
            link->BindToInterface(i == 0 ? kEth0 : kEth1);
            links.Add(std::move(link));
        }
    }
    void sendBoth()
    {
        ASSERT_TRUE(links.link(0).SendTo(0xC0A800FF, 9090, kSearch));
        ASSERT_TRUE(links.link(1).SendTo(0x0A1400FF, 9090, kSearch));
    }

    FakeClock clock;
    std::array<std::unique_ptr<ScriptedNet>, 2> nets{std::make_unique<ScriptedNet>(clock),
                                                     std::make_unique<ScriptedNet>(clock)};
    RecordingReporter reporter;
    UnitLinkSet links;
};

TEST_F(TwoLinks, Wait_HandsOnEveryReplyWithTheLinkThatReceivedIt)
{
    sendBoth();
    nets[1]->arrive(100, Reply(1));
    nets[0]->arrive(300, Reply(2));
    nets[1]->arrive(1500, Reply(3));
    std::vector<std::pair<std::uint8_t, std::size_t>> seen;
    WaitHooks hooks;
    hooks.onReplyVia = [&](std::span<const std::uint8_t> d, std::size_t via) { seen.emplace_back(d[21], via); };
    EXPECT_EQ(WaitReplyLoop(links, 0x40, clock, hooks), 0);
    using Seen = std::vector<std::pair<std::uint8_t, std::size_t>>;
    EXPECT_EQ(seen, (Seen{{1, 1}, {2, 0}, {3, 1}}));
}

// One window for all links: an answer on either restarts it.
TEST_F(TwoLinks, Wait_AnswerOnEitherLinkRestartsTheOneWindow)
{
    sendBoth();
    const std::uint32_t start = clock.tickCount();
    nets[0]->arrive(1900, Reply(1));
    nets[1]->arrive(3800, Reply(2));
    std::vector<std::size_t> vias;
    WaitHooks hooks;
    hooks.onReplyVia = [&](std::span<const std::uint8_t>, std::size_t via) { vias.push_back(via); };
    EXPECT_EQ(WaitReplyLoop(links, 0x40, clock, hooks), 0);
    EXPECT_EQ(vias, (std::vector<std::size_t>{0, 1}));
    // About 2000 ms after the last answer: scripted sockets cannot be watched together, so each
    // link sleeps its share of a poll period in turn and an answer may be read that much later.
    const std::uint32_t ended = clock.tickCount() - start;
    EXPECT_GE(ended, 3800u + 1991u);
    EXPECT_LE(ended, 3800u + 1991u + 100u);
}

// Answers that wait on several links at once are read link by link, in link order.
TEST_F(TwoLinks, Receive_TakesTheLinksInOrder)
{
    sendBoth();
    nets[1]->arrive(0, Reply(1));
    nets[0]->arrive(0, Reply(2));
    std::array<std::uint8_t, 1024> buffer{};
    std::uint32_t sender = 0;
    std::size_t via = 9;
    ASSERT_EQ(links.Receive(buffer, sender, via), 36);
    EXPECT_EQ(buffer[21], 2);
    EXPECT_EQ(via, 0u);
    ASSERT_EQ(links.Receive(buffer, sender, via), 36);
    EXPECT_EQ(buffer[21], 1);
    EXPECT_EQ(via, 1u);
    EXPECT_EQ(links.Receive(buffer, sender, via), 0);
}

TEST_F(TwoLinks, DroppedDatagrams_AreAddedUp)
{
    sendBoth();
    nets[0]->dropped = 3;
    nets[1]->dropped = 4;
    EXPECT_EQ(links.DroppedDatagrams(), 7u);
}

// A link whose socket never opened is not read (reading would open it).
TEST_F(TwoLinks, ALinkThatNeverSent_IsNotOpenedByTheWait)
{
    ASSERT_TRUE(links.link(1).SendTo(0x0A1400FF, 9090, kSearch));
    nets[1]->arrive(100, Reply(1));
    std::vector<std::size_t> vias;
    WaitHooks hooks;
    hooks.onReplyVia = [&](std::span<const std::uint8_t>, std::size_t via) { vias.push_back(via); };
    EXPECT_EQ(WaitReplyLoop(links, 0x40, clock, hooks), 0);
    EXPECT_EQ(vias, std::vector<std::size_t>{1});
    EXPECT_FALSE(links.link(0).IsOpen());
    EXPECT_EQ(nets[0]->socketsMade, 0);
}

// A unit on loopback: one UDP socket on 127.0.167.3:9090 that answers every request to the
// address and port it came from (which DatagramSocket does not tell, hence the system's calls).
class LoopbackUnit {
public:
    LoopbackUnit()
    {
#ifdef _WIN32
        WSADATA data{};
        started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
#endif
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(9090);
        a.sin_addr.s_addr = htonl(kAddress);
        bound_ = socket_ != kNoSocket && ::bind(socket_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    ~LoopbackUnit()
    {
#ifdef _WIN32
        if (socket_ != kNoSocket)
            ::closesocket(socket_);
        if (started_)
            ::WSACleanup();
#else
        if (socket_ != kNoSocket)
            ::close(socket_);
#endif
    }
    bool bound() const { return bound_; }

    // Waits (at most 10 s) for one request and answers it; where it came from, host order.
    std::optional<sockaddr_in> answerOne(std::uint8_t macLast)
    {
#ifdef _WIN32
        WSAPOLLFD p{};
        p.fd = socket_;
        p.events = POLLRDNORM;
        if (::WSAPoll(&p, 1, 10000) != 1)
            return std::nullopt;
        int length = sizeof(sockaddr_in);
#else
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, 10000) != 1)
            return std::nullopt;
        socklen_t length = sizeof(sockaddr_in);
#endif
        std::array<char, 64> request{};
        sockaddr_in from{};
        if (::recvfrom(socket_, request.data(), static_cast<int>(request.size()), 0, reinterpret_cast<sockaddr*>(&from),
                       &length) < 0)
            return std::nullopt;
        const std::vector<std::uint8_t> reply = Reply(macLast);
        ::sendto(socket_, reinterpret_cast<const char*>(reply.data()), static_cast<int>(reply.size()), 0,
                 reinterpret_cast<const sockaddr*>(&from), sizeof from);
        return from;
    }

    static constexpr std::uint32_t kAddress = 0x7F00A703;  // 127.0.167.3

private:
#ifdef _WIN32
    static constexpr SOCKET kNoSocket = INVALID_SOCKET;
    SOCKET socket_ = kNoSocket;
    bool started_ = false;
#else
    static constexpr int kNoSocket = -1;
    int socket_ = kNoSocket;
#endif
    bool bound_ = false;
};

// Two links bound to two interface addresses (127.0.167.1 and .2), the second one's search
// answered by the unit.
struct TwoInterfaceLinks {
    RecordingReporter reporter;
    UnitLinkSet links;
    TwoInterfaceLinks()
    {
        for (const std::uint32_t address : {0x7F00A701u, 0x7F00A702u}) {
            auto link = std::make_unique<UnitLink>(MakeUdpSocket, [] { return LinkSettings{}; }, reporter);
            link->BindToInterface(address);
            links.Add(std::move(link));
        }
    }
};

// Over real sockets one wait watches every link: an answer waiting on the second link wakes it.
// (A wait that watched only the first link would sleep out its whole time-out, far beyond the
// test's time limit.)
TEST(UnitLinkSetOverUdp, AnswerOnTheSecondLink_WakesTheWait_AndSaysWhichLink)
{
    LoopbackUnit unit;
    ASSERT_TRUE(unit.bound());
    TwoInterfaceLinks two;
    // The first link's request goes to a port nobody listens on (under wine a socket bound to
    // 127.0.167.3:9090 listens on every address's 9090).
    ASSERT_TRUE(two.links.link(0).SendTo(0x7F00A7FF, 9, kSearch));
    ASSERT_TRUE(two.links.link(1).SendTo(LoopbackUnit::kAddress, 9090, kSearch));
    ASSERT_TRUE(unit.answerOne(7));

    two.links.WaitReadable(120000);
    std::array<std::uint8_t, 1024> buffer{};
    std::uint32_t sender = 0;
    std::size_t via = 9;
    ASSERT_EQ(two.links.Receive(buffer, sender, via), 36);
    EXPECT_EQ(via, 1u);
    EXPECT_EQ(buffer[21], 7);
    EXPECT_TRUE(two.reporter.messages.empty());
}

// A search through one interface leaves from that interface's address, from a port the system
// chose (the units answer there, and 9090 may be taken by the PC's other link); the answer is
// read with the unit's address.
TEST(UnitLinkSetOverUdp, RequestLeavesFromTheInterfaceAddress_AndAPortTheSystemChose)
{
    LoopbackUnit unit;
    ASSERT_TRUE(unit.bound());
    TwoInterfaceLinks two;
    ASSERT_TRUE(two.links.link(1).SendTo(LoopbackUnit::kAddress, 9090, kSearch));
    const auto from = unit.answerOne(7);
    ASSERT_TRUE(from);
    EXPECT_EQ(ntohl(from->sin_addr.s_addr), 0x7F00A702u);
    EXPECT_NE(ntohs(from->sin_port), 9090);

    two.links.WaitReadable(120000);
    std::array<std::uint8_t, 1024> buffer{};
    std::uint32_t sender = 0;
    std::size_t via = 9;
    ASSERT_EQ(two.links.Receive(buffer, sender, via), 36);
    EXPECT_EQ(sender, LoopbackUnit::kAddress);
}

} // namespace
} // namespace korvane::test
