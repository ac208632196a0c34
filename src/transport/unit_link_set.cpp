#include "unit_link_set.h"

#include "udp_socket.h"

#include <algorithm>

namespace korvane {

void UnitLinkSet::Add(std::unique_ptr<UnitLink> link)
{
    links_.push_back(std::move(link));
}

int UnitLinkSet::Receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, std::size_t& via)
{
    for (std::size_t i = 0; i < links_.size(); ++i) {
        // A link that never opened (its request did not leave) has nothing to read.
        if (!links_[i]->IsOpen())
            continue;
        const int n = links_[i]->Receive(buffer, sender);
        if (n != 0) {
            via = i;
            return n;
        }
    }
    return 0;
}

void UnitLinkSet::WaitReadable(int timeoutMs)
{
    std::vector<UnitLink*> open;
    std::vector<PollHandle> descriptors;
    for (const auto& link : links_) {
        if (!link->IsOpen())
            continue;
        open.push_back(link.get());
        descriptors.push_back(link->PollDescriptor());
    }
    if (open.empty())
        return;
    if (open.size() == 1) {
        open.front()->WaitReadable(timeoutMs);
        return;
    }
    if (std::none_of(descriptors.begin(), descriptors.end(), [](PollHandle handle) { return handle == kNoPollHandle; })) {
        WaitAnyReadable(descriptors, timeoutMs);
        return;
    }
    // Sockets poll() cannot watch (the simulated LAN): each in turn for its share of the time,
    // so an answer on the last one is read at most one poll period late.
    const int share = std::max(1, timeoutMs / static_cast<int>(open.size()));
    for (UnitLink* link : open)
        link->WaitReadable(share);
}

std::uint64_t UnitLinkSet::DroppedDatagrams() const
{
    std::uint64_t dropped = 0;
    for (const auto& link : links_)
        dropped += link->DroppedDatagrams();
    return dropped;
}

} // namespace korvane
