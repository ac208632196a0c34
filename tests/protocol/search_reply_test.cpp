/*
 * Checks that DecodeSearchReply turns one search reply datagram into a UnitRecord, reading fixed
 * offsets up to the name length byte at 31. That byte decides where the name ends and so where the
 * second port and the extended version start. Short, empty or overlong input is also covered:
 * bytes the datagram lacks come back as zero. A name over 100 bytes keeps only 100 in unitName,
 * while NameBytes still gives the whole name as sent.
 */
#include <gtest/gtest.h>

#include "search_reply.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::Hex;

// Field by field in the order of the reply layout:
// 88 C0 SS | DH | IP | MASK | GW | MAC | V0 V1 | P1 | OS | MC | -- | ST | SL | N | name | P2 | V2 V3
TEST(SearchReply, DecodesEveryField)
{
    // Offsets follow the layout above: DH at 3, IP 4–7, MASK 8–11, GW 12–15, MAC 16–21, version
    // 22–23, port 24–25, then single bytes 26 to 31. Name length 04 puts the name at 32–35, the
    // second port at 36 and the extended version at 38.
    const auto datagram = Hex("88 C0 00 | 01 | C0 A8 01 05 | FF FF FF 00 | C0 A8 01 FE |"
                              "00 01 FC 0A 0B 0C | 12 34 | 1F 90 | 11 | 5D | 99 | 02 | 03 | 04 |"
                              "55 4E 49 54 | 1F 91 | 56 78");
    const UnitRecord r = DecodeSearchReply(datagram);
    EXPECT_EQ(r.dhcp, 1);
    EXPECT_EQ(r.ipAddress, 0xC0A80105u);
    EXPECT_EQ(r.subnetMask, 0xFFFFFF00u);
    EXPECT_EQ(r.defaultGateway, 0xC0A801FEu);
    EXPECT_EQ(r.macAddress, (std::array<std::uint8_t, 6>{0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(r.firmwareVersion, (std::array<std::uint8_t, 2>{0x12, 0x34}));
    EXPECT_EQ(r.listenPort, (std::array<std::uint8_t, 2>{0x1F, 0x90}));
    EXPECT_EQ(r.operatingState, 0x11);
    EXPECT_EQ(r.modelCode, 0x5D);
    EXPECT_EQ(r.spare, 0) << "byte 28 is not used";
    EXPECT_EQ(r.status, 0x02);
    EXPECT_EQ(r.statusLow, 0x03);
    EXPECT_EQ(r.nameLength, 4);
    // unitName holds a zero after the nameLength bytes, so it reads as a C string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.unitName.data())), "UNIT");
    EXPECT_EQ(r.listenPort2, (std::array<std::uint8_t, 2>{0x1F, 0x91}));
    EXPECT_EQ(r.firmwareVersionExt, (std::array<std::uint8_t, 2>{0x56, 0x78}));
}

TEST(SearchReply, NameLengthZero_ReadsSecondPortAtByte32)
{
    // With a name length of 0 there are no name bytes, so the second port follows straight after
    // the length byte, at 32.
    const auto datagram = Hex("88 C0 00 | 00 | 0A 00 00 02 | FF 00 00 00 | 0A 00 00 01 |"
                              "00 01 FC 00 00 01 | 01 23 | 00 00 | 00 | 27 | 00 | 00 | 00 | 00 |"
                              "23 87 | 04 56");
    const UnitRecord r = DecodeSearchReply(datagram);
    EXPECT_EQ(r.nameLength, 0);
    EXPECT_EQ(r.unitName[0], 0);
    EXPECT_EQ(r.listenPort2, (std::array<std::uint8_t, 2>{0x23, 0x87}));
    EXPECT_EQ(r.firmwareVersionExt, (std::array<std::uint8_t, 2>{0x04, 0x56}));
}

TEST(SearchReply, ShortDatagram_ReadsMissingBytesAsZero)
{
    // Cut inside the gateway: everything from byte 14 on reads as 0.
    const auto datagram = Hex("88 C0 00 | 01 | C0 A8 01 05 | FF FF FF 00 | C0 A8");
    const UnitRecord r = DecodeSearchReply(datagram);
    EXPECT_EQ(r.dhcp, 1);
    EXPECT_EQ(r.ipAddress, 0xC0A80105u);
    // The gateway keeps the two bytes that did arrive in its top half: C0 A8 and two missing bytes
    // give 0xC0A80000.
    EXPECT_EQ(r.defaultGateway, 0xC0A80000u);
    EXPECT_EQ(r.macAddress, (std::array<std::uint8_t, 6>{}));
    EXPECT_EQ(r.modelCode, 0);
    EXPECT_EQ(r.nameLength, 0);
}

TEST(SearchReply, NameRunsPastTheDatagram_ReadsZeroPastTheEnd)
{
    // A length of 0x0A asks for ten name bytes, but only three follow. The other seven read as
    // zero, and so does the second port, which would start at 32 + 10 = 42.
    const auto datagram = Hex("88 C0 00 | 00 | 0A 00 00 02 | FF 00 00 00 | 0A 00 00 01 |"
                              "00 01 FC 00 00 01 | 01 23 | 1F 90 | 00 | 25 | 00 | 00 | 00 | 0A |"
                              "41 42 43");
    const UnitRecord r = DecodeSearchReply(datagram);
    EXPECT_EQ(r.nameLength, 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.unitName.data())), "ABC");
    EXPECT_EQ(r.listenPort2, (std::array<std::uint8_t, 2>{}));
}

TEST(SearchReply, NameLongerThan100_KeepsFirst100AndReadsPortAfterAllNameBytes)
{
    std::string hex = "88 C0 00 | 00 | 0A 00 00 02 | FF 00 00 00 | 0A 00 00 01 |"
                      "00 01 FC 00 00 01 | 01 23 | 1F 90 | 00 | 25 | 00 | 00 | 00 | 78 |";
    for (int i = 0; i < 120; ++i)          // 0x78 = 120 name bytes: 'A' x 100, then 'B' x 20
        hex += i < 100 ? " 41" : " 42";
    hex += " | 23 86 | 12 34";             // second port at 32 + 120 = 152
    const UnitRecord r = DecodeSearchReply(Hex(hex));
    EXPECT_EQ(r.nameLength, 120);
    // Only the first 100 name bytes land in unitName, and index 100 holds a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.unitName.data())), std::string(100, 'A'));
    EXPECT_EQ(r.unitName[100], 0) << "the name stays terminated";
    std::string kept(NameBytes(r).begin(), NameBytes(r).end());
    EXPECT_EQ(kept, std::string(100, 'A') + std::string(20, 'B')) << "the name as sent stays whole";
    EXPECT_EQ(r.listenPort2, (std::array<std::uint8_t, 2>{0x23, 0x86}));
    EXPECT_EQ(r.firmwareVersionExt, (std::array<std::uint8_t, 2>{0x12, 0x34}));
}

TEST(SearchReply, EmptyDatagram_GivesAllZeroRecord)
{
    // An empty span gives a record equal to a default-constructed UnitRecord.
    EXPECT_EQ(DecodeSearchReply({}), UnitRecord{});
}

} // namespace
} // namespace korvane
