#pragma once
// Texts on the wire (unit names, passwords, file names) are 8-bit text in a named code page:
// CP932 on a Japanese system, CP1252 otherwise. The front end chooses it once (language and
// profile) and hands it to every conversion; the library keeps none. Conversions go through iconv,
// or on Windows through the system's code-page functions, with the same results on both.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

inline constexpr const char* kDefaultWireCodePage = "CP1252";
inline constexpr const char* kJapaneseWireCodePage = "CP932";

// A code page the system knows in both directions. An empty name, or one the system does not
// know, gives the default, so that a bad profile value cannot make every name unreadable.
// Windows knows "CP<number>" and "WINDOWS-<number>" for its single- and double-byte code pages.
class CodePage {
public:
    CodePage() = default;
    explicit CodePage(std::string name);

    const std::string& name() const noexcept { return name_; }
    friend bool operator==(const CodePage&, const CodePage&) = default;

private:
    std::string name_ = kDefaultWireCodePage;
};

// Whether CodePage would keep this name (the simulator refuses a fleet file that names another).
bool IsKnownCodePage(const std::string& name);

// Bytes the code page cannot decode become U+FFFD. Decoding stops at nothing: embedded zero
// bytes are converted too (callers cut at the terminator first).
std::string WireToUtf8(std::span<const std::uint8_t> bytes, const CodePage& codePage);
// Characters the code page cannot represent (and malformed UTF-8) become '?'.
std::vector<std::uint8_t> Utf8ToWire(std::string_view utf8, const CodePage& codePage);

// Appends one length byte counting the converted BYTES, then the bytes, no terminator. Texts
// longer than 255 bytes are cut at the last whole character that fits.
void AppendAnsiText(std::vector<std::uint8_t>& request, std::string_view utf8, const CodePage& codePage);

} // namespace korvane
