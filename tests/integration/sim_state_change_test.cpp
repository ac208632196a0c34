// The simulated displacement sensor's operating-state change (0x66): the parser against bytes
// typed from the request layout, the 0xE6 answer, the state the next search reports, and the
// fault switches on this command.
#include "fleet.h"
#include "request_parser.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace korvane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes plain ints so that hex literals and char values can be mixed in one braced list without
// narrowing errors. Each value is cut to its low 8 bits.
Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// This MAC equals bytes 3 to 8 of every StateChange datagram, so the sensor built by Sensor is the
// one those requests name.
const MacAddress kSensorMac = {0x02, 0x4B, 0x56, 0x00, 0x54, 0x01};

// 88 66 00 | 02 4B 56 00 54 01 | SS
Bytes StateChange(int state)
{
    // Ten bytes: the 3-byte header, the 6-byte MAC and one byte with the new state.
    return B({0x88, 0x66, 0x00, 0x02, 0x4B, 0x56, 0x00, 0x54, 0x01, state});
}

SimUnit Sensor(std::uint8_t state)
{
    SimUnit u;
    u.modelCode = 'T';
    u.mac = kSensorMac;
    u.ip = 0xC0A8010A;
    u.mask = 0xFFFFFF00;
    u.operatingState = state;
    return u;
}

// Byte 26 of the search reply is the operating state.
int SearchedState(SimFleet& fleet)
{
    // Broadcasts a bare search and reads the state from the one reply. It gives -1 when there is
    // not exactly one reply or the reply is too short to reach byte 26.
    const auto replies = fleet.handle(B({0x88, 0x40, 0x00}), 0xFFFFFFFF, true);
    return replies.size() == 1 && replies[0].datagram.size() > 26 ? replies[0].datagram[26] : -1;
}

TEST(RequestParser, StateChange_ReadsMacAndNewState)
{
    const ParsedRequest r = ParseRequest(StateChange(9));
    ASSERT_EQ(r.status, ParseStatus::Ok);
    EXPECT_EQ(r.command, 0x66);
    ASSERT_TRUE(r.target);
    EXPECT_EQ(*r.target, kSensorMac);
    const auto& body = std::get<StateChangeBody>(r.body);
    EXPECT_EQ(body.mac, kSensorMac);
    EXPECT_EQ(body.state, 9);
}

TEST(RequestParser, StateChange_CutOrLong_IsMalformed)
{
    // The MAC is cut after three bytes, so the parser cannot say which unit was meant and reports
    // no target.
    const ParsedRequest cutInMac = ParseRequest(B({0x88, 0x66, 0x00, 0x02, 0x4B, 0x56}));
    EXPECT_EQ(cutInMac.status, ParseStatus::Malformed);
    EXPECT_FALSE(cutInMac.target);
    // The MAC is complete here, so the target is known even though the missing state byte makes
    // the request malformed.
    const ParsedRequest noState = ParseRequest(B({0x88, 0x66, 0x00, 0x02, 0x4B, 0x56, 0x00, 0x54, 0x01}));
    EXPECT_EQ(noState.status, ParseStatus::Malformed);
    EXPECT_TRUE(noState.target);
    // One byte after the state is also refused: the request must be exactly 10 bytes.
    const ParsedRequest extra = ParseRequest(B({0x88, 0x66, 0x00, 0x02, 0x4B, 0x56, 0x00, 0x54, 0x01, 0x09, 0x00}));
    EXPECT_EQ(extra.status, ParseStatus::Malformed);
}

struct StateChangeCase {
    const char* what;
    std::uint8_t before;
    Bytes request;
    Bytes answer;
    // This is -1 when the search finds no single reply. Every case below expects a real state.
    int after;  // what the next search reports
};

// Lets gtest name a failing case by its text instead of dumping the struct's bytes.
void PrintTo(const StateChangeCase& c, std::ostream* os) { *os << c.what; }

class SimStateChange : public ::testing::TestWithParam<StateChangeCase> {};

TEST_P(SimStateChange, AnswersE6_AndTheNextSearchShowsTheState)
{
    const StateChangeCase& c = GetParam();
    SimFleet fleet;
    // Each case starts from a fresh fleet with one sensor in the case's starting state.
    fleet.units = {Sensor(c.before)};
    const auto replies = fleet.handle(c.request, 0xFFFFFFFF, true);
    ASSERT_EQ(replies.size(), 1u) << c.what;
    EXPECT_EQ(replies[0].datagram, c.answer) << c.what;
    EXPECT_EQ(SearchedState(fleet), c.after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimStateChange,
    ::testing::Values(
        StateChangeCase{"stopped, continuous output asked", 0, StateChange(9), B({0x88, 0xE6, 0x00}), 9},
        StateChangeCase{"in continuous output, stop asked", 9, StateChange(0), B({0x88, 0xE6, 0x00}), 0},
        StateChangeCase{"running, stop asked", 1, StateChange(0), B({0x88, 0xE6, 0x00}), 0},
        StateChangeCase{"a state it cannot take", 0, StateChange(1), B({0x88, 0xE6, 0x01}), 0},
        StateChangeCase{"no new state", 0, B({0x88, 0x66, 0x00, 0x02, 0x4B, 0x56, 0x00, 0x54, 0x01}),
                        B({0x88, 0xE6, 0x01}), 0}));

TEST(SimStateChangeAnswers, AnotherMacOrAnotherFamily_NobodyAnswers)
{
    SimFleet fleet;
    SimUnit other = Sensor(0);
    // other differs only in the last MAC byte, while corvo has the right MAC but model '%'.
    // Neither of them may answer or change state.
    other.mac[5] = 0x02;
    SimUnit corvo = Sensor(0);
    corvo.modelCode = '%';
    fleet.units = {other, corvo};
    EXPECT_TRUE(fleet.handle(StateChange(9), 0xFFFFFFFF, true).empty());
    EXPECT_EQ(fleet.units[0].operatingState, 0);
    EXPECT_EQ(fleet.units[1].operatingState, 0);
}

TEST(SimStateChangeAnswers, InjectedErrorResult_LeavesTheStateAsItWas)
{
    SimFleet fleet;
    SimUnit u = Sensor(0);
    // The injected result 3 applies to command 0x66. The answer carries it, and the change is not
    // made.
    u.faults.results = {3};
    u.faults.commands = {0x66};
    fleet.units = {u};
    EXPECT_EQ(fleet.handle(StateChange(9), 0xFFFFFFFF, true)[0].datagram, B({0x88, 0xE6, 0x03}));
    EXPECT_EQ(SearchedState(fleet), 0);
}

} // namespace
} // namespace korvane::sim
