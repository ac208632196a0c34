// Direct firmware transfer, one UDP datagram per request to port 9090:
//
//   start  88 60 00 MM MM MM MM MM MM  NL name...  PL password...
//   block  88 61 00 MM MM MM MM MM MM  OO OO OO OO  LL LL  data (n bytes)  CC CC
//   end    88 62 00 MM MM MM MM MM MM
//
//   MM  the unit's MAC address             NL/PL  length bytes, no terminator
//   OO  file offset of data[0], little-endian      LL  n (1..256), little-endian
//   CC  CRC-16/MODBUS of the n data bytes, low byte first
//
// The unit answers 88 E0|E1|E2 SS; SS 0 accepts. Blocks go in file order, one in flight.
#include "firmware_blocks.h"

#include "bytes.h"
#include "unit_protocol.h"

#include <algorithm>

namespace korvane {
namespace {

// Typed as text so that a reader can see which file a value belongs to; 32 bytes each, no
// terminator. A unit accepts a file only when its bytes 512..543 are its group's value.
constexpr char kZmQ2Id[] = "KVFW/DIRECT ZM-Q2 SENSOR CTRL 01";
constexpr char kTalusId[] = "KVFW/DIRECT TALUS CCR-CCU UNIT01";
constexpr char kRookId[] = "KVFW/DIRECT ROOK CC-LINK GATEW01";
static_assert(sizeof kZmQ2Id - 1 == kIdentificationSize);
static_assert(sizeof kTalusId - 1 == kIdentificationSize);
static_assert(sizeof kRookId - 1 == kIdentificationSize);

template <std::size_t N>
constexpr std::array<std::uint8_t, kIdentificationSize> IdBytes(const char (&text)[N])
{
    std::array<std::uint8_t, kIdentificationSize> out{};
    for (std::size_t i = 0; i < kIdentificationSize; ++i)
        out[i] = static_cast<std::uint8_t>(text[i]);
    return out;
}

constexpr std::array<std::uint8_t, kIdentificationSize> kZmQ2 = IdBytes(kZmQ2Id);
constexpr std::array<std::uint8_t, kIdentificationSize> kTalus = IdBytes(kTalusId);
constexpr std::array<std::uint8_t, kIdentificationSize> kRook = IdBytes(kRookId);

} // namespace

std::span<const std::uint8_t, kIdentificationSize> IdentificationValue(FirmwareIdGroup group) noexcept
{
    switch (group) {
    case FirmwareIdGroup::ZmQ2: return kZmQ2;
    case FirmwareIdGroup::Talus: return kTalus;
    case FirmwareIdGroup::Rook: break;
    }
    return kRook;
}

bool IdentificationMatches(std::span<const std::uint8_t> file, FirmwareIdGroup group) noexcept
{
    if (file.size() < kMinimumFirmwareSize)
        return false;
    const auto id = IdentificationValue(group);
    return std::equal(id.begin(), id.end(), file.begin() + kIdentificationOffset);
}

std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes) noexcept
{
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::size_t TransferBlockLength(std::size_t offset, std::size_t size) noexcept
{
    if (offset >= size)
        return 0;
    return std::min(kFirmwareBlockSize, size - offset);
}

std::vector<std::uint8_t> BuildTransferStart(const std::array<std::uint8_t, 6>& mac,
                                             std::span<const std::uint8_t> unitName, std::string_view password,
                                             const CodePage& codePage)
{
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    const std::size_t n = std::min<std::size_t>(unitName.size(), 255);
    w.U8(kMarker).U8(cmd::kTransferStart).U8(0x00).Bytes(mac);
    w.U8(static_cast<std::uint8_t>(n)).Bytes(unitName.first(n));
    AppendAnsiText(out, password, codePage);
    return out;
}

std::vector<std::uint8_t> BuildTransferBlock(const std::array<std::uint8_t, 6>& mac,
                                             std::span<const std::uint8_t> file, std::size_t offset)
{
    const std::size_t n = TransferBlockLength(offset, file.size());
    if (n == 0)
        return {};
    const auto data = file.subspan(offset, n);
    std::vector<std::uint8_t> out;
    out.reserve(kTransferBlockHeaderSize + n + 2);
    ByteWriter w(out);
    w.U8(kMarker).U8(cmd::kTransferBlock).U8(0x00).Bytes(mac);
    w.U32LE(static_cast<std::uint32_t>(offset)).U16LE(static_cast<std::uint16_t>(n)).Bytes(data);
    w.U16LE(Crc16Modbus(data));
    return out;
}

std::array<std::uint8_t, kTransferEndSize> BuildTransferEnd(const std::array<std::uint8_t, 6>& mac) noexcept
{
    return {kMarker, cmd::kTransferEnd, 0x00, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]};
}

TransferAnswer ClassifyTransferAnswer(std::uint8_t command, std::span<const std::uint8_t> datagram) noexcept
{
    if (datagram.size() < 3 || datagram[0] != kMarker)
        return {};
    if (datagram[1] != static_cast<std::uint8_t>(command | 0x80))
        return {};  // our own request looped back, another PC's request, another command's reply
    return {TransferAnswer::Answer, datagram[2]};
}

} // namespace korvane
