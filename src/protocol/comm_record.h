#pragma once
// A unit's communication settings in memory (commands 0x50-0x53): what a settings read decodes
// into, what a family dialog edits and what a write request and a settings file are built from.
// A fresh record holds the defaults below; a reply overwrites what it carries.
//
// IPv4 addresses are host-order 32-bit integers (first octet in the top byte), as in UnitRecord.
// Texts stay raw bytes exactly as they travel: the program converts them at its edges with the
// wire code page, so nothing here needs one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace korvane {

// A length byte can say up to 255. The records keep every byte the unit sends, so a reply is
// never cut and a write sends a name back byte for byte; the dialogs apply their own limits
// (100 name bytes, 16 second-text bytes) only to what the user types.
inline constexpr std::size_t kCommTextCapacity = 255;
inline constexpr std::size_t kUnitIpTableSize = 99;
inline constexpr std::size_t kUnitBitsSize = 13;
inline constexpr std::size_t kUnitPortTableSize = 20;
inline constexpr std::size_t kLegacyTransferCount = 6;

inline constexpr std::uint32_t kDefaultDestinationIp = 0xC0A80137;  // 192.168.1.55

struct CommRecord {
    // Identity (as in UnitRecord).
    std::uint8_t dhcp = 0;
    std::uint32_t ipAddress = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t defaultGateway = 0;
    std::array<std::uint8_t, 6> macAddress{};       // ties a reply to the selected unit
    std::array<std::uint8_t, 2> firmwareVersion{};  // from the selected UnitRecord, never from the reply
    std::uint8_t nameLength = 0;
    std::array<std::uint8_t, kCommTextCapacity> unitName{};  // nameLength bytes as sent
    std::uint8_t modelCode = 0;                     // from the selected UnitRecord; dialogs set it too
    std::uint8_t secondTextLength = 0;
    std::array<std::uint8_t, kCommTextCapacity> secondText{};  // no dialog shows it; written back unchanged

    // Channel 1 (COM1 of the converter).
    std::uint8_t modeByte = 0;
    std::uint8_t connectionByte = 0;
    std::uint8_t baudCode = 1;                      // 9600 bps
    std::uint16_t noEndTime = 0;
    std::uint16_t serverPort = 9094;
    std::uint16_t serverIdleTimeout = 0;
    std::uint32_t destinationIp = kDefaultDestinationIp;
    std::uint16_t destinationPort = 9094;
    std::uint16_t clientIdleTimeout = 0;
    std::uint16_t sourcePort = 9094;
    std::uint16_t retryInterval = 0;
    std::uint16_t serialFormat = 11;                // one byte on the wire
    std::uint8_t serialFormatHigh = 0;              // carried unchanged
    std::uint8_t endCode = 0;
    std::uint8_t flowControl = 0;                   // carried unchanged
    std::uint16_t rxTimeout = 1000;
    std::uint16_t delayValue = 0;                   // carried unchanged

    // Channel 2 (COM2 of the converter; the tool connection of a CC-Link unit).
    std::uint8_t ch2ModeByte = 0;
    std::uint8_t ch2ConnectionByte = 0;
    std::uint8_t ch2BaudCode = 1;
    std::uint16_t ch2NoEndTime = 0;
    std::uint16_t ch2ServerPort = 9095;
    std::uint16_t ch2ServerIdleTimeout = 0;
    std::uint32_t ch2DestinationIp = kDefaultDestinationIp;
    std::uint16_t ch2DestinationPort = 9095;
    std::uint16_t ch2ClientIdleTimeout = 0;
    std::uint16_t ch2SourcePort = 9095;
    std::uint16_t ch2RetryInterval = 0;
    std::uint16_t ch2SerialFormat = 11;
    std::uint8_t ch2SerialFormatHigh = 0;
    std::uint8_t ch2EndCode = 0;
    std::uint8_t ch2FlowControl = 0;
    std::uint16_t ch2RxTimeout = 1000;
    std::uint16_t ch2DelayValue = 0;                // the converter's delay loop count

    // Cassette and CC-Link part.
    std::int32_t extendedFormat = 1;                // 0: firmware 1.0 cassette; one byte on the wire
    std::int32_t dialogSwitch = 1;                  // memory only: 0 = the cassette dialog closed to switch TCP/UDP
    std::array<std::uint16_t, kLegacyTransferCount> legacyTransfer{0, 0, 1, 2, 0, 0};  // read, never written
    std::uint16_t noEndTimeout = 20;
    std::uint16_t responseTimeout = 5000;
    std::uint8_t endCodeLink = 0;
    std::uint8_t endCodeGeneral = 0;
    std::uint16_t infoAreaStart = 10000;
    std::int32_t infoNotify = 0;                    // one byte on the wire
    std::int32_t connectionCheck = 0;               // one byte on the wire
    std::uint32_t checkAreaWords = 10;              // two bytes on the wire
    std::int32_t networkCheck = 0;                  // one byte on the wire
    std::int32_t unitIpEnabled = 0;                 // one byte on the wire
    std::array<std::uint32_t, kUnitIpTableSize> unitIpTable{};  // unit numbers 1-99 (CC-Link: 1-20)
    std::array<std::uint8_t, kUnitBitsSize> unitCheckBits{};    // bit n%8 of byte n/8 = row n checked
    std::array<std::uint8_t, kUnitBitsSize> unitEeBits{};       // unit n+1 uses 'EE'
    std::int32_t telnetEnabled = 0;                 // memory only
    std::array<std::uint32_t, kUnitPortTableSize> unitPortTable{};  // two bytes each on the wire

    bool operator==(const CommRecord&) const = default;
};

// The displacement-sensor record: the common record, then the sensor's own fields.
struct SensorCommRecord : CommRecord {
    std::uint8_t startupOutput = 0;                 // 1 = continuous output at start-up
    std::uint8_t startupSpare = 0;                  // the spare byte after it; memory only
    std::uint8_t outputContent = 0;                 // 0-7
    std::uint8_t outputProtocol = 2;                // 2 MC protocol, 0 TALVEX
    std::uint32_t outputRegister = 100;             // DT number 0-9000
    std::uint16_t stationNo = 0;                    // 1-99
    std::uint16_t outputInterval = 1000;            // ms
    std::uint16_t sensorResponseTimeout = 500;      // ms
    std::uint8_t operationMode = 0;                 // 0 standard, 1 iQSS
    std::uint8_t spareByte = 0;                     // carried unchanged
    std::uint32_t spareLong = 0;                    // carried unchanged
    std::uint16_t spareWord = 0;                    // carried unchanged
    std::uint8_t outputPrecision = 0;               // 0 single, 1 double
    std::uint16_t sensorWord = 0;                   // carried unchanged

    bool operator==(const SensorCommRecord&) const = default;
};

// The CC-Link gateway record: two numbers, then the identity of the unit (a reply fills only
// the MAC address; firmware version and model code come from the selected unit).
struct GatewayCommRecord {
    std::uint8_t networkNumber = 1;                 // 1-239
    std::uint8_t vendorNumber = 0;                  // 0-255
    std::uint8_t dhcp = 0;
    std::uint32_t ipAddress = 0;
    std::uint32_t subnetMask = 0;
    std::uint32_t defaultGateway = 0;
    std::array<std::uint8_t, 6> macAddress{};
    std::array<std::uint8_t, 2> firmwareVersion{};
    std::uint8_t modelCode = 0;

    bool operator==(const GatewayCommRecord&) const = default;
};

// ---- texts ----------------------------------------------------------------------------------

inline std::span<const std::uint8_t> UnitNameBytes(const CommRecord& r) noexcept
{
    return {r.unitName.data(), r.nameLength};
}
inline std::span<const std::uint8_t> SecondTextBytes(const CommRecord& r) noexcept
{
    return {r.secondText.data(), r.secondTextLength};
}

// Stores at most 255 bytes (all a length byte can say); returns false when it had to cut.
inline bool SetUnitNameBytes(CommRecord& r, std::span<const std::uint8_t> bytes) noexcept
{
    const std::size_t n = std::min(bytes.size(), r.unitName.size());
    r.unitName.fill(0);
    std::copy_n(bytes.begin(), n, r.unitName.begin());
    r.nameLength = static_cast<std::uint8_t>(n);
    return n == bytes.size();
}
inline bool SetSecondTextBytes(CommRecord& r, std::span<const std::uint8_t> bytes) noexcept
{
    const std::size_t n = std::min(bytes.size(), r.secondText.size());
    r.secondText.fill(0);
    std::copy_n(bytes.begin(), n, r.secondText.begin());
    r.secondTextLength = static_cast<std::uint8_t>(n);
    return n == bytes.size();
}

// Firmware 1.0: major byte 0x01 and minor byte 0x00 exactly.
inline bool IsFirmware10(const std::array<std::uint8_t, 2>& version) noexcept
{
    return version[0] == 0x01 && version[1] == 0x00;
}

// ---- serial speeds (baudCode, ch2BaudCode) --------------------------------------------------

struct BaudRateRow {
    std::uint8_t code;
    std::uint32_t bitsPerSecond;
};
// In code order; the combo boxes list them in this order too unless a dialog says otherwise.
inline constexpr std::array<BaudRateRow, 7> kBaudRates{{
    {0, 115200}, {1, 9600}, {2, 2400}, {3, 4800}, {4, 19200}, {5, 38400}, {6, 57600},
}};

inline constexpr std::optional<std::uint32_t> BaudRateOf(std::uint8_t code) noexcept
{
    for (const BaudRateRow& row : kBaudRates)
        if (row.code == code)
            return row.bitsPerSecond;
    return std::nullopt;
}
inline constexpr std::optional<std::uint8_t> BaudCodeOf(std::uint32_t bitsPerSecond) noexcept
{
    for (const BaudRateRow& row : kBaudRates)
        if (row.bitsPerSecond == bitsPerSecond)
            return row.code;
    return std::nullopt;
}

// The unit-number tables' bit sets (unitCheckBits, unitEeBits): row r (unit number r + 1) is bit
// r mod 8 of byte r div 8. A row at or past the family's table length (99 rows for a cassette,
// 20 for a CC-Link unit) reads as off and is never set, so the spare bits go back as they came.
using UnitRowBits = std::array<std::uint8_t, kUnitBitsSize>;
inline constexpr bool UnitRowBit(const UnitRowBits& bits, std::size_t row, std::size_t rowCount) noexcept
{
    return row < rowCount && row / 8 < bits.size() && (bits[row / 8] >> (row % 8) & 1) != 0;
}
inline constexpr void SetUnitRowBit(UnitRowBits& bits, std::size_t row, std::size_t rowCount, bool on) noexcept
{
    if (row >= rowCount || row / 8 >= bits.size())
        return;
    const auto mask = static_cast<std::uint8_t>(1u << (row % 8));
    bits[row / 8] = static_cast<std::uint8_t>(on ? bits[row / 8] | mask : bits[row / 8] & ~mask);
}

} // namespace korvane
