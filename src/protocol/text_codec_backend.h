#pragma once
// What each platform's converter provides to text_codec.cpp: iconv (text_codec_iconv.cpp) or
// the Windows code-page functions (text_codec_win32.cpp), chosen at build time. Both give the
// same bytes and the same text for every input; text_codec.cpp walks the UTF-8 and keeps the
// rules (one '?' per character, one U+FFFD per byte) in one place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korvane::detail {

inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// Conversions to and from one code page, for the length of one call.
class WireConverter {
public:
    explicit WireConverter(const std::string& codePage);
    ~WireConverter();
    WireConverter(const WireConverter&) = delete;
    WireConverter& operator=(const WireConverter&) = delete;

    // False when the system does not know the code page in both directions.
    bool ok() const;

    // Appends the UTF-8 text of `bytes`. Each byte the code page does not define, and a lead
    // byte whose trail byte is missing or wrong, gives one U+FFFD; the next character starts
    // at the byte after it.
    void Decode(std::span<const std::uint8_t> bytes, std::string& utf8);

    // Appends the code page's bytes for one character (`utf8` holds its well-formed UTF-8
    // sequence, `codePoint` its value). False, with nothing appended, when the code page has
    // no such character.
    bool EncodeOne(char32_t codePoint, std::string_view utf8, std::string& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace korvane::detail
