#pragma once
// korvanectl plan: a commissioning plan for many units (plan_csv.h has the file) run the way the
// program's plan window runs it, with a status table (or JSON) at the end. main.cpp parses the
// options and makes the context; these read the plan and run it.
#include "plan_csv.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {
struct CommandContext;
} // namespace korvane

namespace korvanectl {

// The help text of the subcommand, in the form of korvanectl --help (a macro, so that it joins
// the help text's literal).
#define KORVANECTL_PLAN_HELP \
    "  plan --file PLAN.csv [--dry-run] [--force] [--format table|json] [--confirm-seconds N]\n" \
    "      Runs a commissioning plan: one search, then for each row of PLAN.csv the checks of the\n" \
    "      unit's IP dialog, the warnings of ip-set, the change, and a search at the unit's new\n" \
    "      address. PLAN.csv is CSV (RFC 4180, UTF-8): a header row naming the columns, in any\n" \
    "      order, then one row per unit:\n" \
    "        mac      the unit's MAC address (required), e.g. 02:4B:56:00:10:0B\n" \
    "        name     the new unit name\n" \
    "        dhcp     1 (automatic address) or 0 (also yes/no, on/off, true/false)\n" \
    "        ip, mask, gateway   the fixed address (an address without dhcp selects it)\n" \
    "      An empty cell leaves the unit's value as the search reported it. The whole file is\n" \
    "      checked before anything is sent: an unknown or repeated column, a row with another\n" \
    "      number of fields, a bad MAC address or address, dhcp 1 with an address, or a unit on\n" \
    "      two rows refuses the plan (exit 2), each problem printed with its line.\n" \
    "      Each row ends ok, skipped (no unit with that MAC answered the search), refused (a check\n" \
    "      failed; its message is printed), failed (the unit answered with an error or not at all)\n" \
    "      or, with --dry-run, checked (would be sent; nothing is sent). moved: yes/no whether the\n" \
    "      unit answered a search at its new address, - when not searched for. A row whose change\n" \
    "      deserves a warning is refused unless --force is given. --format json prints one object\n" \
    "      per row (line, mac, name, dhcp, ip, mask, gateway, status, moved, result, message).\n" \
    "      Exit 0: every row ok (or checked); 4: some row skipped, refused or failed; 6: every\n" \
    "      change was taken but some unit did not answer at its new address.\n"

struct PlanCommandOptions {
    bool dryRun = false;
    bool force = false;
    bool json = false;
    std::uint32_t confirmWindowMs = 15000;
};

// The plan file, checked whole before anything is sent; nullopt (each problem said on stderr)
// when it cannot be read or has problems.
std::optional<std::vector<korvane::PlanRow>> ReadPlanFile(const QString& path);

// linkFailed: set by the context's reporter when the socket could not be set up or a receive
// failed (said already).
int RunPlan(korvane::CommandContext& context, const bool& linkFailed, std::vector<korvane::PlanRow> rows,
            const PlanCommandOptions& options);

} // namespace korvanectl
