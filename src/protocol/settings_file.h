#pragma once
// Settings data files (.cfg, commands 32796 save and 32797 write back): a small header and the
// communication-settings write request itself, and what a file becomes when it goes back to a
// unit. Byte map in settings_file.cpp. Pure functions over bytes; what depends on the profile
// (the Talus CCR/CCU access text) comes in as an argument.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model_table.h"
#include "unit_record.h"

namespace korvane {

inline constexpr std::array<std::uint8_t, 2> kSettingsFileMarker{0x01, 0x03};
// The longest request a file holds (the length byte keeps only its low 8 bits).
inline constexpr std::size_t kSettingsFilePayloadLimit = 512;
// The stored name and second text a Talus CCR/CCU write-back takes over into its IP setting.
inline constexpr std::size_t kSettingsFileStoredTextLimit = 100;
// The time the Talus CCR/CCU is given between its settings and its IP setting, and its waits.
inline constexpr std::uint32_t kTalusSettingsTimeoutMs = 8000;
inline constexpr std::uint32_t kTalusIpSetPauseMs = 7000;
inline constexpr std::uint32_t kTalusIpSetTimeoutMs = 2000;
inline constexpr int kTalusIpSetAttempts = 3;

// The family's tag ("CRV_ETC", "QZ_RCV", "TALUS_CCU"); empty for a model without files.
std::string_view SettingsFileTagFor(std::uint8_t modelCode) noexcept;

// The whole file: tag, 01 03, the unit's firmware bytes, the payload length's low 8 bits, the
// payload. Empty when the payload is empty or longer than kSettingsFilePayloadLimit.
std::vector<std::uint8_t> BuildSettingsFile(std::string_view tag, const std::array<std::uint8_t, 2>& firmwareVersion,
                                            std::span<const std::uint8_t> payload);

// Why a file cannot go back to a unit.
enum class SettingsFileFault : std::uint8_t {
    None,
    WrongTag,           // not the family's file (or a model without files): nothing is said
    CutShort,           // the file ends before its header or its request does
    Malformed,          // not one whole write request of the family's layout
    StoredTextTooLong,  // Talus CCR/CCU: the stored name or second text is over 100 bytes
};

// A file read for a unit of one family.
struct SettingsFileContent {
    SettingsFileFault fault = SettingsFileFault::None;
    std::array<std::uint8_t, 2> firmwareVersion{};  // the unit's at save time
    std::uint8_t lengthByte = 0;
    std::vector<std::uint8_t> payload;               // the stored request, checked against its layout
};

// Reads a file for a unit of `modelCode`. The file ends with one write request of the family's
// layout (88, the family's command, its texts within it); its length is the request's own, and
// the length byte must hold its low 8 bits (a request over 255 bytes does not fit the byte).
// Anything else is cut short (the file ends before the length byte's or the layout's end) or
// malformed (bytes after the request, a length byte that does not match, not a request).
SettingsFileContent ParseSettingsFile(std::span<const std::uint8_t> file, std::uint8_t modelCode);

// "1.0" for firmware 1.0, else the four hex digits d1 "." d2 d3 d4 (see SettingsFileVersionDigits).
std::string SettingsFileVersionText(const std::array<std::uint8_t, 2>& version);
// The four digits of a version other than 1.0 (major a, minor b): with a < 0x10 they are
// a, b >> 4, b & 15, 0; otherwise a >> 4, a & 15, b >> 4, b & 15.
std::array<int, 4> SettingsFileVersionDigits(const std::array<std::uint8_t, 2>& version) noexcept;

// The Yes/No question before a write-back: a string number and its arguments.
struct SettingsFileQuestion {
    int stringId = 0;
    std::vector<long long> args;

    // The upload question of equal versions, as opposed to one about differing versions.
    bool aboutVersions() const noexcept;
    bool operator==(const SettingsFileQuestion&) const = default;
};
SettingsFileQuestion ChooseSettingsFileQuestion(std::uint8_t modelCode,
                                                const std::array<std::uint8_t, 2>& fileVersion,
                                                const std::array<std::uint8_t, 2>& unitVersion);

// What a checked file sends to the selected unit.
struct SettingsFileRequests {
    SettingsFileFault fault = SettingsFileFault::None;
    std::vector<std::uint8_t> settingsRequest;  // the settings write, 88 51/53 ...
    std::uint8_t awaitedCommand = 0;            // the command its answer is awaited for
    std::vector<std::uint8_t> ipSetRequest;     // Talus CCR/CCU: the 0x41 after the pause
};

// The requests of a file (ParseSettingsFile's, without a fault) for the selected unit:
//   Corvo ET5   the unit's MAC put in; for a unit on firmware 1.0 a stored 0x53 request goes out
//               as 0x51 with modeByte and connectionByte lowered by 0x80, in the 1.0 layout
//               (layout byte 0, nothing after it); for a later unit a stored 0x51 request goes
//               out as 0x53 with layout byte 1 and a zero option block. Awaited: its command.
//   Bream ET5   unchanged, awaited for its own command.
//   converter   unchanged, awaited as 0x51.
//   Talus CCR/CCU the unit's MAC, name, `ccuAccessText` (wire bytes), DHCP and addresses in place
//               of the stored identity, the rest unchanged; then the IP-setting request 88 41 00
//               with the unit's MAC and the stored name, second text, DHCP byte and addresses.
SettingsFileRequests BuildSettingsFileRequests(const SettingsFileContent& file, const UnitRecord& unit,
                                               std::span<const std::uint8_t> ccuAccessText);

} // namespace korvane
