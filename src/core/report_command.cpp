/*
 * Gates the settings report on the model code, reads the unit's settings through the comm
 * commands, and hands the general record to the line builder with the context's code page.
 */
#include "report_command.h"

#include "comm_commands.h"
#include "report_lines.h"

namespace korvane {

std::optional<CommRecord> ReadReportSettings(CommandContext& context, const UnitRecord& unit)
{
    if (!HasSettingsReport(unit.modelCode))
        return std::nullopt;
    std::optional<AnyCommRecord> read = ReadCommSettings(context, unit);
    // Every family with a report reads the general record.
    if (!read || !std::holds_alternative<CommRecord>(*read))
        return std::nullopt;
    return std::get<CommRecord>(*read);
}

std::vector<std::string> ReportLines(const CommandContext& context, const CommRecord& record)
{
    return SettingsReportLines(record, context.codePage);
}

} // namespace korvane
