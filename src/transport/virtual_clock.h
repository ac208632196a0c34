#pragma once
// A clock that moves only when someone sleeps on it: sleepFor(ms) returns at once, ms later. With the simulated LAN and the wait loops on one virtual clock, a search's
// 2000 ms window or an 8000 ms time-out pass without a real wait, and every answer arrives at
// exactly the millisecond its delay says. For one thread, as the wait loops are.
#include "wait_loops.h"

#include <cstdint>

namespace korvane {

class VirtualClock : public Clock {
public:
    explicit VirtualClock(std::uint32_t start = 0) : now_(start) {}

    std::uint32_t tickCount() override { return now_; }
    void sleepFor(std::uint32_t ms) override { now_ += ms; }

private:
    std::uint32_t now_;
};

} // namespace korvane
