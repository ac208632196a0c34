#pragma once
// The texts the unit list shows for a record, one function per column. All results are UTF-8.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "text_codec.h"
#include "unit_record.h"
#include "string_ids.h"

namespace korvane {

// The UTF-8 text of string-table entry `id` (the program passes the loaded resource pack).
using StringLookup = std::function<std::string(int id)>;

// Logical column order; which are shown is the list's business.
enum class Column { Name, IpAddress, Port, Dhcp, Model, MacAddress, Firmware, State, Status };
inline constexpr int kColumnCount = 9;

// The column titles in logical column order (string numbers): 10000-10007 in their string
// order, with the port (10008) third. The list's header and korvanectl's table show these.
inline constexpr std::array<int, kColumnCount> kColumnTitleIds = {
    text::kColumnName, text::kColumnIpAddress, text::kColumnPort, text::kColumnDhcp, text::kColumnModel,
    text::kColumnMacAddress, text::kColumnFirmware, text::kColumnState, text::kColumnStatus};
// The title of logical column `logical`, 0 outside 0..8.
constexpr int ColumnTitleId(int logical)
{
    return logical >= 0 && logical < kColumnCount ? kColumnTitleIds[static_cast<std::size_t>(logical)] : 0;
}

std::string NameText(const UnitRecord& unit, const CodePage& codePage);  // wire code page -> UTF-8
std::string IpAddressText(const UnitRecord& unit);             // 192.168.1.5
std::string PortText(const UnitRecord& unit, const StringLookup& text);
std::string DhcpText(const UnitRecord& unit);                  // "ON" / "OFF" / "----"
std::string ModelText(const UnitRecord& unit, const StringLookup& text);
std::string MacAddressText(const UnitRecord& unit);            // 00:01:FC:0A:0B:0C
std::string FirmwareText(const UnitRecord& unit);              // "1.23 " (note the space)
std::string StateText(const UnitRecord& unit, const StringLookup& text);
std::string StatusText(const UnitRecord& unit, const StringLookup& text);

std::string ColumnText(const UnitRecord& unit, Column column, const StringLookup& text,
                       const CodePage& codePage);

std::string FormatMac(const std::array<std::uint8_t, 6>& mac);  // "%02X:%02X:..."
std::string FormatIpv4(std::uint32_t address);                  // first octet = top byte
// "%03d.%03d.%03d.%03d" of a dotted text, for sorting; parts that are not 0-255 count as 0.
std::string NormaliseIpForSort(std::string_view dotted);
// A port number with at least four digits: 80 -> "0080", 45237 -> "45237".
std::string FormatPortNumber(std::uint16_t port);

} // namespace korvane
