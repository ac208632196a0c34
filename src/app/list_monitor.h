#pragma once
// Monitor mode's timing: the unit list's search repeated, the next request at the earliest
// kMonitorPauseMs after the previous search's window closed (measured on the commands' clock),
// and never while something else runs: a command (it may itself wait for a unit, and the event
// loop runs meanwhile), a dialog, a popup menu, or a search. Blocked, the monitor tries again a
// moment later; it never queues rounds up. What a round does is the list's business (runRound).
#include "unit_monitor.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

namespace korvane {

class ListMonitor : public QObject {
    Q_OBJECT
public:
    // How long a blocked monitor waits before it looks again.
    static constexpr int kRetryMs = 250;

    // tickCount: the commands' clock as it is at each call (a test may swap the clock).
    explicit ListMonitor(std::function<std::uint32_t()> tickCount, QObject* parent = nullptr);

    // One round: search and merge. False when the search could not go out (the failure has
    // been said); the monitor then stops rather than saying it again every few seconds.
    std::function<bool()> runRound;
    // Whether a round may start now.
    std::function<bool()> mayStart;
    // The monitor stopped by itself (the menu's check mark follows).
    std::function<void()> stopped;

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // A search (a round or an ordinary one) has just ended: the pause counts from now.
    void searchEnded();
    // Starts a round when one is due and nothing else runs; otherwise arranges to look again.
    // The timer runs it; a test on a virtual clock calls it itself.
    void poll();

    int rounds() const { return m_rounds; }
    // Milliseconds until the next round may start (0: now).
    std::uint32_t waitMs() const;

private:
    void schedule(std::uint32_t ms);

    std::function<std::uint32_t()> m_tickCount;
    QTimer m_timer;
    std::optional<std::uint32_t> m_lastSearchEnd;
    bool m_enabled = false;
    bool m_inRound = false;
    int m_rounds = 0;
};

} // namespace korvane
