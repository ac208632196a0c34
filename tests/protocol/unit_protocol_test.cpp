/*
 * Checks the pure helpers of the unit protocol against fixed byte sequences. Table-driven cases
 * give `CheckReply` and `ClassifyDatagram` a command byte and a hex datagram. Each is checked for
 * the result, the mismatch value or the skip it must produce. Other tests pin which senders
 * `AcceptedSenders` lets through, which of all 256 command values `CollectsReplies` marks, the
 * bytes of `SearchRequest`, and the message `ResultMessageFor` picks for each command and result.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "unit_protocol.h"

namespace korvane {
namespace {

using test::Hex;

// One row of the `CheckReply` table. `name` becomes the generated test's name through
// `test::CaseName`, and `expected` is the int the call must return.
struct ReplyCase {
    const char* name;
    std::uint8_t command;
    // Space-separated hex bytes turned into a datagram by `Hex`. An empty string gives a datagram
    // of no bytes.
    const char* datagram;
    int expected;
};

class CheckReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(CheckReplyTest, GivesResultOrMismatch)
{
    const auto& c = GetParam();
    EXPECT_EQ(CheckReply(c.command, Hex(c.datagram)), c.expected);
}

// With the 0x88 marker and a matching reply code, the third byte is the result, even when it is
// not zero (0x41 with "88 C1 07" gives 7). A reply code of another command gives 5, as with 0x43
// and C1. No marker gives -1. Command 0x42 takes any reply code. A datagram cut after the code
// reads its result as 0.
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

// What a datagram is to the wait after a command: skipped, or an answer with a result.
struct VerdictCase {
    // Same as `ReplyCase`, plus whether the sender passed the `AcceptedSenders` filter. Every row
    // with false expects `kSkip`.
    const char* name;
    std::uint8_t command;
    const char* datagram;
    bool fromAcceptedSender;
    DatagramVerdict expected;
};

// A default verdict, the form every skipped datagram must compare equal to.
constexpr DatagramVerdict kSkip{};
constexpr DatagramVerdict Answer(int result)
{
    return {DatagramVerdict::Answer, result};
}

class ClassifyDatagramTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(ClassifyDatagramTest, SkipsOrAnswers)
{
    const auto& c = GetParam();
    EXPECT_EQ(ClassifyDatagram(c.command, Hex(c.datagram), c.fromAcceptedSender), c.expected);
}

// Here `ClassifyDatagram` is stricter than `CheckReply`. Datagrams under three bytes are skipped,
// as are echoed requests such as 0x40 or 0x41 in the second byte. Search replies during IP or MAC
// settings are skipped too, and so are read replies during writes or state changes. A known reply
// of the wrong kind still answers with 5, for example "88 D1 00" while 0x41 waits, or "88 C1 00"
// during a search.
INSTANTIATE_TEST_SUITE_P(Datagrams, ClassifyDatagramTest, testing::Values(
    VerdictCase{"IpSetSuccess", 0x41, "88 C1 00", true, Answer(0)},
    VerdictCase{"IpSetNotFinal", 0x41, "88 C1 07 00", true, Answer(7)},
    VerdictCase{"IpSetFromAnotherHost", 0x41, "88 C1 00", false, kSkip},
    VerdictCase{"MarkerAlone", 0x42, "88", true, kSkip},
    VerdictCase{"MarkerAndCodeOnly", 0x41, "88 C1", true, kSkip},
    VerdictCase{"EmptyDatagram", 0x41, "", true, kSkip},
    VerdictCase{"NoMarker", 0x41, "87 C1 00", true, kSkip},
    VerdictCase{"OwnEcho", 0x41, "88 41 00 02 4B", true, kSkip},
    VerdictCase{"AnotherPcsSearchRequest", 0x41, "88 40 00", true, kSkip},
    VerdictCase{"AnotherPcsSearchRequestDuringMacSetting", 0x42, "88 40 00", true, kSkip},
    VerdictCase{"SearchReplyNeverEndsAnIpSetting", 0x41, "88 C0 00 01 C0 A8", true, kSkip},
    VerdictCase{"SearchReplyNeverEndsAMacSetting", 0x42, "88 C0 00", true, kSkip},
    VerdictCase{"SettingsReadReplyNeverEndsASettingsWrite", 0x51, "88 D0 00", true, kSkip},
    VerdictCase{"SettingsReadAltReplyNeverEndsAStateChange", 0x66, "88 D2 00", true, kSkip},
    VerdictCase{"IpSetReplyWhileWaitingForFirmwareIsMacError", 0x43, "88 C1 00", true, Answer(5)},
    VerdictCase{"WriteReplyWhileWaitingForIpSetIsMacError", 0x41, "88 D1 00", true, Answer(5)},
    VerdictCase{"MacSettingTakesItsOwnReplyCode", 0x42, "88 C2 00", true, Answer(0)},
    VerdictCase{"MacSettingTakesAnyOtherReplyCode", 0x42, "88 C1 03", true, Answer(3)},
    VerdictCase{"MacSettingTakesAnUnusedReplyCode", 0x42, "88 97 02", true, Answer(2)},
    VerdictCase{"MacSettingFromAnotherHost", 0x42, "88 C2 00", false, kSkip},
    VerdictCase{"SearchTakesItsReply", 0x40, "88 C0 00 00", true, Answer(0)},
    VerdictCase{"SearchReplyWithError", 0x40, "88 C0 03", true, Answer(3)},
    VerdictCase{"SearchSkipsRequests", 0x40, "88 41 00", true, kSkip},
    VerdictCase{"SearchCountsAnotherReplyAsMismatch", 0x40, "88 C1 00", true, Answer(5)},
    VerdictCase{"SettingsReadTakesSecondForm", 0x52, "88 D2 00", true, Answer(0)},
    VerdictCase{"SettingsReadTakesSearchReplyAsMismatch", 0x50, "88 C0 00", true, Answer(5)}),
    test::CaseName{});

TEST(AcceptedSenders, DirectedRequest_TakesTheDestinationTheUnitAndTheNewAddressOnly)
{
    // A loopback destination, not a broadcast, so the filter is narrowed to the listed addresses.
    const std::uint32_t destination = 0x7F005A02;  // 127.0.90.2
    const std::uint32_t unit = 0xC0A8000A;         // 192.168.0.10
    const std::uint32_t next = 0xC0A80063;         // 192.168.0.99
    const AcceptedSenders ipChange = AcceptedSenders::ForRequest(destination, unit, next);
    EXPECT_TRUE(ipChange.accepts(destination));
    EXPECT_TRUE(ipChange.accepts(unit));
    EXPECT_TRUE(ipChange.accepts(next));
    // A neighbour of the destination and address 0 are refused, so 0 acts as no wildcard.
    EXPECT_FALSE(ipChange.accepts(0x7F005A03));
    EXPECT_FALSE(ipChange.accepts(0));

    // Without a new address only the destination and the unit pass. The IP change's new address is
    // refused here.
    const AcceptedSenders macChange = AcceptedSenders::ForRequest(destination, unit);
    EXPECT_TRUE(macChange.accepts(unit));
    EXPECT_FALSE(macChange.accepts(0));
    EXPECT_FALSE(macChange.accepts(next));
}

TEST(AcceptedSenders, BroadcastRequest_TakesAnySender)
{
    // A broadcast destination makes `ForRequest` equal to `Any()`, whatever unit and new address
    // are passed.
    const AcceptedSenders s = AcceptedSenders::ForRequest(0xFFFFFFFF, 0xC0A8000A, 0xC0A80063);
    EXPECT_TRUE(s.accepts(0x0A000001));
    EXPECT_TRUE(s.accepts(0));
    EXPECT_EQ(s, AcceptedSenders::Any());
}

TEST(CollectsReplies, OnlySearchAndSettingsReads)
{
    // Sweeps every byte value, so a change making any other command collect replies fails. `<< c`
    // prints the offending code.
    for (int c = 0; c < 256; ++c) {
        const bool expected = c == 0x40 || c == 0x50 || c == 0x52;
        EXPECT_EQ(CollectsReplies(static_cast<std::uint8_t>(c)), expected) << c;
    }
}

TEST(SearchRequest, BroadcastAndDirectedBytes)
{
    // Only the third byte differs: 0x00 for the broadcast search, 0x01 for the directed one.
    EXPECT_EQ(SearchRequest(false), (std::array<std::uint8_t, 3>{0x88, 0x40, 0x00}));
    EXPECT_EQ(SearchRequest(true), (std::array<std::uint8_t, 3>{0x88, 0x40, 0x01}));
}

struct MessageCase {
    std::uint8_t command;
    int result;
    // Message id, kind and flag. Rows with results 7, 8 or 0xFF expect id 10119 with the flag set,
    // whatever the command.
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
// Result 0 gives Information for the setting commands and None for 0x40, 0x50 and 0x52, the three
// that `CollectsReplies` accepts. Any other result gives Error, with the id chosen by the result
// rather than the command.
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
