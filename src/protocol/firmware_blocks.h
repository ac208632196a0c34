#pragma once
// The direct firmware transfer (commands 0x60-0x62): the firmware file's identification block,
// the CRC-16/MODBUS of a block, the three requests and what an answer to them is. Byte maps in
// firmware_blocks.cpp. Unlike the rest of the unit protocol, offsets, lengths and the check
// value travel little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text_codec.h"

namespace korvane {

inline constexpr std::size_t kFirmwareBlockSize = 256;
// The identification block: bytes 512..543 of a firmware file.
inline constexpr std::size_t kIdentificationOffset = 512;
inline constexpr std::size_t kIdentificationSize = 32;
inline constexpr std::size_t kMinimumFirmwareSize = kIdentificationOffset + kIdentificationSize;  // 544
inline constexpr std::size_t kTransferBlockHeaderSize = 15;  // 88 61 00 MAC offset length
inline constexpr std::size_t kTransferEndSize = 9;

// Which identification value a unit's firmware carries. The two Rook gateways share one.
enum class FirmwareIdGroup : std::uint8_t { ZmQ2, Talus, Rook };

// The group's 32-byte identification value. The values are this build's choice (see the .cpp);
// `korvane-unitsim --firmware-id zmq2|talus|rook` prints them so that test files can be stamped.
std::span<const std::uint8_t, kIdentificationSize> IdentificationValue(FirmwareIdGroup group) noexcept;

// True when the file is at least 544 bytes long and its bytes 512..543 equal the group's value.
bool IdentificationMatches(std::span<const std::uint8_t> file, FirmwareIdGroup group) noexcept;

// CRC-16/MODBUS: start 0xFFFF, reflected polynomial 0xA001, no final XOR ("123456789" -> 0x4B37).
std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes) noexcept;

// The length of the block at `offset` of a file of `size` bytes: 256, or what is left.
// 0 when offset is not below size.
std::size_t TransferBlockLength(std::size_t offset, std::size_t size) noexcept;

// 88 60 00 MAC, unit name (wire bytes, cut to 255), password (UTF-8, sent in the code page).
std::vector<std::uint8_t> BuildTransferStart(const std::array<std::uint8_t, 6>& mac,
                                             std::span<const std::uint8_t> unitName, std::string_view password,
                                             const CodePage& codePage);

// 88 61 00 MAC offset(LE32) n(LE16) data CRC(LE16) for the bytes offset..offset+n-1 of `file`,
// n = TransferBlockLength. The check value covers exactly the n bytes the block carries: a
// final short block is never padded and never reads past the file. Empty when offset is not
// below the file size.
std::vector<std::uint8_t> BuildTransferBlock(const std::array<std::uint8_t, 6>& mac,
                                             std::span<const std::uint8_t> file, std::size_t offset);

// 88 62 00 MAC.
std::array<std::uint8_t, kTransferEndSize> BuildTransferEnd(const std::array<std::uint8_t, 6>& mac) noexcept;

// What a received datagram is to the wait after a transfer request `command` (0x60-0x62).
// Skip: shorter than 3 bytes, no 0x88 marker, a request code (the looped-back request itself or
// another PC's), or a reply code other than command | 0x80. Answer: status = byte 2.
struct TransferAnswer {
    enum Kind { Skip, Answer } kind = Skip;
    std::uint8_t status = 0;
    bool operator==(const TransferAnswer&) const = default;
};
TransferAnswer ClassifyTransferAnswer(std::uint8_t command, std::span<const std::uint8_t> datagram) noexcept;

} // namespace korvane
