#pragma once
// The model codes a unit reports in byte 27 of its search reply: the list text (a string-table
// id) and the environment filter row that decides whether a search lists such a unit.
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

// The rows of the environment settings, in their order there. Each filter flag is a profile
// integer in section "Enviroment" (see FamilyFilterKey).
enum class Family : std::uint8_t {
    Corvo, Bream, Talus, PELA, CorvoH, Skein, VexaQ, VexaS, Converter, LumoA, LumoX, Quill,
    Ferro1, Ferro9, Marka, ZM, Amper, Other, Wattle, Rook
};
inline constexpr std::size_t kFamilyCount = 20;

using FamilyFilters = std::array<bool, kFamilyCount>;

constexpr std::size_t FamilyIndex(Family f) noexcept { return static_cast<std::size_t>(f); }

// "Filter CORVO", "Filter Skein", ... (the profile key of the row's filter flag).
const char* FamilyFilterKey(Family family) noexcept;
// Every filter on except "Other"; Rook off (its flag is never read and always 0 after loading).
FamilyFilters DefaultFamilyFilters() noexcept;

namespace model {
inline constexpr std::uint8_t kSkein = 0x24;        // '$'
inline constexpr std::uint8_t kCorvo = 0x25;        // '%'
inline constexpr std::uint8_t kVexaQ8 = 0x26;       // '&'
inline constexpr std::uint8_t kLumoA = 0x27;        // '\''
inline constexpr std::uint8_t kLumoB = 0x28;
inline constexpr std::uint8_t kLumoC = 0x29;
inline constexpr std::uint8_t kLumoCH = 0x2A;
inline constexpr std::uint8_t kLumoX = 0x2B;        // '+'
inline constexpr std::uint8_t kQuill = 0x2C;        // ','
inline constexpr std::uint8_t kBream = 0x2D;        // '-'
inline constexpr std::uint8_t kFerro1 = 0x2E;       // '.'
inline constexpr std::uint8_t kMarkaFirst = 0x30;   // '0' .. ':' laser markers
inline constexpr std::uint8_t kMarkaSeries = 0x38;  // '8'
inline constexpr std::uint8_t kMarkaLast = 0x3A;
inline constexpr std::uint8_t kConverter = 0x40;    // '@' signal converter
inline constexpr std::uint8_t kTalusCpu = 0x51;     // 'Q'
inline constexpr std::uint8_t kTalusLan = 0x52;     // 'R'
inline constexpr std::uint8_t kTalusCcu = 0x53;     // 'S'
inline constexpr std::uint8_t kZmQ2 = 0x54;         // 'T'
inline constexpr std::uint8_t kAmperNet = 0x55;     // 'U' (Wattle row)
inline constexpr std::uint8_t kLumoXD = 0x56;       // 'V'
inline constexpr std::uint8_t kLumoXE = 0x57;       // 'W'
inline constexpr std::uint8_t kAmperA = 0x58;       // 'X'
inline constexpr std::uint8_t kAmperX = 0x59;       // 'Y'
inline constexpr std::uint8_t kVexaSA = 0x5B;       // '['
inline constexpr std::uint8_t kVexaSB = 0x5C;       // '\\'
inline constexpr std::uint8_t kPela = 0x5D;         // ']'
inline constexpr std::uint8_t kRookA = 0x5E;        // '^'
inline constexpr std::uint8_t kRookB = 0x5F;        // '_'
inline constexpr std::uint8_t kFerro9 = 0x60;       // '`'
inline constexpr std::uint8_t kCorvoH = 0x66;       // 'f'
} // namespace model

inline constexpr int kUnknownModelTextId = 11003;   // "不明"

struct ModelInfo {
    std::uint8_t code;
    int textId;            // list text in the string table
    Family family;
    bool needsMarkerFile;  // listed only while "kv1374.ini" exists ('R', 'U')
};

// The row of the model table, or nullptr for a code it does not name.
const ModelInfo* FindModel(std::uint8_t code) noexcept;
// Family::Other for unknown codes.
Family FamilyOf(std::uint8_t code) noexcept;
// 11003 for unknown codes.
int ModelTextId(std::uint8_t code) noexcept;
bool NeedsMarkerFile(std::uint8_t code) noexcept;

// Whether a search lists a unit of this model: its family's flag is on, and for 'R' and 'U'
// the marker file exists as well (without it they are never listed, whatever "Other" says).
// Rook units follow their flag, which loading always clears. Unknown codes follow "Other".
bool IsModelAdmitted(std::uint8_t code, const FamilyFilters& flags, bool markerFileExists) noexcept;

// The marker file that unlocks the maintenance functions; looked up in the current directory.
inline constexpr const char* kMarkerFileName = "kv1374.ini";

// Image checkers: "----" ports, firmware written with a leading "a.", IP setting disabled.
bool IsImageChecker(std::uint8_t code) noexcept;   // 0x27-0x2B, 0x56, 0x57
bool IsLaserMarker(std::uint8_t code) noexcept;    // 0x30-0x3A

} // namespace korvane
