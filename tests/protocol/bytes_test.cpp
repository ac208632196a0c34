/*
 * Tests ByteReader reads in both byte orders, zero-filled reads past the end with a lasting
 * overrun flag, ByteWriter chaining, and Put helpers that refuse a field running past the buffer.
 */
#include <gtest/gtest.h>

#include "bytes.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::Hex;

TEST(ByteReader, ReadsBigAndLittleEndianAtOffsets)
{
    const auto data = Hex("12 34 56 78 9A");
    const ByteReader in(data);
    EXPECT_EQ(in.U16BEAt(0), 0x1234);
    EXPECT_EQ(in.U32BEAt(1), 0x3456789Au);
    EXPECT_EQ(in.U16LEAt(0), 0x3412);
    EXPECT_EQ(in.U32LEAt(0), 0x78563412u);
    EXPECT_FALSE(in.overran());
}

TEST(ByteReader, PastTheEnd_ReadsZeroAndRemembersTheOverrun)
{
    const auto data = Hex("12 34 56");
    ByteReader in(data);
    // Offset 1 leaves only 34 56 of the four bytes, so the two missing low bytes read as zero.
    EXPECT_EQ(in.U32BEAt(1), 0x34560000u);
    EXPECT_TRUE(in.overran());
    ByteReader seq(data);
    EXPECT_EQ(seq.U16BE(), 0x1234);
    // After U16BE takes two bytes only 0x56 remains; it becomes the low byte and the missing high
    // byte is zero.
    EXPECT_EQ(seq.U16LE(), 0x0056);
    EXPECT_EQ(seq.U8(), 0);
    EXPECT_TRUE(seq.overran());
}

TEST(ByteReader, OffsetNearSizeMax_DoesNotWrap)
{
    const auto data = Hex("01 02");
    const ByteReader in(data);
    // Offset size-max minus 1 plus four bytes wraps to 2 in size_t arithmetic, which equals the
    // data size, yet the read must still count as past the end.
    EXPECT_EQ(in.U32BEAt(static_cast<std::size_t>(-2)), 0u);
    EXPECT_TRUE(in.overran());
}

TEST(ByteWriter, WritesBothOrders)
{
    std::vector<std::uint8_t> out;
    ByteWriter(out).U8(0x88).U16BE(0x1F90).U32BE(0xC0A80001u).U16LE(0x1F90).U32LE(0x01020304u).Fill(0x30, 2);
    EXPECT_EQ(out, Hex("88 1F 90 C0 A8 00 01 90 1F 04 03 02 01 30 30"));
}

TEST(PutInPlace, RefusesAFieldThatDoesNotFit)
{
    std::vector<std::uint8_t> buffer(4, 0);
    EXPECT_TRUE(PutU16LE(buffer, 2, 0xBEEF));
    EXPECT_FALSE(PutU32BE(buffer, 1, 0xFFFFFFFFu));
    EXPECT_TRUE(PutU32LE(buffer, 0, 0x11223344u));
    EXPECT_EQ(buffer, Hex("44 33 22 11"));
    EXPECT_TRUE(PutU16BE(buffer, 0, 0xABCD));
    EXPECT_EQ(buffer, Hex("AB CD 22 11"));
}

} // namespace
} // namespace korvane
