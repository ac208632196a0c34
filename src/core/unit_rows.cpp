#include "unit_rows.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace korvane {
namespace {

// Decodes one UTF-8 sequence at text[i]; malformed bytes count as one character each.
char32_t NextCodePoint(const std::string& text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (i + extra >= text.size())
        extra = 0;  // cut short: count the lead byte alone
    char32_t cp = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    i += 1 + extra;
    return cp;
}

bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
        || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04X", c);
                out += esc;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

// Unit names come from any device on the LAN: a control character in one (an escape sequence,
// a carriage return) must not reach the terminal, where it could rewrite what the table shows.
// The table and csv show U+FFFD in its place; json escapes it and keeps the text exact.
std::string TerminalSafe(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t c = NextCodePoint(utf8, i);
        // Also a control byte swallowed by a malformed sequence.
        const bool controlByte = std::any_of(utf8.begin() + static_cast<std::ptrdiff_t>(start),
                                             utf8.begin() + static_cast<std::ptrdiff_t>(i),
                                             [](char b) { return static_cast<unsigned char>(b) < 0x20 || b == 0x7F; });
        if (controlByte || c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
            out += "\xEF\xBF\xBD";
        else
            out.append(utf8, start, i - start);
    }
    return out;
}

// A spreadsheet that opens the file runs a cell starting with one of these as a formula (a unit
// name "=HYPERLINK(...)" or "@SUM(...)"): such a cell gets a leading apostrophe, the usual way of
// saying "text" to a spreadsheet. Decided on the text as the unit sent it.
bool StartsLikeAFormula(const std::string& text)
{
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A cell as a spreadsheet must take it as text: the apostrophe before a formula sign, control
// characters shown as U+FFFD.
std::string SpreadsheetText(const std::string& unitText)
{
    return (StartsLikeAFormula(unitText) ? "'" : "") + TerminalSafe(unitText);
}

std::string CsvField(const std::string& unitText)
{
    const std::string text = SpreadsheetText(unitText);
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos
        || (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

UnitRow UnitRowOf(const UnitRecord& unit, const StringLookup& strings, const CodePage& codePage)
{
    UnitRow row;
    for (std::size_t c = 0; c < kRowTextCount; ++c)
        row.texts[c] = ColumnText(unit, static_cast<Column>(c), strings, codePage);
    row.modelCode = unit.modelCode;
    return row;
}

std::size_t DisplayWidth(const std::string& utf8)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();)
        width += IsWide(NextCodePoint(utf8, i)) ? 2 : 1;
    return width;
}

std::string FormatTable(const std::vector<UnitRow>& rows, const std::array<std::string, kRowTextCount>& headers,
                        const std::string& viaHeader)
{
    // The nine columns, then "found via" when asked for.
    using Cells = std::vector<std::string>;
    const bool withVia = !viaHeader.empty();
    auto safe = [withVia](const std::array<std::string, kRowTextCount>& texts, const std::string& via) {
        Cells out;
        for (const std::string& text : texts)
            out.push_back(TerminalSafe(text));
        if (withVia)
            out.push_back(TerminalSafe(via));
        return out;
    };
    const Cells safeHeaders = safe(headers, viaHeader);
    std::vector<Cells> safeRows;
    safeRows.reserve(rows.size());
    for (const UnitRow& row : rows)
        safeRows.push_back(safe(row.texts, row.via));

    const std::size_t columns = safeHeaders.size();
    std::vector<std::size_t> widths(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        widths[c] = DisplayWidth(safeHeaders[c]);
        for (const Cells& row : safeRows)
            widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    }
    auto line = [&](const Cells& cells) {
        std::string out;
        for (std::size_t c = 0; c < columns; ++c) {
            out += cells[c];
            if (c + 1 < columns)
                out.append(widths[c] - DisplayWidth(cells[c]) + 2, ' ');
        }
        // Trailing spaces of the last column are part of its text; only padding is never added.
        return out + "\n";
    };
    std::string out = line(safeHeaders);
    for (const Cells& row : safeRows)
        out += line(row);
    return out;
}

// One row as a JSON object on one line, after the texts of `before`; withVia: a "via" key after
// "status".
std::string JsonObject(const UnitRow& row, const std::vector<std::pair<std::string, std::string>>& before = {},
                       bool withVia = false)
{
    std::string out = "{";
    for (const auto& [key, value] : before)
        out += JsonString(key) + ": " + JsonString(value) + ", ";
    for (std::size_t c = 0; c < kRowTextCount; ++c) {
        out += JsonString(kColumnKeys[c]);
        out += ": ";
        out += JsonString(row.texts[c]);
        out += ", ";
    }
    if (withVia)
        out += JsonString(kViaKey) + ": " + JsonString(row.via) + ", ";
    return out + "\"modelCode\": " + std::to_string(row.modelCode) + "}";
}

std::string FormatJson(const std::vector<UnitRow>& rows, bool withVia)
{
    if (rows.empty())
        return "[]\n";
    std::string out = "[\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += "  " + JsonObject(rows[r], {}, withVia);
        out += r + 1 < rows.size() ? ",\n" : "\n";
    }
    return out + "]\n";
}

std::string FormatJsonLine(const UnitRow& row, const std::vector<std::pair<std::string, std::string>>& before)
{
    return JsonObject(row, before) + "\n";
}

std::string FormatCsv(const std::vector<UnitRow>& rows, bool withVia)
{
    std::string out;
    for (const char* key : kColumnKeys)
        out += std::string(key) + ",";
    if (withVia)
        out += std::string(kViaKey) + ",";
    out += "modelCode\n";
    for (const UnitRow& row : rows) {
        for (const std::string& text : row.texts)
            out += CsvField(text) + ",";
        if (withVia)
            out += CsvField(row.via) + ",";
        out += std::to_string(row.modelCode) + "\n";
    }
    return out;
}

std::string FormatTabSeparated(const std::vector<std::vector<std::string>>& rows)
{
    std::string out;
    for (const std::vector<std::string>& cells : rows) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out += '\t';
            out += SpreadsheetText(cells[c]);
        }
        out += '\n';
    }
    return out;
}

} // namespace korvane
