#pragma once
// The environment settings: which unit families a search lists (one filter flag per family),
// which program or web address the launch command starts for each family, and the language
// the next start uses. One record for the whole application, loaded once at start-up and
// replaced by the OK of the environment dialog (dialog 140).
#include "model_table.h"
#include "profile_store.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace korvane {

inline constexpr const char* kEnvironmentSection = "Enviroment"; // spelled so by every tool of the maker

// One tool-path line of a family row: its edit, browse ("...") and "初期設定" buttons in dialog
// 140 and its two profile keys. Only the signal converter has a second line (COM2).
struct ToolPathLine {
    int editId;
    const char* pathKey;
    const char* pathDefault;   // what an absent key reads as
    int browseId;
    int defaultButtonId;
    const char* buttonDefault; // what "初期設定" puts into the edit (for Lumo-A and LumoX not the key's default)
    const char* secondKey;     // the copy other tools read; nullptr for Corvo-H, which has none
};

// One family row of dialog 140. The rows are indexed by Family (the dialog's top-to-bottom order).
struct FamilyRow {
    Family family;
    int checkBoxId;
    const char* filterKey;
    int filterDefault;
    bool filterRead;           // false for Rook: its flag is never read and always 0 after loading
    int lineCount;             // 2 for the signal converter (COM1, COM2), else 1
    std::array<ToolPathLine, 2> lines;
    // The browse dialog of these rows names its last English file type "Souce(*.cpp)"; the units'
    // other tools spell it so, and users compare screens.
    bool souceSpelling;
    bool shown;                // Wattle and Rook rows stay hidden in the dialog
};

inline constexpr std::size_t kFamilyRowCount = kFamilyCount;
const std::array<FamilyRow, kFamilyRowCount>& FamilyRows() noexcept;
const FamilyRow& FamilyRowOf(Family family) noexcept;

// Further keys of section "Enviroment" that the environment settings own.
namespace keys {
inline constexpr IntKey kWattleOption{"Enviroment", "WATTLE Option", 1};
inline constexpr IntKey kRookOption{"Enviroment", "Rook Option", 1};
} // namespace keys

struct EnvironmentSettings {
    std::array<int, kFamilyCount> filter{};    // 1 = list units of this family
    std::array<QString, kFamilyCount> path;    // tool path (for the converter: COM1)
    QString converterCom2Path;
    int language = 0;                          // 0 Japanese, 1 English (the next start)
    int wattleOption = 1;
    int rookOption = 0;

    bool filterOn(Family f) const { return filter[FamilyIndex(f)] != 0; }
    FamilyFilters familyFilters() const;
    // line 1 is the signal converter's COM2 path; every other family has only line 0.
    const QString& toolPath(Family f, int line = 0) const;
    QString& toolPath(Family f, int line = 0);

    bool operator==(const EnvironmentSettings&) const = default;
};

// What an empty profile gives: the families' default filters and tool paths.
EnvironmentSettings DefaultEnvironment();
// Writes the record to the profile store.
void SaveEnvironment(const EnvironmentSettings& settings);

// The same two steps on any record: ReadEnvironment reads the profile store with the defaults
// of the family table; WriteEnvironment hands every value to the sink in the order the other
// tools of the maker write them (SaveEnvironment's sink is the profile store). The program and
// korvanectl read the record once at start-up into their command context.
struct EnvironmentSink {
    std::function<void(const char* key, int value)> integer;
    std::function<void(const char* key, const QString& value)> text;
};
EnvironmentSettings ReadEnvironment();
void WriteEnvironment(const EnvironmentSettings& settings, const EnvironmentSink& sink);

// Whether the marker file "kv1374.ini" is in the current directory; looked up at every call.
bool MarkerFileExists();
// Whether a search lists a unit of this model code under the settings' filters.
bool IsModelShown(std::uint8_t modelCode, const EnvironmentSettings& settings);

} // namespace korvane
