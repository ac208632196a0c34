#include "wait_loops.h"

#include "scripted_socket.h"
#include "unit_link.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace korvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A search reply as far as the wait loop cares: marker, reply code, result, then a body.
Bytes Reply(std::uint8_t replyCode, std::uint8_t result, std::uint8_t tag = 0)
{
    return {0x88, replyCode, result, tag, 0x11, 0x22};
}

class WaitLoop : public ::testing::Test {
protected:
    explicit WaitLoop(std::uint32_t startTick = 5000) : clock(startTick), net(clock) {}

    int wait(std::uint8_t command) { return WaitReplyLoop(link, command, clock, hooks); }
    int waitTimed(std::uint8_t command, std::uint32_t timeoutMs)
    {
        return WaitReplyTimedLoop(link, command, timeoutMs, clock, hooks);
    }
    void collectReplies()
    {
        hooks.onReply = [this](std::span<const std::uint8_t> d) { replies.emplace_back(d.begin(), d.end()); };
    }

    FakeClock clock;
    ScriptedNet net;
    RecordingReporter reporter;
    UnitLink link{ScriptedFactory(net), [] { return LinkSettings{}; }, reporter};
    WaitHooks hooks;
    std::vector<Bytes> replies;
};

TEST_F(WaitLoop, Search_NoUnits_EndsJustOver2sWithResult0)
{
    EXPECT_EQ(wait(0x40), 0);
    EXPECT_GT(net.elapsed(), 2000u);
    EXPECT_LE(net.elapsed(), 2010u);
}

TEST_F(WaitLoop, Search_EndsAbout2sAfterTheLastReply_CollectingEveryReply)
{
    collectReplies();
    net.arrive(300, Reply(0xC0, 0, 1));
    net.arrive(1500, Reply(0xC0, 0, 2));
    net.arrive(3400, Reply(0xC0, 0, 3));

    EXPECT_EQ(wait(0x40), 0);

    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[2], Reply(0xC0, 0, 3));
    // The window restarts 10 ms before the reply was taken and closes once more than 2000 ms
    // have passed since then; the loop wakes for that very millisecond.
    EXPECT_EQ(net.elapsed(), 3400u + 1991u);
}

TEST_F(WaitLoop, Search_ReplyWithErrorResult_RestartsTheWindowButIsNotPassedOn)
{
    collectReplies();
    net.arrive(1000, Reply(0xC0, 3));
    EXPECT_EQ(wait(0x40), 0);
    EXPECT_TRUE(replies.empty());
    EXPECT_GE(net.elapsed(), 1000u + 1990u);
}

TEST_F(WaitLoop, Search_OwnEcho_IsSkippedWithoutRestartingTheWindow)
{
    collectReplies();
    net.arrive(0, {0x88, 0x40, 0x00});  // our own broadcast
    net.arrive(100, Reply(0xC0, 0));
    net.arrive(1500, {0x88, 0x40, 0x00});

    EXPECT_EQ(wait(0x40), 0);

    EXPECT_EQ(replies.size(), 1u);
    EXPECT_LE(net.elapsed(), 100u + 2010u);
}

TEST_F(WaitLoop, Search_ThousandUnitsAnsweringAtOnce_AllCollectedAndEndsAbout2sLater)
{
    collectReplies();
    for (int i = 0; i < 1000; ++i)
        net.arrive(500, Reply(0xC0, 0, static_cast<std::uint8_t>(i)));

    EXPECT_EQ(wait(0x40), 0);

    EXPECT_EQ(replies.size(), 1000u);
    EXPECT_EQ(net.waitsWhileReadable, 0);  // drained before sleeping
    EXPECT_GE(net.elapsed(), 500u + 1990u);
    EXPECT_LE(net.elapsed(), 500u + 2010u);
}

TEST_F(WaitLoop, Search_SteadyForeignStream_DoesNotKeepTheSearchOpen)
{
    for (std::uint32_t t = 0; t < 120000; t += 50)
        net.arrive(t, {0x45, 0x00, 0x01, 0x02});  // not of this protocol

    EXPECT_EQ(wait(0x40), 0);
    EXPECT_LE(net.elapsed(), 2010u);
}

TEST_F(WaitLoop, Search_UnitThatNeverStopsAnswering_EndsAtTheCollectingLimit)
{
    collectReplies();
    for (std::uint32_t t = 0; t < 200000; t += 1000)
        net.arrive(t, Reply(0xC0, 0));

    EXPECT_EQ(wait(0x40), 0);

    EXPECT_GT(net.elapsed(), kCollectingWaitLimitMs);
    EXPECT_LE(net.elapsed(), kCollectingWaitLimitMs + 1010u);
    EXPECT_GE(replies.size(), 60u);
}

TEST_F(WaitLoop, SettingsRead_CollectsBothReplyForms)
{
    collectReplies();
    net.arrive(200, Reply(0xD0, 0));
    net.arrive(400, Reply(0xD2, 0));
    net.arrive(600, Reply(0xC0, 0));  // another command's reply: mismatch, not passed on

    EXPECT_EQ(wait(0x52), 0);

    EXPECT_EQ(replies.size(), 2u);
    EXPECT_GE(net.elapsed(), 600u + 1990u);
}

TEST_F(WaitLoop, Search_ProgressRunsTo2000AndTheWindowRepaintsBeforeEverySleep)
{
    std::vector<int> positions;
    int idles = 0;
    hooks.onProgress = [&](int p) { positions.push_back(p); };
    hooks.onIdle = [&] { ++idles; };
    net.arrive(700, Reply(0xC0, 0));

    wait(0x40);

    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 2000);
    for (int p : positions) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 2000);
    }
    EXPECT_EQ(static_cast<std::size_t>(idles), net.waits.size());
}

TEST_F(WaitLoop, EverySleepIsAtMostOnePollPeriod)
{
    net.arrive(2500, Reply(0xC1, 7));
    wait(0x41);
    ASSERT_FALSE(net.waits.empty());
    for (int w : net.waits) {
        EXPECT_GE(w, 1);
        EXPECT_LE(w, 100);
    }
}

TEST_F(WaitLoop, SingleAnswer_NoReply_TimesOutJustOver8sWithResult10)
{
    EXPECT_EQ(wait(0x41), 10);
    EXPECT_GT(net.elapsed(), 8000u);
    EXPECT_LE(net.elapsed(), 8010u);
}

TEST_F(WaitLoop, SingleAnswer_OwnEchoFlood_EndsAtTheLimit)
{
    net.receiveCostMs = 1;  // the echoes arrive faster than they are read
    for (int i = 0; i < 70000; ++i)
        net.arrive(0, {0x88, 0x41, 0x00});

    EXPECT_EQ(wait(0x41), 10);
    EXPECT_GT(net.elapsed(), kCollectingWaitLimitMs);
    EXPECT_LE(net.elapsed(), kCollectingWaitLimitMs + 10u);
}

TEST_F(WaitLoop, ReceiveErrorOnTheFirstPoll_GivesFF)
{
    net.failReceive(0, 10054);
    EXPECT_EQ(wait(0x41), 0xFF);
    EXPECT_EQ(reporter.messages, (std::vector<std::pair<int, long long>>{{10102, 10054}}));
}

TEST_F(WaitLoop, Search_ReceiveErrorOnTheFirstPoll_GivesFF)
{
    net.failReceive(0, 104);
    EXPECT_EQ(wait(0x40), 0xFF);
}

TEST_F(WaitLoop, ReceiveErrorAfterANotFinalReply_KeepsThatResult)
{
    net.arrive(100, Reply(0xC1, 7));
    net.failReceive(300, 104);
    EXPECT_EQ(wait(0x41), 7);
    EXPECT_EQ(net.elapsed(), 300u);
}

TEST_F(WaitLoop, Timed_NoReply_TimesOutAfterTheGivenTime)
{
    EXPECT_EQ(waitTimed(0x51, 3000), 10);
    EXPECT_GT(net.elapsed(), 3000u);
    EXPECT_LE(net.elapsed(), 3010u);
}

TEST_F(WaitLoop, Timed_WritesReplyAlternativeForm_Succeeds)
{
    net.arrive(0, {0x88, 0x51, 0x00});  // echo
    net.arrive(1200, Reply(0xD3, 0));
    EXPECT_EQ(waitTimed(0x51, 3000), 0);
    EXPECT_EQ(net.elapsed(), 1200u);
}

// A single-answer command against a script of arrivals: the result it ends with, and when.
struct SingleAnswerCase {
    const char* name;
    std::uint8_t command;
    std::vector<std::pair<std::uint32_t, Bytes>> arrivals;
    int result;
    std::uint32_t endsAt;  // ms after the request; 8001 = the time-out
};

class SingleAnswer : public WaitLoop, public ::testing::WithParamInterface<SingleAnswerCase> {};

TEST_P(SingleAnswer, EndsWithTheExpectedResult)
{
    const SingleAnswerCase& c = GetParam();
    for (const auto& [at, bytes] : c.arrivals)
        net.arrive(at, bytes);
    EXPECT_EQ(wait(c.command), c.result);
    EXPECT_EQ(net.elapsed(), c.endsAt);
}

INSTANTIATE_TEST_SUITE_P(
    WaitReply, SingleAnswer,
    ::testing::Values(
        SingleAnswerCase{"IpSetting_Success", 0x41, {{400, Reply(0xC1, 0)}}, 0, 400},
        SingleAnswerCase{"IpSetting_NotFinalThenSuccess", 0x41, {{400, Reply(0xC1, 7)}, {3000, Reply(0xC1, 0)}}, 0, 3000},
        SingleAnswerCase{"IpSetting_NotFinalAlone_TimesOut", 0x41, {{400, Reply(0xC1, 7)}}, 10, 8001},
        SingleAnswerCase{"IpSetting_NotFinalDoesNotRestartTheTimeOut", 0x41, {{7900, Reply(0xC1, 7)}}, 10, 8001},
        SingleAnswerCase{"Firmware_IpSettingReply_IsMacError", 0x43, {{100, Reply(0xC1, 0)}}, 5, 100},
        SingleAnswerCase{"Firmware_UnitBusy", 0x43, {{100, Reply(0xC3, 3)}}, 3, 100},
        SingleAnswerCase{"MacSetting_AcceptsAnyReplyCode", 0x42, {{100, Reply(0x97, 0)}}, 0, 100},
        SingleAnswerCase{"MacSetting_AcceptsAnotherCommandsReplyCode", 0x42, {{100, Reply(0xC1, 4)}}, 4, 100},
        // Requests (bit 7 clear) are no answers: another PC's, or our own echo.
        SingleAnswerCase{"MacSetting_RequestCodeIsNoAnswer", 0x42, {{100, Reply(0x17, 0)}}, 10, 8001},
        // Units answer another PC's search to whoever asked: such a reply ends nothing.
        SingleAnswerCase{"MacSetting_SearchReplyIsSkipped", 0x42, {{100, Reply(0xC0, 4)}, {200, Reply(0xC2, 0)}}, 0, 200},
        SingleAnswerCase{"MacSetting_MarkerAloneIsNoAnswer", 0x42, {{100, {0x88}}}, 10, 8001},
        SingleAnswerCase{"IpSetting_AnotherPcsSearchRequestIsNoAnswer", 0x41, {{100, {0x88, 0x40, 0x00}}}, 10, 8001},
        SingleAnswerCase{"MacSetting_OwnRequestIsNoAnswer", 0x42, {{100, {0x88, 0x42, 0x00, 0x01}}}, 10, 8001},
        SingleAnswerCase{"MacSetting_EchoThenAnswer", 0x42, {{0, {0x88, 0x42, 0x00}}, {50, Reply(0xC2, 2)}}, 2, 50},
        SingleAnswerCase{"IpSetting_EchoDoesNotEndTheWait", 0x41, {{0, {0x88, 0x41, 0x00}}}, 10, 8001},
        SingleAnswerCase{"IpSetting_ForeignDatagramsAreIgnored", 0x41,
                         {{10, {0x01, 0xC1, 0x00}}, {20, {0x45, 0x00}}, {30, Reply(0xC1, 6)}}, 6, 30},
        SingleAnswerCase{"StateChange_UndefinedCode", 0x66, {{100, Reply(0xE6, 0x33)}}, 0x33, 100},
        SingleAnswerCase{"SettingsWrite_ReadReplyIsSkipped", 0x51, {{100, Reply(0xD0, 0)}}, 10, 8001},
        SingleAnswerCase{"SettingsWrite_StateChangeReplyIsMacError", 0x51, {{100, Reply(0xE6, 0)}}, 5, 100}),
    [](const ::testing::TestParamInfo<SingleAnswerCase>& p) { return std::string(p.param.name); });

// A request that went to one address: only that address, the unit's own and (IP change) the new
// one may answer it; a whole, well-formed reply from anywhere else is skipped.
TEST_F(WaitLoop, SingleAnswer_DirectedRequest_SkipsRepliesFromOtherSenders)
{
    const std::uint32_t unitAt = 0x7F005A02;    // where the request went
    const std::uint32_t stranger = 0x7F005A03;
    hooks.senders = AcceptedSenders::ForRequest(unitAt, 0xC0A8000A, 0xC0A80063);
    net.arrive(100, {0x88}, stranger);
    net.arrive(200, Reply(0xC1, 0), stranger);
    net.arrive(300, {0x88, 0xC3, 0x00}, stranger);
    EXPECT_EQ(wait(0x41), 10);
    EXPECT_EQ(net.elapsed(), 8001u);
}

struct SenderCase {
    const char* name;
    std::uint32_t from;
};

class SingleAnswerSender : public WaitLoop, public ::testing::WithParamInterface<SenderCase> {};

TEST_P(SingleAnswerSender, DirectedRequest_AnswerFromAnAcceptedSenderEndsTheWait)
{
    hooks.senders = AcceptedSenders::ForRequest(0x7F005A02, 0xC0A8000A, 0xC0A80063);
    net.arrive(150, Reply(0xC1, 3), GetParam().from);
    EXPECT_EQ(wait(0x41), 3);
    EXPECT_EQ(net.elapsed(), 150u);
}

INSTANTIATE_TEST_SUITE_P(WaitReply, SingleAnswerSender,
                         ::testing::Values(SenderCase{"TheDestination", 0x7F005A02},
                                           SenderCase{"TheUnitsOwnAddress", 0xC0A8000A},
                                           SenderCase{"TheNewAddress", 0xC0A80063}),
                         [](const ::testing::TestParamInfo<SenderCase>& p) { return std::string(p.param.name); });

TEST_F(WaitLoop, Search_TakesRepliesFromAnySender)
{
    collectReplies();
    hooks.senders = AcceptedSenders::ForRequest(0x7F005A02, 0xC0A8000A);  // not for a search
    net.arrive(100, Reply(0xC0, 0, 1), 0x0A000001);
    net.arrive(200, Reply(0xC0, 0, 2), 0x7F005AFF);
    EXPECT_EQ(wait(0x40), 0);
    EXPECT_EQ(replies.size(), 2u);
}

// Handing a reply on (a row added, the list repainted) takes time while more answers keep
// arriving: every answer that has arrived is read out of the socket before the next one is handed
// on, and none is left behind when the window closes.
TEST_F(WaitLoop, Search_SlowReplyHandling_ReadsEveryArrivedDatagramBeforeHandingTheNextOn)
{
    for (int i = 0; i < 400; ++i)
        net.arrive(100 + static_cast<std::uint32_t>(i) * 2, Reply(0xC0, 0, static_cast<std::uint8_t>(i)));
    int leftInTheSocket = 0;
    hooks.onReply = [&](std::span<const std::uint8_t> d) {
        // Everything that had arrived by now must already have been read.
        if (!net.script.empty() && net.script.front().at <= net.elapsed())
            ++leftInTheSocket;
        replies.emplace_back(d.begin(), d.end());
        clock.sleepFor(3);  // adding the row is slower than the answers arrive
    };

    EXPECT_EQ(wait(0x40), 0);

    EXPECT_EQ(leftInTheSocket, 0);
    EXPECT_EQ(replies.size(), 400u);
    EXPECT_TRUE(net.script.empty());
    EXPECT_EQ(net.waitsWhileReadable, 0);
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i][3], static_cast<std::uint8_t>(i));  // in arrival order
    // The window closes 2000 ms after the last answer arrived, not after it was handed on.
    EXPECT_GE(net.elapsed(), 100u + 399u * 2u + 1990u);
    EXPECT_LE(net.elapsed(), 100u + 399u * 2u + 2010u);
}

TEST_F(WaitLoop, DroppedDatagrams_AreReadFromTheSocketThroughTheLink)
{
    const std::array<std::uint8_t, 3> request{0x88, 0x40, 0x00};
    EXPECT_EQ(link.DroppedDatagrams(), 0u);  // closed
    ASSERT_TRUE(link.SendTo(0xFFFFFFFF, 9090, request));
    net.dropped = 17;
    EXPECT_EQ(link.DroppedDatagrams(), 17u);
    EXPECT_EQ(link.LastDestination(), 0xFFFFFFFFu);
}

// The tick count wraps every 49.7 days; a wait that spans the wrap keeps its windows.
class WaitLoopAcrossTheWrap : public WaitLoop {
protected:
    WaitLoopAcrossTheWrap() : WaitLoop(0xFFFFFF00u) {}
};

TEST_F(WaitLoopAcrossTheWrap, SearchWindowAndTimeOutSurviveTheWrap)
{
    collectReplies();
    net.arrive(1000, Reply(0xC0, 0));
    EXPECT_EQ(wait(0x40), 0);
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_GE(net.elapsed(), 1000u + 1990u);
    EXPECT_LE(net.elapsed(), 1000u + 2010u);
}

TEST_F(WaitLoopAcrossTheWrap, SingleAnswerTimeOutSurvivesTheWrap)
{
    EXPECT_EQ(wait(0x41), 10);
    EXPECT_EQ(net.elapsed(), 8001u);
}

} // namespace
} // namespace korvane::test
