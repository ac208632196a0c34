// korvanectl's output forms fed with rows directly: what reaches a terminal or a spreadsheet from
// a unit's name, whatever bytes the unit put into it.
#include "unit_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

UnitRow RowNamed(const std::string& name)
{
    UnitRow row;
    row.texts = {name, "192.168.0.10", "8500", "OFF", "Corvo", "02:4B:56:00:93:01", "1.23 ", "RUN", "Normal"};
    row.modelCode = 37;
    return row;
}

// The first cell of the unit's line.
std::string CsvNameCell(const std::string& name)
{
    const std::string csv = FormatCsv({RowNamed(name)});
    const std::size_t lineStart = csv.find('\n') + 1;
    const std::string tail = ",192.168.0.10,8500,OFF,Corvo,02:4B:56:00:93:01,\"1.23 \",RUN,Normal,37\n";
    EXPECT_GE(csv.size(), lineStart + tail.size());
    EXPECT_EQ(csv.substr(csv.size() - tail.size()), tail);
    return csv.substr(lineStart, csv.size() - tail.size() - lineStart);
}

struct CsvCase {
    const char* what;
    std::string name;
    std::string cell;
};

void PrintTo(const CsvCase& c, std::ostream* os)
{
    *os << c.what;
}

class CsvName : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvName, IsNeverRunAsAFormula_NorWritesAControlCharacterRaw)
{
    EXPECT_EQ(CsvNameCell(GetParam().name), GetParam().cell) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CsvName,
    ::testing::Values(
        CsvCase{"plain", "Press 1", "Press 1"},
        CsvCase{"empty", "", ""},
        CsvCase{"equals", "=1+2", "'=1+2"},
        CsvCase{"plus", "+1", "'+1"},
        CsvCase{"minus", "-2+3", "'-2+3"},
        CsvCase{"at", "@SUM(A1)", "'@SUM(A1)"},
        CsvCase{"tab first", "\tX", "'" + kReplacement + "X"},
        CsvCase{"carriage return first", "\r=X", "'" + kReplacement + "=X"},
        CsvCase{"formula with quotes and a comma", "=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        CsvCase{"formula sign later in the text", "A=B-C", "A=B-C"},
        CsvCase{"apostrophe already", "'=A", "'=A"},
        CsvCase{"escape sequence", "A\x1B[2JB", "A" + kReplacement + "[2JB"},
        CsvCase{"line feed and carriage return", "A\nB\rC", "A" + kReplacement + "B" + kReplacement + "C"},
        CsvCase{"DEL and C1 control", "A\x7F" "B\xC2\x9B" "C", "A" + kReplacement + "B" + kReplacement + "C"},
        CsvCase{"control byte inside a malformed sequence", "A\xE3\x1B" "BC", "A" + kReplacement + "C"},
        CsvCase{"wide characters kept", "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xB9", "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xB9"},
        CsvCase{"leading space still quoted", " x", "\" x\""}));

TEST(Csv, EveryColumnFollowsTheSameRules)
{
    UnitRow row = RowNamed("n");
    row.texts[2] = "----";
    row.texts[7] = "@\x1B";
    EXPECT_EQ(FormatCsv({row}), "name,ip,port,dhcp,model,mac,firmware,state,status,modelCode\n"
                                "n,192.168.0.10,'----,OFF,Corvo,02:4B:56:00:93:01,\"1.23 \",'@" + kReplacement
                                    + ",Normal,37\n");
}

TEST(Json, KeepsTheNameExact_EscapingItsControlCharacters)
{
    const std::string json = FormatJson({RowNamed("=A\x1B[2J\r\t\"B")});
    EXPECT_NE(json.find("{\"name\": \"=A\\u001B[2J\\r\\t\\\"B\", \"ip\""), std::string::npos) << json;
}

// After a search on every interface: the interface and PC address each unit answered on, after
// the status, under the same rules as every other text.
TEST(Via, CsvHasAViaFieldAfterTheStatus)
{
    UnitRow row = RowNamed("n");
    row.via = "eth1 (10.0.0.1)";
    EXPECT_EQ(FormatCsv({row}, true), "name,ip,port,dhcp,model,mac,firmware,state,status,via,modelCode\n"
                                      "n,192.168.0.10,8500,OFF,Corvo,02:4B:56:00:93:01,\"1.23 \",RUN,Normal,"
                                      "eth1 (10.0.0.1),37\n");
    // Without the search on every interface the output stays as it was.
    EXPECT_EQ(FormatCsv({row}).find("via"), std::string::npos);
}

TEST(Via, JsonHasAViaKeyAfterTheStatus)
{
    UnitRow row = RowNamed("n");
    row.via = "eth1 (10.0.0.1)";
    const std::string json = FormatJson({row}, true);
    EXPECT_NE(json.find("\"status\": \"Normal\", \"via\": \"eth1 (10.0.0.1)\", \"modelCode\": 37}"), std::string::npos)
        << json;
    EXPECT_EQ(FormatJson({row}).find("via"), std::string::npos);
}

TEST(Via, TableHasTheFoundViaColumnLast_AlignedLikeTheOthers)
{
    const std::array<std::string, kRowTextCount> headers = {"Name", "IP", "Port", "DHCP", "Model", "MAC",
                                                           "Firmware", "State", "Status"};
    UnitRow first = RowNamed("n");
    first.via = "eth1 (10.0.0.1)";
    UnitRow second = RowNamed("n");
    second.texts[8] = "Error (0x3)";
    second.via = "wlan\x1B" "0 (10.9.0.1)";
    const std::string table = FormatTable({first, second}, headers, "Found via");
    const std::string lead = "n     192.168.0.10  8500  OFF   Corvo  02:4B:56:00:93:01  1.23      RUN    ";
    EXPECT_EQ(table, "Name  IP            Port  DHCP  Model  MAC                Firmware  State  Status       Found via\n"
                         + lead + "Normal       eth1 (10.0.0.1)\n"
                         + lead + "Error (0x3)  wlan" + kReplacement + "0 (10.9.0.1)\n");
    EXPECT_EQ(FormatTable({first}, headers).find("eth1"), std::string::npos);
}

// The clipboard's form: a TAB or a line break inside a cell would split the row in a
// spreadsheet, so it is shown as U+FFFD; formula signs get the apostrophe as in CSV; no quoting.
TEST(TabSeparated, OneLinePerRow_CellsNeverSplit)
{
    EXPECT_EQ(FormatTabSeparated({{"=A1", "B\tC", " x "}, {"", "\"q\"", "-1"}}),
              "'=A1\tB" + kReplacement + "C\t x \n\t\"q\"\t'-1\n");
    EXPECT_EQ(FormatTabSeparated({}), "");
}

} // namespace
} // namespace korvane
