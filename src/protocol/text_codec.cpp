#include "text_codec.h"

#include "text_codec_backend.h"

#include <limits>
#include <optional>

namespace korvane {

using detail::kReplacementUtf8;
using detail::WireConverter;

namespace {

bool IsTrail(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that starts at s[0] when its bytes are all there and have
// the right form, else 1 (so that a malformed byte is replaced on its own).
std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t left)
{
    const unsigned char lead = s[0];
    std::size_t len = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        len = 4;
    if (len > left)
        return 1;
    for (std::size_t i = 1; i < len; ++i)
        if (!IsTrail(s[i]))
            return 1;
    return len;
}

// A lead byte whose sequence the end of the text cuts off (only trail bytes follow it).
bool CutAtTheEnd(const unsigned char* s, std::size_t left)
{
    const unsigned char lead = s[0];
    const std::size_t wanted = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
    if (wanted <= left)
        return false;
    for (std::size_t i = 1; i < left; ++i)
        if (!IsTrail(s[i]))
            return false;
    return true;
}

// The character of a well-formed sequence, or nothing for an overlong form, a surrogate or a
// value beyond U+10FFFF, which no code page holds.
std::optional<char32_t> CodePointOf(const unsigned char* s, std::size_t len)
{
    char32_t c = 0;
    switch (len) {
    case 1: return s[0];
    case 2: c = s[0] & 0x1Fu; break;
    case 3: c = s[0] & 0x0Fu; break;
    default: c = s[0] & 0x07u; break;
    }
    for (std::size_t i = 1; i < len; ++i)
        c = (c << 6) | (s[i] & 0x3Fu);
    const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return std::nullopt;
    return c;
}

// The wire bytes of a UTF-8 text: one '?' for each character the code page lacks and for each
// malformed byte; a sequence cut off at the end gives one '?' and ends the text. Stops before
// the first character that would take the result beyond `limit` bytes, so that no double-byte
// character is ever split.
std::string ToWire(const std::string& codePage, std::string_view utf8, std::size_t limit)
{
    std::string out;
    WireConverter conv(codePage);
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t left = utf8.size();
    std::string piece;
    while (left > 0) {
        const std::size_t len = Utf8SequenceLength(s, left);
        const bool cut = len == 1 && CutAtTheEnd(s, left);
        piece.clear();
        const std::optional<char32_t> c = len == 1 && s[0] >= 0x80 ? std::nullopt : CodePointOf(s, len);
        const std::string_view sequence(reinterpret_cast<const char*>(s), len);
        if (!c || !conv.ok()) {
            if (c && *c < 0x80)
                piece.push_back(static_cast<char>(*c));  // no converter: ASCII passes
            else
                piece.push_back('?');
        } else if (!conv.EncodeOne(*c, sequence, piece)) {
            piece.push_back('?');  // nothing was appended
        }
        if (out.size() + piece.size() > limit)
            break;
        out += piece;
        if (cut)
            break;
        s += len;
        left -= len;
    }
    return out;
}

} // namespace

bool IsKnownCodePage(const std::string& name)
{
    return !name.empty() && WireConverter(name).ok();
}

CodePage::CodePage(std::string name)
{
    if (IsKnownCodePage(name))
        name_ = std::move(name);
}

std::string WireToUtf8(std::span<const std::uint8_t> bytes, const CodePage& codePage)
{
    std::string out;
    WireConverter conv(codePage.name());
    if (!conv.ok()) {
        for (std::uint8_t b : bytes) {
            if (b < 0x80)
                out.push_back(static_cast<char>(b));
            else
                out.append(kReplacementUtf8);
        }
        return out;
    }
    conv.Decode(bytes, out);
    return out;
}

std::vector<std::uint8_t> Utf8ToWire(std::string_view utf8, const CodePage& codePage)
{
    const std::string wire = ToWire(codePage.name(), utf8, std::numeric_limits<std::size_t>::max());
    return {wire.begin(), wire.end()};
}

void AppendAnsiText(std::vector<std::uint8_t>& request, std::string_view utf8, const CodePage& codePage)
{
    // The length is one byte: keep the whole characters that fit.
    const std::string wire = ToWire(codePage.name(), utf8, 255);
    request.push_back(static_cast<std::uint8_t>(wire.size()));
    request.insert(request.end(), wire.begin(), wire.end());
}

} // namespace korvane
