/*
 * Checks the model table against hand-typed expectations: lookups by model code for text id,
 * family and marker-file need, the per-family environment filters that decide whether a model is
 * admitted, and the table's internal consistency. Codes missing from the table are expected to
 * miss FindModel, yet resolve through ModelRowFor to a shared other row of family Other. The
 * consistency tests walk ModelRows() and that other row and check that related fields of each row
 * agree. These include the IP-setting dialog info, the settings-file tag and report, and the
 * launch kind and launch path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "model_table.h"
#include "test_support.h"

namespace korvane {
namespace {

// One expected entry: the byte code, its text id and its family.
struct TypedRow {
    std::uint8_t code;
    int textId;
    Family family;
};

// The model table, typed from the list of model codes.
constexpr TypedRow kRows[] = {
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
        const ModelRow* m = FindModel(row.code);
        ASSERT_NE(m, nullptr) << "code " << int(row.code);
        EXPECT_EQ(m->textId, row.textId) << "code " << int(row.code);
        EXPECT_EQ(m->family, row.family) << "code " << int(row.code);
        EXPECT_EQ(ModelTextId(row.code), row.textId);
        EXPECT_EQ(FamilyOf(row.code), row.family);
        // Only codes 'R' and 'U' need a marker file; every other listed row expects false.
        EXPECT_EQ(NeedsMarkerFile(row.code), row.code == 'R' || row.code == 'U');
    }
}

TEST(ModelTable, CodesNotNamedAreUnknownAndOther)
{
    // Walks all 256 byte values and skips those listed in kRows by a linear scan, so every
    // unlisted code must fall back to text 11003 and family Other.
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
    // Starts from the defaults and clears at most one family's flag. It then sets the Other and
    // Rook flags outright, so a case's otherOn and rookOn always win over flagOff.
    FamilyFilters flags = DefaultFamilyFilters();
    if (c.flagOff != Family::Other)
        flags[FamilyIndex(c.flagOff)] = false;
    flags[FamilyIndex(Family::Other)] = c.otherOn;
    flags[FamilyIndex(Family::Rook)] = c.rookOn;
    EXPECT_EQ(IsModelAdmitted(c.code, flags, c.marker), c.expected);
}

// Traced cases: 'R' with Other on but no marker is refused, so the Other flag does not stand in
// for the marker. '^' stays refused even with the marker and Other on, because Rook is off. 'z' is
// outside the table and is admitted only by the Other flag. '(' is refused once LumoA is cleared,
// even with Other on.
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
    // Each index is cast back to Family only to label a failure with its filter key.
    for (std::size_t i = 0; i < kFamilyCount; ++i) {
        const bool off = i == FamilyIndex(Family::Other) || i == FamilyIndex(Family::Rook);
        EXPECT_EQ(flags[i], !off) << FamilyFilterKey(static_cast<Family>(i));
    }
}

// ---- the table's own consistency -----------------------------------------------------------

bool Named(std::uint8_t code)
{
    // Linear scan of the table rows, used to pick out the codes that should get the other row.
    for (const ModelRow& row : ModelRows())
        if (row.code == code)
            return true;
    return false;
}

bool DistinctValues(const ValueTexts* table)
{
    // A missing table counts as a failure, so a row whose rule reads texts must point at one.
    if (!table)
        return false;
    std::set<int> seen;
    for (const ValueText& t : table->texts)
        if (!seen.insert(t.value).second)
            return false;
    return true;
}

TEST(ModelRows, EveryRowIsCompleteAndFoundByItsCode)
{
    for (const ModelRow& row : ModelRows()) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(row.code));
        // Comparing addresses means both lookups must return this very row, so a code that appears
        // in two rows fails for the later one.
        EXPECT_EQ(FindModel(row.code), &row);
        EXPECT_EQ(&ModelRowFor(row.code), &row);
        EXPECT_GT(row.textId, 0);
        EXPECT_NE(row.textId, text::kUnknownModel);
        EXPECT_NE(row.family, Family::Other);
        // Fatal, because the checks just below dereference columns.
        ASSERT_NE(row.columns, nullptr);
        ASSERT_NE(row.ipSet, nullptr);
        // A rule that reads a value table names one, and no value has two texts.
        if (row.columns->stateRule == StateRule::Texts) {
            EXPECT_TRUE(DistinctValues(row.columns->state));
        }
        if (row.columns->statusRule == StatusRule::Texts) {
            EXPECT_TRUE(DistinctValues(row.columns->status));
        }
    }
}

TEST(ModelRows, CodesNotNamedGetTheOtherRow)
{
    // FindModel gives null for an unnamed code, but ModelRowFor returns this shared row, which is
    // checked here by address.
    const ModelRow& other = OtherModelRow();
    EXPECT_EQ(other.family, Family::Other);
    EXPECT_EQ(other.textId, text::kUnknownModel);
    EXPECT_EQ(other.launch, LaunchKind::HandOff);
    EXPECT_TRUE(other.settingsFileTag.empty());
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        if (!Named(c)) {
            EXPECT_EQ(&ModelRowFor(c), &other) << code;
        }
    }
}

TEST(ModelRows, EveryFamilyButOtherGovernsACode)
{
    // Collects the families used by any row. Each family except Other must be used at least once,
    // and Other never.
    std::set<Family> governed;
    for (const ModelRow& row : ModelRows())
        governed.insert(row.family);
    for (std::size_t i = 0; i < kFamilyCount; ++i) {
        const auto f = static_cast<Family>(i);
        EXPECT_EQ(governed.count(f) == 1, f != Family::Other) << FamilyFilterKey(f);
    }
}

// The parts of a row that must agree with each other, for every row and the other row.
TEST(ModelRows, PartsOfARowAgree)
{
    std::vector<const ModelRow*> rows;
    for (const ModelRow& row : ModelRows())
        rows.push_back(&row);
    // The other row is checked alongside the table rows because it carries the same fields.
    rows.push_back(&OtherModelRow());
    for (const ModelRow* r : rows) {
        const ModelRow& row = *r;
        const IpSetFamilyInfo& ip = *row.ipSet;
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(row.code));
        // IP setting: a fixed password names its text; only touch panels have a port field;
        // only the data loggers' dialogs take a user and password.
        EXPECT_EQ(ip.secondText == SecondTextSource::Fixed, ip.accessText.has_value());
        EXPECT_EQ(ip.layout == IpSetLayout::TouchPanel, ip.portRange.has_value());
        EXPECT_EQ(ip.layout == IpSetLayout::DataLogger, ip.secondText == SecondTextSource::Entered);
        // A row without a DHCP choice in its dialog may not carry a DHCP limit; the reverse is not
        // required.
        if (!ip.hasDhcpChoice) {
            EXPECT_EQ(row.dhcpLimit, DhcpLimit::None);
        }
        // A unit without the IP command has no dialog of its own.
        if (row.ipCommand == IpCommand::Disabled) {
            // Pointer identity: a unit with the IP command disabled shares the other row's dialog
            // info object.
            EXPECT_EQ(row.ipSet, OtherModelRow().ipSet);
        }
        // The direct firmware path asks for the unit's IP-setting password as its preset.
        if (row.firmware == FirmwarePath::Direct) {
            EXPECT_TRUE(ip.accessText.has_value());
        }
        // A settings file holds the write request of a settings record, and what a file holds
        // the report prints.
        EXPECT_EQ(row.comm == CommLayout::None, row.commRead == CommRead::None);
        EXPECT_EQ(row.settingsFileTag.empty(), row.report == ReportKind::None);
        EXPECT_EQ(row.report == ReportKind::None, row.reportType.empty());
        if (!row.settingsFileTag.empty()) {
            EXPECT_NE(row.comm, CommLayout::None);
            EXPECT_TRUE(row.reportType.starts_with("Type:"));
        }
        // A launch from a tool path names whose path; the others start none.
        const bool fromPath = row.launch == LaunchKind::ToolPath || row.launch == LaunchKind::ToolOrSetupPage;
        // A launch path other than Other is expected for the two tool-path launch kinds and the
        // converter launch, and for no other kind.
        EXPECT_EQ(fromPath || row.launch == LaunchKind::ConverterCom, row.launchPath != Family::Other);
        if (row.launch == LaunchKind::ConverterCom) {
            EXPECT_EQ(row.launchPath, Family::Converter);
        }
        // One-way rule: needing a tool path for a double click implies launching from a tool path.
        if (row.needsToolPathForDoubleClick) {
            EXPECT_TRUE(fromPath);
        }
    }
}

// The command facts, typed from the command descriptions by code.
TEST(ModelRows, CommandsFollowTheirDescriptions)
{
    // Each code's firmware path comes from the first of these strings that contains it, else Ftp:
    // 'T' gives Direct, '+' Blocked, '0' None and 'z' Ftp.
    const std::string direct = "TS^_";
    const std::string blocked = "'()*+VW";
    const std::string noFirmware = "0123456789:.QXY[\\]f`";
    const std::string doubleClickNeedsPath = "%-&[\\]f$.,QRS";
    for (int code = 0; code < 256; ++code) {
        // The cast to char lets find look the code up in the strings; code 0 and any code outside
        // the strings match nothing.
        const auto c = static_cast<char>(code);
        const ModelRow& row = ModelRowFor(static_cast<std::uint8_t>(code));
        SCOPED_TRACE(code);
        const FirmwarePath path = direct.find(c) != std::string::npos       ? FirmwarePath::Direct
                                  : blocked.find(c) != std::string::npos     ? FirmwarePath::Blocked
                                  : noFirmware.find(c) != std::string::npos  ? FirmwarePath::None
                                                                             : FirmwarePath::Ftp;
        EXPECT_EQ(row.firmware, path);
        EXPECT_EQ(row.needsToolPathForDoubleClick, doubleClickNeedsPath.find(c) != std::string::npos);
        // Across all 256 codes: only 'T' has continuous output, only 0x40 launches through the
        // converter, and only 'X' and 'Y' launch the Amper page.
        EXPECT_EQ(row.continuousOutput, c == 'T');
        EXPECT_EQ(row.launch == LaunchKind::ConverterCom, code == 0x40);
        EXPECT_EQ(row.launch == LaunchKind::AmperPage, c == 'X' || c == 'Y');
    }
    // Spot checks of the settings-file tag, settings-file rule and comm fields for single codes;
    // the other row has no settings-file rule.
    EXPECT_EQ(ModelRowFor('%').settingsFileTag, "CRV_ETC");
    EXPECT_EQ(ModelRowFor('-').settingsFileTag, "CRV_ETC");
    EXPECT_EQ(ModelRowFor(0x40).settingsFileTag, "QZ_RCV");
    EXPECT_EQ(ModelRowFor('S').settingsFileTag, "TALUS_CCU");
    EXPECT_EQ(ModelRowFor('%').settingsFile, SettingsFileRule::CassetteByFirmware);
    EXPECT_EQ(ModelRowFor('-').settingsFile, SettingsFileRule::AsStored);
    EXPECT_EQ(ModelRowFor(0x40).settingsFile, SettingsFileRule::AsStoredConverter);
    EXPECT_EQ(ModelRowFor('S').settingsFile, SettingsFileRule::RebuiltThenIpSet);
    EXPECT_EQ(OtherModelRow().settingsFile, SettingsFileRule::None);
    EXPECT_EQ(ModelRowFor('T').comm, CommLayout::Sensor);
    EXPECT_EQ(ModelRowFor('^').comm, CommLayout::Gateway);
    EXPECT_EQ(ModelRowFor('U').comm, CommLayout::PowerMeter);
    EXPECT_EQ(ModelRowFor('Q').commRead, CommRead::ShortCommonBlock);
    EXPECT_EQ(ModelRowFor('+').launchPath, Family::LumoA);  // LumoX units start the Lumo-A tool
}

} // namespace
} // namespace korvane
