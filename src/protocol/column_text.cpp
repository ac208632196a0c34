#include "column_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model_table.h"
#include "text_codec.h"

namespace korvane {

namespace {

// String-table ids of the column texts.
constexpr int kStopped = 10010;       // 停止中
constexpr int kRunning = 10011;       // 運転中
constexpr int kInitialising = 10012;  // 初期化
constexpr int kForcedOutput = 10016;  // 強制出力中
constexpr int kUpdating = 10017;      // アップデート中
constexpr int kForcedInOut = 10018;   // 強制入出力中
constexpr int kNoPort = 10200;        // なし
constexpr int kNormal = 11020;        // 正常
constexpr int kAbnormal = 11021;      // 異常(0x%x)
constexpr int kHardSetting = 61230;
constexpr int kSoftSetting = 61231;
constexpr int kTestMode = 61234;
constexpr int kDhcpError = 61247;
constexpr int kDuplicateIp = 61249;
constexpr int kVerUpError = 61255;
constexpr int kContinuousOutput = 61279;
constexpr int kSettingError = 61280;

constexpr const char* kDashes3 = "---";
constexpr const char* kDashes4 = "----";

std::uint16_t Port(const std::array<std::uint8_t, 2>& wire)
{
    return static_cast<std::uint16_t>((wire[0] << 8) | wire[1]);
}

bool IsPelaOrCorvoH(std::uint8_t code)
{
    return code == model::kPela || code == model::kCorvoH;
}

std::string Text(const StringLookup& text, int id)
{
    return text ? text(id) : std::string();
}

std::string Abnormal(const StringLookup& text, std::uint8_t s)
{
    return FormatWithNumber(Text(text, kAbnormal), s);
}

char HexDigit(unsigned v)
{
    return "0123456789ABCDEF"[v & 0xF];
}

} // namespace

std::string FormatWithNumber(std::string_view format, long long value)
{
    std::string out;
    bool done = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out.push_back(c);
            continue;
        }
        if (format[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // %[flags][width][.precision]conversion
        std::size_t j = i + 1;
        std::string placeholder = "%";
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            placeholder.push_back(format[j++]);
        std::size_t digits = 0;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && digits < 2) {
            placeholder.push_back(format[j++]);
            ++digits;
        }
        if (j < format.size() && format[j] == '.') {
            placeholder.push_back(format[j++]);
            digits = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && digits < 2) {
                placeholder.push_back(format[j++]);
                ++digits;
            }
        }
        while (j < format.size() && (format[j] == 'l' || format[j] == 'h'))
            ++j; // the value is always formatted as long long
        const char conv = j < format.size() ? format[j] : '\0';
        if (done || std::string_view("diuxXo").find(conv) == std::string_view::npos || conv == '\0') {
            out.push_back(c); // not ours to fill: leave it as written
            continue;
        }
        placeholder += "ll";
        placeholder.push_back(conv);
        char buffer[128];
        int n = 0;
        if (conv == 'd' || conv == 'i')
            n = std::snprintf(buffer, sizeof buffer, placeholder.c_str(), value);
        else
            n = std::snprintf(buffer, sizeof buffer, placeholder.c_str(),
                              static_cast<unsigned long long>(value));
        if (n > 0)
            out.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
        done = true;
        i = j;
    }
    return out;
}

std::string FormatMac(const std::array<std::uint8_t, 6>& mac)
{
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
    int parts[4] = {0, 0, 0, 0};
    std::string_view rest = dotted;
    for (int k = 0; k < 4 && !rest.empty(); ++k) {
        // The fourth part runs to the end, so "1.2.3.4.5" leaves "4.5", which counts as 0.
        const std::size_t dot = k < 3 ? rest.find('.') : std::string_view::npos;
        const std::string_view part = rest.substr(0, dot);
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        int value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec == std::errc{} && end == part.data() + part.size() && value >= 0 && value <= 255)
            parts[k] = value;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d.%03d.%03d.%03d", parts[0], parts[1], parts[2],
                  parts[3]);
    return buffer;
}

std::string FormatPortNumber(std::uint16_t port)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04u", static_cast<unsigned>(port));
    return buffer;
}

std::string NameText(const UnitRecord& unit)
{
    // The stored name is terminated; a zero byte inside the name ends it as well.
    const auto begin = unit.unitName.begin();
    const auto end = std::find(begin, begin + 100, std::uint8_t{0});
    return WireToUtf8(std::span<const std::uint8_t>(begin, end));
}

std::string IpAddressText(const UnitRecord& unit)
{
    return FormatIpv4(unit.ipAddress);
}

std::string PortText(const UnitRecord& unit, const StringLookup& text)
{
    const std::uint8_t code = unit.modelCode;
    const std::uint16_t p1 = Port(unit.listenPort);
    const std::uint16_t p2 = Port(unit.listenPort2);

    if (code == model::kConverter)
        return FormatPortNumber(p1) + "/" + FormatPortNumber(p2);
    if (IsImageChecker(code))
        return kDashes4;
    if (code == model::kAmperA || code == model::kAmperX) {
        std::string s = p1 == 0 ? std::string(kDashes4) : FormatPortNumber(p1);
        if (p2 != 0)
            s += "/" + FormatPortNumber(p2);
        return s;
    }
    if (p1 == 0)
        return kDashes4;
    if (p1 == 0xFFFF && !IsPelaOrCorvoH(code))
        return Text(text, kNoPort);
    std::string s = FormatPortNumber(p1);
    if (p2 != 0 && (p2 != 0xFFFF || IsPelaOrCorvoH(code)))
        s += "/" + FormatPortNumber(p2);
    return s;
}

std::string DhcpText(const UnitRecord& unit)
{
    const std::uint8_t c = unit.modelCode;
    const bool shown = (c >= 0x24 && c <= 0x2E && c != model::kVexaQ8) ||
                       (c >= model::kMarkaFirst && c <= model::kMarkaLast) ||
                       (c >= model::kTalusCpu && c <= model::kAmperX) || c == model::kVexaSA ||
                       c == model::kVexaSB || c == model::kPela || c == model::kFerro9 ||
                       c == model::kCorvoH;
    if (!shown)
        return kDashes4;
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
    const std::uint8_t code = unit.modelCode;
    const char a = HexDigit(unit.firmwareVersion[0] >> 4);
    const char b = HexDigit(unit.firmwareVersion[0]);
    const char c = HexDigit(unit.firmwareVersion[1] >> 4);
    const char d = HexDigit(unit.firmwareVersion[1]);
    const char e = HexDigit(unit.firmwareVersionExt[0] >> 4);
    const char f = HexDigit(unit.firmwareVersionExt[0]);
    const char g = HexDigit(unit.firmwareVersionExt[1] >> 4);
    const char h = HexDigit(unit.firmwareVersionExt[1]);
    const bool checker = IsImageChecker(code);
    const bool pelaLike = IsPelaOrCorvoH(code);
    const bool markaSeries = code == model::kMarkaSeries;

    std::string s;
    if (checker) {
        s += a;
        s += '.';
    } else if (pelaLike) {
        if (a != '0')
            s += a;
    } else if (a != '0') {
        s += a;
        s += '.';
    }
    s += b;
    if (a == '0' || pelaLike)
        s += '.';
    if (!markaSeries)
        s += c;
    s += d;
    s += markaSeries ? '.' : ' ';
    if (code == model::kLumoA && !(e == '0' && f == '0' && g == '0' && h == '0')) {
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
    const std::uint8_t code = unit.modelCode;
    const std::uint8_t v = unit.operatingState;
    switch (code) {
    case model::kSkein: case model::kLumoA: case model::kLumoB: case model::kLumoC:
    case model::kLumoCH: case model::kLumoX: case model::kQuill: case model::kFerro1:
    case model::kLumoXD: case model::kLumoXE:
        return Text(text, v != 0 ? kRunning : kStopped);
    case model::kConverter:
        switch (v) {
        case 3: return Text(text, kHardSetting);
        case 4: return Text(text, kSoftSetting);
        case 5: return Text(text, kTestMode);
        default: return kDashes3;
        }
    case model::kZmQ2:
        if (v == 9)
            return Text(text, kContinuousOutput);
        if (v == 2)
            return Text(text, kInitialising);
        return kDashes3;
    case model::kAmperA: case model::kAmperX:
        switch (v) {
        case 0: return Text(text, kStopped);
        case 6: return Text(text, kForcedOutput);
        case 7: return Text(text, kUpdating);
        default: return Text(text, kRunning);
        }
    case model::kMarkaSeries:
        return kDashes3;
    case model::kPela: case model::kCorvoH: {
        std::string s = Text(text, (v & 0x01) ? kRunning : kStopped);
        if (v & 0x10)
            s += "(" + Text(text, kForcedInOut) + ")";
        return s;
    }
    default:
        break;
    }
    if (IsLaserMarker(code)) {
        if (v == 0)
            return Text(text, kStopped);
        if (v == 1)
            return Text(text, kRunning);
        return kDashes3;
    }
    return v == 0 || v == 1 ? std::string(kDashes3) : Text(text, kInitialising);
}

// Status values the units do not define ('%'/'-' 5 and 8 up; 'T' 1, 3, 4, 5, 7 and 9 up;
// 'S' 1, 3, 5, 7 and 9 up) show "abnormal" with the raw value, so the column says that
// something is wrong and what the unit sent, and never borrows another column's text.
std::string StatusText(const UnitRecord& unit, const StringLookup& text)
{
    const std::uint8_t code = unit.modelCode;
    const std::uint8_t s = unit.status;
    const std::uint8_t t = unit.statusLow;
    char buffer[16];
    switch (code) {
    case model::kCorvo: case model::kBream:
        switch (s) {
        case 0: return Text(text, kNormal);
        case 2: case 4: return Text(text, kDhcpError);
        case 3: return Text(text, kDuplicateIp);
        case 6: case 7: return Text(text, kVerUpError);
        default: return Abnormal(text, s); // 1 as defined; 5 and 8 up by choice
        }
    case model::kConverter:
        switch (s) {
        case 0: return Text(text, kNormal);
        case 6: case 7: return Text(text, kVerUpError);
        default: return Abnormal(text, s);
        }
    case model::kSkein: case model::kFerro1: case model::kQuill:
        return s == 2 ? Text(text, kDhcpError) : std::string(kDashes4);
    case model::kZmQ2:
        switch (s) {
        case 0: return Text(text, kNormal);
        case 2: return Text(text, kDhcpError);
        case 6: return Text(text, kVerUpError);
        case 8: return Text(text, kSettingError);
        default: return Abnormal(text, s);
        }
    case model::kTalusCcu:
        switch (s) {
        case 0: return Text(text, kNormal);
        case 2: case 4: return Text(text, kDhcpError);
        case 6: return Text(text, kVerUpError);
        case 8: return Text(text, kSettingError);
        default: return Abnormal(text, s);
        }
    case model::kAmperA: case model::kAmperX:
        std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(s));
        return buffer;
    case model::kPela: case model::kCorvoH:
        if (s == 0 && t == 0)
            return Text(text, kNormal);
        std::snprintf(buffer, sizeof buffer, "0x%02X%02X", static_cast<unsigned>(s),
                      static_cast<unsigned>(t));
        return buffer;
    default:
        break;
    }
    if (IsLaserMarker(code)) {
        std::snprintf(buffer, sizeof buffer, "%02X%02X", static_cast<unsigned>(s),
                      static_cast<unsigned>(t));
        return buffer;
    }
    return kDashes4;
}

std::string ColumnText(const UnitRecord& unit, Column column, const StringLookup& text)
{
    switch (column) {
    case Column::Name: return NameText(unit);
    case Column::IpAddress: return IpAddressText(unit);
    case Column::Port: return PortText(unit, text);
    case Column::Dhcp: return DhcpText(unit);
    case Column::Model: return ModelText(unit, text);
    case Column::MacAddress: return MacAddressText(unit);
    case Column::Firmware: return FirmwareText(unit);
    case Column::State: return StateText(unit, text);
    case Column::Status: return StatusText(unit, text);
    }
    return {};
}

} // namespace korvane
