/*
 * Bounds-checked reading and writing of 8-, 16- and 32-bit unsigned fields, big- or little-endian.
 * ByteReader reads from a span, either at absolute offsets or from a cursor that the sequential
 * readers advance. Each accessor checks bounds before indexing. A byte past the end reads as 0 and
 * sets a sticky overran flag. The cursor always advances by the field's width, even on an overrun,
 * so later reads also give zeros. ByteWriter appends the same encodings to a caller-owned vector
 * and returns itself for chaining. The Put functions store in place only when the whole field
 * fits.
 */
#include "bytes.h"

namespace korvane {

// Only records the overrun, never clamps. Comparing count with size - offset once offset <= size
// is known means offset + count is never formed and cannot wrap. For example, size 10, offset 8,
// count 3: 3 > 2 sets the flag.
void ByteReader::Touch(std::size_t offset, std::size_t count) const noexcept
{
    if (offset > data_.size() || count > data_.size() - offset)
        overran_ = true;
}

// An offset equal to size is already one past the last byte.
std::uint8_t ByteReader::U8At(std::size_t offset) const noexcept
{
    if (offset >= data_.size()) {
        overran_ = true;
        return 0;
    }
    return data_[offset];
}

// Byte i of a field at `offset`, 0 past the end; offset + i is never formed when it could wrap.
std::uint8_t ByteReader::FieldByte(std::size_t offset, std::size_t i) const noexcept
{
    // Size 6, offset 4: bytes 0 and 1 are read, and i = 2 fails 2 >= 2. So U32BEAt(4) over AB CD
    // yields 0xABCD0000 with overran set.
    if (offset >= data_.size() || i >= data_.size() - offset) {
        overran_ = true;
        return 0;
    }
    return data_[offset + i];
}

std::uint16_t ByteReader::U16BEAt(std::size_t offset) const noexcept
{
    // Each byte is promoted to int before the shift, so the high byte keeps its bits; the cast
    // then keeps the low 16.
    return static_cast<std::uint16_t>((FieldByte(offset, 0) << 8) | FieldByte(offset, 1));
}

std::uint32_t ByteReader::U32BEAt(std::size_t offset) const noexcept
{
    // Each byte is widened to 32 bits before shifting, because shifting the promoted int by 24
    // could reach its sign bit.
    return (std::uint32_t{FieldByte(offset, 0)} << 24) | (std::uint32_t{FieldByte(offset, 1)} << 16) |
           (std::uint32_t{FieldByte(offset, 2)} << 8) | std::uint32_t{FieldByte(offset, 3)};
}

std::uint16_t ByteReader::U16LEAt(std::size_t offset) const noexcept
{
    return static_cast<std::uint16_t>(FieldByte(offset, 0) | (FieldByte(offset, 1) << 8));
}

std::uint32_t ByteReader::U32LEAt(std::size_t offset) const noexcept
{
    return std::uint32_t{FieldByte(offset, 0)} | (std::uint32_t{FieldByte(offset, 1)} << 8) |
           (std::uint32_t{FieldByte(offset, 2)} << 16) | (std::uint32_t{FieldByte(offset, 3)} << 24);
}

void ByteReader::Skip(std::size_t count) noexcept
{
    // Touch only sets the flag; the cursor moves by count regardless.
    Touch(pos_, count);
    pos_ += count;
}

std::uint8_t ByteReader::U8() noexcept
{
    // Advances even when the byte was missing, keeping field positions aligned for the caller.
    const auto v = FieldByte(pos_, 0);
    pos_ += 1;
    return v;
}

std::uint16_t ByteReader::U16BE() noexcept
{
    const auto v = U16BEAt(pos_);
    pos_ += 2;
    return v;
}

std::uint32_t ByteReader::U32BE() noexcept
{
    const auto v = U32BEAt(pos_);
    pos_ += 4;
    return v;
}

std::uint16_t ByteReader::U16LE() noexcept
{
    const auto v = U16LEAt(pos_);
    pos_ += 2;
    return v;
}

std::uint32_t ByteReader::U32LE() noexcept
{
    const auto v = U32LEAt(pos_);
    pos_ += 4;
    return v;
}

void ByteReader::Bytes(std::span<std::uint8_t> out) noexcept
{
    // Copies byte by byte through FieldByte, so a partly present run gives the real bytes followed
    // by zeros.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = FieldByte(pos_, i);
    pos_ += out.size();
}

ByteWriter& ByteWriter::U8(std::uint8_t v)
{
    out_.push_back(v);
    return *this;
}

ByteWriter& ByteWriter::U16BE(std::uint16_t v)
{
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
    out_.push_back(static_cast<std::uint8_t>(v));
    return *this;
}

ByteWriter& ByteWriter::U32BE(std::uint32_t v)
{
    // Shifts 24, 16, 8, 0: 0x12345678 appends 12 34 56 78.
    for (int shift = 24; shift >= 0; shift -= 8)
        out_.push_back(static_cast<std::uint8_t>(v >> shift));
    return *this;
}

ByteWriter& ByteWriter::U16LE(std::uint16_t v)
{
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

ByteWriter& ByteWriter::U32LE(std::uint32_t v)
{
    // Shifts 0 to 24: 0x12345678 appends 78 56 34 12.
    for (int shift = 0; shift <= 24; shift += 8)
        out_.push_back(static_cast<std::uint8_t>(v >> shift));
    return *this;
}

ByteWriter& ByteWriter::Bytes(std::span<const std::uint8_t> bytes)
{
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Fill(std::uint8_t value, std::size_t count)
{
    // A count of 0 appends nothing.
    out_.insert(out_.end(), count, value);
    return *this;
}

namespace {
bool Fits(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count) noexcept
{
    // Same wrap-free form as Touch; offset == size with count 0 fits.
    return offset <= buffer.size() && count <= buffer.size() - offset;
}
} // namespace

bool PutU16BE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint16_t v) noexcept
{
    // The check precedes every store, so a field that does not fit is not written even in part.
    if (!Fits(buffer, offset, 2))
        return false;
    buffer[offset] = static_cast<std::uint8_t>(v >> 8);
    buffer[offset + 1] = static_cast<std::uint8_t>(v);
    return true;
}

bool PutU32BE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t v) noexcept
{
    if (!Fits(buffer, offset, 4))
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        buffer[offset + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    return true;
}

bool PutU16LE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint16_t v) noexcept
{
    if (!Fits(buffer, offset, 2))
        return false;
    buffer[offset] = static_cast<std::uint8_t>(v);
    buffer[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    return true;
}

bool PutU32LE(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t v) noexcept
{
    if (!Fits(buffer, offset, 4))
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        buffer[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return true;
}

} // namespace korvane
