#pragma once
// The operating-state change (command 0x66, 10 bytes) that switches a displacement sensor's
// continuous output on and off. Byte map in state_change.cpp.
#include <array>
#include <cstdint>

namespace korvane {

inline constexpr std::size_t kStateChangeRequestSize = 10;

// Operating states a displacement sensor reports in its search reply and is asked to take.
namespace sensor_state {
inline constexpr std::uint8_t kStopped = 0;
inline constexpr std::uint8_t kInitialising = 2;
inline constexpr std::uint8_t kContinuousOutput = 9;
} // namespace sensor_state

// The state the request asks for: a stopped unit starts its continuous output; any other
// state (continuous output, but also running) is asked to stop.
std::uint8_t ToggledOutputState(std::uint8_t operatingState) noexcept;

// 88 66 00, the unit's MAC (it identifies the unit), the new state.
std::array<std::uint8_t, kStateChangeRequestSize> BuildStateChangeRequest(const std::array<std::uint8_t, 6>& mac,
                                                                          std::uint8_t newState) noexcept;

} // namespace korvane
