#include <gtest/gtest.h>

#include "test_support.h"
#include "unit_protocol.h"

namespace korvane {
namespace {

using test::Hex;

struct ReplyCase {
    const char* name;
    std::uint8_t command;
    const char* datagram;
    int expected;
};

class CheckReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(CheckReplyTest, GivesResultOrMismatch)
{
    const auto& c = GetParam();
    EXPECT_EQ(CheckReply(c.command, Hex(c.datagram)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Replies, CheckReplyTest, testing::Values(
    ReplyCase{"SearchReplyValid", 0x40, "88 C0 00", 0},
    ReplyCase{"SearchReplyResultIgnoredByCheck", 0x40, "88 C0 03", 3},
    ReplyCase{"NoMarker", 0x40, "87 C0 00", -1},
    ReplyCase{"EmptyDatagramIsZeroFilled", 0x41, "", -1},
    ReplyCase{"IpSetNotFinal", 0x41, "88 C1 07", 7},
    ReplyCase{"IpSetResult0xFF", 0x41, "88 C1 FF", 0xFF},
    ReplyCase{"IpSetReplyWhileWaitingForFirmware", 0x43, "88 C1 00", 5},
    ReplyCase{"FirmwareStartOk", 0x43, "88 C3 00", 0},
    ReplyCase{"MacSettingAcceptsAnyReplyCode", 0x42, "88 55 03", 3},
    ReplyCase{"MacSettingShortReplyReadsZero", 0x42, "88 C2", 0},
    ReplyCase{"MarkerOnlyForIpSetIsMismatch", 0x41, "88", 5},
    ReplyCase{"SettingsReadFirstForm", 0x50, "88 D0 00", 0},
    ReplyCase{"SettingsReadSecondFormForFirstCommand", 0x50, "88 D2 00", 0},
    ReplyCase{"SettingsReadTakesNoWriteReply", 0x52, "88 D1 00", 5},
    ReplyCase{"SettingsWriteSecondFormReply", 0x51, "88 D3 04", 4},
    ReplyCase{"SettingsWrite2FirstFormReply", 0x53, "88 D1 01", 1},
    ReplyCase{"SettingsWriteTakesNoReadReply", 0x53, "88 D0 00", 5},
    ReplyCase{"StateChangeOk", 0x66, "88 E6 00", 0},
    ReplyCase{"StateChangeWrongCode", 0x66, "88 E7 00", 5},
    ReplyCase{"TransferStartAnyCode", 0x60, "88 E0 02", 2}),
    test::CaseName{});

TEST(CollectsReplies, OnlySearchAndSettingsReads)
{
    for (int c = 0; c < 256; ++c) {
        const bool expected = c == 0x40 || c == 0x50 || c == 0x52;
        EXPECT_EQ(CollectsReplies(static_cast<std::uint8_t>(c)), expected) << c;
    }
}

TEST(SearchRequest, BroadcastAndDirectedBytes)
{
    EXPECT_EQ(SearchRequest(false), (std::array<std::uint8_t, 3>{0x88, 0x40, 0x00}));
    EXPECT_EQ(SearchRequest(true), (std::array<std::uint8_t, 3>{0x88, 0x40, 0x01}));
}

struct MessageCase {
    std::uint8_t command;
    int result;
    ResultMessage expected;
};

class ResultMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(ResultMessageTest, FollowsTheResultTable)
{
    const auto& c = GetParam();
    EXPECT_EQ(ResultMessageFor(c.command, c.result), c.expected)
        << "command " << int(c.command) << " result " << c.result;
}

using K = ResultMessage::Kind;
INSTANTIATE_TEST_SUITE_P(Table, ResultMessageTest, testing::Values(
    MessageCase{0x41, 0, {10109, K::Information, false}},
    MessageCase{0x42, 0, {10122, K::Information, false}},
    MessageCase{0x43, 0, {10120, K::Information, false}},
    MessageCase{0x51, 0, {10124, K::Information, false}},
    MessageCase{0x53, 0, {10124, K::Information, false}},
    MessageCase{0x66, 0, {10130, K::Information, false}},
    MessageCase{0x40, 0, {0, K::None, false}},
    MessageCase{0x50, 0, {0, K::None, false}},
    MessageCase{0x52, 0, {0, K::None, false}},
    MessageCase{0x41, 1, {10110, K::Error, false}},
    MessageCase{0x41, 2, {10111, K::Error, false}},
    MessageCase{0x42, 3, {10117, K::Error, false}},
    MessageCase{0x41, 4, {10118, K::Error, false}},
    MessageCase{0x43, 5, {10126, K::Error, false}},
    MessageCase{0x51, 6, {10127, K::Error, false}},
    MessageCase{0x41, 10, {10112, K::Error, false}},
    MessageCase{0x41, 7, {10119, K::Error, true}},
    MessageCase{0x41, 8, {10119, K::Error, true}},
    MessageCase{0x66, 0xFF, {10119, K::Error, true}},
    MessageCase{0x40, 0xFF, {10119, K::Error, true}}));

} // namespace
} // namespace korvane
