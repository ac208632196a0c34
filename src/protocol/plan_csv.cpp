/*
 * Turns a CSV text into a Plan. SplitCsv cuts the text into records, each with the line it starts
 * on. ParsePlan maps the header names onto the known columns, then parses each data record's cells
 * into a PlanRow and collects every problem instead of stopping at the first. A row joins
 * plan.rows only if it added no problem. Header problems end the parse before any data record is
 * read. The helpers trim, lower-case, test UTF-8 and read flags and MAC text.
 */
#include "plan_csv.h"

#include "column_text.h"
#include "ip_safety.h"

#include <algorithm>
#include <array>
#include <map>

namespace korvane {
namespace {

// Only spaces and tabs are trimmed; a CR or LF inside a quoted field is kept.
std::string_view Trimmed(std::string_view text) noexcept
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    // Lowers only ASCII A-Z, so bytes of multi-byte UTF-8 characters are never altered.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF):
// a name is encoded into the wire code page from it, and a plan saved in another code page
// would otherwise rename units with mojibake.
bool IsUtf8(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes 0xC0 and 0xC1 could start only overlong two-byte forms, and 0xF5 and above
        // only code points past U+10FFFF, so those bytes, like a stray continuation byte
        // 0x80-0xBF, are refused here.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // The continuation bytes sit at i+1 to i+extra, so all of them must lie inside the text: a
        // lone trailing 0xC3 (i 0, extra 1, size 1) is refused.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0u) != 0x80u)
                return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        // E0 80 80 decodes to 0, which is under 0x800 and so overlong; ED A0 80 gives 0xD800, a
        // surrogate; F4 90 80 80 gives 0x110000, which is too high.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

// Compared after ASCII lower-casing, so "Yes" and "TRUE" are read; any other text, such as "2",
// gives no value.
std::optional<bool> ParseFlag(std::string_view text)
{
    const std::string t = Lower(text);
    if (t == "1" || t == "yes" || t == "on" || t == "true")
        return true;
    if (t == "0" || t == "no" || t == "off" || t == "false")
        return false;
    return std::nullopt;
}

std::optional<MacOctets> ParseMac(std::string_view text)
{
    const auto fields = SplitMacText(text);
    if (!fields)
        return std::nullopt;
    MacOctets mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Each of the six fields must be exactly two characters, so "2:4B:56:00:10:0B" is refused.
        if ((*fields)[i].size() != 2 || CheckMacOctetText((*fields)[i], mac[i]) != 0)
            return std::nullopt;
    }
    return mac;
}

// Listed in the same order as kPlanColumns, so a name's position in that array is also its slot in
// the column map and its index in kPlanColumns[c].
enum PlanColumn : std::size_t { kColMac, kColName, kColDhcp, kColIp, kColMask, kColGateway, kPlanColumnCount };

} // namespace

std::vector<CsvRecord> SplitCsv(std::string_view text)
{
    std::vector<CsvRecord> records;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    // A leading UTF-8 byte order mark is skipped; the line count is not changed by it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    int line = 1;
    const auto atLineEnd = [&](std::size_t p) { return p < n && (text[p] == '\r' || text[p] == '\n'); };
    while (pos < n) {
        CsvRecord record;
        record.line = line;
        bool endOfText = false;
        while (true) {
            std::string field;
            // A quote opens a quoted field only as the field's first character; anywhere else it
            // is kept as text.
            if (text[pos] == '"') {
                ++pos;
                bool closed = false;
                while (pos < n) {
                    const char c = text[pos];
                    if (c == '"') {
                        if (pos + 1 < n && text[pos + 1] == '"') {
                            field += '"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        closed = true;
                        break;
                    }
                    // Line breaks inside quotes still count, so the next record's line number
                    // matches the file.
                    if (c == '\n')
                        ++line;
                    field += c;
                    ++pos;
                }
                if (!closed) {
                    // The rest of the text went into the field: nothing after it can be read.
                    record.malformed = true;
                    record.fields.push_back(std::move(field));
                    records.push_back(std::move(record));
                    return records;
                }
                // Only a separator or the line end may follow a closing quote.
                if (pos < n && text[pos] != ',' && !atLineEnd(pos)) {
                    // The stray text up to the next separator or line end is dropped; the field
                    // keeps its quoted part and the record is marked.
                    record.malformed = true;
                    while (pos < n && text[pos] != ',' && !atLineEnd(pos))
                        ++pos;
                }
            } else {
                while (pos < n && text[pos] != ',' && !atLineEnd(pos))
                    field += text[pos++];
            }
            record.fields.push_back(std::move(field));
            // The last record has no line end; it is stored as it is.
            if (pos >= n) {
                endOfText = true;
                break;
            }
            if (text[pos] == ',') {
                ++pos;
                // A comma at the very end of the text adds an empty last field, so "a," gives two
                // fields.
                if (pos >= n) {
                    record.fields.emplace_back();
                    endOfText = true;
                    break;
                }
                continue;
            }
            // CRLF is consumed as one line end; a lone CR or LF ends a line as well.
            pos += text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n' ? 2 : 1;
            ++line;
            break;
        }
        // An empty line gives one empty field and is skipped; a line holding only "" parses the
        // same way and is skipped too.
        const bool blank = record.fields.size() == 1 && record.fields.front().empty() && !record.malformed;
        if (!blank)
            records.push_back(std::move(record));
        if (endOfText)
            break;
    }
    return records;
}

Plan ParsePlan(std::string_view text)
{
    Plan plan;
    const std::vector<CsvRecord> records = SplitCsv(text);
    // The header may start after blank lines, so its line may be 3 rather than 1.
    const int headerLine = records.empty() ? 1 : records.front().line;
    // Empty text is reported as a missing mac column; a malformed header as a record problem.
    if (records.empty() || records.front().malformed) {
        if (records.empty())
            plan.problems.push_back({headerLine, PlanProblemKind::Column, "mac", {}, 0});
        else
            plan.problems.push_back({headerLine, PlanProblemKind::Record, {}, {}, 0});
        return plan;
    }

    // Which column of the file holds each of ours.
    std::array<std::optional<std::size_t>, kPlanColumnCount> at{};
    const std::vector<std::string>& header = records.front().fields;
    for (std::size_t i = 0; i < header.size(); ++i) {
        // Trimmed and lower-cased before matching, so " MAC " finds the mac column.
        const std::string name = Lower(Trimmed(header[i]));
        const auto known = std::find(std::begin(kPlanColumns), std::end(kPlanColumns), name);
        if (known == std::end(kPlanColumns)) {
            plan.problems.push_back({headerLine, PlanProblemKind::Column, std::string(Trimmed(header[i])), {}, 0});
            continue;
        }
        auto& slot = at[static_cast<std::size_t>(known - std::begin(kPlanColumns))];
        if (slot) {
            plan.problems.push_back({headerLine, PlanProblemKind::Column, name, {}, 0});
            continue;
        }
        slot = i;
    }
    // Every other column is optional; only mac must be present.
    if (!at[kColMac])
        plan.problems.push_back({headerLine, PlanProblemKind::Column, "mac", {}, 0});
    // Header problems stop the parse before any data record is read, so data records are not
    // reported yet.
    if (!plan.problems.empty())
        return plan;

    // Maps each MAC to the first line it appeared on.
    std::map<MacOctets, int> seen;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // A record with fewer or more fields than the header is reported once and its cells are
        // not read.
        if (record.malformed || record.fields.size() != header.size()) {
            plan.problems.push_back({record.line, PlanProblemKind::Record, {}, {}, 0});
            continue;
        }
        // Problems added after this count belong to this record and decide whether its row is
        // kept.
        const std::size_t before = plan.problems.size();
        PlanRow row;
        row.line = record.line;
        // A column the header lacks reads as an empty cell, which leaves that value unset.
        const auto cell = [&](PlanColumn c) -> std::string_view {
            return at[c] ? std::string_view(record.fields[*at[c]]) : std::string_view();
        };
        const auto bad = [&](PlanColumn c, std::string_view value) {
            plan.problems.push_back({record.line, PlanProblemKind::Value, std::string(kPlanColumns[c]), std::string(value), 0});
        };

        const std::string_view macText = Trimmed(cell(kColMac));
        if (const auto mac = ParseMac(macText))
            row.mac = *mac;
        else
            bad(kColMac, macText);
        // The name is not trimmed, so its spaces are kept; an empty cell leaves the name unset.
        if (const std::string_view name = cell(kColName); !name.empty()) {
            if (IsUtf8(name))
                row.name = std::string(name);
            else
                bad(kColName, name);
        }
        if (const std::string_view flag = Trimmed(cell(kColDhcp)); !flag.empty()) {
            row.dhcp = ParseFlag(flag);
            if (!row.dhcp)
                bad(kColDhcp, flag);
        }
        // Each address cell is trimmed and parsed on its own; an empty one is skipped and a bad
        // one reported with its column name.
        for (auto [column, out] : {std::pair{kColIp, &row.ip}, {kColMask, &row.mask}, {kColGateway, &row.gateway}}) {
            const std::string_view address = Trimmed(cell(column));
            if (address.empty())
                continue;
            *out = ParseDottedIpv4(address);
            if (!*out)
                bad(column, address);
        }
        // An automatic address takes no address: which of the two the user meant is not ours to guess.
        if (row.dhcp == true && (row.ip || row.mask || row.gateway))
            bad(kColDhcp, Trimmed(cell(kColDhcp)));
        // A unit on two rows is a fault whatever else the rows hold.
        if (const bool macRead = plan.problems.size() == before || plan.problems[before].column != "mac"; macRead) {
            if (const auto [it, inserted] = seen.emplace(row.mac, row.line); !inserted)
                plan.problems.push_back({row.line, PlanProblemKind::DuplicateMac, "mac", FormatMac(row.mac), it->second});
        }
        // A row with any problem is left out, even though the problems already refuse the whole
        // plan.
        if (plan.problems.size() == before)
            plan.rows.push_back(std::move(row));
    }
    return plan;
}

} // namespace korvane
