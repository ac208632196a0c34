/*
 * Tests UnitLink against a scripted network, checking what the ScriptedNet recorded (binds, bind
 * ports, sent datagrams, sockets made, closes) and what the RecordingReporter collected after each
 * call. The fixture shares one FakeClock, ScriptedNet, reporter and LinkSettings with the link.
 * The link reads its settings through a lambda, so a change a test makes after construction is
 * seen by the next call. Failures are injected by setting fields on the net before the call they
 * should affect.
 */
#include "unit_link.h"

#include "scripted_socket.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

constexpr std::array<std::uint8_t, 3> kSearch{0x88, 0x40, 0x00};

// Members are initialized in declaration order, so clock, net, reporter and settings must stay
// above link, which uses them. The link sits in a std::optional so destruction tests can reset it
// while net and reporter still exist to record the close.
class LinkOverScriptedSocket : public ::testing::Test {
protected:
    FakeClock clock;
    ScriptedNet net{clock};
    RecordingReporter reporter;
    LinkSettings settings;
    // The lambda returns a copy of settings each time it is called, so the link always sees the
    // fixture's current values.
    std::optional<UnitLink> link{std::in_place, ScriptedFactory(net), [this] { return settings; }, reporter};
};

TEST_F(LinkOverScriptedSocket, SendTo_OpensOnFirstUseWithoutBind_AndSendsToTheGivenAddress)
{
    EXPECT_FALSE(link->IsOpen());
    // The first call to SendTo opens the socket; nothing is opened at construction.
    ASSERT_TRUE(link->SendTo(0xFFFFFFFF, 9090, kSearch));
    EXPECT_TRUE(link->IsOpen());
    ASSERT_EQ(net.binds.size(), 1u);
    EXPECT_EQ(net.binds[0], std::nullopt);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, 0xFFFFFFFFu);
    EXPECT_EQ(net.sent[0].port, 9090);
    EXPECT_EQ(net.sent[0].bytes, std::vector<std::uint8_t>(kSearch.begin(), kSearch.end()));

    ASSERT_TRUE(link->SendTo(0xC0A80105, 9090, kSearch));
    EXPECT_EQ(net.socketsMade, 1);  // one socket for the link's whole life
}

TEST_F(LinkOverScriptedSocket, SendTo_WithUseCheckFlag_GoesToTheConfiguredAddress)
{
    settings.useCheckFlag = 1;
    settings.searchAddress = 0xC0A80114;  // 192.168.1.20
    ASSERT_TRUE(link->SendTo(0xFFFFFFFF, 9090, kSearch));
    ASSERT_TRUE(link->SendTo(0x0A000001, 9090, kSearch));
    ASSERT_EQ(net.sent.size(), 2u);
    // Both the broadcast and the unicast destination are replaced by searchAddress.
    EXPECT_EQ(net.sent[0].address, 0xC0A80114u);
    EXPECT_EQ(net.sent[1].address, 0xC0A80114u);
}

TEST_F(LinkOverScriptedSocket, SendTo_ReadsTheRedirectAfreshEveryTime)
{
    ASSERT_TRUE(link->SendTo(0x0A000001, 9090, kSearch));
    settings.useCheckFlag = 1;  // the user changed it meanwhile
    ASSERT_TRUE(link->SendTo(0x0A000001, 9090, kSearch));
    EXPECT_EQ(net.sent[0].address, 0x0A000001u);
    EXPECT_EQ(net.sent[1].address, 0xFFFFFFFFu);  // "ipaddress" default -1
}

// One bind scenario. name becomes the test-name suffix, and bind is the address expected in the
// bind call, where nullopt means no address was given.
struct BindCase {
    const char* name;
    int ownIpCheck;
    const char* ownIp;
    std::optional<std::uint32_t> bind;
};

class LinkBind : public LinkOverScriptedSocket, public ::testing::WithParamInterface<BindCase> {};

TEST_P(LinkBind, BindsToThePcAddressOnlyWhenOwnIpCheckIsZero)
{
    settings.ownIpCheck = GetParam().ownIpCheck;
    settings.ownIp = GetParam().ownIp;
    ASSERT_TRUE(link->SendTo(0xFFFFFFFF, 9090, kSearch));
    ASSERT_EQ(net.binds.size(), 1u);
    EXPECT_EQ(net.binds[0], GetParam().bind);
    // The link that is not bound to an interface binds port 9090, while BindToInterface binds port
    // 0.
    EXPECT_EQ(net.bindPorts[0], 9090);
}

// Only ownIpCheck 0 binds an address. When ownIp is empty or cannot be read as an address, the
// link binds 0, the any address.
INSTANTIATE_TEST_SUITE_P(
    UnitLink, LinkBind,
    ::testing::Values(BindCase{"Unchecked", 1, "192.168.0.10", std::nullopt},
                      BindCase{"OtherNonZero", 2, "192.168.0.10", std::nullopt},
                      BindCase{"Checked", 0, "192.168.0.10", 0xC0A8000Au},
                      BindCase{"CheckedEmpty_BindsAny", 0, "", 0u},
                      BindCase{"CheckedGarbage_BindsAny", 0, "PC-01", 0u}),
    [](const ::testing::TestParamInfo<BindCase>& p) { return std::string(p.param.name); });

struct OpenFailureCase {
    const char* name;
    OpenStep step;
    const char* text;  // nullptr: string 61248 instead
};

class LinkOpenFailure : public LinkOverScriptedSocket, public ::testing::WithParamInterface<OpenFailureCase> {};

// The retry at the end must build a new socket: socketsMade reaches 2 while sent holds only the
// one successful datagram.
TEST_P(LinkOpenFailure, ReportsItsMessage_StaysClosed_AndTheNextCallTriesAgain)
{
    net.openFailure = GetParam().step;
    EXPECT_FALSE(link->SendTo(0xFFFFFFFF, 9090, kSearch));
    EXPECT_FALSE(link->IsOpen());
    EXPECT_TRUE(net.sent.empty());
    // Every step except Bind reports a literal text. Bind reports message 61248 through messages
    // instead.
    if (GetParam().text) {
        EXPECT_EQ(reporter.texts, std::vector<std::string>{GetParam().text});
        EXPECT_TRUE(reporter.messages.empty());
    } else {
        EXPECT_TRUE(reporter.texts.empty());
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].first, 61248);
    }

    EXPECT_TRUE(link->SendTo(0xFFFFFFFF, 9090, kSearch));
    EXPECT_TRUE(link->IsOpen());
    EXPECT_EQ(net.socketsMade, 2);
    EXPECT_EQ(net.sent.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    UnitLink, LinkOpenFailure,
    ::testing::Values(OpenFailureCase{"Startup", OpenStep::Startup, "Failed to init the WinSock."},
                      OpenFailureCase{"Create", OpenStep::Create, "Failed to create the socket."},
                      OpenFailureCase{"Bind", OpenStep::Bind, nullptr},
                      OpenFailureCase{"NonBlocking", OpenStep::NonBlocking, "Failed to change the socket mode."},
                      OpenFailureCase{"Broadcast", OpenStep::Broadcast, "Failed to set the socket option."}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& p) { return std::string(p.param.name); });

// korvanectl words a failed send with the socket's error number; a later good send clears it, and
// a failed open (reported by the link itself) has none.
TEST_F(LinkOverScriptedSocket, SendTo_Failure_KeepsTheSocketsErrorNumberUntilTheNextSend)
{
    net.sendError = 101;  // ENETUNREACH on Linux
    EXPECT_FALSE(link->SendTo(0x7F005D01, 9090, kSearch));
    EXPECT_TRUE(link->IsOpen());
    EXPECT_EQ(link->lastSendError(), 101);
    EXPECT_TRUE(reporter.messages.empty());

    net.sendError = 0;
    EXPECT_TRUE(link->SendTo(0x7F005D01, 9090, kSearch));
    EXPECT_EQ(link->lastSendError(), 0);

    // A fresh link whose open fails never sends, so lastSendError stays 0 even though sendError is
    // 101.
    UnitLink fresh(ScriptedFactory(net), [this] { return settings; }, reporter);
    net.openFailure = OpenStep::Create;
    net.sendError = 101;
    EXPECT_FALSE(fresh.SendTo(0x7F005D01, 9090, kSearch));
    EXPECT_EQ(fresh.lastSendError(), 0);
}

TEST_F(LinkOverScriptedSocket, Receive_OpensOnFirstUse_AndGivesZeroWhenTheOpenFails)
{
    std::array<std::uint8_t, 1024> buffer{};
    net.openFailure = OpenStep::Bind;
    // A failed open makes Receive return 0, not -1, and the link stays closed. The next Receive
    // opens the link and returns the byte count, 3.
    EXPECT_EQ(link->Receive(buffer), 0);
    EXPECT_FALSE(link->IsOpen());
    net.arrive(0, {0x88, 0xC0, 0x00});
    EXPECT_EQ(link->Receive(buffer), 3);
    EXPECT_TRUE(link->IsOpen());
}

TEST_F(LinkOverScriptedSocket, Receive_Error_Reports10102WithTheErrorNumber)
{
    std::array<std::uint8_t, 1024> buffer{};
    // The receive at tick 0 fails with error 111. Receive returns -1, and the reporter gets
    // message 10102 paired with that number.
    net.failReceive(0, 111);
    EXPECT_EQ(link->Receive(buffer), -1);
    EXPECT_EQ(reporter.messages, (std::vector<std::pair<int, long long>>{{10102, 111}}));
}

TEST_F(LinkOverScriptedSocket, WaitReadable_WhenClosed_ReturnsAtOnce)
{
    // A closed link is neither opened nor slept on, so no wait is recorded and no time passes.
    link->WaitReadable(100);
    EXPECT_TRUE(net.waits.empty());
    EXPECT_EQ(net.elapsed(), 0u);
}

TEST_F(LinkOverScriptedSocket, Close_Failure_Reports10108AndKeepsTheHandle)
{
    ASSERT_TRUE(link->SendTo(0xFFFFFFFF, 9090, kSearch));
    net.closeFails = true;
    net.closeError = 9;
    // A failed close keeps the handle, so a later Close can retry. closes counts both attempts, 2
    // in all, and closing the already-closed link does not add to it.
    EXPECT_FALSE(link->Close());
    EXPECT_TRUE(link->IsOpen());
    EXPECT_EQ(reporter.messages, (std::vector<std::pair<int, long long>>{{10108, 9}}));

    net.closeFails = false;
    EXPECT_TRUE(link->Close());
    EXPECT_FALSE(link->IsOpen());
    EXPECT_TRUE(link->Close());  // closing a closed link is fine
    EXPECT_EQ(net.closes, 2);
}

TEST_F(LinkOverScriptedSocket, Destruction_ClosesAnOpenSocket)
{
    ASSERT_TRUE(link->SendTo(0xFFFFFFFF, 9090, kSearch));
    link.reset();
    EXPECT_EQ(net.closes, 1);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(LinkOverScriptedSocket, Destruction_ReportsAFailedClose)
{
    ASSERT_TRUE(link->SendTo(0xFFFFFFFF, 9090, kSearch));
    net.closeFails = true;
    link.reset();
    // The destructor reports the close failure the same way Close does, as 10108 paired with the
    // close error.
    EXPECT_EQ(reporter.messages, (std::vector<std::pair<int, long long>>{{10108, 9}}));
}

TEST_F(LinkOverScriptedSocket, Destruction_OfANeverOpenedLink_ClosesNothing)
{
    // A link that never opened has no socket, so destroying it makes no close call.
    link.reset();
    EXPECT_EQ(net.closes, 0);
    EXPECT_EQ(net.socketsMade, 0);
}

} // namespace
} // namespace korvane::test
