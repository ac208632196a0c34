#pragma once
// Bounds-checked byte access for the unit datagrams. Multi-byte fields are read and written
// with explicit shifts, never by casting structures onto buffers.
//
// The unit protocol is big-endian (16/32-bit fields, IPv4 addresses first octet first); the
// direct firmware transfer's offsets, lengths and CRC are little-endian, hence both orders.
//
// Reading past the end yields 0: the receive buffer is zeroed before every datagram, so a
// short datagram behaves as if it were followed by zero bytes. A reader remembers that it
// ran out (overran()) for callers that want to reject short input.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace korvane {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) noexcept : data_(data) {}

    std::size_t size() const noexcept { return data_.size(); }
    bool overran() const noexcept { return overran_; }

    // Random access at an absolute offset (the cursor does not move).
    std::uint8_t U8At(std::size_t offset) const noexcept;
    std::uint16_t U16BEAt(std::size_t offset) const noexcept;
    std::uint32_t U32BEAt(std::size_t offset) const noexcept;
    std::uint16_t U16LEAt(std::size_t offset) const noexcept;
    std::uint32_t U32LEAt(std::size_t offset) const noexcept;

    // Sequential access from the cursor.
    std::size_t position() const noexcept { return pos_; }
    void Seek(std::size_t offset) noexcept { pos_ = offset; }
    void Skip(std::size_t count) noexcept;
    std::uint8_t U8() noexcept;
    std::uint16_t U16BE() noexcept;
    std::uint32_t U32BE() noexcept;
    std::uint16_t U16LE() noexcept;
    std::uint32_t U32LE() noexcept;
    // Copies out.size() bytes; missing bytes become 0.
    void Bytes(std::span<std::uint8_t> out) noexcept;

private:
    void Touch(std::size_t offset, std::size_t count) const noexcept;
    std::uint8_t FieldByte(std::size_t offset, std::size_t i) const noexcept;

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    mutable bool overran_ = false;
};

// Appends to a growing request.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) noexcept : out_(out) {}

    ByteWriter& U8(std::uint8_t v);
    ByteWriter& U16BE(std::uint16_t v);
    ByteWriter& U32BE(std::uint32_t v);
    ByteWriter& U16LE(std::uint16_t v);
    ByteWriter& U32LE(std::uint32_t v);
    ByteWriter& Bytes(std::span<const std::uint8_t> bytes);
    ByteWriter& Fill(std::uint8_t value, std::size_t count);

    std::size_t size() const noexcept { return out_.size(); }

private:
    std::vector<std::uint8_t>& out_;
};

// In-place stores into a buffer of known size; return false (and write nothing) when the
// field would not fit.
bool PutU16BE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint16_t v) noexcept;
bool PutU32BE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t v) noexcept;
bool PutU16LE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint16_t v) noexcept;
bool PutU32LE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t v) noexcept;

} // namespace korvane
