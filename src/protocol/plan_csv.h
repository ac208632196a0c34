#pragma once
// A commissioning plan: one row per unit, named by its MAC address, with the IP settings it
// must get. The file is CSV as RFC 4180 has it, in UTF-8 (a byte order mark is skipped): a
// header row of column names, then one record per unit. Fields are separated by commas; a field
// in double quotes may hold commas, line breaks and doubled quotes (""); lines end in CRLF or LF.
//
//   mac,name,dhcp,ip,mask,gateway
//   02:4B:56:00:10:0B,"Press Line 1, east",0,192.168.0.21,255.255.255.0,192.168.0.1
//   02:4B:56:00:10:0A,,1,,,
//
// Columns, in any order, their names in any case: mac (required; six two-digit hexadecimal
// octets separated by ':' or '-'), name (the unit name), dhcp (1/0, yes/no, on/off, true/false),
// ip, mask, gateway (dotted addresses). An empty cell leaves the unit's value as the search
// reported it; an address given without dhcp selects the fixed address. Blank lines are skipped.
//
// The plan is checked whole before anything is sent: a plan with any problem (an unknown or
// repeated column, a missing mac column, a record with another number of fields than the header
// or a quote that is never closed, a value that is not one of its column's form, dhcp 1 together
// with an address, a unit named twice) is refused as a whole, each problem named with its line,
// so that a plant is never left half commissioned by a typing error in row 30.
#include "field_checks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The columns a plan may have, in the order the help names them.
inline constexpr std::string_view kPlanColumns[] = {"mac", "name", "dhcp", "ip", "mask", "gateway"};

struct PlanRow {
    int line = 0;                   // the line of the file where the record starts (1: header)
    MacOctets mac{};
    std::optional<std::string> name;  // UTF-8
    std::optional<bool> dhcp;
    std::optional<std::uint32_t> ip;  // host order
    std::optional<std::uint32_t> mask;
    std::optional<std::uint32_t> gateway;

    bool operator==(const PlanRow&) const = default;
};

enum class PlanProblemKind {
    Column,        // a header column unknown, repeated, or (mac) missing: `column`
    Record,        // not a record of the header's form: field count, or a quote never closed
    Value,         // `value` is not a value of `column` (or dhcp 1 together with an address)
    DuplicateMac,  // `value` (the MAC address) is on `otherLine` too
};

struct PlanProblem {
    int line = 0;
    PlanProblemKind kind = PlanProblemKind::Record;
    std::string column;
    std::string value;
    int otherLine = 0;

    bool operator==(const PlanProblem&) const = default;
};

struct Plan {
    std::vector<PlanRow> rows;
    std::vector<PlanProblem> problems;  // in line order; rows must not be used when not empty
};

Plan ParsePlan(std::string_view text);

// One record of a CSV text with the line it starts on.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
    bool malformed = false;  // text after a closing quote, or a quote never closed
};
// Splits a CSV text into records (RFC 4180, CRLF or LF line ends); blank lines give no record.
std::vector<CsvRecord> SplitCsv(std::string_view text);

} // namespace korvane
