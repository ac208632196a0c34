#include <gtest/gtest.h>

#include <cstring>

#include "model_table.h"
#include "test_support.h"

namespace korvane {
namespace {

struct ModelRow {
    std::uint8_t code;
    int textId;
    Family family;
};

// The model table, typed from the list of model codes.
constexpr ModelRow kRows[] = {
    {'$', 11000, Family::Skein},  {'%', 11001, Family::Corvo},   {'&', 11002, Family::VexaQ},
    {'\'', 11005, Family::LumoA}, {'(', 11006, Family::LumoA},   {')', 11007, Family::LumoA},
    {'*', 11008, Family::LumoA},  {'+', 11011, Family::LumoX},   {',', 11010, Family::Quill},
    {'-', 11009, Family::Bream},  {'.', 11012, Family::Ferro1},  {'0', 16000, Family::Marka},
    {'1', 16001, Family::Marka},  {'2', 16002, Family::Marka},   {'3', 16003, Family::Marka},
    {'4', 16004, Family::Marka},  {'5', 16005, Family::Marka},   {'6', 16006, Family::Marka},
    {'7', 16012, Family::Marka},  {'8', 11013, Family::Marka},   {'9', 11014, Family::Marka},
    {':', 11023, Family::Marka},  {0x40, 11004, Family::Converter}, {'Q', 16008, Family::Talus},
    {'R', 16009, Family::Talus},  {'S', 16010, Family::Talus},   {'T', 16007, Family::ZM},
    {'U', 16011, Family::Wattle}, {'V', 11015, Family::LumoX},   {'W', 11016, Family::LumoX},
    {'X', 11017, Family::Amper},  {'Y', 11018, Family::Amper},   {'[', 11019, Family::VexaS},
    {'\\', 11022, Family::VexaS}, {']', 11024, Family::PELA},    {'^', 11025, Family::Rook},
    {'_', 11026, Family::Rook},   {0x60, 11027, Family::Ferro9}, {'f', 11028, Family::CorvoH},
};

TEST(ModelTable, EveryNamedCodeHasItsTextAndFamily)
{
    for (const auto& row : kRows) {
        const ModelInfo* m = FindModel(row.code);
        ASSERT_NE(m, nullptr) << "code " << int(row.code);
        EXPECT_EQ(m->textId, row.textId) << "code " << int(row.code);
        EXPECT_EQ(m->family, row.family) << "code " << int(row.code);
        EXPECT_EQ(ModelTextId(row.code), row.textId);
        EXPECT_EQ(FamilyOf(row.code), row.family);
        EXPECT_EQ(NeedsMarkerFile(row.code), row.code == 'R' || row.code == 'U');
    }
}

TEST(ModelTable, CodesNotNamedAreUnknownAndOther)
{
    for (int code = 0; code < 256; ++code) {
        bool named = false;
        for (const auto& row : kRows)
            named = named || row.code == code;
        if (named)
            continue;
        const auto c = static_cast<std::uint8_t>(code);
        EXPECT_EQ(FindModel(c), nullptr) << code;
        EXPECT_EQ(ModelTextId(c), 11003) << code;
        EXPECT_EQ(FamilyOf(c), Family::Other) << code;
    }
}

TEST(FamilyFilterKey, NamesTheEnvironmentKeys)
{
    EXPECT_STREQ(FamilyFilterKey(Family::Corvo), "Filter CORVO");
    EXPECT_STREQ(FamilyFilterKey(Family::Converter), "Filter CHG");
    EXPECT_STREQ(FamilyFilterKey(Family::Marka), "Filter Marka Series");
    EXPECT_STREQ(FamilyFilterKey(Family::Wattle), "Filter WATTLE");
    EXPECT_STREQ(FamilyFilterKey(Family::Rook), "Filter Rook");
    EXPECT_STREQ(FamilyFilterKey(Family::CorvoH), "Filter CORVOH");
}

struct AdmitCase {
    const char* name;
    std::uint8_t code;
    Family flagOff;       // this family's flag is cleared (Other: leave defaults)
    bool otherOn;
    bool rookOn;
    bool marker;
    bool expected;
};

class AdmitTest : public testing::TestWithParam<AdmitCase> {};

TEST_P(AdmitTest, FollowsTheEnvironmentFilters)
{
    const auto& c = GetParam();
    FamilyFilters flags = DefaultFamilyFilters();
    if (c.flagOff != Family::Other)
        flags[FamilyIndex(c.flagOff)] = false;
    flags[FamilyIndex(Family::Other)] = c.otherOn;
    flags[FamilyIndex(Family::Rook)] = c.rookOn;
    EXPECT_EQ(IsModelAdmitted(c.code, flags, c.marker), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Filters, AdmitTest, testing::Values(
    AdmitCase{"CorvoByDefault", '%', Family::Other, false, false, false, true},
    AdmitCase{"CorvoFlagOff", '%', Family::Corvo, false, false, false, false},
    AdmitCase{"TalusLanNeedsMarker", 'R', Family::Other, true, false, false, false},
    AdmitCase{"TalusLanWithMarker", 'R', Family::Other, false, false, true, true},
    AdmitCase{"TalusLanMarkerButTalusOff", 'R', Family::Talus, true, false, true, false},
    AdmitCase{"TalusCpuNeedsNoMarker", 'Q', Family::Other, false, false, false, true},
    AdmitCase{"AmperNetNeedsMarker", 'U', Family::Other, true, false, false, false},
    AdmitCase{"AmperNetWithMarker", 'U', Family::Other, false, false, true, true},
    AdmitCase{"AmperNetWattleOff", 'U', Family::Wattle, false, false, true, false},
    AdmitCase{"RookNeverByDefault", '^', Family::Other, true, false, true, false},
    AdmitCase{"RookWhenItsFlagIsOn", '_', Family::Other, false, true, false, true},
    AdmitCase{"UnknownNeedsOther", 'z', Family::Other, false, false, true, false},
    AdmitCase{"UnknownWithOther", 'z', Family::Other, true, false, false, true},
    AdmitCase{"LumoBFollowsLumoA", '(', Family::LumoA, true, false, false, false},
    AdmitCase{"LumoXDFollowsLumoX", 'V', Family::LumoX, true, false, false, false}),
    test::CaseName{});

TEST(DefaultFamilyFilters, AllOnButOtherAndRook)
{
    const auto flags = DefaultFamilyFilters();
    for (std::size_t i = 0; i < kFamilyCount; ++i) {
        const bool off = i == FamilyIndex(Family::Other) || i == FamilyIndex(Family::Rook);
        EXPECT_EQ(flags[i], !off) << FamilyFilterKey(static_cast<Family>(i));
    }
}

} // namespace
} // namespace korvane
