// Operating-state change request (command 0x66; the unit answers 0xE6 with its result):
//
//   off  0  1  2  3..8  9
//        88 66 00 MAC   SS
//
//   MAC  the unit's MAC from the last search (identifies it)
//   SS   the state to take: 09 continuous output, 00 stopped
#include "state_change.h"

#include "unit_protocol.h"

#include <algorithm>

namespace korvane {

std::uint8_t ToggledOutputState(std::uint8_t operatingState) noexcept
{
    return operatingState == sensor_state::kStopped ? sensor_state::kContinuousOutput : sensor_state::kStopped;
}

std::array<std::uint8_t, kStateChangeRequestSize> BuildStateChangeRequest(const std::array<std::uint8_t, 6>& mac,
                                                                          std::uint8_t newState) noexcept
{
    std::array<std::uint8_t, kStateChangeRequestSize> out{kMarker, cmd::kStateChange, 0x00};
    std::copy(mac.begin(), mac.end(), out.begin() + 3);
    out[9] = newState;
    return out;
}

} // namespace korvane
