#pragma once
// The MAC-setting request (command 0x42, 33 bytes). Byte map in mac_set.cpp.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text_codec.h"

namespace korvane {

inline constexpr std::size_t kMacSetRequestSize = 33;  // with the 5- and 3-byte presets

// user and password are the resolved MacUser / MacPassword access texts (UTF-8).
std::vector<std::uint8_t> BuildMacSetRequest(const std::array<std::uint8_t, 6>& current,
                                             const std::array<std::uint8_t, 6>& next,
                                             std::string_view user, std::string_view password,
                                             const CodePage& codePage);

// One octet field of the MAC dialog: empty gives 0; 0-9, A-F, a-f accumulate (kept to 8 bits);
// any other character, the space included, makes it invalid.
// The dialog and korvanectl check a new address with CheckNewMacFields (field_checks.h), which
// also refuses a third digit.
std::optional<std::uint8_t> ParseHexOctet(std::string_view text) noexcept;

} // namespace korvane
