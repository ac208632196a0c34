#pragma once
// The command numbers: what a menu item, toolbar button or accelerator of the resource packs
// triggers (their "id"), and what the command router serves. The numbers are the packs' own and
// never change; code names them only through these constants.
namespace korvane::command {

// File
inline constexpr int kImportPlan = 32840;        // a commissioning plan (CSV) for many units
inline constexpr int kSaveSettingsData = 32796;
inline constexpr int kWriteSettingsData = 32797;
inline constexpr int kPrint = 32798;
inline constexpr int kFileNew = 57600;           // Ctrl+N
inline constexpr int kAppExit = 57665;

// Search
inline constexpr int kBroadcastSearch = 32779;   // Ctrl+F
inline constexpr int kSearchAllInterfaces = 32831; // the broadcast search on every interface at once

// Edit (also the list's context menu 146)
inline constexpr int kIpAddressSetting = 32772;
inline constexpr int kStartApplication = 32780;
inline constexpr int kCommunicationSettings = 32795;
inline constexpr int kFirmwareUpdate = 32773;
inline constexpr int kMacAddressSetting = 32781; // the maintenance key Ctrl+M, in no menu

// View: the list's columns, then the bars and the list itself
inline constexpr int kShowColumnName = 32783;
inline constexpr int kShowColumnIpAddress = 32784;
inline constexpr int kShowColumnDhcp = 32785;
inline constexpr int kShowColumnModel = 32786;
inline constexpr int kShowColumnMacAddress = 32787;
inline constexpr int kShowColumnFirmware = 32788;
inline constexpr int kShowColumnState = 32789;
inline constexpr int kShowColumnStatus = 32790;
inline constexpr int kShowColumnPort = 32791;
inline constexpr int kShowColumnFoundVia = 32830;  // the interface a search on every interface found the unit on
inline constexpr int kViewToolBar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kClearList = 32776;

// Environment
inline constexpr int kEnvironmentSettings = 32792;
inline constexpr int kPcAddressSelection = 32821;

// Help
inline constexpr int kAppAbout = 57664;
inline constexpr int kUserManual = 32819;

// Context menus: the recent applications (menu 147, one number each, in order), the converter's
// COM tools (menu 157), a ZM-Q2's continuous output (added to menu 146)
inline constexpr int kRecentApplicationFirst = 32809;
inline constexpr int kConverterCom1 = 32817;
inline constexpr int kConverterCom2 = 32818;
inline constexpr int kContinuousOutput = 32823;

// The list's export (File menu), its copy (Ctrl+C, Ctrl+Ins and the context menu) and monitor
// mode (View menu, checked while it runs)
inline constexpr int kExportListCsv = 32850;
inline constexpr int kExportListJson = 32851;
inline constexpr int kMonitor = 32852;
inline constexpr int kEditCopy = 57634;

} // namespace korvane::command
