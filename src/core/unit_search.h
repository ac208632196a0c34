#pragma once
// The search as the unit list runs it: the request (broadcast, or directed to the search
// address while "use_checkflg" is set), the 2000 ms window, and the admission of each answer:
// a unit of a family filtered out is not listed, a MAC address listed already is not listed
// twice. The unit list adds its rows as they are admitted; korvanectl prints them at the end.
//
// The search on every interface sends the broadcast request once per PC address instead, each
// from a socket bound to that address, and collects the answers of all of them in one window;
// every listed unit carries the interface whose socket received its first answer.
#include "command_context.h"
#include "search_interfaces.h"
#include "unit_record.h"
#include "string_ids.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace korvane {

// An interface whose request did not leave, and why (the link's or the system's words).
struct InterfaceFailure {
    SearchInterface nic;
    QString reason;
};

struct SearchOutcome {
    bool sent = false;               // a request left; false: the failure was said already
                                     // (every interface: see InterfaceSearchProblem)
    std::vector<UnitRecord> listed;  // the admitted units, in answer order
    std::uint64_t lost = 0;          // answers the socket's buffer could not hold

    // The search on every interface: listed[i] answered through foundVia[i]; how many
    // interfaces there were to search on, and those whose request did not leave.
    std::vector<SearchInterface> foundVia;
    std::size_t interfaces = 0;
    std::vector<InterfaceFailure> notSent;
};

// Sends the search and waits out its window; sets context.targetAddress to where the search
// went, which later unit commands use. onListed runs for every admitted unit as it arrives.
SearchOutcome RunUnitSearch(CommandContext& context,
                            const std::function<void(const UnitRecord&)>& onListed = {});

// The search on every interface of context.searchInterfaces(): request 88 40 00 to each
// interface's SearchDestination, one window for all answers, admission as RunUnitSearch.
// "use_checkflg" and "OwnIP" do not apply to it. Later unit commands go to 255.255.255.255, as
// after a broadcast search. onListed runs for every admitted unit with its interface.
SearchOutcome RunInterfaceSearch(
    CommandContext& context, const std::function<void(const UnitRecord&, const SearchInterface& via)>& onListed = {});

// What the user must be told after a search on every interface: no interface to search on
// (string 20401), or the interfaces whose request did not leave (string 20402, its "%1" the
// lines "eth1 (10.0.0.1): reason"). stringId 0: nothing.
struct SearchProblem {
    int stringId = 0;
    QString lines;
};
SearchProblem InterfaceSearchProblem(const SearchOutcome& outcome);

} // namespace korvane
