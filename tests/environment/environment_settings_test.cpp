// The environment record against the profile store: defaults of an empty profile, the forced
// Rook values, the key order other tools of the maker depend on, and the search's model filter.
#include "environment_settings.h"
#include "model_table.h"
#include "profile_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Section that every helper below reads and writes. The save test opens the raw store's group
// "KV/Enviroment" with the same spelling, so the two must stay identical or the key sets stop
// matching.
const QString kSection = QStringLiteral("Enviroment");

// Every test runs in its own profile folder and its own current directory (the marker file
// is looked for there).
class EnvironmentTest : public ::testing::Test {
protected:
    // The store is pointed at a fresh folder before any test reads it, so each ReadEnvironment
    // call starts from an empty profile. The old current directory is kept because
    // QDir::setCurrent changes it for the whole process.
    void SetUp() override
    {
        ASSERT_TRUE(m_profile.isValid());
        ASSERT_TRUE(m_cwd.isValid());
        ProfileStore::useFolder(m_profile.path());
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_cwd.path());
    }
    // Runs before the members' destructors, so the current directory has already left m_cwd by the
    // time QTemporaryDir deletes it.
    void TearDown() override { QDir::setCurrent(m_oldCwd); }

    // An empty file is enough, because only its presence is tested. An ASSERT in this helper
    // returns from the helper only: the test records the failure and keeps running.
    void createMarkerFile()
    {
        QFile f(m_cwd.filePath(QStringLiteral("kv1374.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void removeMarkerFile() { QFile::remove(m_cwd.filePath(QStringLiteral("kv1374.ini"))); }

    // setInt writes straight into the profile, so a later ReadEnvironment sees the value as if
    // another tool had stored it.
    static void setInt(const char* key, int v) { ProfileStore::writeInt(kSection, QLatin1String(key), v); }
    // The sentinels -12345 and "<absent>" let a test tell a missing key apart from a stored 0 or
    // empty text.
    static int intAt(const char* key) { return ProfileStore::readInt(kSection, QLatin1String(key), -12345); }
    static QString textAt(const char* key) { return ProfileStore::readString(kSection, QLatin1String(key), QStringLiteral("<absent>")); }

    QTemporaryDir m_profile;
    QTemporaryDir m_cwd;
    QString m_oldCwd;
};

TEST_F(EnvironmentTest, EmptyProfile_EveryFilterOnExceptOtherAndRook_JapaneseAndInstallPaths)
{
    const EnvironmentSettings s = ReadEnvironment();

    // Streaming filterKey names the failing row in the message, since one loop checks every
    // family.
    for (const FamilyRow& row : FamilyRows()) {
        // Other and Rook are the only families whose filter is off in an empty profile.
        const bool expectOn = row.family != Family::Other && row.family != Family::Rook;
        EXPECT_EQ(s.filterOn(row.family), expectOn) << row.filterKey;
    }
    EXPECT_EQ(s.language, 0);
    EXPECT_EQ(s.wattleOption, 1);
    EXPECT_EQ(s.rookOption, 0);

    const QString scriva = QStringLiteral("C:\\Program Files\\Ostrel Control\\Scriva 2\\Scriva.exe");
    const QString scrivaT = QStringLiteral("C:\\Program Files\\Ostrel Sensor Control\\ScrivaT\\ScrivaT.exe");
    const QString panelo = QStringLiteral("C:\\Program Files\\Ostrel Terminal\\Panelo\\Panelo.EXE");
    EXPECT_EQ(s.toolPath(Family::Corvo), scriva);
    EXPECT_EQ(s.toolPath(Family::Bream), scriva);
    EXPECT_EQ(s.toolPath(Family::PELA), scrivaT);
    EXPECT_EQ(s.toolPath(Family::CorvoH), scrivaT);
    // Skein's default is a URL text rather than an executable path.
    EXPECT_EQ(s.toolPath(Family::Skein), QStringLiteral("http://default"));
    EXPECT_EQ(s.toolPath(Family::VexaQ), panelo);
    EXPECT_EQ(s.toolPath(Family::VexaS), panelo);
    EXPECT_EQ(s.toolPath(Family::Quill), QStringLiteral("C:\\Program Files\\Ostrel Control\\Quill Setup\\QuillSetup.exe"));
    EXPECT_EQ(s.toolPath(Family::Ferro1),
              QStringLiteral("C:\\Program Files\\Ostrel Sensor Control\\Ferro Setup\\FerroSetup.exe"));
    EXPECT_EQ(s.toolPath(Family::Ferro9),
              QStringLiteral("C:\\Program Files\\Ostrel Sensor Control\\Ferro Setup 9\\FerroSetup9.exe"));
    // The image checkers' tools have no profile default (only their "初期設定" button has one).
    for (Family f : {Family::Talus, Family::LumoA, Family::LumoX, Family::Marka, Family::ZM, Family::Amper,
                     Family::Other, Family::Wattle, Family::Rook})
        EXPECT_TRUE(s.toolPath(f).isEmpty()) << FamilyRowOf(f).lines[0].pathKey;
    // Converter has two path lines. Index 0 belongs to the "CHG COM1" keys and index 1 to the "CHG
    // COM2" keys, and both start empty.
    EXPECT_TRUE(s.toolPath(Family::Converter, 0).isEmpty());
    EXPECT_TRUE(s.toolPath(Family::Converter, 1).isEmpty());
}

// CorvoPlace is written with a different value than CorvoEdit. The Corvo path must still come from
// CorvoEdit, which shows that reading uses only the *Edit keys.
TEST_F(EnvironmentTest, StoredValues_OverrideDefaults_SecondKeysAreNeverRead)
{
    setInt("Filter Other", 1);
    setInt("Filter CORVO", 0);
    setInt("Language", 1);
    setInt("WATTLE Option", 0);
    ProfileStore::writeString(kSection, QStringLiteral("CorvoEdit"), QStringLiteral("/opt/scriva/scriva"));
    ProfileStore::writeString(kSection, QStringLiteral("CorvoPlace"), QStringLiteral("/elsewhere"));
    ProfileStore::writeString(kSection, QStringLiteral("CHG COM2Edit"), QStringLiteral("/opt/conv/com2"));

    const EnvironmentSettings s = ReadEnvironment();

    EXPECT_TRUE(s.filterOn(Family::Other));
    EXPECT_FALSE(s.filterOn(Family::Corvo));
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.wattleOption, 0);
    EXPECT_EQ(s.toolPath(Family::Corvo), QStringLiteral("/opt/scriva/scriva"));
    EXPECT_EQ(s.toolPath(Family::Converter, 1), QStringLiteral("/opt/conv/com2"));
    EXPECT_TRUE(s.toolPath(Family::Converter, 0).isEmpty());
}

// Rook is forced off on load whatever the profile says. Saving the loaded record then writes 0
// back, so the stored 1 is corrected by the next save.
TEST_F(EnvironmentTest, FilterRookOne_LoadsAsZero_AndIsWrittenZero)
{
    setInt("Filter Rook", 1);
    setInt("Rook Option", 1);

    const EnvironmentSettings loaded = ReadEnvironment();
    EXPECT_FALSE(loaded.filterOn(Family::Rook));
    EXPECT_EQ(loaded.rookOption, 0);

    SaveEnvironment(loaded);
    // Because intAt defaults to -12345, these checks also fail if SaveEnvironment skipped the Rook
    // keys altogether.
    EXPECT_EQ(intAt("Filter Rook"), 0);
    EXPECT_EQ(intAt("Rook Option"), 0);
}

// Typed from the order in which the maker's other tools write section "Enviroment".
const std::vector<std::string> kExpectedWriteOrder = {
    "Filter CORVO", "Filter Skein", "Filter VexaQ", "Filter CHG", "Filter Lumo-A", "Filter LumoX",
    "Filter Other", "Filter Bream", "Filter Quill", "Filter Ferro1", "Filter Ferro9",
    "Filter Marka Series", "Filter ZM-Q2", "Filter Talus", "Filter WATTLE", "Filter Amper",
    "Language", "WATTLE Option",
    "CorvoEdit", "WebEdit", "VexaEdit", "CHG COM1Edit", "CHG COM2Edit", "LumoEdit", "LumoXEdit",
    "OtherEdit", "BreamEdit", "QuillEdit", "Ferro1Edit", "Ferro9Edit", "MarkaSeriesEdit", "ZM-Q2Edit",
    "Talus Edit", "WATTLEEdit", "Amper Edit",
    "CorvoPlace", "WebPlace", "VexaPlace", "CHG COM1Place", "CHG COM2Place", "LumoPlace", "LumoXPlace",
    "OtherPlace", "BreamPlace", "QuillPlace", "Ferro1Place", "Ferro9Place", "MarkaSeriesPlace",
    "ZM-Q2Place", "Talus Place", "WATTLEPlace", "Amper Place",
    "Filter VexaS", "VexaSEdit", "VexaSPlace", "Filter PELA", "PELAEdit", "PELAPlace",
    "Filter Rook", "RookEdit", "Rook Option", "RookPlace", "Filter CORVOH", "CORVOHEdit",
};

// WriteEnvironment reports each key through one of two callbacks, one for numbers and one for
// text. Pushing both into a single vector records the real interleaved order.
TEST_F(EnvironmentTest, Write_FollowsTheOtherToolsKeyOrder_SecondKeysCarryThePath)
{
    EnvironmentSettings s = ReadEnvironment();
    // toolPath returns an assignable reference. These families have empty defaults, so any value
    // found on a *Place key below can only have come from these assignments.
    s.toolPath(Family::Converter, 0) = QStringLiteral("com1-tool");
    s.toolPath(Family::Converter, 1) = QStringLiteral("com2-tool");
    s.toolPath(Family::Talus) = QStringLiteral("talus-tool");
    s.toolPath(Family::Rook) = QStringLiteral("rook-tool");

    std::vector<std::string> order;
    std::vector<std::pair<std::string, QString>> texts;
    WriteEnvironment(s, {[&](const char* key, int) { order.emplace_back(key); },
                         [&](const char* key, const QString& v) {
                             order.emplace_back(key);
                             texts.emplace_back(key, v);
                         }});

    // Whole-vector equality checks order, count and duplicates together. For example, one extra
    // "Language" write would fail here.
    EXPECT_EQ(order, kExpectedWriteOrder);
    // Returns the first value written for the key, or "<not written>" so a missing key fails the
    // comparison visibly.
    auto textOf = [&](const std::string& key) {
        for (const auto& [k, v] : texts)
            if (k == key)
                return v;
        return QStringLiteral("<not written>");
    };
    EXPECT_EQ(textOf("CHG COM1Place"), QStringLiteral("com1-tool"));
    EXPECT_EQ(textOf("CHG COM2Place"), QStringLiteral("com2-tool"));
    EXPECT_EQ(textOf("Talus Place"), QStringLiteral("talus-tool"));
    EXPECT_EQ(textOf("RookPlace"), QStringLiteral("rook-tool"));
    // With no assignment, CorvoPlace carries the default Scriva path, the same text as CorvoEdit.
    EXPECT_EQ(textOf("CorvoPlace"), s.toolPath(Family::Corvo));
}

TEST_F(EnvironmentTest, Save_WritesExactlyTheOwnedKeys_AndReadsBackEqual)
{
    EnvironmentSettings s = ReadEnvironment();
    s.filter[FamilyIndex(Family::Quill)] = 0;
    s.filter[FamilyIndex(Family::Other)] = 1;
    s.language = 1;
    s.toolPath(Family::LumoA) = QStringLiteral("/opt/lumoview/lumoview");
    s.toolPath(Family::Converter, 1) = QStringLiteral("/opt/conv/com2");
    SaveEnvironment(s);
    // Flushes pending writes so the separate QSettings object below reads them from the file.
    ProfileStore::sync();

    // Going around ProfileStore with a raw QSettings shows the keys exactly as they landed.
    // ProfileStore nests its sections under the "KV" group.
    QSettings store(QStringLiteral("Ostrel"), QStringLiteral("Talon Toolset"));
    store.beginGroup(QStringLiteral("KV/Enviroment"));
    std::set<std::string> written;
    // Inside the group, allKeys returns keys relative to "KV/Enviroment", matching the plain names
    // in kExpectedWriteOrder.
    for (const QString& k : store.allKeys())
        written.insert(k.toStdString());
    // The set comparison ignores order, which the previous test checks, but catches any key
    // written beyond or missing from the expected list.
    EXPECT_EQ(written, std::set<std::string>(kExpectedWriteOrder.begin(), kExpectedWriteOrder.end()));
    // Round trip: everything SaveEnvironment stores must read back into an equal record.
    EXPECT_EQ(ReadEnvironment(), s);
    // LumoA's path lands under the "Lumo" key names, not under a name built from the family.
    EXPECT_EQ(textAt("LumoPlace"), QStringLiteral("/opt/lumoview/lumoview"));
}

// Every control number of the settings page is collected: each row's checkbox plus three per path
// line. The set ends up smaller than the count only if two controls share a number.
TEST_F(EnvironmentTest, FamilyTable_FilterKeysMatchTheModelTable_ControlNumbersAreUnique)
{
    std::set<int> ids;
    int controls = 0;
    for (const FamilyRow& row : FamilyRows()) {
        // Each row's filter key must be the same text the model table gives for that family.
        EXPECT_STREQ(row.filterKey, FamilyFilterKey(row.family));
        ids.insert(row.checkBoxId);
        ++controls;
        for (int l = 0; l < row.lineCount; ++l) {
            const ToolPathLine& pl = row.lines[static_cast<std::size_t>(l)];
            for (int id : {pl.editId, pl.browseId, pl.defaultButtonId}) {
                ids.insert(id);
                ++controls;
            }
        }
    }
    // If two controls shared one number, the set would hold one fewer entry than controls, and
    // this fails.
    EXPECT_EQ(static_cast<int>(ids.size()), controls);
}

// Creating and removing the file between calls must flip the answer, so the lookup cannot be
// cached.
TEST_F(EnvironmentTest, MarkerFile_IsLookedUpAtEveryCall)
{
    EXPECT_FALSE(MarkerFileExists());
    createMarkerFile();
    EXPECT_TRUE(MarkerFileExists());
    removeMarkerFile();
    EXPECT_FALSE(MarkerFileExists());
}

// The parameter name must be unique and usable as a gtest test name. flags are applied to an empty
// profile's settings, and shown is the expected answer.
struct FilterCase {
    const char* name;
    std::uint8_t code;
    bool marker;
    std::vector<std::pair<Family, int>> flags; // changes from an empty profile's settings
    bool shown;
};

// Deriving from EnvironmentTest gives each case its own profile and current directory, so a marker
// file created by one case is gone in the next.
class ModelFilterTest : public EnvironmentTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ModelFilterTest, IsModelShown)
{
    const FilterCase& c = GetParam();
    EnvironmentSettings settings = ReadEnvironment();
    // Overrides change only the in-memory record; the profile is not written.
    for (const auto& [family, value] : c.flags)
        settings.filter[FamilyIndex(family)] = value;
    if (c.marker)
        createMarkerFile();
    // The cases pin these rules. Codes outside the table follow the Other filter, which is off by
    // default. The "LAN" and "Net" cases need the marker plus their family's filter. Rook codes
    // stay hidden even with the marker and Other on.
    EXPECT_EQ(IsModelShown(c.code, settings), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ModelFilterTest,
    ::testing::Values(
        FilterCase{"CorvoByDefault", 0x25, false, {}, true},
        FilterCase{"CorvoFilterOff", 0x25, false, {{Family::Corvo, 0}}, false},
        FilterCase{"LumoCHFollowsLumoA", 0x2A, false, {{Family::LumoA, 0}}, false},
        FilterCase{"MarkerQuollFollowsMarka", 0x3A, false, {}, true},
        FilterCase{"TalusCpuNeedsNoMarker", 0x51, false, {}, true},
        FilterCase{"TalusLanWithoutMarker", 0x52, false, {}, false},
        FilterCase{"TalusLanWithoutMarkerOtherOn", 0x52, false, {{Family::Other, 1}}, false},
        FilterCase{"TalusLanWithMarker", 0x52, true, {}, true},
        FilterCase{"TalusLanWithMarkerTalusOff", 0x52, true, {{Family::Talus, 0}}, false},
        FilterCase{"AmperNetWithoutMarker", 0x55, false, {}, false},
        FilterCase{"AmperNetWithMarker", 0x55, true, {}, true},
        FilterCase{"AmperNetWithMarkerWattleOff", 0x55, true, {{Family::Wattle, 0}}, false},
        FilterCase{"RookNever", 0x5E, true, {{Family::Other, 1}}, false},
        FilterCase{"RookBNever", 0x5F, false, {}, false},
        FilterCase{"UnknownCodeOtherOff", 0x70, false, {}, false},
        FilterCase{"UnknownCodeOtherOn", 0x70, false, {{Family::Other, 1}}, true},
        FilterCase{"GapCodeIsUnknown", 0x2F, false, {{Family::Other, 1}}, true},
        FilterCase{"CorvoHFollowsItsRow", 0x66, false, {{Family::CorvoH, 0}, {Family::Other, 1}}, false}),
    [](const ::testing::TestParamInfo<FilterCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace korvane
