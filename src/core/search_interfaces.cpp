/*
 * Builds the list of interface addresses that a search sends from, and derives each one's
 * destination and its column label.
 */
#include "search_interfaces.h"

#include "column_text.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace korvane {

std::uint32_t SearchDestination(const SearchInterface& nic)
{
    // 255.255.255.254 (/31) and 255.255.255.255 (/32): the "broadcast" would be a host.
    if ((~nic.netmask & 0xFFFFFFFFu) <= 1u)
        return 0xFFFFFFFFu;
    return nic.address | ~nic.netmask;
}

std::string FoundViaText(const SearchInterface& nic)
{
    return nic.name.toStdString() + " (" + FormatIpv4(nic.address) + ")";
}

std::vector<SearchInterface> ListSearchInterfaces(bool includeLoopback)
{
    std::vector<SearchInterface> out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (flags.testFlag(QNetworkInterface::IsLoopBack) && !includeLoopback)
            continue;
        const auto entries = nic.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            // A negative prefix length means Qt knows no netmask for the entry, so the entry is
            // skipped.
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.prefixLength() < 0)
                continue;
            out.push_back({nic.name(), entry.ip().toIPv4Address(), entry.netmask().toIPv4Address()});
        }
    }
    return out;
}

} // namespace korvane
