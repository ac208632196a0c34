#pragma once
// The settings report (command 32798) without its front ends: the read of the unit's settings
// that a print job holds, and the report's lines from them. The program paints the lines on a
// printer's page, korvanectl prints them on stdout or paints a PDF page (korvane_printing).
#include "comm_record.h"
#include "command_context.h"
#include "unit_record.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The unit's settings as the report prints them: read from the unit (ReadCommSettings), with
// the unit's firmware version and model code. nullopt: a model without a report (nothing is
// sent), a read request that could not be sent (said already), or no reply of this unit
// (nothing is said: the report ends silently).
std::optional<CommRecord> ReadReportSettings(CommandContext& context, const UnitRecord& unit);

// The report's lines (UTF-8) of such a record, the unit name read in the context's code page.
std::vector<std::string> ReportLines(const CommandContext& context, const CommRecord& record);

} // namespace korvane
