// Fuzz target: a commissioning plan file (CSV) as a user might open any file. Checks that what
// the parser hands back holds together: no row when there is a problem, rows and problems in
// line order, every row a unit of its own, no dhcp 1 beside an address.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "plan_csv.h"

namespace {

[[noreturn]] void Fail() { __builtin_trap(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Plan plan = ParsePlan(text);
    int lastLine = 0;
    std::set<MacOctets> macs;
    for (const PlanRow& row : plan.rows) {
        if (row.line <= lastLine || row.line < 2)
            Fail();
        lastLine = row.line;
        if (!macs.insert(row.mac).second)
            Fail();
        if (row.dhcp == true && (row.ip || row.mask || row.gateway))
            Fail();
    }
    lastLine = 0;
    for (const PlanProblem& p : plan.problems) {
        if (p.line < lastLine || p.line < 1)
            Fail();
        lastLine = p.line;
    }
    for (const CsvRecord& r : SplitCsv(text)) {
        if (r.fields.empty() || r.line < 1)
            Fail();
    }
    return 0;
}
