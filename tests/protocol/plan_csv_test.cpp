// The commissioning plan file: RFC 4180 records, the header's columns, the values of each
// column, and a plan refused whole with every problem named by its line.
#include <gtest/gtest.h>

#include "plan_csv.h"
#include "test_support.h"

namespace korvane {
namespace {

// Packs four octets into one host-order value with the first octet in the top byte, so Ip(192,
// 168, 0, 21) is 0xC0A80015, the form the parsed row's address fields hold.
constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

using Fields = std::vector<std::string>;

// Keeps only the fields of each record, so a whole split can be compared in one EXPECT_EQ; line
// numbers and the malformed flag are checked on their own.
std::vector<Fields> FieldsOf(const std::vector<CsvRecord>& records)
{
    std::vector<Fields> out;
    for (const auto& r : records)
        out.push_back(r.fields);
    return out;
}

TEST(SplitCsv, QuotedFieldsHoldCommasLineBreaksAndDoubledQuotes)
{
    // Three records carry every quoting rule: a comma inside quotes, doubled quotes read as one, a
    // CRLF kept inside a quoted field, an empty unquoted field, an empty quoted field, and a
    // trailing comma that adds a third empty field before a bare LF.
    const auto records = SplitCsv("a,\"b,1\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\r\nlast,\"\",\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(FieldsOf(records), (std::vector<Fields>{{"a", "b,1", "say \"hi\""},
                                                      {"two\r\nlines", "", "x"},
                                                      {"last", "", ""}}));
    // A record's line is the physical line, counted from 1, on which it begins.
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].line, 4);  // the quoted line break counts
    for (const auto& r : records)
        EXPECT_FALSE(r.malformed);
}

TEST(SplitCsv, ByteOrderMarkAndBlankLinesAndNoFinalLineEnd)
{
    const auto records = SplitCsv("\xEF\xBB\xBFmac\n\n02:00:00:00:00:01\r\n\r\n02:00:00:00:00:02");
    EXPECT_EQ(FieldsOf(records), (std::vector<Fields>{{"mac"}, {"02:00:00:00:00:01"}, {"02:00:00:00:00:02"}}));
    EXPECT_EQ(records[2].line, 5);
}

TEST(SplitCsv, TextAfterAClosingQuote_Malformed)
{
    // Text after a closing quote marks only that record malformed: it still yields two fields, and
    // the next line splits normally.
    const auto records = SplitCsv("\"ab\"c,d\nok\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].malformed);
    EXPECT_EQ(records[0].fields.size(), 2u);
    EXPECT_FALSE(records[1].malformed);
}

TEST(SplitCsv, QuoteNeverClosed_MalformedAndTheRestIsSwallowed)
{
    const auto records = SplitCsv("mac\n\"02:00:00:00:00:01\nnext\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].malformed);
    EXPECT_EQ(records[1].line, 2);
}

TEST(ParsePlan, ReadsEveryColumnInAnyOrderAndCase)
{
    // Header names are trimmed and matched in any case and order. MACs take colons or dashes in
    // either case, and dhcp takes 0 or yes. A quoted name keeps its comma, and non-ASCII text
    // passes through.
    const Plan plan = ParsePlan(
        "Gateway, IP ,mask,MAC,name,dhcp\r\n"
        "192.168.0.1,192.168.0.21,255.255.255.0,02:4b:56:00:10:0b,\"Press Line 1, east\",0\r\n"
        ",,,02-4B-56-00-10-0A,,yes\r\n"
        ",10.0.0.5,,02:4B:56:00:10:0C,Ofen Süd,\r\n");
    ASSERT_TRUE(plan.problems.empty());
    ASSERT_EQ(plan.rows.size(), 3u);
    PlanRow first;
    first.line = 2;
    first.mac = {0x02, 0x4B, 0x56, 0x00, 0x10, 0x0B};
    first.name = "Press Line 1, east";
    first.dhcp = false;
    first.ip = Ip(192, 168, 0, 21);
    first.mask = Ip(255, 255, 255, 0);
    first.gateway = Ip(192, 168, 0, 1);
    EXPECT_EQ(plan.rows[0], first);
    EXPECT_EQ(plan.rows[1].dhcp, true);
    EXPECT_EQ(plan.rows[1].name, std::nullopt);  // an empty cell leaves the unit's value
    EXPECT_EQ(plan.rows[1].ip, std::nullopt);
    EXPECT_EQ(plan.rows[2].name, "Ofen Süd");
    EXPECT_EQ(plan.rows[2].ip, Ip(10, 0, 0, 5));
    // An empty dhcp cell leaves the value unset rather than false.
    EXPECT_EQ(plan.rows[2].dhcp, std::nullopt);
}

// name becomes the generated test name, text is the whole file, and expected is every problem in
// the order reported.
struct ProblemCase {
    const char* name;
    const char* text;
    std::vector<PlanProblem> expected;
};

class ParsePlanProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(ParsePlanProblems, NamesEachProblemWithItsLine)
{
    const Plan plan = ParsePlan(GetParam().text);
    // The full list is compared, so count and order both matter: problems come in file order, one
    // per bad cell.
    EXPECT_EQ(plan.problems, GetParam().expected);
}

using K = PlanProblemKind;

INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePlanProblems,
    testing::Values(
        ProblemCase{"EmptyFile_NoMacColumn", "", {{1, K::Column, "mac", "", 0}}},
        ProblemCase{"UnknownColumn", "mac,port\n02:00:00:00:00:01,80\n", {{1, K::Column, "port", "", 0}}},
        ProblemCase{"ColumnTwice", "mac,ip,IP\n", {{1, K::Column, "ip", "", 0}}},
        ProblemCase{"NoMacColumn", "name,ip\nA,10.0.0.1\n", {{1, K::Column, "mac", "", 0}}},
        ProblemCase{"FieldCount", "mac,ip\n02:00:00:00:00:01\n02:00:00:00:00:02,10.0.0.2,x\n",
                    {{2, K::Record, "", "", 0}, {3, K::Record, "", "", 0}}},
        ProblemCase{"BadMac", "mac\n02:00:00:00:00\n02:00:00:00:00:0G\n002:00:00:00:00:01\n\n",
                    {{2, K::Value, "mac", "02:00:00:00:00", 0},
                     {3, K::Value, "mac", "02:00:00:00:00:0G", 0},
                     {4, K::Value, "mac", "002:00:00:00:00:01", 0}}},
        ProblemCase{"EmptyMac", "mac,name\n,Press\n", {{2, K::Value, "mac", "", 0}}},
        ProblemCase{"BadAddresses", "mac,ip,mask,gateway\n02:00:00:00:00:01,10.0.0.256,255.255.255.0,gw\n",
                    {{2, K::Value, "ip", "10.0.0.256", 0}, {2, K::Value, "gateway", "gw", 0}}},
        ProblemCase{"BadDhcp", "mac,dhcp\n02:00:00:00:00:01,2\n", {{2, K::Value, "dhcp", "2", 0}}},
        ProblemCase{"DhcpWithAnAddress", "mac,dhcp,ip\n02:00:00:00:00:01,1,10.0.0.1\n", {{2, K::Value, "dhcp", "1", 0}}},
        ProblemCase{"NameNotUtf8", "mac,name\n02:00:00:00:00:01,\x83\x76\x83\x8C\x83\x58\n",
                    {{2, K::Value, "name", "\x83\x76\x83\x8C\x83\x58", 0}}},
        ProblemCase{"UnitTwice", "mac\n02:00:00:00:00:01\n02:00:00:00:00:02\n02-00-00-00-00-01\n",
                    {{4, K::DuplicateMac, "mac", "02:00:00:00:00:01", 2}}},
        ProblemCase{"UnitTwice_AlsoBesideAnotherFault", "mac,ip\n02:00:00:00:00:01,10.0.0.300\n02:00:00:00:00:01,10.0.0.5\n",
                    {{2, K::Value, "ip", "10.0.0.300", 0}, {3, K::DuplicateMac, "mac", "02:00:00:00:00:01", 2}}},
        ProblemCase{"QuoteNeverClosed", "mac,name\n02:00:00:00:00:01,\"Press\n02:00:00:00:00:02,B\n",
                    {{2, K::Record, "", "", 0}}}),
    test::CaseName{});

TEST(ParsePlan, HeaderOnly_NoRowsNoProblems)
{
    // A header with every column and no data rows is an empty plan, not a problem.
    const Plan plan = ParsePlan("mac,name,dhcp,ip,mask,gateway\r\n");
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_TRUE(plan.problems.empty());
}

} // namespace
} // namespace korvane
