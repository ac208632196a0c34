/*
 * Keeps a mark and last-seen time for each MAC address across monitor rounds. beginRound empties
 * the set of units heard, answered records each admitted reply and decides between New and
 * Answering, and endRound turns listed units that were not heard into Silent. seen and clear serve
 * ordinary searches and a cleared list, and MonitorWaitMs times the pause between rounds.
 */
#include "unit_monitor.h"

namespace korvane {

void UnitMonitor::seen(const MacOctets& mac, const QDateTime& at)
{
    m_entries[mac] = MonitorEntry{MonitorMark::Answering, at};
}

void UnitMonitor::beginRound(bool listEmpty)
{
    m_heard.clear();
    m_running = true;
    m_baseline = listEmpty;
}

MonitorMark UnitMonitor::answered(const MacOctets& mac, bool listed, const QDateTime& at)
{
    m_heard.insert(mac);
    MonitorEntry& e = m_entries[mac];
    // A unit appears when the list lacked it or it was silent. In a baseline round it is Answering
    // rather than New. For example, a silent unit that answers becomes New, and the next round it
    // is listed and not silent, so Answering.
    const bool appeared = !listed || e.mark == MonitorMark::Silent;
    e.mark = appeared && !m_baseline ? MonitorMark::New : MonitorMark::Answering;
    e.lastSeen = at;
    return e.mark;
}

std::vector<MacOctets> UnitMonitor::endRound(const std::vector<MacOctets>& listed, bool complete)
{
    m_running = false;
    std::vector<MacOctets> stopped;
    // An incomplete round changes no mark and reports no unit.
    if (!complete)
        return stopped;
    for (const MacOctets& mac : listed) {
        if (m_heard.contains(mac))
            continue;
        MonitorEntry& e = m_entries[mac];
        // Only a change into Silent is reported, so a unit that stays silent is not returned again
        // each round.
        if (e.mark != MonitorMark::Silent)
            stopped.push_back(mac);
        e.mark = MonitorMark::Silent;
    }
    return stopped;
}

MonitorEntry UnitMonitor::entry(const MacOctets& mac) const
{
    const auto it = m_entries.find(mac);
    return it == m_entries.end() ? MonitorEntry{} : it->second;
}

void UnitMonitor::clear()
{
    m_entries.clear();
    m_heard.clear();
    m_baseline = true;
}

std::uint32_t MonitorWaitMs(std::optional<std::uint32_t> lastRoundEnd, std::uint32_t now, std::uint32_t pauseMs)
{
    if (!lastRoundEnd)
        return 0;
    // Unsigned ticks wrap like the system tick count; the difference is still right.
    const std::uint32_t since = now - *lastRoundEnd;
    // With pauseMs 3000, a round that ended 1200 ms ago gives a wait of 1800. One that ended 3500
    // ms ago gives 0.
    return since >= pauseMs ? 0 : pauseMs - since;
}

} // namespace korvane
