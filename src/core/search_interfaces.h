#pragma once
// The PC's network interfaces a search on every interface goes out through: one entry per IPv4
// address of an interface that is up and running, with where that interface's request goes.
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

struct SearchInterface {
    QString name;                // the system's interface name, e.g. "eth1"
    std::uint32_t address = 0;   // the PC's address on it, host order
    std::uint32_t netmask = 0;   // host order

    bool operator==(const SearchInterface&) const = default;
};

// The subnet's directed broadcast (address | ~netmask). A /31 or /32 has no broadcast address
// of its own: its request goes to 255.255.255.255 from a socket bound to the interface's
// address, which keeps it on that interface.
std::uint32_t SearchDestination(const SearchInterface& nic);

// What the list's "found via" column shows: "eth1 (192.168.3.10)".
std::string FoundViaText(const SearchInterface& nic);

// The IPv4 entries (with a netmask) of every interface that is up and running, in the system's
// interface order. Loopback interfaces only when asked for: no unit of the LAN is behind them.
std::vector<SearchInterface> ListSearchInterfaces(bool includeLoopback = false);

} // namespace korvane
