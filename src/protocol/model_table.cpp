/*
 * Holds one constexpr row per known model code, in rising code order, together with the shared
 * pieces the rows point to: list-column texts and rules, IP-setting family dialogs and
 * direct-firmware facts. Lookups binary-search the rows by code, and a code without a row gets
 * kOtherModel, so callers always receive a row. Compile-time checks keep the codes strictly rising
 * and pair each settings-file tag with a write-back rule. The family filter keys and their
 * defaults decide which families the unit list admits.
 */
#include "model_table.h"
#include "string_ids.h"

#include <algorithm>

namespace korvane {

namespace {

using F = Family;

// ---- list column texts ---------------------------------------------------------------------

// String-table ids of the state and status texts.
using text::kStopped;
using text::kRunning;
using text::kInitialising;
using text::kForcedOutput;
using text::kUpdating;
using text::kNormal;
using text::kAbnormal;
using text::kHardSetting;
using text::kSoftSetting;
using text::kTestMode;
using text::kDhcpError;
using text::kDuplicateIp;
using text::kVerUpError;
using text::kContinuousOutput;
using text::kSettingError;

// Operating state (byte 26).
constexpr ValueText kRunStopTexts[] = {{0, kStopped}};
// Only 0 has a text of its own, and kRunning is the text every other value gets.
constexpr ValueTexts kRunStop{kRunStopTexts, kRunning, false};            // data loggers, image checkers
constexpr ValueText kConverterStateTexts[] = {{3, kHardSetting}, {4, kSoftSetting}, {5, kTestMode}};
// Only values 3, 4 and 5 are named; any other converter state shows the three dashes.
constexpr ValueTexts kConverterState{kConverterStateTexts, kTextDashes3, false};
constexpr ValueText kZmStateTexts[] = {{9, kContinuousOutput}, {2, kInitialising}};
constexpr ValueTexts kZmState{kZmStateTexts, kTextDashes3, false};
constexpr ValueText kAmperStateTexts[] = {{0, kStopped}, {6, kForcedOutput}, {7, kUpdating}};
// Values 0, 6 and 7 are named, and every other value reads as running.
constexpr ValueTexts kAmperState{kAmperStateTexts, kRunning, false};
constexpr ValueText kMarkerStateTexts[] = {{0, kStopped}, {1, kRunning}};
constexpr ValueTexts kMarkerState{kMarkerStateTexts, kTextDashes3, false};
// This table has no entries, so every value shows the dashes.
constexpr ValueTexts kNoState{{}, kTextDashes3, false};                   // Marka series
constexpr ValueText kOtherStateTexts[] = {{0, kTextDashes3}, {1, kTextDashes3}};
// Values 0 and 1 show dashes and every other value shows kInitialising. The cassette, panel,
// plain, CCU and Rook column sets use this table.
constexpr ValueTexts kOtherState{kOtherStateTexts, kInitialising, false};

// Status (byte 29). Values a unit does not define show "abnormal" with the raw value, so the
// column says that something is wrong and what the unit sent.
constexpr ValueText kCassetteStatusTexts[] = {
    {0, kNormal}, {2, kDhcpError}, {4, kDhcpError}, {3, kDuplicateIp}, {6, kVerUpError}, {7, kVerUpError}};
// Values 2 and 4 both read as a DHCP error, and 6 and 7 as a version-up error. The third field is
// true exactly in the tables whose fallback is kAbnormal, which are the ones the comment above
// says show the raw value.
constexpr ValueTexts kCassetteStatus{kCassetteStatusTexts, kAbnormal, true};
constexpr ValueText kConverterStatusTexts[] = {{0, kNormal}, {6, kVerUpError}, {7, kVerUpError}};
constexpr ValueTexts kConverterStatus{kConverterStatusTexts, kAbnormal, true};
constexpr ValueText kLoggerStatusTexts[] = {{2, kDhcpError}};
// Only 2 is named here. Other values show four dashes, without the raw value.
constexpr ValueTexts kLoggerStatus{kLoggerStatusTexts, kTextDashes4, false};
constexpr ValueText kZmStatusTexts[] = {{0, kNormal}, {2, kDhcpError}, {6, kVerUpError}, {8, kSettingError}};
// Only this table and the CCU table name 8 as a setting error.
constexpr ValueTexts kZmStatus{kZmStatusTexts, kAbnormal, true};
constexpr ValueText kTalusCcuStatusTexts[] = {
    {0, kNormal}, {2, kDhcpError}, {4, kDhcpError}, {6, kVerUpError}, {8, kSettingError}};
constexpr ValueTexts kTalusCcuStatus{kTalusCcuStatusTexts, kAbnormal, true};
constexpr ValueTexts kNoStatus{{}, kTextDashes4, false};

using P = PortRule;
using W = FirmwareRule;
using St = StateRule;
using Su = StatusRule;

//                              port            DHCP   firmware             state                         status
constexpr ListColumns kCassetteCols{P::Standard, true, W::Standard, St::Texts, &kOtherState, Su::Texts, &kCassetteStatus};
// The DHCP column is false here, in kConverterCols and in kRookCols, and nowhere else.
constexpr ListColumns kPanelCols{P::Standard, false, W::Standard, St::Texts, &kOtherState, Su::Texts, &kNoStatus};      // VXQ8
constexpr ListColumns kLoggerCols{P::Standard, true, W::Standard, St::Texts, &kRunStop, Su::Texts, &kLoggerStatus};
// This set differs from kCheckerCols only in its firmware rule, and only the 0x27 row uses it.
constexpr ListColumns kLumoACols{P::Dashes, true, W::ImageCheckerExt, St::Texts, &kRunStop, Su::Texts, &kNoStatus};
constexpr ListColumns kCheckerCols{P::Dashes, true, W::ImageChecker, St::Texts, &kRunStop, Su::Texts, &kNoStatus};
// A state or status pointer is non-null exactly where its rule is Texts. The HexPair, Hex4,
// NormalOrHexPair and RunBitAndForcedIo entries pass nullptr.
constexpr ListColumns kMarkerCols{P::Standard, true, W::Standard, St::Texts, &kMarkerState, Su::HexPair, nullptr};
constexpr ListColumns kMarkaSeriesCols{P::Standard, true, W::MarkaSeries, St::Texts, &kNoState, Su::HexPair, nullptr};
constexpr ListColumns kConverterCols{P::BothPorts, false, W::Standard, St::Texts, &kConverterState, Su::Texts, &kConverterStatus};
constexpr ListColumns kPlainCols{P::Standard, true, W::Standard, St::Texts, &kOtherState, Su::Texts, &kNoStatus};
constexpr ListColumns kTalusCcuCols{P::Standard, true, W::Standard, St::Texts, &kOtherState, Su::Texts, &kTalusCcuStatus};
constexpr ListColumns kZmCols{P::Standard, true, W::Standard, St::Texts, &kZmState, Su::Texts, &kZmStatus};
constexpr ListColumns kAmperCols{P::Amper, true, W::Standard, St::Texts, &kAmperState, Su::Hex4, nullptr};
// State and status both come from rules rather than tables. Rows 0x5D and 0x66 both use this set.
constexpr ListColumns kPelaCols{P::PlainNumbers, true, W::Compact, St::RunBitAndForcedIo, nullptr, Su::NormalOrHexPair, nullptr};
constexpr ListColumns kRookCols{P::Standard, false, W::Standard, St::Texts, &kOtherState, Su::Texts, &kNoStatus};
// Codes without a row get the same columns as the two Family::Rook rows.
constexpr ListColumns kOtherCols = kRookCols;

// ---- IP-setting dialogs and requests -------------------------------------------------------

using A = AccessText;
using L = IpSetLayout;
using C = AddressCheck;
using S = SecondTextSource;

//                          dialog layout         second     access text       DHCP   first     check          ports        name  lock2  manual readOnly
constexpr IpSetFamilyInfo kCorvoIp{142, L::Standard, S::Fixed, A::CorvoBream, true, {}, C::RuleA, {}, 16, false, false, false};
// This is the only dialog with 64 in the name column and the only one with the RuleBThenA check.
// Rows 0x58 and 0x59 use it.
constexpr IpSetFamilyInfo kAmperIp{142, L::Standard, S::Fixed, A::Amper, true, {}, C::RuleBThenA, {}, 64, false, false, false};
// It has no access text and no DHCP choice, so CanChooseDhcp is false for every row that points
// here, including every row reached through kOtherIp.
constexpr IpSetFamilyInfo kConverterIp{157, L::Standard, S::Empty, {}, false, {}, C::RuleA, {}, 16, false, false, false};
// kZmIp, kTalusLanIp and kWattleIp share one access text. These three and kTalusCcuIp are the only
// rows with lock2 set.
constexpr IpSetFamilyInfo kZmIp{174, L::Standard, S::Fixed, A::ZmTalusLanWattle, true, {}, C::RuleB, {}, 16, true, false, false};
constexpr IpSetFamilyInfo kTalusCpuIp{184, L::Standard, S::Fixed, A::TalusCpu, true, {}, C::RuleA, {}, 16, false, false, false};
// Its fixed first text makes BuildIpSetRequest send "Ferro9" whatever the dialog holds. Like
// kVexaSIp, it also sets readOnly.
constexpr IpSetFamilyInfo kFerro9Ip{184, L::Standard, S::Fixed, A::Ferro9, true, "Ferro9", C::RuleA, {}, 16, false, false, true};
constexpr IpSetFamilyInfo kTalusLanIp{185, L::Standard, S::Fixed, A::ZmTalusLanWattle, true, {}, C::RuleA, {}, 16, true, false, false};
constexpr IpSetFamilyInfo kTalusCcuIp{181, L::Standard, S::Fixed, A::TalusCcu, true, {}, C::RuleB, {}, 16, true, false, false};
constexpr IpSetFamilyInfo kWattleIp{186, L::Standard, S::Fixed, A::ZmTalusLanWattle, true, {}, C::RuleA, {}, 16, true, false, false};
constexpr IpSetFamilyInfo kPelaIp{191, L::Standard, S::Fixed, A::Pela, true, {}, C::RuleA, {}, 16, false, false, false};
constexpr IpSetFamilyInfo kCorvoHIp{194, L::Standard, S::Fixed, A::CorvoH, true, {}, C::RuleA, {}, 16, false, false, false};
// The Rook rows set the manual column, so InitialIpSetValues opens them with DHCP off even when
// the unit reported DHCP.
constexpr IpSetFamilyInfo kRookAIp{192, L::Standard, S::Fixed, A::RookA, true, {}, C::RuleA, {}, 16, false, true, false};
constexpr IpSetFamilyInfo kRookBIp{192, L::Standard, S::Fixed, A::RookB, true, {}, C::RuleA, {}, 16, false, true, false};
// With the touch-panel layout, BuildIpSetRequest appends the port and two zero bytes, and
// IpSetDirectedByte sets the directed byte to 1. The Empty second text and the missing DHCP choice
// mean neither a password nor a DHCP byte of 1 is ever sent.
constexpr IpSetFamilyInfo kVexaQIp{130, L::TouchPanel, S::Empty, {}, false, {}, C::RuleA, kVexaQPorts, 16, false, false, false};
constexpr IpSetFamilyInfo kVexaSIp{190, L::TouchPanel, S::Fixed, A::VexaS, true, {}, C::RuleA, kVexaSPorts, 16, false, false, true};
// The data-logger layout uses Entered texts, so it has no access text of its own.
// InitialIpSetValues takes both texts from the logger user and password presets, and a DHCP
// request stops after the DHCP byte.
constexpr IpSetFamilyInfo kSkeinIp{148, L::DataLogger, S::Entered, {}, true, {}, C::Logger, {}, 16, false, false, false};
// Row 0x2E uses this dialog as well as row 0x2C.
constexpr IpSetFamilyInfo kQuillIp{170, L::DataLogger, S::Entered, {}, true, {}, C::Logger, {}, 16, false, false, false};

// The direct path: identification group and the preset transfer password (the units take the
// same text as for their IP setting).
constexpr DirectFirmwareInfo kZmQ2Direct{FirmwareIdGroup::ZmQ2, AccessText::ZmTalusLanWattle};
constexpr DirectFirmwareInfo kTalusDirect{FirmwareIdGroup::Talus, AccessText::TalusCcu};
constexpr DirectFirmwareInfo kRookADirect{FirmwareIdGroup::Rook, AccessText::RookA};
// It shares kRookADirect's identification group but has a different preset password.
constexpr DirectFirmwareInfo kRookBDirect{FirmwareIdGroup::Rook, AccessText::RookB};
// Units without a family dialog get the converter's.
constexpr const IpSetFamilyInfo* kOtherIp = &kConverterIp;

// ---- the rows ------------------------------------------------------------------------------

using Ip = IpCommand;
using D = DhcpLimit;
using Fw = FirmwarePath;
using CL = CommLayout;
using CR = CommRead;
using R = ReportKind;
using Go = LaunchKind;

// An empty tag makes IsSettingsFileEnabled false and must go with SettingsFileRule::None.
constexpr std::string_view kNoTag{};
// Rows 0x25 and 0x2D share this tag but differ in CommRead, CommWrite and settings-file rule.
constexpr std::string_view kCassetteTag = "CRV_ETC";   // Corvo ET5 and Bream ET5 read each other's files
constexpr std::string_view kConverterTag = "QZ_RCV";
constexpr std::string_view kTalusCcuTag = "TALUS_CCU";

// code, list text, environment row, marker file,
//   list columns, IP dialog, IP command, DHCP limit, MAC,
//   firmware, comm record, comm read, settings-file tag, report, report type,
//   launch, tool path, double click needs the path, continuous output[, comm write,
//   customer web page, direct firmware, settings-file rule]
constexpr ModelRow kModels[] = {
    {0x24, 11000, F::Skein, false,                                  // Skein
     &kLoggerCols, &kSkeinIp, Ip::Enabled, D::None, true,
     Fw::Ftp, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolOrSetupPage, F::Skein, true, false},
    {0x25, 11001, F::Corvo, false,                                  // Corvo ET5
     &kCassetteCols, &kCorvoIp, Ip::Enabled, D::NotOnFirmware10, true,
     Fw::Ftp, CL::Cassette, CR::ShortOnFirmware10Else52, kCassetteTag, R::Cassette, "Type:Corvo Ethernet Cassete",
     Go::ToolPath, F::Corvo, true, false, CommWrite::Command53WhenExtended, false, nullptr,
     SettingsFileRule::CassetteByFirmware},
    {0x26, 11002, F::VexaQ, false,                                  // VXQ8
     &kPanelCols, &kVexaQIp, Ip::Enabled, D::None, true,
     Fw::Ftp, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::VexaQ, true, false},
    {0x27, 11005, F::LumoA, false,                                  // Lumo-A
     &kLumoACols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::Blocked, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::LumoA, false, false},
    {0x28, 11006, F::LumoA, false,                                  // Lumo-B
     &kCheckerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::Blocked, CL::None, CR::None, kNoTag, R::None, {},
     Go::HandOff, F::Other, false, false},
    {0x29, 11007, F::LumoA, false,                                  // Lumo-C
     &kCheckerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::Blocked, CL::None, CR::None, kNoTag, R::None, {},
     Go::HandOff, F::Other, false, false},
    {0x2A, 11008, F::LumoA, false,                                  // Lumo-CH
     &kCheckerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::Blocked, CL::None, CR::None, kNoTag, R::None, {},
     Go::HandOff, F::Other, false, false},
    {0x2B, 11011, F::LumoX, false,                                  // LumoX: the Lumo-A tool
     &kCheckerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::Blocked, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::LumoA, false, false},
    {0x2C, 11010, F::Quill, false,                                  // Quill
     &kLoggerCols, &kQuillIp, Ip::Enabled, D::None, true,
     Fw::Ftp, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolOrSetupPage, F::Quill, true, false},
    {0x2D, 11009, F::Bream, false,                                  // Bream ET5
     &kCassetteCols, &kCorvoIp, Ip::Enabled, D::None, true,
     Fw::Ftp, CL::Cassette, CR::Addressed52, kCassetteTag, R::Cassette, "Type:Bream Ethernet Cassete",
     Go::ToolPath, F::Bream, true, false, CommWrite::Command53, false, nullptr, SettingsFileRule::AsStored},
    {0x2E, 11012, F::Ferro1, false,                                 // Ferro1 control unit
     &kLoggerCols, &kQuillIp, Ip::Enabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolOrSetupPage, F::Ferro1, true, false},
    // Laser markers: no IP setting, no firmware update.
    {0x30, 16000, F::Marka, false,                                  // MK-A
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x31, 16001, F::Marka, false,                                  // MK-B
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x32, 16002, F::Marka, false,                                  // MK-C
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x33, 16003, F::Marka, false,                                  // MK-D
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x34, 16004, F::Marka, false,                                  // MK-E
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x35, 16005, F::Marka, false,                                  // MK-F
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x36, 16006, F::Marka, false,                                  // MK-G
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x37, 16012, F::Marka, false,                                  // MK-H
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x38, 11013, F::Marka, false,                                  // Marka series
     &kMarkaSeriesCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x39, 11014, F::Marka, false,                                  // Quoll-A
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x3A, 11023, F::Marka, false,                                  // Quoll series
     &kMarkerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {}, Go::ToolPath, F::Marka, false, false},
    {0x40, 11004, F::Converter, false,                              // signal converter
     &kConverterCols, &kConverterIp, Ip::Enabled, D::None, true,
     Fw::Ftp, CL::Converter, CR::Short, kConverterTag, R::Converter, "Type:Signal Converter",
     Go::ConverterCom, F::Converter, false, false, CommWrite::Command51, false, nullptr,
     SettingsFileRule::AsStoredConverter},
    {0x51, 16008, F::Talus, false,                                  // Talus CPU
     &kPlainCols, &kTalusCpuIp, Ip::FromFirmware432, D::None, true,
     Fw::None, CL::CcLinkUnit, CR::ShortCommonBlock, kNoTag, R::None, {},
     Go::ToolPath, F::Talus, true, false},
    {0x52, 16009, F::Talus, true,                                   // Talus LAN
     &kPlainCols, &kTalusLanIp, Ip::Enabled, D::None, true,
     Fw::Ftp, CL::CcLinkUnit, CR::ShortCommonBlock, kNoTag, R::None, {},
     Go::ToolPath, F::Talus, true, false},
    {0x53, 16010, F::Talus, false,                                  // Talus CCR/CCU
     &kTalusCcuCols, &kTalusCcuIp, Ip::Enabled, D::None, true,
     Fw::Direct, CL::CcLinkUnit, CR::Addressed50, kTalusCcuTag, R::CcLinkUnit, "Type:Talus CCR/CCU",
     Go::ToolPath, F::Talus, true, false, CommWrite::Command51, false, &kTalusDirect,
     SettingsFileRule::RebuiltThenIpSet},
    {0x54, 16007, F::ZM, false,                                     // ZM-Q2
     &kZmCols, &kZmIp, Ip::Enabled, D::NotFromFixed, true,
     Fw::Direct, CL::Sensor, CR::Addressed50, kNoTag, R::None, {},
     Go::ToolPath, F::ZM, false, true, CommWrite::Command51, false, &kZmQ2Direct},
    {0x55, 16011, F::Wattle, true,                                  // AmperN-ET
     &kPlainCols, &kWattleIp, Ip::Enabled, D::None, true,
     Fw::Ftp, CL::PowerMeter, CR::Addressed50, kNoTag, R::None, {},
     Go::ToolPath, F::Wattle, false, false},
    {0x56, 11015, F::LumoX, false,                                  // LumoX-D: the Lumo-A tool
     &kCheckerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::Blocked, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::LumoA, false, false},
    {0x57, 11016, F::LumoX, false,                                  // LumoX-E: the Lumo-A tool
     &kCheckerCols, kOtherIp, Ip::Disabled, D::None, true,
     Fw::Blocked, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::LumoA, false, false},
    {0x58, 11017, F::Amper, false,                                  // Amper-A
     &kAmperCols, &kAmperIp, Ip::Enabled, D::None, true,
     Fw::None, CL::PowerMeterWithFlag, CR::Addressed50, kNoTag, R::None, {},
     Go::AmperPage, F::Other, false, false},
    {0x59, 11018, F::Amper, false,                                  // Amper-X
     &kAmperCols, &kAmperIp, Ip::Enabled, D::None, true,
     Fw::None, CL::PowerMeterWithFlag, CR::Addressed50, kNoTag, R::None, {},
     Go::AmperPage, F::Other, false, false, CommWrite::Command51, true},
    {0x5B, 11019, F::VexaS, false,                                  // VXSA
     &kPlainCols, &kVexaSIp, Ip::Enabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::VexaS, true, false},
    {0x5C, 11022, F::VexaS, false,                                  // VXSB
     &kPlainCols, &kVexaSIp, Ip::Enabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::VexaS, true, false},
    {0x5D, 11024, F::PELA, false,                                   // PELA
     &kPelaCols, &kPelaIp, Ip::Enabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::PELA, true, false},
    {0x5E, 11025, F::Rook, false,                                   // Rook (RKGA1)
     &kRookCols, &kRookAIp, Ip::Enabled, D::None, true,
     Fw::Direct, CL::Gateway, CR::Addressed50, kNoTag, R::None, {},
     Go::HandOff, F::Other, false, false, CommWrite::Command51, false, &kRookADirect},
    {0x5F, 11026, F::Rook, false,                                   // Rook (RKGB3)
     &kRookCols, &kRookBIp, Ip::Enabled, D::None, true,
     Fw::Direct, CL::Gateway, CR::Addressed50, kNoTag, R::None, {},
     Go::HandOff, F::Other, false, false, CommWrite::Command51, false, &kRookBDirect},
    {0x60, 11027, F::Ferro9, false,                                 // Ferro9 control unit
     &kPlainCols, &kFerro9Ip, Ip::Enabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::Ferro9, false, false},
    {0x66, 11028, F::CorvoH, false,                                 // Corvo-H Ethernet
     &kPelaCols, &kCorvoHIp, Ip::Enabled, D::None, true,
     Fw::None, CL::None, CR::None, kNoTag, R::None, {},
     Go::ToolPath, F::CorvoH, true, false},
};

// Codes the table does not name: listed under "Other" as "不明".
constexpr ModelRow kOtherModel{
    0x00, text::kUnknownModel, F::Other, false,
    &kOtherCols, kOtherIp, Ip::Enabled, D::None, true,
    Fw::Ftp, CL::None, CR::None, kNoTag, R::None, {},
    Go::HandOff, F::Other, false, false};

// Strictly rising codes also rule out duplicates, and they are what the lower_bound in FindModel
// needs. A row added out of place stops the build.
constexpr bool rowsInCodeOrder()
{
    for (std::size_t i = 1; i < std::size(kModels); ++i)
        if (kModels[i - 1].code >= kModels[i].code)
            return false;
    return true;
}
static_assert(rowsInCodeOrder(), "one row per code, in code order");

constexpr bool settingsFilesHaveTheirRule()
{
    // Rows that end before the settings-file rule take its default, so this passes only where that
    // default matches their kNoTag. A tag without a rule, or a rule without a tag, stops the
    // build.
    for (const ModelRow& row : kModels)
        if (row.settingsFileTag.empty() != (row.settingsFile == SettingsFileRule::None))
            return false;
    return true;
}
static_assert(settingsFilesHaveTheirRule(), "a settings-file tag and its write-back rule go together");

// The table is indexed by FamilyIndex, so each key's position must equal its family's index.
constexpr const char* kFilterKeys[kFamilyCount] = {
    "Filter CORVO",  "Filter Bream",  "Filter Talus",  "Filter PELA",
    "Filter CORVOH", "Filter Skein",  "Filter VexaQ",  "Filter VexaS",
    "Filter CHG",    "Filter Lumo-A", "Filter LumoX",  "Filter Quill",
    "Filter Ferro1", "Filter Ferro9", "Filter Marka Series", "Filter ZM-Q2",
    "Filter Amper",  "Filter Other",  "Filter WATTLE", "Filter Rook",
};

} // namespace

const char* FamilyFilterKey(Family family) noexcept
{
    const auto i = FamilyIndex(family);
    // An index past the table gives an empty key instead of a read beyond the array.
    return i < kFamilyCount ? kFilterKeys[i] : "";
}

FamilyFilters DefaultFamilyFilters() noexcept
{
    FamilyFilters flags{};
    flags.fill(true);
    // Every family starts admitted except Other and Rook, so units with unlisted codes and the two
    // gateway models stay hidden until those filters are turned on.
    flags[FamilyIndex(Family::Other)] = false;
    flags[FamilyIndex(Family::Rook)] = false;
    return flags;
}

const ModelRow* FindModel(std::uint8_t code) noexcept
{
    // For example, code 0x53 lands on its own row. Code 0x41 lands on the 0x51 row, whose code
    // differs, so the result is nullptr. A code above 0x66 reaches the end and also gives nullptr.
    const auto it = std::lower_bound(std::begin(kModels), std::end(kModels), code,
                                     [](const ModelRow& m, std::uint8_t c) { return m.code < c; });
    return it != std::end(kModels) && it->code == code ? &*it : nullptr;
}

const ModelRow& ModelRowFor(std::uint8_t code) noexcept
{
    const ModelRow* row = FindModel(code);
    // Any code without a row, including every code between listed ones, gets kOtherModel. That
    // row's own code 0x00 is never searched. It enables the IP command, takes the FTP firmware
    // path and points to the converter dialog.
    return row ? *row : kOtherModel;
}

std::span<const ModelRow> ModelRows() noexcept
{
    // The span covers the static table, stays valid for the whole run, keeps code order and leaves
    // out kOtherModel.
    return kModels;
}

const ModelRow& OtherModelRow() noexcept
{
    return kOtherModel;
}

Family FamilyOf(std::uint8_t code) noexcept
{
    // Codes without a row give Family::Other.
    return ModelRowFor(code).family;
}

int ModelTextId(std::uint8_t code) noexcept
{
    return ModelRowFor(code).textId;
}

bool NeedsMarkerFile(std::uint8_t code) noexcept
{
    return ModelRowFor(code).needsMarkerFile;
}

bool IsModelAdmitted(std::uint8_t code, const FamilyFilters& flags, bool markerFileExists) noexcept
{
    const ModelRow& m = ModelRowFor(code);
    // The marker-file test comes first, so a model that needs the file stays hidden while the file
    // is missing, even with its family filter on. Unlisted codes never need the file and follow
    // the Other filter, which is off by default.
    if (m.needsMarkerFile && !markerFileExists)
        return false;
    return flags[FamilyIndex(m.family)];
}

} // namespace korvane
