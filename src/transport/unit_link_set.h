#pragma once
// The links of a search on every interface, read as one: one UnitLink per PC address, each
// bound to its address, and one wait that collects the answers of all of them and knows which
// link received each.
#include "unit_link.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace korvane {

class UnitLinkSet {
public:
    // The link gets the next index (0, 1, ...).
    void Add(std::unique_ptr<UnitLink> link);
    std::size_t size() const { return links_.size(); }
    UnitLink& link(std::size_t index) { return *links_.at(index); }

    // One datagram from the first link (in index order) that has one waiting: its bytes, 0 when
    // none waits on any link, -1 on a receive error (said by that link's reporter).
    // sender := where it came from, via := the index of the link that received it.
    int Receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, std::size_t& via);

    // Returns as soon as a datagram waits on any open link, or after timeoutMs at the latest.
    void WaitReadable(int timeoutMs);

    // The answers the links' receive buffers could not hold, added up.
    std::uint64_t DroppedDatagrams() const;

private:
    std::vector<std::unique_ptr<UnitLink>> links_;
};

} // namespace korvane
