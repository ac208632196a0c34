/*
 * Expands the placeholders of a string-table text into UTF-8. FormatPlaceholders reads the format
 * once: it copies plain bytes, turns %% into '%', sends %1-%9 to NumberedText, and parses each
 * C-style field into a FieldLayout that FormatNumber or FormatTextArgument render and Pad fills
 * out. Character counts skip UTF-8 continuation bytes, so %s widths and precisions count
 * characters. The only state kept from one placeholder to the next is `next`, the turn of C-style
 * arguments, which numbered placeholders leave alone.
 */
#include "text_format.h"

#include <cstdint>

namespace korvane {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Only lead bytes are counted, so "é" (C3 A9) counts as one character; the bytes are not checked
// for valid UTF-8.
std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8)
        n += IsContinuationByte(c) ? 0 : 1;
    return n;
}

// The first `count` characters of a UTF-8 text; a character is never cut in two.
std::string_view FirstCharacters(std::string_view utf8, std::size_t count)
{
    // The loop stops at the lead byte of character count+1. For "héllo" with count 2 it stops at
    // byte 3 and returns "hé", three bytes. A count of 0 gives an empty view, and a short text is
    // returned whole.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (IsContinuationByte(utf8[i]))
            continue;
        if (seen == count)
            return utf8.substr(0, i);
        ++seen;
    }
    return utf8;
}

// %c prints one UTF-16 unit, as the texts' C code did with a wide character.
std::string Utf8OfUnit(long long value)
{
    // Only the low 16 bits are kept: 65 gives "A", and 0x1F600 becomes 0xF600. The three-byte
    // branch therefore covers every remaining value.
    std::uint32_t cp = static_cast<std::uint16_t>(value);
    if (cp >= 0xD800 && cp <= 0xDFFF)
        cp = 0xFFFD; // half of a pair cannot stand alone in UTF-8
    std::string out;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

std::string Digits(unsigned long long value, unsigned base, bool upper)
{
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string reversed;
    // A do-while, so a value of 0 still gives "0". Digits come out least significant first and are
    // reversed afterwards: 255 in base 16 gives "ff".
    do {
        reversed.push_back(digitSet[value % base]);
        value /= base;
    } while (value != 0);
    return std::string(reversed.rbegin(), reversed.rend());
}

// Flags, width and precision of one placeholder.
struct FieldLayout {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    std::size_t width = 0;
    int precision = -1; // -1: none given
};

// The length is passed separately because a multibyte text has fewer characters than bytes. Only
// spaces are added here; zero fill is done in FormatNumber.
std::string Pad(std::string text, std::size_t length, const FieldLayout& layout)
{
    if (length >= layout.width)
        return text;
    const std::string fill(layout.width - length, ' ');
    return layout.leftAlign ? text + fill : fill + text;
}

std::string FormatNumber(long long value, char conv, const FieldLayout& layout)
{
    std::string digits;
    bool negative = false;
    // Truncates to a C unsigned int for %u, %x, %X and %o: -1 becomes 0xFFFFFFFF, and %x prints
    // "ffffffff".
    const auto asCInt = static_cast<unsigned long long>(static_cast<std::uint32_t>(value));
    switch (conv) {
    case 'd':
    case 'i':
        negative = value < 0;
        // Subtracting from 0ULL gives the magnitude without signed overflow, even for the most
        // negative long long.
        digits = Digits(negative ? 0ULL - static_cast<unsigned long long>(value)
                                 : static_cast<unsigned long long>(value), 10, false);
        break;
    case 'u': digits = Digits(asCInt, 10, false); break;
    case 'x': digits = Digits(asCInt, 16, false); break;
    case 'X': digits = Digits(asCInt, 16, true); break;
    case 'o': digits = Digits(asCInt, 8, false); break;
    // %c counts as one character for the width; the precision and the '0' and '+' flags do not
    // affect it.
    case 'c': return Pad(Utf8OfUnit(value), 1, layout);
    default: return {};
    }
    // The precision is a minimum number of digits: %.3d of 7 gives "007", and the sign is added in
    // front afterwards.
    if (layout.precision >= 0 && digits.size() < static_cast<std::size_t>(layout.precision))
        digits.insert(0, static_cast<std::size_t>(layout.precision) - digits.size(), '0');
    const std::string sign = negative ? "-" : (layout.plus ? "+" : "");
    const std::size_t length = sign.size() + digits.size();
    // As in printf, zeros go between the sign and the digits, but only when there is no '-' flag
    // and no precision. %05d of -42 gives "-" + "00" + "42" = "-0042".
    if (length < layout.width && layout.zeroPad && !layout.leftAlign && layout.precision < 0)
        return sign + std::string(layout.width - length, '0') + digits;
    return Pad(sign + digits, length, layout);
}

std::string FormatTextArgument(std::string_view text, const FieldLayout& layout)
{
    // The text is cut to the precision before padding. A missing argument arrives here as an empty
    // text and is padded to the width.
    if (layout.precision >= 0)
        text = FirstCharacters(text, static_cast<std::size_t>(layout.precision));
    return Pad(std::string(text), CharacterCount(text), layout);
}

std::string NumberedText(const FormatArg& arg)
{
    // Numbered placeholders take no flags or width, so a number is printed as plain decimal.
    if (const auto* s = std::get_if<std::string>(&arg))
        return *s;
    return FormatNumber(std::get<long long>(arg), 'd', FieldLayout{});
}

} // namespace

std::string FormatPlaceholders(std::string_view format, std::span<const FormatArg> args)
{
    std::string out;
    std::size_t next = 0; // the argument the next C-style placeholder takes
    const std::size_t n = format.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A '%' that is the last byte of the text is copied as it is.
        if (format[i] != '%' || i + 1 >= n) {
            out.push_back(format[i]);
            continue;
        }
        std::size_t j = i + 1;
        if (format[j] == '%') {
            out.push_back('%');
            i = j;
            continue;
        }
        // Only one digit is read, so "%12" is argument 1 followed by a literal '2'. A number past
        // the argument list prints nothing.
        if (format[j] >= '1' && format[j] <= '9') {
            const auto index = static_cast<std::size_t>(format[j] - '1');
            if (index < args.size())
                out += NumberedText(args[index]);
            i = j;
            continue;
        }
        // %[flags][width][.precision][l|h...]conversion
        FieldLayout layout;
        // A space or '#' is accepted and ignored, so "% d" prints like "%d".
        for (; j < n; ++j) {
            const char f = format[j];
            if (f == '-') layout.leftAlign = true;
            else if (f == '0') layout.zeroPad = true;
            else if (f == '+') layout.plus = true;
            else if (f != ' ' && f != '#') break;
        }
        for (; j < n && IsDigit(format[j]); ++j)
            layout.width = layout.width * 10 + static_cast<std::size_t>(format[j] - '0');
        if (j < n && format[j] == '.') {
            layout.precision = 0;
            for (++j; j < n && IsDigit(format[j]); ++j)
                layout.precision = layout.precision * 10 + (format[j] - '0');
        }
        while (j < n && (format[j] == 'l' || format[j] == 'h'))
            ++j;
        if (j >= n) {
            out += format.substr(i); // a placeholder cut off by the end of the text
            break;
        }
        const char conv = format[j];
        const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
        if (conv == 's') {
            // The turn advances even when the argument is missing or of the other kind, so later
            // placeholders still take their own arguments.
            ++next;
            const auto* text = arg ? std::get_if<std::string>(arg) : nullptr;
            out += FormatTextArgument(text ? std::string_view(*text) : std::string_view(), layout);
        } else if (std::string_view("diuxXoc").find(conv) != std::string_view::npos) {
            ++next;
            if (const auto* value = arg ? std::get_if<long long>(arg) : nullptr)
                out += FormatNumber(*value, conv, layout);
        } else {
            // An unknown conversion takes no argument, so the following placeholders are not
            // shifted.
            out += format.substr(i, j - i + 1); // not a placeholder we know: shown as written
        }
        i = j;
    }
    return out;
}

} // namespace korvane
