#pragma once
// The search as the unit list runs it: the request (broadcast, or directed to the search
// address while "use_checkflg" is set), the 2000 ms window, and the admission of each answer:
// a unit of a family filtered out is not listed, a MAC address listed already is not listed
// twice. The unit list adds its rows as they are admitted; korvanectl prints them at the end.
#include "command_context.h"
#include "unit_record.h"
#include "string_ids.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korvane {

struct SearchOutcome {
    bool sent = false;               // the request left; false: the failure was said already
    std::vector<UnitRecord> listed;  // the admitted units, in answer order
    std::uint64_t lost = 0;          // answers the socket's buffer could not hold
};

// Sends the search and waits out its window; sets context.targetAddress to where the search
// went, which later unit commands use. onListed runs for every admitted unit as it arrives.
SearchOutcome RunUnitSearch(CommandContext& context,
                            const std::function<void(const UnitRecord&)>& onListed = {});

} // namespace korvane
