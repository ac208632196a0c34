#pragma once
// Monitor mode: the search repeated round after round, each round compared with what the list
// holds. A unit the list did not hold (or that had stopped answering) is new until the next
// round; a listed unit that a round did not hear from has stopped answering and keeps the time
// it was last seen. Nothing is ever taken off the list by a round: only the user clears it.
//
// Rounds follow each other no faster than the protocol allows: the next request leaves at the
// earliest kMonitorPauseMs after the previous round's search window has closed, so every round
// lasts the full window (2000 ms after the last answer) and the units get a quiet pause between
// two searches. The unit list and `korvanectl search --watch` both keep their marks here.
#include "field_checks.h"
#include "unit_record.h"

#include <QDateTime>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace korvane {

inline constexpr std::uint32_t kMonitorPauseMs = 3000;

enum class MonitorMark {
    Answering,  // answered in the last round (or was listed by an ordinary search)
    New,        // appeared in the last round: not listed before, or back after silence
    Silent,     // listed, but the last round did not hear from it
};

struct MonitorEntry {
    MonitorMark mark = MonitorMark::Answering;
    QDateTime lastSeen;  // local time of its last admitted answer; null when never seen here
};

class UnitMonitor {
public:
    // A unit was listed by an ordinary search at `at`: seen, without a mark.
    void seen(const MacOctets& mac, const QDateTime& at);

    // A round begins. The list is empty: there is nothing to compare with, so what this round
    // finds is the starting point and is not marked new.
    void beginRound(bool listEmpty);
    // A unit was admitted by the running round at `at`; `listed`: the list held it already.
    // Returns its mark.
    MonitorMark answered(const MacOctets& mac, bool listed, const QDateTime& at);
    // The round's window closed. listed: the MAC addresses of every row now. Rows the round did
    // not hear from become silent, unless `complete` is false: answers were lost, so a silent
    // unit may only have been lost, and no unit is marked silent by this round. Returns the
    // units that stopped answering in this round.
    std::vector<MacOctets> endRound(const std::vector<MacOctets>& listed, bool complete);
    bool roundRunning() const { return m_running; }

    // The marks of a listed unit (a unit never seen here: answering, no time).
    MonitorEntry entry(const MacOctets& mac) const;
    // The list was cleared: every mark and time goes.
    void clear();

private:
    std::map<MacOctets, MonitorEntry> m_entries;
    std::set<MacOctets> m_heard;  // this round's answers
    bool m_running = false;
    bool m_baseline = false;
};

// Milliseconds until the next round may send its request, when the previous round's window
// closed at `lastRoundEnd` (clock ticks) and the clock says `now`; 0 when it may go now. No
// previous round: 0.
std::uint32_t MonitorWaitMs(std::optional<std::uint32_t> lastRoundEnd, std::uint32_t now,
                            std::uint32_t pauseMs = kMonitorPauseMs);

} // namespace korvane
