/*
 * Turns a unit record into the text of each list column, with ColumnText picking one function per
 * column. Most of these functions first look up the model row of the record's model code, and that
 * row's column rules choose the format, so the same bytes can read differently from model to
 * model. Named texts come through the caller's StringLookup. Value tables map a state or status
 * byte to a string id. The address and port formatters write with snprintf into stack buffers
 * sized for their largest value.
 */
#include "column_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model_table.h"
#include "text_codec.h"
#include "text_format.h"
#include "string_ids.h"

namespace korvane {

namespace {

// String-table ids of the texts the rules build (the value tables name their own).
using text::kStopped;
using text::kRunning;
using text::kForcedInOut;
using text::kNoPort;
using text::kNormal;

// The ids kTextDashes3 and kTextDashes4 map to these strings in TextOfValue without a lookup, and
// several rules below return kDashes4 for a hidden or empty value.
constexpr const char* kDashes3 = "---";
constexpr const char* kDashes4 = "----";

// Port bytes arrive high byte first: {0x1F, 0x90} gives 0x1F90, which is 8080.
std::uint16_t Port(const std::array<std::uint8_t, 2>& wire)
{
    return static_cast<std::uint16_t>((wire[0] << 8) | wire[1]);
}

// With no lookup set, every named text comes out empty instead of calling the empty std::function.
std::string Text(const StringLookup& text, int id)
{
    return text ? text(id) : std::string();
}

// The text of a value table for `value`.
std::string TextOfValue(const ValueTexts& table, std::uint8_t value, const StringLookup& text)
{
    // The two dash ids are answered here, so a table can name them whether or not the string table
    // holds them.
    const auto idText = [&text](int id) {
        if (id == kTextDashes3)
            return std::string(kDashes3);
        if (id == kTextDashes4)
            return std::string(kDashes4);
        return Text(text, id);
    };
    // Entries are searched in order, so if a value appears twice the first entry wins.
    for (const ValueText& entry : table.texts) {
        if (entry.value == value)
            return idText(entry.textId);
    }
    // An unmatched value gets the table's fallback text; when otherwiseTakesValue is set, the
    // value is passed to FormatPlaceholders as the fallback text's argument.
    if (!table.otherwiseTakesValue)
        return idText(table.otherwise);
    const FormatArg code[] = {static_cast<long long>(value)};
    return FormatPlaceholders(idText(table.otherwise), code);
}

// Only the low four bits count, so callers shift right by four for the high digit: 0xA7 gives 'A'
// from 0xA7 >> 4 and '7' from 0xA7 itself.
char HexDigit(unsigned v)
{
    return "0123456789ABCDEF"[v & 0xF];
}

} // namespace

std::string FormatMac(const std::array<std::uint8_t, 6>& mac)
{
    // Six pairs and five colons make 17 characters, plus the terminator.
    char buffer[18];
    std::snprintf(buffer, sizeof buffer, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return buffer;
}

std::string FormatIpv4(std::uint32_t address)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", (address >> 24) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 8) & 0xFFu, address & 0xFFu);
    return buffer;
}

std::string NormaliseIpForSort(std::string_view dotted)
{
    // Parts that are missing or fail to parse stay 0, so "10.1" becomes 010.001.000.000.
    int parts[4] = {0, 0, 0, 0};
    std::string_view rest = dotted;
    for (int k = 0; k < 4 && !rest.empty(); ++k) {
        // The fourth part runs to the end, so "1.2.3.4.5" leaves "4.5", which counts as 0.
        const std::size_t dot = k < 3 ? rest.find('.') : std::string_view::npos;
        const std::string_view part = rest.substr(0, dot);
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars must consume the whole part, and the value must be in range: "1a", "-3",
        // "300" and "" each leave 0.
        if (ec == std::errc{} && end == part.data() + part.size() && value >= 0 && value <= 255)
            parts[k] = value;
    }
    // Each part is 0-255 by now, so every result is exactly 15 characters and compares correctly
    // as a string.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d.%03d.%03d.%03d", parts[0], parts[1], parts[2],
                  parts[3]);
    return buffer;
}

std::string FormatPortNumber(std::uint16_t port)
{
    // 65535 has five digits, which fit with the terminator.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04u", static_cast<unsigned>(port));
    return buffer;
}

std::string NameText(const UnitRecord& unit, const CodePage& codePage)
{
    // The stored name is terminated; a zero byte inside the name ends it as well.
    const auto begin = unit.unitName.begin();
    // Only the first 100 bytes are searched; with no zero among them, all 100 are converted.
    const auto end = std::find(begin, begin + 100, std::uint8_t{0});
    return WireToUtf8(std::span<const std::uint8_t>(begin, end), codePage);
}

std::string IpAddressText(const UnitRecord& unit)
{
    return FormatIpv4(unit.ipAddress);
}

std::string PortText(const UnitRecord& unit, const StringLookup& text)
{
    const PortRule rule = ModelRowFor(unit.modelCode).columns->port;
    const std::uint16_t p1 = Port(unit.listenPort);
    const std::uint16_t p2 = Port(unit.listenPort2);

    switch (rule) {
    case PortRule::BothPorts:
        // Both ports always appear, zeros included: 80 and 0 give "0080/0000".
        return FormatPortNumber(p1) + "/" + FormatPortNumber(p2);
    case PortRule::Dashes:
        return kDashes4;
    // A zero first port shows dashes, yet a nonzero second port is still appended: 0 and 502 give
    // "----/0502".
    case PortRule::Amper: {
        std::string s = p1 == 0 ? std::string(kDashes4) : FormatPortNumber(p1);
        if (p2 != 0)
            s += "/" + FormatPortNumber(p2);
        return s;
    }
    case PortRule::Standard:
    case PortRule::PlainNumbers:
        break;
    }
    // Standard treats 0xFFFF as no port: kNoPort for the first, nothing for the second.
    // PlainNumbers prints it as 65535. So 80 and 0xFFFF give "0080" under Standard and
    // "0080/65535" under PlainNumbers.
    const bool plain = rule == PortRule::PlainNumbers;
    if (p1 == 0)
        return kDashes4;
    if (p1 == 0xFFFF && !plain)
        return Text(text, kNoPort);
    std::string s = FormatPortNumber(p1);
    if (p2 != 0 && (p2 != 0xFFFF || plain))
        s += "/" + FormatPortNumber(p2);
    return s;
}

std::string DhcpText(const UnitRecord& unit)
{
    if (!ModelRowFor(unit.modelCode).columns->dhcpShown)
        return kDashes4;
    // Any dhcp byte other than 1 reads as OFF.
    return unit.dhcp == 1 ? "ON" : "OFF";
}

std::string ModelText(const UnitRecord& unit, const StringLookup& text)
{
    return Text(text, ModelTextId(unit.modelCode));
}

std::string MacAddressText(const UnitRecord& unit)
{
    return FormatMac(unit.macAddress);
}

std::string FirmwareText(const UnitRecord& unit)
{
    const FirmwareRule rule = ModelRowFor(unit.modelCode).columns->firmware;
    // Digits a-d come from firmwareVersion and e-h from firmwareVersionExt. By default,
    // {0x01,0x23} gives "1.23 " and {0x12,0x34} gives "1.234 ".
    const char a = HexDigit(unit.firmwareVersion[0] >> 4);
    const char b = HexDigit(unit.firmwareVersion[0]);
    const char c = HexDigit(unit.firmwareVersion[1] >> 4);
    const char d = HexDigit(unit.firmwareVersion[1]);
    const char e = HexDigit(unit.firmwareVersionExt[0] >> 4);
    const char f = HexDigit(unit.firmwareVersionExt[0]);
    const char g = HexDigit(unit.firmwareVersionExt[1] >> 4);
    const char h = HexDigit(unit.firmwareVersionExt[1]);
    const bool checker = rule == FirmwareRule::ImageChecker || rule == FirmwareRule::ImageCheckerExt;
    const bool compact = rule == FirmwareRule::Compact;
    const bool markaSeries = rule == FirmwareRule::MarkaSeries;

    std::string s;
    // The image checker rules always print a and a dot, so {0x01,0x23} gives "0.1.23 ". Compact
    // drops a zero a but always puts a dot after b, so {0x12,0x34} gives "12.34 ".
    if (checker) {
        s += a;
        s += '.';
    } else if (compact) {
        if (a != '0')
            s += a;
    } else if (a != '0') {
        s += a;
        s += '.';
    }
    s += b;
    if (a == '0' || compact)
        s += '.';
    if (!markaSeries)
        s += c;
    s += d;
    // MarkaSeries skips c, ends with a dot instead of the space, then adds e and f: {0x01,0x23}
    // with an extension byte of 0x45 gives "1.3.45".
    s += markaSeries ? '.' : ' ';
    // The extension follows the space only for ImageCheckerExt, and only when its four digits are
    // not all zero: extension {0x01,0x02} adds "1.02".
    if (rule == FirmwareRule::ImageCheckerExt && !(e == '0' && f == '0' && g == '0' && h == '0')) {
        if (e != '0') {
            s += e;
            s += '.';
        }
        s += f;
        if (e == '0')
            s += '.';
        s += g;
        s += h;
    }
    if (markaSeries) {
        s += e;
        s += f;
    }
    return s;
}

std::string StateText(const UnitRecord& unit, const StringLookup& text)
{
    const ListColumns& columns = *ModelRowFor(unit.modelCode).columns;
    const std::uint8_t v = unit.operatingState;
    switch (columns.stateRule) {
    case StateRule::Texts:
        break;
    case StateRule::RunBitAndForcedIo: {
        // Bit 0 chooses the running or stopped text, and bit 0x10 appends the forced text in
        // parentheses, so 0x11 gives running with the suffix and 0x10 gives stopped with it.
        std::string s = Text(text, (v & 0x01) ? kRunning : kStopped);
        if (v & 0x10)
            s += "(" + Text(text, kForcedInOut) + ")";
        return s;
    }
    }
    return TextOfValue(*columns.state, v, text);
}

std::string StatusText(const UnitRecord& unit, const StringLookup& text)
{
    const ListColumns& columns = *ModelRowFor(unit.modelCode).columns;
    const std::uint8_t s = unit.status;
    const std::uint8_t t = unit.statusLow;
    char buffer[16];
    switch (columns.statusRule) {
    case StatusRule::Texts:
        break;
    case StatusRule::Hex4:
        // Only the status byte is shown, zero-padded: 0x1A gives "001A".
        std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(s));
        return buffer;
    case StatusRule::NormalOrHexPair:
        // Both bytes zero give the normal text; otherwise both bytes print behind 0x, so 0x12 and
        // 0x34 give "0x1234".
        if (s == 0 && t == 0)
            return Text(text, kNormal);
        std::snprintf(buffer, sizeof buffer, "0x%02X%02X", static_cast<unsigned>(s),
                      static_cast<unsigned>(t));
        return buffer;
    case StatusRule::HexPair:
        std::snprintf(buffer, sizeof buffer, "%02X%02X", static_cast<unsigned>(s),
                      static_cast<unsigned>(t));
        return buffer;
    }
    return TextOfValue(*columns.status, s, text);
}

std::string ColumnText(const UnitRecord& unit, Column column, const StringLookup& text,
                       const CodePage& codePage)
{
    switch (column) {
    case Column::Name: return NameText(unit, codePage);
    case Column::IpAddress: return IpAddressText(unit);
    case Column::Port: return PortText(unit, text);
    case Column::Dhcp: return DhcpText(unit);
    case Column::Model: return ModelText(unit, text);
    case Column::MacAddress: return MacAddressText(unit);
    case Column::Firmware: return FirmwareText(unit);
    case Column::State: return StateText(unit, text);
    case Column::Status: return StatusText(unit, text);
    }
    // Reached only for a Column value outside the named ones, which gives empty text.
    return {};
}

} // namespace korvane
