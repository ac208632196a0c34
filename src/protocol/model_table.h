#pragma once
// The model table: one row per model code (byte 27 of a search reply) holding every fact that
// depends on the kind of unit: its list text and environment row, how each list column reads,
// its IP-setting dialog and request, and which commands it takes and how. Code asks the row
// (ModelRowFor); no other file tests model codes. Codes the table does not name get the
// "other" row.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "access_text.h"
#include "field_checks.h"
#include "firmware_blocks.h"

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

// The codes by name, for the tests and the simulator's fleets; the program itself asks the row.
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

// The marker file that unlocks the maintenance functions; looked up in the current directory.
inline constexpr const char* kMarkerFileName = "kv1374.ini";

// ---- list columns ---------------------------------------------------------------------------

// Listening port (p1, p2; a port text has at least four digits).
enum class PortRule : std::uint8_t {
    Standard,      // "----" for p1 0, string 10200 for p1 65535, else p1 and "/p2" unless p2 is 0 or 65535
    PlainNumbers,  // as Standard, but 65535 is a port like any other (PELA, Corvo-H)
    BothPorts,     // "p1/p2" whatever they are (signal converter)
    Dashes,        // "----" (image checkers: they listen on no port of ours)
    Amper,         // p1, or "----" for 0; then "/p2" when p2 is not 0
};

// Firmware version from the digits a b . c d of bytes 22-23 (e f g h: the extension bytes).
enum class FirmwareRule : std::uint8_t {
    Standard,         // "a.bcd " without a leading zero digit, "b.cd " when a is 0
    ImageChecker,     // "a.b.cd " always
    ImageCheckerExt,  // as ImageChecker, then the extension version when it is not 0.0 (Lumo-A)
    Compact,          // "ab.cd " (a only when not 0): PELA, Corvo-H
    MarkaSeries,      // "b.d.ef" (c left out)
};

// Texts for the values of a status byte: a string-table id per value, else `otherwise`.
inline constexpr int kTextDashes3 = -3;  // "---", not in the string table
inline constexpr int kTextDashes4 = -4;  // "----"
struct ValueText {
    std::uint8_t value;
    int textId;
};
struct ValueTexts {
    std::span<const ValueText> texts;
    int otherwise;
    bool otherwiseTakesValue;  // its number placeholder gets the value (11021 "異常(0x%x)")
};

enum class StateRule : std::uint8_t {
    Texts,                 // ListColumns::state
    RunBitAndForcedIo,     // bit 0 running/stopped, "(強制入出力中)" for bit 4 (PELA, Corvo-H)
};
enum class StatusRule : std::uint8_t {
    Texts,            // ListColumns::status
    Hex4,             // "%04X" of the status byte (Amper)
    HexPair,          // "%02X%02X" of status and its low byte (laser markers)
    NormalOrHexPair,  // 11020 when both are 0, else "0x%02X%02X" (PELA, Corvo-H)
};

struct ListColumns {
    PortRule port;
    bool dhcpShown;            // "ON"/"OFF"; "----" otherwise
    FirmwareRule firmware;
    StateRule stateRule;
    const ValueTexts* state;   // for StateRule::Texts
    StatusRule statusRule;
    const ValueTexts* status;  // for StatusRule::Texts
};

// ---- IP setting -----------------------------------------------------------------------------

enum class IpSetLayout {
    Standard,     // MAC, texts, DHCP, address, mask, gateway
    TouchPanel,   // standard + port + 00 00, complete whatever the DHCP choice; always directed
    DataLogger,   // standard, but ends right after the DHCP byte when DHCP is 1
};

enum class AddressCheck {
    RuleA,
    RuleBThenA,   // Amper-A, Amper-X
    RuleB,        // ZM-Q2, Talus CCR/CCU
    Logger,       // data loggers: logger address rule, then class mask rule
};

enum class SecondTextSource {
    Empty,        // nothing is sent (converter, VXQ8, units without a family dialog)
    Fixed,        // the family's access text (IpSetFamilyInfo::accessText)
    Entered,      // the data-logger password field, preset LoggerPassword
};

// The IP-setting dialog and request of a group of codes.
struct IpSetFamilyInfo {
    int dialogId;                      // 130, 142, 148, 157, 170, 174, 181, 184-186, 190-192, 194
    IpSetLayout layout;
    SecondTextSource secondText;
    std::optional<AccessText> accessText;  // set when secondText is Fixed
    bool hasDhcpChoice;                // false: the DHCP byte is always 0
    std::string_view fixedFirstText;   // non-empty: sent instead of the name ("Ferro9")
    AddressCheck addressCheck;
    std::optional<PortRange> portRange;  // touch panels
    int nameLimit;                     // characters in the name edit (Amper: 64)
    bool lockedWhileStatusLow2;        // update button disabled when statusLow is 2
    bool startsManual;                 // Rook: opens on the manual radio whatever dhcp says
    bool nameReadOnly;                 // Ferro9 and VexaS show the name disabled
};

enum class IpCommand : std::uint8_t {
    Enabled,
    Disabled,          // image checkers, laser markers
    FromFirmware432,   // Talus CPU: from firmware 4.32 (a high digit A-F of the major byte is no part of it)
};

// Units whose family dialog has the automatic choice but that cannot always take it.
enum class DhcpLimit : std::uint8_t {
    None,
    NotOnFirmware10,    // Corvo ET5 on firmware 1.0 has no DHCP
    NotFromFixed,       // ZM-Q2 on a fixed address is switched to DHCP only with its own tool
};

// ---- other commands (data for the commands that come later) -------------------------------

enum class FirmwarePath : std::uint8_t {
    None,      // command 32773 disabled
    Blocked,   // enabled, refused with 10128 (Lumo series)
    Ftp,       // upload to "/tmp" by FTP, then request 0x43
    Direct,    // numbered 256-byte blocks over UDP (commands 0x60-0x62)
};

// What the direct path needs of a family: the identification value its firmware files carry
// and the access text the credential dialog presets as the transfer password.
struct DirectFirmwareInfo {
    FirmwareIdGroup idGroup;
    AccessText presetPassword;
};

// The communication-settings record a unit reads and writes (command 32795).
enum class CommLayout : std::uint8_t {
    None, Cassette, Converter, CcLinkUnit, Sensor, PowerMeter,
    PowerMeterWithFlag,    // the power-meter record; its write ends with the extendedFormat byte
    Gateway
};
enum class CommRead : std::uint8_t {
    None,
    Short,                 // header and MAC only
    ShortCommonBlock,      // short; the reply holds the common block only (Talus CPU, Talus LAN)
    Addressed50,           // addressed read with code 0x50
    Addressed52,           // addressed read with code 0x52
    ShortOnFirmware10Else52,  // Corvo ET5: short on firmware 1.0, else addressed 0x52
};

// The command of the settings write; the unit answers it | 0x80.
enum class CommWrite : std::uint8_t {
    Command51,
    Command53,                 // Bream ET5
    Command53WhenExtended,     // Corvo ET5: 0x53 with the option block, 0x51 on firmware 1.0
};

enum class ReportKind : std::uint8_t { None, Cassette, Converter, CcLinkUnit };

// How a settings data file goes back to a unit (command 32797) and what the user is asked first.
enum class SettingsFileRule : std::uint8_t {
    None,
    CassetteByFirmware,  // Corvo ET5: rewritten for the unit's firmware (1.0 or later), the unit's
                         // MAC put in; versions shown as "1.0" or four hex digits (61258-61260)
    AsStored,            // Bream ET5: sent unchanged, answered for its own command; asks only 61205
    AsStoredConverter,   // signal converter: sent unchanged, answered as 0x51; versions whole (61204)
    RebuiltThenIpSet,    // Talus CCR/CCU: sent under the unit's present identity, the stored identity
                         // follows by 0x41 after a pause; versions whole (61302)
};

// What the launch command (32780, double click) starts for a unit.
enum class LaunchKind : std::uint8_t {
    HandOff,        // no target: the hand-off file "Korvane.ini" is written
    ToolPath,       // the tool path of ModelRow::launchPath
    ToolOrSetupPage,  // the tool path; "http://default" opens "http://<ip>/setup/"
    ConverterCom,   // the COM1 or COM2 tool path as chosen in menu 157 (a double click shows the menu)
    AmperPage,      // "http://<ip>:<port>/setup/index.htm"
};

// ---- the row ------------------------------------------------------------------------------

struct ModelRow {
    std::uint8_t code;
    int textId;                      // list text in the string table
    Family family;                   // environment row whose filter lists the unit
    bool needsMarkerFile;            // listed only while "kv1374.ini" exists ('R', 'U')
    const ListColumns* columns;
    const IpSetFamilyInfo* ipSet;    // dialog, texts and layout; units without a dialog of their own get the converter's
    IpCommand ipCommand;
    DhcpLimit dhcpLimit;
    bool macSetting;                 // the maintenance MAC setting (Ctrl+M) applies
    FirmwarePath firmware;
    CommLayout comm;
    CommRead commRead;
    std::string_view settingsFileTag;  // commands 32796-32797 enabled when not empty
    ReportKind report;                 // command 32798
    std::string_view reportType;       // "Type:..." line of the report
    LaunchKind launch;
    Family launchPath;               // whose tool path the launch starts
    bool needsToolPathForDoubleClick;  // a double click says 61237 while that path is empty
    bool continuousOutput;           // context-menu item 32823
    CommWrite commWrite = CommWrite::Command51;  // meaningful when comm is not None
    bool customerWebPage = false;    // the web-server dialog offers the customer page (Amper-X)
    const DirectFirmwareInfo* directFirmware = nullptr;  // set where firmware is Direct
    SettingsFileRule settingsFile = SettingsFileRule::None;  // set where settingsFileTag is
};

// The row of the model table, or nullptr for a code it does not name.
const ModelRow* FindModel(std::uint8_t code) noexcept;
// The row of the code, or the "other" row for a code the table does not name.
const ModelRow& ModelRowFor(std::uint8_t code) noexcept;
// Every named row, in code order.
std::span<const ModelRow> ModelRows() noexcept;
// The row of the codes the table does not name.
const ModelRow& OtherModelRow() noexcept;

// Family::Other for unknown codes.
Family FamilyOf(std::uint8_t code) noexcept;
// 11003 for unknown codes.
int ModelTextId(std::uint8_t code) noexcept;
bool NeedsMarkerFile(std::uint8_t code) noexcept;

// Whether a search lists a unit of this model: its family's flag is on, and for 'R' and 'U'
// the marker file exists as well (without it they are never listed, whatever "Other" says).
// Rook units follow their flag, which loading always clears. Unknown codes follow "Other".
bool IsModelAdmitted(std::uint8_t code, const FamilyFilters& flags, bool markerFileExists) noexcept;

} // namespace korvane
