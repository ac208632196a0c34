#pragma once
// The string numbers of the language packs that code names: messages, status texts, column
// texts, labels. The numbers are the packs' own and never change; code names them only through
// these constants (the command numbers are in command_ids.h; the model table's rows carry the
// list texts of the models as data). Grouped by the area that says them.
namespace korvane::text {

// ---- unit list: column titles, operating states, statuses --------------------------------------
inline constexpr int kColumnName = 10000;
inline constexpr int kColumnIpAddress = 10001;
inline constexpr int kColumnDhcp = 10002;
inline constexpr int kColumnModel = 10003;
inline constexpr int kColumnMacAddress = 10004;
inline constexpr int kColumnFirmware = 10005;
inline constexpr int kColumnState = 10006;
inline constexpr int kColumnStatus = 10007;
inline constexpr int kColumnPort = 10008;

inline constexpr int kStopped = 10010;          // 停止中
inline constexpr int kRunning = 10011;          // 運転中
inline constexpr int kInitialising = 10012;     // 初期化
inline constexpr int kForcedOutput = 10016;     // 強制出力中
inline constexpr int kUpdating = 10017;         // アップデート中
inline constexpr int kForcedInOut = 10018;      // 強制入出力中
inline constexpr int kNoPort = 10200;           // なし
inline constexpr int kUnknownModel = 11003;     // 不明
inline constexpr int kNormal = 11020;           // 正常
inline constexpr int kAbnormal = 11021;         // 異常(0x%x)
inline constexpr int kHardSetting = 61230;
inline constexpr int kSoftSetting = 61231;
inline constexpr int kTestMode = 61234;
inline constexpr int kDhcpError = 61247;
inline constexpr int kDuplicateIp = 61249;
inline constexpr int kVerUpError = 61255;
inline constexpr int kContinuousOutput = 61279; // also the context-menu item of command 32823
inline constexpr int kSettingError = 61280;

inline constexpr int kRecentMenu = 61269;       // the context menu's popup of the recent tools
inline constexpr int kToolPathEmpty = 61237;    // a double click before the family's tool path is set

// ---- launching ---------------------------------------------------------------------------------
// A tool, page or manual that could not be handed over: 10125 for a path on a drive (and the
// manual), 10107 for any other target. Nothing to start is kToolPathEmpty (61237).
inline constexpr int kFileNotOpened = 10125;
inline constexpr int kBrowserNotOpened = 10107;

// ---- search ------------------------------------------------------------------------------------
inline constexpr int kSearching = 10100;        // beside the status bar's progress
// How a search with lost answers is said: "%d answers were lost ..." in the status bar, and the
// message naming net.core.rmem_max as the cure (a box in the program, stderr in korvanectl).
inline constexpr int kLostAnswersStatus = 10150;
inline constexpr int kLostAnswersMessage = 10151;
// The search on every interface: the list's "found via" column (interface name and PC address),
// no interface to search on, the interfaces whose request did not leave ("%1": one per line,
// each with its reason), and why an interface's socket could not be opened on its address.
inline constexpr int kColumnFoundVia = 20400;
inline constexpr int kNoSearchInterface = 20401;
inline constexpr int kInterfacesNotSearched = 20402;
inline constexpr int kInterfaceBindFailed = 20403;

// ---- the link's failures -----------------------------------------------------------------------
inline constexpr int kBindFailed = 61248;       // port 9090 could not be bound
inline constexpr int kReceiveFailed = 10102;    // with the error number
inline constexpr int kCloseFailed = 10108;      // with the error number
inline constexpr int kSendFailed = 20305;       // "%1": the system's reason

// ---- safe IP changes: the warnings before, the confirming search after ---------------------------
inline constexpr int kIpAddressInUse = 20410;       // %1 address, %2 the other unit's name, %3 its MAC
inline constexpr int kIpOutsidePcSubnets = 20411;   // %1 address
inline constexpr int kGatewayOutsideSubnet = 20412; // %1 gateway, %2 the new subnet, %3 its mask
inline constexpr int kIpChangeQuestion = 20413;     // %1 the warnings: send all the same?
inline constexpr int kAnswersAtNewAddress = 20414;  // %1 address
inline constexpr int kNoAnswerAtNewAddress = 20415; // %1 address, %2 seconds

// ---- commissioning plan (File > Import plan) -----------------------------------------------------
inline constexpr int kImportPlan = 20416;           // the file dialog's and the window's caption
inline constexpr int kPlanColumnTitles = 20417;     // the window's nine column titles, TAB-separated
inline constexpr int kPlanButtons = 20418;          // start, stop, close, TAB-separated
inline constexpr int kPlanStatusTexts = 20419;      // waiting, running, ok, skipped, refused, failed, checked
inline constexpr int kPlanUnitNotFound = 20420;
inline constexpr int kPlanIpSetNotAvailable = 20421;
inline constexpr int kPlanValueNotChangeable = 20422; // %1 the column
inline constexpr int kPlanNameTooLong = 20423;      // %1 the family's limit
inline constexpr int kPlanCannotRead = 20424;       // %1 file, %2 the system's reason
inline constexpr int kPlanRefused = 20425;          // %1 file, %2 the problems, one per line
inline constexpr int kPlanBadValue = 20426;         // %1 line, %2 column, %3 value
inline constexpr int kPlanBadColumn = 20427;        // %1 line, %2 column
inline constexpr int kPlanBadRecord = 20428;        // %1 line
inline constexpr int kPlanDuplicateMac = 20429;     // %1 line, %2 MAC, %3 the other line

// ---- the unit's answer to a single-answer command ----------------------------------------------
inline constexpr int kIpSetDone = 10109;
inline constexpr int kMacSetDone = 10122;
inline constexpr int kFirmwareStarted = 10120;
inline constexpr int kCommSettingsDone = 10124;
inline constexpr int kStateChanged = 10130;
inline constexpr int kOutputWhileInitialising = 10131; // the continuous-output command refuses
inline constexpr int kFormatError = 10110;
inline constexpr int kBadCredentials = 10111;
inline constexpr int kNoAnswer = 10112;         // no answer within the time-out
inline constexpr int kBusyOrLoggedIn = 10117;
inline constexpr int kFlashWriteFailed = 10118;
inline constexpr int kResultCode = 10119;       // "0x%02X(H)" with the result code
inline constexpr int kMacError = 10126;
inline constexpr int kResponseBusy = 10127;

// -- direct firmware transfer --
inline constexpr int kFirmwareFileRead = 10132;     // "ファイル読込エラー": the worker could not read the file
inline constexpr int kFirmwareFileContent = 10133;  // "ファイル内容エラー": too short, or not the family's file
inline constexpr int kFirmwareUnitState = 10134;    // "本体状態エラー": a block was refused
inline constexpr int kFirmwareTimeout = 10135;      // "タイムアウトエラー": no (or a refused) start answer, a block unanswered

// ---- checks of entered values -------------------------------------------------------------------
inline constexpr int kIpRuleA = 61220;          // also the data-logger address rule
inline constexpr int kIpRuleB = 61301;
inline constexpr int kMask = 61221;
inline constexpr int kGateway = 61222;
inline constexpr int kClassAMask = 61263;
inline constexpr int kClassBMask = 61264;
inline constexpr int kClassCMask = 61265;
inline constexpr int kNotANumber = 61719;       // "正の整数を入力してください。"
inline constexpr int kOutOfRange = 61714;       // "%1 から %2 までの整数を入力してください。"
inline constexpr int kMacOctet = 10121;         // "00 - FFの範囲で設定してください。"
inline constexpr int kMacGroup = 10160;         // broadcast or multicast address refused
inline constexpr int kMacZero = 10161;          // 00:00:00:00:00:00 refused
inline constexpr int kMacInUse = 10162;         // %1: the address; another listed unit has it
inline constexpr int kMacInUseQuestion = 10163; // the same, as the dialog's Yes/No question

// ---- commands -----------------------------------------------------------------------------------
inline constexpr int kSelectUnit = 10103;       // "リストからユニットを指定してください。"

// -- firmware update (FTP) --
inline constexpr int kFirmwareSelectTitle = 10020;  // "ファームウェア選択": the file dialog's title
inline constexpr int kFtpUnknownError = 10113;      // a failed FTP login without the library's text
inline constexpr int kFtpNotInitialised = 10114;    // an upload without an FTP connection
inline constexpr int kFtpTransferFailed = 10115;    // "ファイルの転送に失敗しました。"
inline constexpr int kLumoFirmwareBlocked = 10128;  // the Lumo series is refused

// -- settings data files (32796 save, 32797 write back) --
inline constexpr int kSettingsFileFilter = 15001;          // "通信設定ファイル (*.cfg)|*.cfg|"
inline constexpr int kSettingsFileUpload = 61205;          // "※アップロードを行いますか？"
inline constexpr int kSettingsFileConverterVersions = 61204;  // file and unit version, whole bytes
inline constexpr int kSettingsFileCorvoFile10 = 61258;     // file 1.0, unit "x.xxx"
inline constexpr int kSettingsFileCorvoUnit10 = 61259;     // file "x.xxx", unit 1.0
inline constexpr int kSettingsFileCorvoVersions = 61260;   // both "x.xxx"
inline constexpr int kSettingsFileTalusVersions = 61302;   // "%x.%02x" twice
inline constexpr int kSettingsFileCutShort = 20370;        // the file ends before its request does
inline constexpr int kSettingsFileMalformed = 20371;       // not a request of the family's layout
inline constexpr int kSettingsFileTooLong = 20372;         // save: a request over 512 bytes
inline constexpr int kSettingsFileStoredTextTooLong = 20373;  // Talus: stored name/second text over 100 bytes
inline constexpr int kSettingsFileNotWritten = 20374;      // save: "%1" the system's reason

// -- settings report --
inline constexpr int kPrintFailed = 20380;          // the printer would not start or finish the page

// ---- the program and its resources ---------------------------------------------------------------
inline constexpr int kVersion = 61257;          // "Ver %d.%d%d.%d%d%d" of the about box
inline constexpr int kDemoMark = 20302;         // "demo", in the title
inline constexpr int kDemoPaneText = 20303;     // the status-bar pane of a demonstration run
inline constexpr int kProfileNotWritable = 20304;
inline constexpr int kLibraryBroken = 20310;    // "%1": the library, the file in it and the fault
inline constexpr int kControlMissing = 20311;   // "%1": template, "%2": control
inline constexpr int kControlWrongClass = 20312; // "%1", "%2", "%3": the class found, "%4": the class needed
inline constexpr int kNotReadable = 20313;      // "%1": template, "%2": the loader's reason

// ---- environment settings: the tool-path file checks ---------------------------------------------
inline constexpr int kFileErrorGeneric = 61729;
inline constexpr int kFileErrorNotFound = 61730;
inline constexpr int kFileErrorAccessDenied = 61733;

// ---- communication settings ----------------------------------------------------------------------
inline constexpr int kSelectCommSettingsUnit = 10123;   // "※通信設定可能なユニットを選択してください。"
inline constexpr int kCommVersionMayBeUnsupported = 61242;  // "本ユニットのバージョンをサポートしていない可能性があります。\n通信設定を変更しますか？"

// -- Ethernet-cassette dialogs (TCP and UDP forms, options, unit-number table) --
inline constexpr int kCommModeComputerLink = 12000;   // "コンピュータリンク"
inline constexpr int kCommModeGeneral = 12001;        // "汎用通信"
inline constexpr int kOperationServer = 12002;        // "サーバ接続"
inline constexpr int kOperationClient = 12003;        // "クライアント接続"
inline constexpr int kCassetteServerPortRange = 61212;
inline constexpr int kCassetteServerIdleRange = 61213;
inline constexpr int kCassetteDestinationPortRange = 61214;
inline constexpr int kCassetteSourcePortRange = 61215;
inline constexpr int kCassetteClientIdleRange = 61216;
inline constexpr int kCassetteRetryRange = 61217;
inline constexpr int kSpeed115200 = 61218;            // "115200 bps"
inline constexpr int kSpeed9600 = 61219;              // "9600 bps"
inline constexpr int kCassetteNoEndTimeoutRange = 61239;
inline constexpr int kCassetteResponseTimeoutRange = 61240;
inline constexpr int kUnitEntryLabel = 61253;         // "ユニットNo．%d　指定IPアドレス:"
inline constexpr int kUnitColumnNumber = 61254;       // "ユニットNo．"
inline constexpr int kUnitColumnIp = 10001;           // "IPアドレス" (the list's column heading)
inline constexpr int kInfoAreaStartRange = 61261;
inline constexpr int kNotifyAreaLabel = 61266;        // "通知エリア範囲：  DT%d-DT%d"
inline constexpr int kCheckAreaLabel = 61267;         // "確認エリア範囲：  DT%d-DT%d"
inline constexpr int kAreaLabelOutOfRange = 61268;    // "確認エリア範囲：  DT???-DT???"
inline constexpr int kCassetteServerPort9090 = 61270;
inline constexpr int kCassetteSourcePort9090 = 61271;
inline constexpr int kUdpPortRangeWithZero = 61272;   // "(0, 1025-32767)"
inline constexpr int kUdpPortRange = 61273;           // "(1025-32767)"
inline constexpr int kCassetteDestinationPortRangeWithZero = 61274;
inline constexpr int kUnitColumnEe = 61276;           // "ユニットNo．'EE'"
inline constexpr int kEeUsed = 61277;                 // "使用"
inline constexpr int kEeUnused = 61278;               // "未使用"

// -- ZM-Q2, AmperN-ET, Amper-A/X, Rook dialogs --
inline constexpr int kZmCommandMode = 12006;          // "ZM-Q2 コマンド"
inline constexpr int kPowerMeterTalvex = 12007;       // "TALVEX"
inline constexpr int kPowerMeterModbusTcp = 12008;    // "ModbusTCP"
inline constexpr int kZmSourcePortRange = 61281;
inline constexpr int kZmServerPortRange = 61282;
inline constexpr int kZmDestinationPortRange = 61283;
inline constexpr int kZmSourcePortForbidden = 61284;  // 9090 and 45237
inline constexpr int kZmServerPortForbidden = 61285;  // 9090 and 45237
inline constexpr int kZmStationNoRange = 61286;
inline constexpr int kZmResponseTimeoutRange = 61287;
inline constexpr int kZmOutputIntervalRange = 61288;
inline constexpr int kZmOutputRegisterRange = 61289;
inline constexpr int kZmPortsDuplicate = 61290;       // listening and source port the same
inline constexpr int kAmperPortRange = 61300;         // 80 or 1024-65535
inline constexpr int kZmStandardMode = 61312;         // "標準モード"
inline constexpr int kZmIqssMode = 61313;             // "iQSSモード"
inline constexpr int kZmProtocolMc = 61314;           // "MCプロトコル"
inline constexpr int kZmProtocolTalvex = 61315;       // "TALVEX"
inline constexpr int kZmOutput1 = 61316;              // "1:ヘッドA受光量" .. the eight output contents
inline constexpr int kZmOutput2 = 61317;
inline constexpr int kZmOutput3 = 61318;
inline constexpr int kZmOutput4 = 61319;
inline constexpr int kZmOutput5 = 61320;
inline constexpr int kZmOutput6 = 61321;
inline constexpr int kZmOutput7 = 61322;
inline constexpr int kZmOutput8 = 61323;
// -- signal converter dialog --
inline constexpr int kConverterCom1PortRange = 61223;
inline constexpr int kConverterCom1RxTimeoutRange = 61224;    // milliseconds, 10-60000
inline constexpr int kConverterCom1IdleRange = 61225;
inline constexpr int kConverterCom2PortRange = 61226;
inline constexpr int kConverterCom2RxTimeoutRange = 61227;
inline constexpr int kConverterCom2IdleRange = 61228;
inline constexpr int kConverterPortsEqual = 61229;
inline constexpr int kConverterCom1NoEndTimeRange = 61232;
inline constexpr int kConverterCom2NoEndTimeRange = 61233;
inline constexpr int kConverterCom1RxSecondsRange = 61235;    // seconds, 61-300
inline constexpr int kConverterCom2RxSecondsRange = 61236;
inline constexpr int kConverterModbusPortHint = 61275;        // "※　Modbus/TCP推奨ポート：502"
inline constexpr int kConverterPlainTcp = 61303;              // "TCP接続"
inline constexpr int kConverterModbusTcp = 61304;             // "Modbus TCP接続"
inline constexpr int kConverterServerConnection = 61305;      // "ｻｰﾊﾞ接続"
inline constexpr int kConverterParityNone = 61306;            // "無し"
inline constexpr int kConverterParityOdd = 61307;             // "奇数"
inline constexpr int kConverterParityEven = 61308;            // "偶数"
inline constexpr int kConverterEndCr = 61309;                 // "CR"
inline constexpr int kConverterEndCrLf = 61310;               // "CR+LF"
inline constexpr int kConverterEndNone = 61311;               // "無し"
inline constexpr int kConverterRxRangeMs = 20360;             // "(10-60000ms)"
inline constexpr int kConverterRxUnitMs = 20361;              // "ms"
inline constexpr int kConverterRxRangeSeconds = 20362;        // "(61-300sec)"
inline constexpr int kConverterRxUnitSeconds = 20363;         // "s"
inline constexpr int kNotAnInteger = 61712;                   // "整数を入力してください。" (the delay loop count's signed edit)
// -- CC-Link unit dialogs --
inline constexpr int kCommModeTalvex = 12009;         // "TALVEX"
inline constexpr int kCcuPortColumn = 61291;          // "指定ポートNo."
inline constexpr int kCcuServerPortRange = 61292;     // listening port 1-65534 (the tool connection's too)
inline constexpr int kCcuDestinationPortRange = 61293; // destination port 1-65534 (the table's entry too)
inline constexpr int kCcuSourcePort9090 = 61294;
inline constexpr int kCcuSourcePortRange = 61295;
inline constexpr int kCcuServerPort9090 = 61296;
inline constexpr int kCcuServerPortIsToolPort = 61297;
inline constexpr int kCcuSourcePortIsToolPort = 61298;
inline constexpr int kCcuNoEndTimeRange = 61299;
inline constexpr int kCcuToolServerOperation = 61324;  // "サーバ動作"

// ---- the unit list's export, copy and monitor ------------------------------------------------------
inline constexpr int kExportCsvFilter = 20430;      // "CSV ファイル (*.csv)|*.csv|"
inline constexpr int kExportJsonFilter = 20431;     // "JSON ファイル (*.json)|*.json|"
inline constexpr int kExportNotWritten = 20432;     // %1 file, %2 the system's reason
inline constexpr int kExportDone = 20433;           // status bar: %1 rows, %2 file
inline constexpr int kCopyDone = 20434;             // status bar: %1 rows copied
inline constexpr int kNotAnsweringSince = 20435;    // %1 the time last seen (Status column, tool tip)
inline constexpr int kNewUnitTip = 20436;           // %1 the time it first answered
inline constexpr int kMonitorRoundStatus = 20437;   // %1 answering, %2 new, %3 not answering, %4 time

} // namespace korvane::text
