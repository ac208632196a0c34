#pragma once
// The wait after each request of the direct firmware transfer: up to 5000 ms for the unit's
// answer, but woken by the answer's arrival rather than a 100 ms poll, so that a file of
// thousands of blocks goes at the pace the unit answers. The unit's own looped-back request,
// other commands' replies and datagrams from other senders are skipped.
#include "unit_protocol.h"
#include "wait_loops.h"

#include <cstdint>
#include <optional>

namespace korvane {

class UnitLink;

// The status byte of the answer to transfer request `command` (0x60-0x62) from one of
// `senders`; nothing when none came within timeoutMs or receiving failed (a failed receive
// counts as no answer).
std::optional<std::uint8_t> WaitTransferAnswer(UnitLink& link, std::uint8_t command, const AcceptedSenders& senders,
                                               std::uint32_t timeoutMs, Clock& clock);

} // namespace korvane
