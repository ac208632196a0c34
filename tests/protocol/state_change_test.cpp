#include <gtest/gtest.h>

#include "state_change.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::Hex;

struct StateChangeCase {
    std::uint8_t operatingState;
    const char* expected;  // the whole request
};

void PrintTo(const StateChangeCase& c, std::ostream* os) { *os << "state " << int{c.operatingState}; }

class StateChangeRequest : public testing::TestWithParam<StateChangeCase> {};

// A stopped sensor is asked for continuous output (9); one in continuous output, and one that
// is running (1), are asked to stop (0).
TEST_P(StateChangeRequest, IsTenBytes_MacThenTheToggledState)
{
    const auto request = BuildStateChangeRequest({0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C},
                                                 ToggledOutputState(GetParam().operatingState));
    EXPECT_EQ(std::vector<std::uint8_t>(request.begin(), request.end()), Hex(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(States, StateChangeRequest, testing::Values(
    StateChangeCase{0, "88 66 00 | 00 01 FC 0A 0B 0C | 09"},
    StateChangeCase{9, "88 66 00 | 00 01 FC 0A 0B 0C | 00"},
    StateChangeCase{1, "88 66 00 | 00 01 FC 0A 0B 0C | 00"}));

} // namespace
} // namespace korvane
