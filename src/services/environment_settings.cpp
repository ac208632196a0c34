/*
 * Keeps one table row per unit family and builds every default, load and save of the environment
 * record from it. Each row gives the family's filter key and default, its tool-path keys and
 * defaults, and its dialog ids. A compile-time check ties row order to FamilyIndex, so FamilyRowOf
 * and the record's per-family arrays line up. ReadEnvironment reads each key from the profile
 * store with the row's default. WriteEnvironment hands the record to a sink in a fixed order, and
 * SaveEnvironment binds that sink to the store.
 */
#include "environment_settings.h"

#include "profile_store.h"

#include <QFileInfo>

namespace korvane {
namespace {

using F = Family;

// The install paths of the maker's tools, as their installers lay them down.
constexpr auto kScriva = "C:\\Program Files\\Ostrel Control\\Scriva 2\\Scriva.exe";
constexpr auto kScrivaT = "C:\\Program Files\\Ostrel Sensor Control\\ScrivaT\\ScrivaT.exe";
constexpr auto kPanelo = "C:\\Program Files\\Ostrel Terminal\\Panelo\\Panelo.EXE";
constexpr auto kLumoview = "C:\\Program Files\\Ostrel Vision\\Lumoview\\Lumoview.exe";
constexpr auto kLumoviewX = "C:\\Program Files\\Ostrel Vision\\LumoviewX\\LumoviewX.exe";
constexpr auto kQuillSetup = "C:\\Program Files\\Ostrel Control\\Quill Setup\\QuillSetup.exe";
constexpr auto kFerroSetup = "C:\\Program Files\\Ostrel Sensor Control\\Ferro Setup\\FerroSetup.exe";
constexpr auto kFerroSetup9 = "C:\\Program Files\\Ostrel Sensor Control\\Ferro Setup 9\\FerroSetup9.exe";
constexpr auto kWebDefault = "http://default";

// Takes the fields in ToolPathLine's order: edit id, path key, path default, browse id,
// default-button id, button default, second key.
constexpr ToolPathLine line(int edit, const char* key, const char* keyDefault, int browse, int defButton,
                            const char* buttonDefault, const char* secondKey)
{
    return {edit, key, keyDefault, browse, defButton, buttonDefault, secondKey};
}

// Its ids are zero and its texts null. It fills the second slot of every one-line row, and every
// loop over lines stops at lineCount, so it is never read.
constexpr ToolPathLine kNoLine{};

// family, check box, filter key and default, read?, lines, "Souce", shown
constexpr std::array<FamilyRow, kFamilyRowCount> kRows{{
    {F::Corvo, 1021, "Filter CORVO", 1, true, 1,
     {line(1045, "CorvoEdit", kScriva, 1025, 1051, kScriva, "CorvoPlace"), kNoLine}, false, true},
    {F::Bream, 1029, "Filter Bream", 1, true, 1,
     {line(1055, "BreamEdit", kScriva, 1030, 1056, kScriva, "BreamPlace"), kNoLine}, false, true},
    {F::Talus, 1031, "Filter Talus", 1, true, 1,
     {line(1061, "Talus Edit", "", 1032, 1075, "", "Talus Place"), kNoLine}, true, true},
    {F::PELA, 1035, "Filter PELA", 1, true, 1,
     {line(1081, "PELAEdit", kScrivaT, 1036, 1082, kScrivaT, "PELAPlace"), kNoLine}, true, true},
    {F::CorvoH, 1171, "Filter CORVOH", 1, true, 1,
     {line(1173, "CORVOHEdit", kScrivaT, 1038, 1086, kScrivaT, nullptr), kNoLine}, true, true},
    {F::Skein, 1022, "Filter Skein", 1, true, 1,
     {line(1046, "WebEdit", kWebDefault, 1026, 1052, kWebDefault, "WebPlace"), kNoLine}, true, true},
    {F::VexaQ, 1023, "Filter VexaQ", 1, true, 1,
     {line(1043, "VexaEdit", kPanelo, 1027, 1053, kPanelo, "VexaPlace"), kNoLine}, true, true},
    {F::VexaS, 1033, "Filter VexaS", 1, true, 1,
     {line(1078, "VexaSEdit", kPanelo, 1034, 1079, kPanelo, "VexaSPlace"), kNoLine}, true, true},
    {F::Converter, 1062, "Filter CHG", 1, true, 2,
     {line(1063, "CHG COM1Edit", "", 1065, 1067, "", "CHG COM1Place"),
      line(1064, "CHG COM2Edit", "", 1066, 1068, "", "CHG COM2Place")}, false, true},
    {F::LumoA, 1096, "Filter Lumo-A", 1, true, 1,
     {line(1097, "LumoEdit", "", 1098, 1099, kLumoview, "LumoPlace"), kNoLine}, false, true},
    {F::LumoX, 1105, "Filter LumoX", 1, true, 1,
     {line(1106, "LumoXEdit", "", 1107, 1108, kLumoviewX, "LumoXPlace"), kNoLine}, false, true},
    {F::Quill, 1101, "Filter Quill", 1, true, 1,
     {line(1058, "QuillEdit", kQuillSetup, 1102, 1103, kQuillSetup, "QuillPlace"), kNoLine}, true, true},
    {F::Ferro1, 1119, "Filter Ferro1", 1, true, 1,
     {line(1077, "Ferro1Edit", kFerroSetup, 1120, 1121, kFerroSetup, "Ferro1Place"), kNoLine}, true, true},
    {F::Ferro9, 1123, "Filter Ferro9", 1, true, 1,
     {line(1084, "Ferro9Edit", kFerroSetup9, 1124, 1125, kFerroSetup9, "Ferro9Place"), kNoLine}, true, true},
    {F::Marka, 1110, "Filter Marka Series", 1, true, 1,
     {line(1059, "MarkaSeriesEdit", "", 1111, 1112, "", "MarkaSeriesPlace"), kNoLine}, true, true},
    {F::ZM, 1114, "Filter ZM-Q2", 1, true, 1,
     {line(1060, "ZM-Q2Edit", "", 1115, 1116, "", "ZM-Q2Place"), kNoLine}, false, true},
    {F::Amper, 1160, "Filter Amper", 1, true, 1,
     {line(1161, "Amper Edit", "", 1162, 1163, "", "Amper Place"), kNoLine}, false, true},
    {F::Other, 1024, "Filter Other", 0, true, 1,
     {line(1044, "OtherEdit", "", 1028, 1054, "", "OtherPlace"), kNoLine}, true, true},
    {F::Wattle, 1118, "Filter WATTLE", 1, true, 1,
     {line(1071, "WATTLEEdit", "", 1072, 1073, "", "WATTLEPlace"), kNoLine}, false, false},
    {F::Rook, 1165, "Filter Rook", 0, false, 1,
     {line(1166, "RookEdit", "", 1167, 1168, "", "RookPlace"), kNoLine}, true, false},
}};

// Row i must belong to the family whose FamilyIndex is i; swapping two rows stops the build at the
// assertion below.
constexpr bool rowsFollowFamilyOrder()
{
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (FamilyIndex(kRows[i].family) != i)
            return false;
    return true;
}
static_assert(rowsFollowFamilyOrder(), "kRows is indexed by Family");

// The order in which the other tools of the maker write the families; rows they gained later
// (VexaS, PELA, Rook, Corvo-H) follow at the end, each with its own keys together.
constexpr F kWriteOrder[] = {F::Corvo, F::Skein, F::VexaQ, F::Converter, F::LumoA, F::LumoX,
                             F::Other, F::Bream, F::Quill, F::Ferro1, F::Ferro9, F::Marka,
                             F::ZM, F::Talus, F::Wattle, F::Amper};

// SaveEnvironment puts every sink key into this one section, including Language, WATTLE Option and
// Rook Option.
QString section()
{
    return QLatin1String(kEnvironmentSection);
}

} // namespace

const std::array<FamilyRow, kFamilyRowCount>& FamilyRows() noexcept
{
    return kRows;
}

// Plain indexing with no bounds check; the static assertion guarantees it picks the right row for
// every Family.
const FamilyRow& FamilyRowOf(Family family) noexcept
{
    return kRows[FamilyIndex(family)];
}

// Any nonzero stored flag counts as on: a profile value of 2 or -1 lists the family just as 1
// does.
FamilyFilters EnvironmentSettings::familyFilters() const
{
    FamilyFilters flags{};
    for (std::size_t i = 0; i < kFamilyCount; ++i)
        flags[i] = filter[i] != 0;
    return flags;
}

const QString& EnvironmentSettings::toolPath(Family f, int line) const
{
    return f == Family::Converter && line == 1 ? converterCom2Path : path[FamilyIndex(f)];
}

QString& EnvironmentSettings::toolPath(Family f, int line)
{
    return f == Family::Converter && line == 1 ? converterCom2Path : path[FamilyIndex(f)];
}

// Paths come from pathDefault, not buttonDefault, so Lumo-A and LumoX start empty although their
// default buttons offer a program. Filters come from filterDefault: 0 for Other and Rook, 1
// elsewhere. language, wattleOption and rookOption keep their member initialisers.
EnvironmentSettings DefaultEnvironment()
{
    EnvironmentSettings s;
    for (const FamilyRow& row : kRows) {
        s.filter[FamilyIndex(row.family)] = row.filterDefault;
        for (int l = 0; l < row.lineCount; ++l)
            s.toolPath(row.family, l) = QString::fromUtf8(row.lines[static_cast<std::size_t>(l)].pathDefault);
    }
    return s;
}

// An absent key yields the row's default, but a stored empty text stays empty, because readString
// falls back only on a missing value.
EnvironmentSettings ReadEnvironment()
{
    EnvironmentSettings s;
    for (const FamilyRow& row : kRows) {
        // Rook, the only row with filterRead false, gets 0 without touching the profile.
        s.filter[FamilyIndex(row.family)] =
            row.filterRead ? ProfileStore::readInt(section(), QLatin1String(row.filterKey), row.filterDefault) : 0;
    }
    // An absent Language reads as 0 (Japanese) and an absent WATTLE Option as 1.
    s.language = ProfileStore::read(keys::kLanguage);
    s.wattleOption = ProfileStore::read(keys::kWattleOption);
    for (const FamilyRow& row : kRows) {
        for (int l = 0; l < row.lineCount; ++l) {
            const ToolPathLine& pl = row.lines[static_cast<std::size_t>(l)];
            s.toolPath(row.family, l) =
                ProfileStore::readString(section(), QLatin1String(pl.pathKey), QString::fromUtf8(pl.pathDefault));
        }
    }
    // Rook gateways are never listed: their flag and option are cleared whatever the profile says.
    s.filter[FamilyIndex(F::Rook)] = 0;
    (void)ProfileStore::read(keys::kRookOption);
    s.rookOption = 0;
    return s;
}

// Each of the twenty rows is written exactly once. The sixteen of kWriteOrder go in three passes:
// filters, then paths, then second keys. VexaS and PELA follow, each with its keys together, then
// Rook with Rook Option between its path and second key, and last Corvo-H.
void WriteEnvironment(const EnvironmentSettings& s, const EnvironmentSink& sink)
{
    // The sink receives bare key names; the sink alone decides which section they land in.
    auto filterOf = [&](F f) { sink.integer(FamilyRowOf(f).filterKey, s.filter[FamilyIndex(f)]); };
    auto pathsOf = [&](F f) {
        const FamilyRow& row = FamilyRowOf(f);
        for (int l = 0; l < row.lineCount; ++l)
            sink.text(row.lines[static_cast<std::size_t>(l)].pathKey, s.toolPath(f, l));
    };
    auto secondsOf = [&](F f) {
        const FamilyRow& row = FamilyRowOf(f);
        for (int l = 0; l < row.lineCount; ++l)
            if (const char* key = row.lines[static_cast<std::size_t>(l)].secondKey)
                sink.text(key, s.toolPath(f, l));
    };

    for (F f : kWriteOrder)
        filterOf(f);
    sink.integer(keys::kLanguage.key, s.language);
    sink.integer(keys::kWattleOption.key, s.wattleOption);
    for (F f : kWriteOrder)
        pathsOf(f);
    for (F f : kWriteOrder)
        secondsOf(f);
    for (F f : {F::VexaS, F::PELA}) {
        filterOf(f);
        pathsOf(f);
        secondsOf(f);
    }
    filterOf(F::Rook);
    pathsOf(F::Rook);
    sink.integer(keys::kRookOption.key, s.rookOption);
    secondsOf(F::Rook);
    filterOf(F::CorvoH);
    pathsOf(F::CorvoH);
}

// Each value becomes its own profile write, and each write syncs the store at once. An unwritable
// store is reported once per run, however many keys fail.
void SaveEnvironment(const EnvironmentSettings& settings)
{
    const EnvironmentSink toProfile{
        [](const char* key, int value) { ProfileStore::writeInt(section(), QLatin1String(key), value); },
        [](const char* key, const QString& value) { ProfileStore::writeString(section(), QLatin1String(key), value); },
    };
    WriteEnvironment(settings, toProfile);
}

bool MarkerFileExists()
{
    // A relative name: the file is looked for in the current directory, at every question.
    return QFileInfo::exists(QLatin1String(kMarkerFileName));
}

bool IsModelShown(std::uint8_t modelCode, const EnvironmentSettings& settings)
{
    // The file system is consulted only for model codes that need the marker file; for any other
    // code the short-circuit passes false.
    const bool marker = NeedsMarkerFile(modelCode) && MarkerFileExists();
    return IsModelAdmitted(modelCode, settings.familyFilters(), marker);
}

} // namespace korvane
