// The whole-record checks: each family runs its dialog's sequence on the record (the cassette
// the form of its transport, then the option block it carries).
#include "cassette_settings.h"
#include "ccu_settings.h"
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
// gtest finds this overload by argument-dependent lookup and uses it to print the parameter in
// test names and failure output, so only the title is shown instead of the raw bytes of the struct
// and its std::function.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.title; }

class CommRecordCheck : public ::testing::TestWithParam<CheckCase> {};

// Every case starts from a default CommRecord and sets only the model code before the edit, so any
// refusal comes from what the edit changed. Only the message id is compared here; the arguments of
// a refusal are checked separately.
TEST_P(CommRecordCheck, GivesTheFirstRefusalOfTheFamilysSequence)
{
    const CheckCase& c = GetParam();
    CommRecord r;
    r.modelCode = c.modelCode;
    c.edit(r);
    EXPECT_EQ(CheckCommRecord(r).message, c.message);
}

// Several cases break two fields at once to pin the order of the sequence. For example, serverPort
// 80 and retryInterval 1801 together must yield the server-port message, so the port check runs
// before the retry check. In the same way, 9090 plus responseTimeout 1 shows that the form is
// checked before the option block.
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
        CheckCase{"converter: factory ports pass", '@', [](CommRecord&) {}, 0},
        CheckCase{"converter: both ports on one listening port", '@',
                  [](CommRecord& r) { r.ch2ServerPort = r.serverPort; }, text::kConverterPortsEqual},
        CheckCase{"CC-Link unit: the destination address first", 'S',
                  [](CommRecord& r) { r.destinationIp = 0; r.serverPort = 9090; }, text::kIpRuleA},
        CheckCase{"AmperN-ET: the destination address first", 'U', [](CommRecord& r) { r.destinationIp = 0; },
                  text::kIpRuleA},
        CheckCase{"Amper-X: port 80 passes", 'Y', [](CommRecord& r) { r.serverPort = 80; }, 0},
        CheckCase{"Amper-X: port 81 refused", 'Y', [](CommRecord& r) { r.serverPort = 81; }, text::kAmperPortRange}));

// A ZM-Q2 record as its dialog would accept it.
SensorCommRecord AcceptedSensor()
{
    // The model code 'T' selects the sensor family. Source port 0 keeps it apart from the server
    // port, and stationNo is raised from its default 0 to 1.
    SensorCommRecord s;
    s.modelCode = 'T';
    s.sourcePort = 0;
    s.stationNo = 1;
    return s;
}

TEST(CommRecordCheck, SensorRunsItsDialogsSequence)
{
    // CommCheck converts to bool and is false when nothing is refused, so EXPECT_FALSE asserts a
    // pass.
    EXPECT_FALSE(CheckCommRecord(AcceptedSensor()));
    SensorCommRecord ports = AcceptedSensor();
    // Copying the server port into the source port makes the two equal, which must give the
    // duplicate-ports message.
    ports.sourcePort = ports.serverPort;
    EXPECT_EQ(CheckCommRecord(ports).message, text::kZmPortsDuplicate);
    SensorCommRecord station = AcceptedSensor();
    // 100 lies just above the 99 that the codec test decodes as a station number, and it is
    // refused with the station range message.
    station.stationNo = 100;
    EXPECT_EQ(CheckCommRecord(station).message, text::kZmStationNoRange);
}

TEST(CommRecordCheck, GatewayNumbersWithTheirRange)
{
    // A fresh gateway record, whose networkNumber defaults to 1, passes.
    GatewayCommRecord g;
    EXPECT_FALSE(CheckCommRecord(g));
    // 240 is one above the top of the range 1..239. The refusal uses the generic out-of-range
    // message and carries the bounds in args so that the message text can be filled in.
    g.networkNumber = 240;
    const CommCheck refused = CheckCommRecord(g);
    EXPECT_EQ(refused.message, text::kOutOfRange);
    EXPECT_EQ(refused.args, (std::vector<long long>{1, 239}));
}

} // namespace
} // namespace korvane

// The unit-number tables' bit sets: unit number r + 1 is bit r mod 8 of byte r div 8, and a row
// past the family's table (99 cassette rows, 20 CC-Link rows) is neither read nor set, so the
// spare bits of a reply go back as they came.
namespace korvane {

TEST(UnitRowBits, RowsInsideTheFamilysTableOnly)
{
    // Value-initialised, so all bytes start at 0 and only the bits set below appear.
    UnitRowBits bits{};
    SetUnitRowBit(bits, 0, ccu::kTableRows, true);
    SetUnitRowBit(bits, 19, ccu::kTableRows, true);
    SetUnitRowBit(bits, 20, ccu::kTableRows, true);      // past the CC-Link table
    SetUnitRowBit(bits, 98, cassette::kTableRows, true);
    SetUnitRowBit(bits, 99, cassette::kTableRows, true); // past the cassette table
    // Worked trace: row 0 is byte 0 bit 0, giving 0x01. Row 19 is byte 2 bit 3, giving 0x08. Row
    // 98 is byte 12 bit 2, giving 0x04. Rows 20 and 99 fall outside their tables and are dropped.
    // Elements after the listed ones are zero.
    const UnitRowBits expected{0x01, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04};
    EXPECT_EQ(bits, expected);

    // 0x18 sets bit 3 (row 19) and bit 4 (row 20) of byte 2.
    bits[2] = 0x18;  // rows 19 and 20
    EXPECT_TRUE(UnitRowBit(bits, 19, ccu::kTableRows));
    // Row 20 is set in the bytes but lies outside the 20-row CC-Link table, so the read reports
    // false. The 99-row cassette table does see it.
    EXPECT_FALSE(UnitRowBit(bits, 20, ccu::kTableRows));
    EXPECT_TRUE(UnitRowBit(bits, 20, cassette::kTableRows));
    // Clearing row 19 leaves bit 4 alone, so the byte falls from 0x18 to 0x10.
    SetUnitRowBit(bits, 19, ccu::kTableRows, false);
    EXPECT_EQ(bits[2], 0x10);
}

} // namespace korvane
