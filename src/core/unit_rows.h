#pragma once
// The unit list's rows as text, for every front end: the aligned table, JSON array and CSV of
// `korvanectl search`, the same JSON and CSV in the program's list export, and the
// tab-separated text its copy puts on the clipboard. Each row holds the nine column texts
// exactly as the unit list shows them (trailing spaces kept) and the model code; after a search
// on every interface also the interface it was found via (a "via" key after "status", and the
// table's "found via" column).
#include "column_text.h"
#include "unit_record.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace korvane {

// In the unit list's logical column order: name, ip, port, dhcp, model, mac, firmware, state,
// status.
inline constexpr std::size_t kRowTextCount = static_cast<std::size_t>(kColumnCount);
inline constexpr std::array<const char*, kRowTextCount> kColumnKeys = {
    "name", "ip", "port", "dhcp", "model", "mac", "firmware", "state", "status"};

inline constexpr const char* kViaKey = "via";

struct UnitRow {
    std::array<std::string, kRowTextCount> texts;  // UTF-8
    int modelCode = 0;
    std::string via;  // "eth1 (192.168.3.10)": shown only when the output is asked for it
};

// The row of one unit: its nine column texts in the list's words (model names, states and
// statuses from `strings`, the name read in `codePage`).
UnitRow UnitRowOf(const UnitRecord& unit, const StringLookup& strings, const CodePage& codePage);

// headers: the list's column titles (UTF-8), same order. viaHeader: the title of the "found
// via" column, shown after the status; empty: no such column.
std::string FormatTable(const std::vector<UnitRow>& rows, const std::array<std::string, kRowTextCount>& headers,
                        const std::string& viaHeader = {});
// Exact texts; JSON escapes control characters. withVia: a "via" key after "status".
std::string FormatJson(const std::vector<UnitRow>& rows, bool withVia = false);
// One row as one JSON object on one line ("\n" after it), with the keys of `before` (texts) first:
// the JSON Lines of `korvanectl search --watch`.
std::string FormatJsonLine(const UnitRow& row, const std::vector<std::pair<std::string, std::string>>& before);
// For spreadsheets: control characters shown as U+FFFD as in the table, and a text starting with
// '=', '+', '-', '@', TAB or CR preceded by an apostrophe so that it is never run as a formula.
// withVia: a "via" field after "status".
std::string FormatCsv(const std::vector<UnitRow>& rows, bool withVia = false);

// For pasting into a spreadsheet: one line per row ("\n" after each), its cells separated by TAB.
// Each cell follows the CSV rules (control characters, TAB and line breaks shown as U+FFFD, a
// leading apostrophe before a formula sign); no quoting, so a cell never spans two cells.
std::string FormatTabSeparated(const std::vector<std::vector<std::string>>& rows);

// Terminal columns a UTF-8 text takes (East Asian wide and full-width characters count 2).
std::size_t DisplayWidth(const std::string& utf8);

} // namespace korvane
