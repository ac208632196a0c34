#pragma once
// The communication settings of the Talus units with a user-connection port (Talus CCR/CCU,
// Talus CPU, Talus LAN) as the user-connection form, the option dialog and the unit-number entry
// edit them: how each combo index maps to a record value, which controls a choice enables, what
// the form hands back, and the entry checks in their order. Written once here for the dialogs
// and korvanectl alike.
//
// modeByte: bit 7 transport (0 TCP, 1 UDP), bit 0 communication mode (0 TALVEX, 1 general-
// purpose). connectionByte: bit 0 operation mode (0 server, 1 client), bit 7 the UDP send method
// (0 unicast, 1 broadcast). The tool connection (channel 2) has one fixed form: a TALVEX server
// on TCP, of which only the listening port and the disconnect time are set.
#include "comm_record.h"
#include "string_ids.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane::ccu {

inline constexpr std::uint8_t kUdpBit = 0x80;
inline constexpr std::uint8_t kGeneralBit = 0x01;
inline constexpr std::uint8_t kClientBit = 0x01;
inline constexpr std::uint8_t kBroadcastBit = 0x80;

// The destination unit-number table of these units: unit numbers 1-20, check and 'EE' bits in
// bytes 0-3 of the record's bitmaps.
inline constexpr std::size_t kTableRows = 20;
inline constexpr std::size_t kTableBitBytes = 4;

// ---- the user-connection form ----------------------------------------------------------------

// The four combos of the form, as indexes: "通信プロトコル選択" (0 TCP, 1 UDP), "通信モード"
// (0 TALVEX, 1 general-purpose), "動作モード選択" (0 server, 1 client) and "送信方法"
// (0 UNICAST, 1 BROADCAST).
struct FormChoice {
    bool udp = false;
    bool general = false;
    bool client = false;
    bool broadcast = false;
    bool operator==(const FormChoice&) const = default;
};

// "通信モード": index 0 TALVEX (12009), index 1 general-purpose (12001).
inline constexpr std::array<int, 2> kCommModeTexts{text::kCommModeTalvex, text::kCommModeGeneral};
// "動作モード選択": index 0 server connection, index 1 client connection.
inline constexpr std::array<int, 2> kOperationTexts{text::kOperationServer, text::kOperationClient};

FormChoice ChoiceOf(const CommRecord& r) noexcept;
// (UDP << 7) | general.
std::uint8_t ModeByteOf(const FormChoice& c) noexcept;
// client, with (broadcast << 7) only on UDP: TCP hands the send method back as unicast.
std::uint8_t ConnectionByteOf(const FormChoice& c) noexcept;

// UDP in general-purpose mode has no server side: the form acts as a client connection
// whatever the operation-mode combo still shows (the record's modeByte is then 0x81).
bool ActsAsClient(const FormChoice& c) noexcept;

// Which parts of the form a choice enables.
struct FormEnabling {
    bool operationCombo = true;     // 1029
    bool connectionHeadings = true; // the server heading and its labels, the client heading
    bool sendMethod = false;        // 1037
    bool serverFields = true;       // listening port 1052, server disconnect time 1155
    bool clientFields = false;      // destination port 1157, source port 1158, client disconnect time 1159
    bool destinationIp = false;     // 1156
    bool operator==(const FormEnabling&) const = default;
};
FormEnabling EnablingOf(const FormChoice& c) noexcept;

// The form's numbers as typed, wider than the record's fields so that 99999 is refused rather
// than wrapped.
struct FormNumbers {
    std::uint32_t serverPort = 0;         // 1052
    std::uint32_t serverIdleTimeout = 0;  // 1155
    std::uint32_t destinationIp = 0;      // 1156
    std::uint32_t destinationPort = 0;    // 1157
    std::uint32_t sourcePort = 0;         // 1158
    std::uint32_t clientIdleTimeout = 0;  // 1159
};

// The destination address first (always, the server side too), then the fields of the side the
// form acts as; toolPort is the tool connection's listening port (ch2ServerPort), which neither
// side may share. Each refusal's message in order; empty: accepted.
std::vector<int> CheckUserConnection(const FormNumbers& n, bool clientSide, std::uint16_t toolPort);

// What the accepted form writes into the record: both bytes, baudCode 0, the destination, and
// the side's port and disconnect time into both the server and the client fields (the unit
// keeps one of each for its single connection). A number that does not fit its field (only a
// field the checks of this side skip can hold one) leaves the record's value as it was.
void StoreUserConnection(CommRecord& r, const FormChoice& c, const FormNumbers& n) noexcept;

// ---- the option dialog -------------------------------------------------------------------------

// "終端コード": index = endCode (0 CR, 1 CR+LF, 2 NONE). A code the combo does not list opens
// with nothing selected (-1) and is handed back unchanged.
inline constexpr int kEndCodeCount = 3;
int EndCodeIndexOf(std::uint8_t endCode) noexcept;
std::uint8_t EndCodeOfIndex(int index, std::uint8_t keep) noexcept;

// The unit-number table may be used with UDP general-purpose, or with TALVEX as client
// connection (TCP or UDP).
bool UnitTableAvailable(std::uint8_t modeByte, std::uint8_t connectionByte) noexcept;

struct OptionNumbers {
    std::uint32_t noEndTime = 0;              // 1043
    std::uint32_t toolServerPort = 0;         // 1150
    std::uint32_t toolServerIdleTimeout = 0;  // 1151
};
std::vector<int> CheckOptions(const OptionNumbers& n);

// Copies what the option dialog edits: endCode, noEndTime, the tool connection's port and
// disconnect time, unitIpEnabled, the address and port tables and both row bitmaps.
void CopyOptionPart(const CommRecord& from, CommRecord& to) noexcept;

// ---- one entry of the table ----------------------------------------------------------------------

// The address rule first (61220), and only then the port (502-65534; refused with 61293, the
// destination-port text). 0 when accepted.
int CheckUnitEntry(std::uint32_t address, std::uint32_t port) noexcept;

} // namespace korvane::ccu
