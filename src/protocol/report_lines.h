#pragma once
// The settings report (command 32798): the lines printed for a unit's communication settings,
// one page of fixed English text whatever the language of the program. The lines depend on the
// report kind of the unit's model row (cassette, signal converter, CC-Link unit) and on the
// record's values; a value that matches none of a line's texts prints no line.
//
// Lines are UTF-8: the unit name travels in the wire code page and is converted here.
#include "comm_record.h"
#include "text_codec.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// 41 hyphens: the separator between the report's blocks.
inline constexpr std::string_view kReportSeparator = "-----------------------------------------";

// Whether command 32798 reports on units of this model (else text::kSelectCommSettingsUnit).
bool HasSettingsReport(std::uint8_t modelCode) noexcept;

// The report of a record as read from its unit, in order. record.modelCode picks the family and
// record.firmwareVersion (the selected unit's) the version line. Empty for a model without a
// report.
std::vector<std::string> SettingsReportLines(const CommRecord& record, const CodePage& codePage);

} // namespace korvane
