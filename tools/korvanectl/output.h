#pragma once
// The three output forms of `korvanectl search`: an aligned table, a JSON array and CSV. Each
// row holds the nine column texts exactly as the unit list shows them (trailing spaces kept)
// and the model code.
#include <array>
#include <string>
#include <vector>

namespace korvanectl {

// In the unit list's logical column order: name, ip, port, dhcp, model, mac, firmware, state,
// status.
inline constexpr std::size_t kColumnCount = 9;
inline constexpr std::array<const char*, kColumnCount> kColumnKeys = {
    "name", "ip", "port", "dhcp", "model", "mac", "firmware", "state", "status"};

struct UnitRow {
    std::array<std::string, kColumnCount> texts;  // UTF-8
    int modelCode = 0;
};

// headers: the list's column titles (UTF-8), same order.
std::string FormatTable(const std::vector<UnitRow>& rows, const std::array<std::string, kColumnCount>& headers);
// Exact texts; JSON escapes control characters.
std::string FormatJson(const std::vector<UnitRow>& rows);
// For spreadsheets: control characters shown as U+FFFD as in the table, and a text starting with
// '=', '+', '-', '@', TAB or CR preceded by an apostrophe so that it is never run as a formula.
std::string FormatCsv(const std::vector<UnitRow>& rows);

// Terminal columns a UTF-8 text takes (East Asian wide and full-width characters count 2).
std::size_t DisplayWidth(const std::string& utf8);

} // namespace korvanectl
