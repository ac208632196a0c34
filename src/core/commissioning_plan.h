#pragma once
// A commissioning plan run (the file is plan_csv.h's): one search, then for each row the checks
// the unit's IP dialog makes, the warnings of a safe IP change, the change itself and the search
// at the unit's new address. The program's plan window and korvanectl plan both run the rows one
// at a time through a PlanRun; the window lets the user stop between two rows.
#include "command_context.h"
#include "plan_csv.h"
#include "safe_ip.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace korvane {

enum class PlanStatus {
    Waiting,  // not run (yet)
    Ok,       // the unit took the change
    Skipped,  // no unit with the row's MAC address answered the search
    Refused,  // a check of the unit's dialog, a value its family does not let be changed, or warnings not overridden
    Failed,   // the unit answered with an error or not at all, or the request could not be sent
    Checked,  // dry run: would be sent
};

// korvanectl's word for each status: "waiting", "ok", "skipped", "refused", "failed", "checked".
const char* PlanStatusKeyword(PlanStatus status);

struct PlanRowOutcome {
    PlanStatus status = PlanStatus::Waiting;
    // Whether the unit answered a search at its new address (NotChecked: no new fixed address,
    // outside the PC's subnets, a dry run, or the change was not made).
    NewAddressAnswer moved = NewAddressAnswer::NotChecked;
    QString detail;  // what is to be said: refusal, warnings, the unit's answer, the search's outcome
    int result = -1; // the unit's result code once the request went out
};

struct PlanOptions {
    bool dryRun = false;   // check every row, send nothing
    bool force = false;    // send despite warnings, without asking
    std::uint32_t confirmWindowMs = kConfirmWindowMs;
    // Asked for a row whose change deserves warnings when `force` is not set (not in a dry run):
    // true sends it all the same. Empty: such a row is refused.
    std::function<bool(const QString& warnings)> goOn;
};

class PlanRun {
public:
    PlanRun(CommandContext& context, std::vector<PlanRow> rows, PlanOptions options);

    // The one search before the rows (as the unit list searches); false when it could not be
    // sent (said already through the context).
    bool search();
    std::uint64_t lostAnswers() const { return m_lost; }

    std::size_t size() const { return m_rows.size(); }
    const PlanRow& row(std::size_t i) const { return m_rows.at(i); }
    const PlanRowOutcome& outcome(std::size_t i) const { return m_outcomes.at(i); }

    // Runs row i, after search(). The unit's answer is not shown through the context: it is the
    // row's detail.
    const PlanRowOutcome& runRow(std::size_t i);

private:
    PlanRowOutcome run(const PlanRow& row);

    CommandContext& m_context;
    std::vector<PlanRow> m_rows;
    std::vector<PlanRowOutcome> m_outcomes;
    PlanOptions m_options;
    // The units of the search, kept up to date with the changes the plan made, so that a later
    // row is warned about an address an earlier row gave away.
    std::vector<UnitRecord> m_listed;
    std::uint64_t m_lost = 0;
};

// The values the row's change sends to the unit, as the unit's IP dialog would take them: the
// family decides what may be changed (a refused value says which column), then the dialog's
// checks run. A refusal leaves `values` undefined.
Refusal ResolvePlanRow(const CommandContext& context, const UnitRecord& unit, const PlanRow& row,
                       IpSetValues& values);

// A problem of a plan file as the program and korvanectl say it.
Refusal PlanProblemMessage(const PlanProblem& problem);

} // namespace korvane
