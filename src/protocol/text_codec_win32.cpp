// The wire code page through Windows' own conversions (MultiByteToWideChar and
// WideCharToMultiByte), giving what iconv gives on the other systems:
// - Windows fills the bytes its ANSI code pages leave undefined with C1 controls (CP1252's 0x81,
//   0x8D, 0x8F, 0x90, 0x9D; CP932's 0x80) or with private-use stand-ins (CP932's 0xA0 and
//   0xFD-0xFF); such a byte is undecodable here, and those characters are unencodable.
// - Best-fit replacements ("∞" -> '8') are refused: a character the code page lacks becomes '?'.
// - CP932 also takes the JIS forms that Japanese text still carries (¥ ‾ 〜 ‖ — − ¢ £ ¬) to the
//   bytes that Japanese systems show for them, as iconv's CP932 does.
#include "text_codec_backend.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace korvane::detail {

namespace {

// "CP932", "cp1252", "WINDOWS-1252" -> the code page number.
std::optional<UINT> CodePageNumber(const std::string& name)
{
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string_view digits(upper);
    for (std::string_view prefix : {std::string_view("CP"), std::string_view("WINDOWS-")}) {
        if (digits.substr(0, prefix.size()) == prefix) {
            digits.remove_prefix(prefix.size());
            break;
        }
    }
    if (digits.size() == upper.size() || digits.empty() || digits.size() > 5)
        return std::nullopt;
    UINT number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<UINT>(c - '0');
    }
    // 0 to 3 name the system's current code pages, not a code page of their own.
    if (number <= 3)
        return std::nullopt;
    return number;
}

// Characters Windows produces for bytes the code page does not define.
bool IsWindowsFill(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0xF8F0 && c <= 0xF8F3);
}

struct ExtraForm {
    char32_t codePoint;
    std::string_view bytes;
};
// CP932: JIS forms that Windows maps only by best fit, if at all.
constexpr std::array<ExtraForm, 9> kCp932ExtraForms{{
    {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0x00A5, "\x5C"},
    {0x00AC, "\x81\xCA"}, {0x2014, "\x81\x5C"}, {0x2016, "\x81\x61"},
    {0x203E, "\x7E"},     {0x2212, "\x81\x7C"}, {0x301C, "\x81\x60"},
}};

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

struct WireConverter::State {
    UINT codePage = 0;
    bool known = false;
    std::array<bool, 256> lead{};  // lead bytes of a double-byte code page
};

WireConverter::WireConverter(const std::string& codePage) : state_(std::make_unique<State>())
{
    const std::optional<UINT> number = CodePageNumber(codePage);
    CPINFO info{};
    // Only single- and double-byte code pages: the wire carries 8-bit ANSI text.
    if (!number || !IsValidCodePage(*number) || !GetCPInfo(*number, &info) || info.MaxCharSize > 2)
        return;
    state_->codePage = *number;
    state_->known = true;
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
        for (unsigned b = info.LeadByte[i]; b <= info.LeadByte[i + 1] && b < 256; ++b)
            state_->lead[b] = true;
}

WireConverter::~WireConverter() = default;

bool WireConverter::ok() const
{
    return state_->known;
}

void WireConverter::Decode(std::span<const std::uint8_t> bytes, std::string& utf8)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t len = state_->lead[bytes[i]] ? 2 : 1;
        wchar_t wide[4];
        int n = 0;
        if (i + len <= bytes.size())
            n = MultiByteToWideChar(state_->codePage, MB_ERR_INVALID_CHARS,
                                    reinterpret_cast<const char*>(bytes.data() + i), static_cast<int>(len), wide, 4);
        // One character of one or two bytes gives one UTF-16 unit, or a surrogate pair.
        char32_t c = 0;
        if (n == 1 && (wide[0] < 0xD800 || wide[0] > 0xDFFF))
            c = wide[0];
        else if (n == 2 && wide[0] >= 0xD800 && wide[0] <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF)
            c = 0x10000 + ((static_cast<char32_t>(wide[0]) - 0xD800) << 10) + (wide[1] - 0xDC00);
        else
            n = 0;
        if (n == 0 || IsWindowsFill(c)) {
            // Undefined, or a lead byte without its trail byte: this byte only.
            utf8.append(kReplacementUtf8);
            ++i;
            continue;
        }
        AppendUtf8(c, utf8);
        i += len;
    }
}

bool WireConverter::EncodeOne(char32_t codePoint, std::string_view /*utf8*/, std::string& out)
{
    if (IsWindowsFill(codePoint))
        return false;
    if (state_->codePage == 932) {
        for (const ExtraForm& f : kCp932ExtraForms) {
            if (f.codePoint == codePoint) {
                out += f.bytes;
                return true;
            }
        }
    }
    wchar_t wide[2];
    int wideLength = 1;
    if (codePoint < 0x10000) {
        wide[0] = static_cast<wchar_t>(codePoint);
    } else {
        wide[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        wide[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        wideLength = 2;
    }
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(state_->codePage, WC_NO_BEST_FIT_CHARS, wide, wideLength, bytes,
                                      sizeof bytes, nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    out.append(bytes, static_cast<std::size_t>(n));
    return true;
}

} // namespace korvane::detail
