// The whole-record checks: the cassette runs the form of its transport, then the option block
// it carries; families whose dialogs are not wired in yet refuse nothing.
#include "comm_checks.h"
#include "string_ids.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

struct CheckCase {
    const char* title;
    std::uint8_t modelCode;
    std::function<void(CommRecord&)> edit;
    int message;  // 0: passes
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.title; }

class CommRecordCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CommRecordCheck, GivesTheFirstRefusalOfTheFamilysSequence)
{
    const CheckCase& c = GetParam();
    CommRecord r;
    r.modelCode = c.modelCode;
    c.edit(r);
    EXPECT_EQ(CheckCommRecord(r).message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CommRecordCheck,
    ::testing::Values(
        CheckCase{"factory cassette passes", '-', [](CommRecord&) {}, 0},
        CheckCase{"TCP: server port before the retry interval", '-',
                  [](CommRecord& r) { r.serverPort = 80; r.retryInterval = 1801; }, text::kCassetteServerPortRange},
        CheckCase{"TCP: idle time-out above 1800", '%', [](CommRecord& r) { r.clientIdleTimeout = 1801; },
                  text::kCassetteClientIdleRange},
        CheckCase{"UDP: the destination address rule first", '-',
                  [](CommRecord& r) { r.modeByte = 0x81; r.destinationIp = 0; r.serverPort = 9090; }, text::kIpRuleA},
        CheckCase{"UDP general purpose: destination port 0 allowed", '-',
                  [](CommRecord& r) { r.modeByte = 0x81; r.destinationPort = 0; }, 0},
        CheckCase{"UDP computer link as client: destination port 0 refused", '-',
                  [](CommRecord& r) { r.modeByte = 0x80; r.connectionByte = 1; r.destinationPort = 0; },
                  text::kCassetteDestinationPortRange},
        CheckCase{"TCP retry interval is not a UDP field", '-',
                  [](CommRecord& r) { r.modeByte = 0x80; r.retryInterval = 5000; }, 0},
        CheckCase{"form before option block", '-',
                  [](CommRecord& r) { r.serverPort = 9090; r.responseTimeout = 1; }, text::kCassetteServerPort9090},
        CheckCase{"option block: information area below 3000", '-', [](CommRecord& r) { r.infoAreaStart = 2999; },
                  text::kInfoAreaStartRange},
        CheckCase{"option block never set is not checked", '-',
                  [](CommRecord& r) { r.noEndTimeout = 0xFFFF; r.responseTimeout = 0xFFFF; }, 0},
        CheckCase{"first firmware layout has no option block", '%',
                  [](CommRecord& r) { r.extendedFormat = 0; r.responseTimeout = 1; }, 0},
        CheckCase{"converter: its dialog's checks are not wired in", '@', [](CommRecord& r) { r.serverPort = 9090; }, 0}));

TEST(CommRecordCheck, SensorAndGatewayRefuseNothingYet)
{
    EXPECT_FALSE(CheckCommRecord(SensorCommRecord{}));
    EXPECT_FALSE(CheckCommRecord(GatewayCommRecord{}));
}

} // namespace
} // namespace korvane
