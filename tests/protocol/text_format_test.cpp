// The placeholders of the string-table texts, as the messages and the column texts fill them.
// Every expected string is typed by hand from what the C library prints for a 32-bit int.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "text_format.h"

namespace korvane {
namespace {

struct FormatCase {
    const char* name;
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TextFormat, FillsThePlaceholders)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatPlaceholders(c.format, c.args), c.expected);
}

using A = std::vector<FormatArg>;

INSTANTIATE_TEST_SUITE_P(Table, TextFormat, ::testing::Values(
    // %x and %X are a C int's: 32 bits.
    FormatCase{"HexLower", "異常(0x%x)", A{31LL}, "異常(0x1f)"},
    FormatCase{"HexOfMinusOneIs32Bits", "0x%x", A{-1LL}, "0xffffffff"},
    FormatCase{"HexUpperOfMinusOneIs32Bits", "%X", A{-1LL}, "FFFFFFFF"},
    FormatCase{"HexAbove32BitsKeepsTheLowWord", "%x", A{0x1'0000'00ABLL}, "ab"},
    FormatCase{"HexZeroPaddedUpper", "エラーコード：0x%02X(H)", A{255LL}, "エラーコード：0xFF(H)"},
    FormatCase{"HexZeroPaddedShortValue", "%02X", A{10LL}, "0A"},
    FormatCase{"HexWiderThanWidth", "%02X", A{0x1ABLL}, "1AB"},
    FormatCase{"UnsignedOfMinusOne", "%u", A{-1LL}, "4294967295"},
    FormatCase{"Octal", "%o", A{8LL}, "10"},
    // %d prints the whole value.
    FormatCase{"Decimal", "%d units", A{5LL}, "5 units"},
    FormatCase{"DecimalNegative", "%d", A{-42LL}, "-42"},
    FormatCase{"DecimalLongModifierIgnored", "%ld/%hd", A{7LL, 8LL}, "7/8"},
    FormatCase{"DecimalWidthRightAfterAFlag", "[% 4d]", A{42LL}, "[  42]"},
    FormatCase{"DecimalWidthLeft", "[%-4d]", A{42LL}, "[42  ]"},
    FormatCase{"DecimalZeroPadNegative", "%05d", A{-42LL}, "-0042"},
    FormatCase{"DecimalPrecision", "%.3d", A{7LL}, "007"},
    FormatCase{"DecimalPlus", "%+d", A{7LL}, "+7"},
    FormatCase{"DecimalLargest", "%d", A{-9223372036854775807LL - 1}, "-9223372036854775808"},
    // %s: UTF-8 text; width and precision count characters.
    FormatCase{"String", "File %s was saved.", A{std::string("a.ini")}, "File a.ini was saved."},
    FormatCase{"StringWidthCountsCharacters", "[%-4s]", A{std::string("東京")}, "[東京  ]"},
    FormatCase{"StringPrecisionKeepsWholeCharacters", "%.2s", A{std::string("東京都")}, "東京"},
    FormatCase{"StringThenNumber", "%s: %d", A{std::string("Pela"), 3LL}, "Pela: 3"},
    FormatCase{"Character", "[%c]", A{65LL}, "[A]"},
    // Numbered placeholders do not move the turn of the C-style ones.
    FormatCase{"Numbered", "%2 and %1", A{std::string("one"), std::string("two")}, "two and one"},
    FormatCase{"NumberedNumberIsDecimal", "%1", A{-1LL}, "-1"},
    FormatCase{"NumberedRepeated", "%1-%1", A{std::string("x")}, "x-x"},
    FormatCase{"NumberedBesideCStyle", "%1 %d", A{4LL}, "4 4"},
    // A digit 1-9 right after the % always numbers the argument; a width needs a flag before it.
    FormatCase{"DigitAfterPercentIsNumbered", "%2d", A{std::string("a"), std::string("b")}, "bd"},
    // Percent signs.
    FormatCase{"PercentPercent", "100%% %d", A{5LL}, "100% 5"},
    FormatCase{"PercentAtTheEnd", "trailing %", A{1LL}, "trailing %"},
    FormatCase{"UnknownConversionShownAsWritten", "%q %d", A{3LL}, "%q 3"},
    FormatCase{"CutOffPlaceholderShownAsWritten", "rate %-0", A{}, "rate %-0"},
    // A missing argument, or one of the other kind, prints nothing and reads nothing past the list.
    FormatCase{"MissingArgument", "%d %d", A{1LL}, "1 "},
    FormatCase{"NoArgumentsAtAll", "code %x, %s.", A{}, "code , ."},
    FormatCase{"MissingNumbered", "[%3]", A{std::string("a")}, "[]"},
    FormatCase{"StringWhereNumberExpected", "%d|%s", A{std::string("a"), 2LL}, "|"},
    FormatCase{"NumberWhereStringExpected", "%s then %u", A{7LL}, " then "},
    FormatCase{"MissingStringStillPadded", "[%-3s]", A{}, "[   ]"}));

} // namespace
} // namespace korvane
