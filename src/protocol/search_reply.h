#pragma once
// Decoding of the search reply (0xC0) into a UnitRecord. Byte map in search_reply.cpp.
#include <cstdint>
#include <span>

#include "unit_record.h"

namespace korvane {

inline constexpr std::size_t kMaxNameBytes = 100;

// Bytes past the end of the datagram read as 0. A name length above 100 keeps the first 100
// name bytes for the list (unitName) and all N in nameBytes; the second port and extension
// bytes are read after all N bytes.
UnitRecord DecodeSearchReply(std::span<const std::uint8_t> datagram) noexcept;

} // namespace korvane
