#pragma once
// Bytes typed by hand as hex, for the golden vectors of every test folder (no test framework).
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvane::test {

// "88 C0 00 | 01" -> bytes. Spaces and '|' only separate; every other character is a digit.
inline std::vector<std::uint8_t> Hex(std::string_view text)
{
    std::vector<std::uint8_t> out;
    int high = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

} // namespace korvane::test
