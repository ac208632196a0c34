#pragma once
// The three output forms of `korvanectl search`: an aligned table, a JSON array and CSV. Each
// row holds the nine column texts exactly as the unit list shows them (trailing spaces kept)
// and the model code; after a search on every interface also the interface it was found via
// (a "via" key after "status", and the table's "found via" column).
#include <array>
#include <string>
#include <vector>

namespace korvanectl {

// In the unit list's logical column order: name, ip, port, dhcp, model, mac, firmware, state,
// status.
inline constexpr std::size_t kColumnCount = 9;
inline constexpr std::array<const char*, kColumnCount> kColumnKeys = {
    "name", "ip", "port", "dhcp", "model", "mac", "firmware", "state", "status"};

inline constexpr const char* kViaKey = "via";

struct UnitRow {
    std::array<std::string, kColumnCount> texts;  // UTF-8
    int modelCode = 0;
    std::string via;  // "eth1 (192.168.3.10)": shown only when the output is asked for it
};

// headers: the list's column titles (UTF-8), same order. viaHeader: the title of the "found
// via" column, shown after the status; empty: no such column.
std::string FormatTable(const std::vector<UnitRow>& rows, const std::array<std::string, kColumnCount>& headers,
                        const std::string& viaHeader = {});
// Exact texts; JSON escapes control characters. withVia: a "via" key after "status".
std::string FormatJson(const std::vector<UnitRow>& rows, bool withVia = false);
// For spreadsheets: control characters shown as U+FFFD as in the table, and a text starting with
// '=', '+', '-', '@', TAB or CR preceded by an apostrophe so that it is never run as a formula.
// withVia: a "via" field after "status".
std::string FormatCsv(const std::vector<UnitRow>& rows, bool withVia = false);

// Terminal columns a UTF-8 text takes (East Asian wide and full-width characters count 2).
std::size_t DisplayWidth(const std::string& utf8);

} // namespace korvanectl
