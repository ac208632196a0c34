// Monitor mode's marks and pause, without a network: which unit is new, which stopped
// answering, and when the next round may go.
#include "unit_monitor.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Two units whose MACs differ only in the last octet, and two times five seconds apart, so a
// change of lastSeen can be seen.
const MacOctets kA{2, 0x4B, 0x56, 0, 0, 1};
const MacOctets kB{2, 0x4B, 0x56, 0, 0, 2};
const QDateTime kT1(QDate(2024, 5, 1), QTime(9, 0, 0));
const QDateTime kT2(QDate(2024, 5, 1), QTime(9, 0, 5));

TEST(UnitMonitor, FirstRoundOnAnEmptyList_IsTheStartingPoint_NotNew)
{
    UnitMonitor m;
    // With true passed to beginRound on an empty list, kA answering is marked Answering, not New,
    // and the closing round reports nobody silent.
    m.beginRound(true);
    EXPECT_EQ(m.answered(kA, false, kT1), MonitorMark::Answering);
    EXPECT_TRUE(m.endRound({kA}, true).empty());
    m.beginRound(false);
    EXPECT_EQ(m.answered(kA, true, kT2), MonitorMark::Answering);
    // Once kA is known, a unit first heard in a later round with false is marked New.
    EXPECT_EQ(m.answered(kB, false, kT2), MonitorMark::New);
    EXPECT_TRUE(m.endRound({kA, kB}, true).empty());
}

TEST(UnitMonitor, SilentKeepsItsLastSeen_BackCountsAsNew_IncompleteRoundMarksNobody)
{
    UnitMonitor m;
    m.seen(kA, kT1);  // listed by an ordinary search
    m.beginRound(false);
    // An incomplete round (false) leaves kA Answering although it did not answer, and reports
    // nobody.
    EXPECT_EQ(m.endRound({kA}, false), std::vector<MacOctets>{});
    EXPECT_EQ(m.entry(kA).mark, MonitorMark::Answering);
    m.beginRound(false);
    // A complete round in which kA stays quiet reports it once.
    EXPECT_EQ(m.endRound({kA}, true), std::vector<MacOctets>{kA});
    m.beginRound(false);
    EXPECT_TRUE(m.endRound({kA}, true).empty());  // said once, when it stopped
    EXPECT_EQ(m.entry(kA).mark, MonitorMark::Silent);
    // Silence keeps the time it was last heard at kT1.
    EXPECT_EQ(m.entry(kA).lastSeen, kT1);
    m.beginRound(false);
    // An answer from a Silent unit counts as New and moves lastSeen to kT2.
    EXPECT_EQ(m.answered(kA, true, kT2), MonitorMark::New);
    EXPECT_EQ(m.entry(kA).lastSeen, kT2);
    m.clear();
    // After clear an unknown unit reads as Answering with an invalid lastSeen.
    EXPECT_EQ(m.entry(kA).mark, MonitorMark::Answering);
    EXPECT_FALSE(m.entry(kA).lastSeen.isValid());
}

struct WaitCase {
    const char* what;
    std::optional<std::uint32_t> lastEnd;
    std::uint32_t now;
    std::uint32_t wait;
};

class MonitorWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(MonitorWait, CountsThePauseFromTheLastWindowsEnd)
{
    // The cases show a 3000 ms pause after lastEnd; the wrapped case has 0x200 elapsed in unsigned
    // arithmetic, leaving 3000 - 512 = 2488 ms.
    EXPECT_EQ(MonitorWaitMs(GetParam().lastEnd, GetParam().now), GetParam().wait) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorWait,
    ::testing::Values(WaitCase{"no round yet", std::nullopt, 5, 0}, WaitCase{"just ended", 1000, 1000, 3000},
                      WaitCase{"1 ms short", 1000, 3999, 1}, WaitCase{"due", 1000, 4000, 0},
                      WaitCase{"long after", 1000, 90000, 0},
                      WaitCase{"tick count wrapped", 0xFFFFFF00u, 0x00000100u, 3000 - 0x200},
                      WaitCase{"wrapped and due", 0xFFFFF000u, 0x00001000u, 0}));

} // namespace
} // namespace korvane
