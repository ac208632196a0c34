/*
 * Drives monitor rounds from a single-shot timer. setEnabled(true) schedules an immediate poll,
 * and poll waits out the pause counted from the last search's end. While mayStart refuses, poll
 * looks again every kRetryMs; otherwise it runs runRound and schedules a full pause. A round that
 * could not send turns the monitor off and calls stopped.
 */
#include "list_monitor.h"

#include <algorithm>

namespace korvane {

ListMonitor::ListMonitor(std::function<std::uint32_t()> tickCount, QObject* parent)
    : QObject(parent)
    , m_tickCount(std::move(tickCount))
{
    // Single-shot, so each firing is armed again explicitly and rounds never pile up.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ListMonitor::poll);
}

void ListMonitor::setEnabled(bool on)
{
    m_enabled = on;
    if (on)
        schedule(0);
    else
        m_timer.stop();
}

void ListMonitor::searchEnded()
{
    m_lastSearchEnd = m_tickCount();
}

std::uint32_t ListMonitor::waitMs() const
{
    return MonitorWaitMs(m_lastSearchEnd, m_tickCount());
}

void ListMonitor::schedule(std::uint32_t ms)
{
    // Delays are capped at kMonitorPauseMs, and a disabled monitor arms nothing.
    if (m_enabled)
        m_timer.start(static_cast<int>(std::min<std::uint32_t>(ms, kMonitorPauseMs)));
}

void ListMonitor::poll()
{
    // A timer that fires inside the round's own wait finds it running.
    if (!m_enabled || m_inRound)
        return;
    if (const std::uint32_t wait = waitMs(); wait > 0) {
        schedule(wait);
        return;
    }
    if (mayStart && !mayStart()) {
        schedule(kRetryMs);
        return;
    }
    m_inRound = true;
    // With no runRound set, the round counts as not sent, so the monitor stops.
    const bool sent = runRound && runRound();
    m_inRound = false;
    ++m_rounds;
    // The next pause counts from this round's end.
    searchEnded();
    if (!sent) {
        setEnabled(false);
        if (stopped)
            stopped();
        return;
    }
    schedule(kMonitorPauseMs);
}

} // namespace korvane
