/*
 * Checks the firmware transfer packets and their helpers. It covers the CRC-16/MODBUS routine, the
 * start packet (header, MAC, length-prefixed name and password), data blocks of at most 256 bytes
 * addressed by byte offset, and the end packet. It also covers ClassifyTransferAnswer, which
 * matches a reply to the command it answers, and the 32-byte identification stamp a file must
 * carry at byte 512. The model table is checked so that direct-firmware rows always name their id
 * group and preset password.
 */
#include <gtest/gtest.h>

#include "firmware_blocks.h"
#include "model_table.h"
#include "test_support.h"

#include <numeric>

namespace korvane {
namespace {

using test::Hex;

// The unit MAC; every transfer packet carries it right after the three header bytes.
constexpr std::array<std::uint8_t, 6> kMac{0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C};

// Byte i holds i mod 256, so any 256-byte block starting at a multiple of 256 is 00..FF, which
// fixes that block's CRC.
std::vector<std::uint8_t> Counting(std::size_t size)
{
    std::vector<std::uint8_t> file(size);
    for (std::size_t i = 0; i < size; ++i)
        file[i] = static_cast<std::uint8_t>(i);
    return file;
}

TEST(Crc16Modbus, GivesTheStandardCheckValueForTheDigitsOneToNine)
{
    const std::string_view digits = "123456789";
    // 0x4B37 is the published check value of CRC-16/MODBUS over the ASCII digits 1 to 9.
    EXPECT_EQ(Crc16Modbus({reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()}), 0x4B37);
}

TEST(Crc16Modbus, OfNothingIsTheStartValue)
{
    // With no input the initial register 0xFFFF comes back unchanged, so no final XOR is applied.
    EXPECT_EQ(Crc16Modbus({}), 0xFFFF);
}

TEST(TransferStart, CarriesMacNameAndPasswordLengthPrefixed)
{
    const auto name = Hex("5A 31");  // "Z1"
    // 88 60 00 | MAC | 02 "Z1" | 05 "JT-K8"
    EXPECT_EQ(BuildTransferStart(kMac, name, "JT-K8", CodePage{}),
              Hex("88 60 00 | 00 01 FC 0A 0B 0C | 02 5A 31 | 05 4A 54 2D 4B 38"));
}

TEST(TransferStart, AnEmptyNameIsALengthByteOfZero)
{
    EXPECT_EQ(BuildTransferStart(kMac, {}, "ZN9QW", CodePage{}),
              Hex("88 60 00 | 00 01 FC 0A 0B 0C | 00 | 05 5A 4E 39 51 57"));
}

TEST(TransferBlock, AFinalShortBlockCarriesOffsetLengthDataAndTheCrcOfJustThoseBytes)
{
    // 259 bytes: the second block is the three bytes 01 02 03 at offset 256.
    auto file = Counting(259);
    // Counting(259) would put 00 01 02 at offsets 256..258; overwriting them makes the final block
    // 01 02 03.
    file[256] = 0x01;
    file[257] = 0x02;
    file[258] = 0x03;
    // offset 00 01 00 00 (256 LE), length 03 00, data, CRC-16/MODBUS(01 02 03) = 0x6161 LE
    EXPECT_EQ(BuildTransferBlock(kMac, file, 256),
              Hex("88 61 00 | 00 01 FC 0A 0B 0C | 00 01 00 00 | 03 00 | 01 02 03 | 61 61"));
}

TEST(TransferBlock, AFullBlockIs273BytesWithTheCrcOfItsData)
{
    const auto file = Counting(1024);
    const auto block = BuildTransferBlock(kMac, file, 512);
    // 273 = 3 header + 6 MAC + 4 offset + 2 length + 256 data + 2 CRC.
    ASSERT_EQ(block.size(), 273u);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + 15),
              Hex("88 61 00 | 00 01 FC 0A 0B 0C | 00 02 00 00 | 00 01"));
    // Data bytes 15..270 must equal file bytes 512..767 with no transformation.
    EXPECT_TRUE(std::equal(block.begin() + 15, block.begin() + 271, file.begin() + 512));
    // CRC-16/MODBUS of 00 01 .. FF is 0xDE6C.
    EXPECT_EQ(block[271], 0x6C);
    EXPECT_EQ(block[272], 0xDE);
}

TEST(TransferBlock, OfA1000ByteFileEndsWith232BytesAtOffset768InA249BytePacket)
{
    std::vector<std::uint8_t> file(1000, 0x00);
    const auto block = BuildTransferBlock(kMac, file, 768);
    // 1000 - 768 = 232 data bytes, giving 15 + 232 + 2 = 249; the offset 768 is 00 03 00 00 and
    // the length 232 is E8 00, both little-endian.
    ASSERT_EQ(block.size(), 249u);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 9, block.begin() + 15), Hex("00 03 00 00 | E8 00"));
    // CRC-16/MODBUS of 232 zero bytes is 0x0454.
    EXPECT_EQ(block[247], 0x54);
    EXPECT_EQ(block[248], 0x04);
}

TEST(TransferBlock, PastTheEndOfTheFileIsEmpty)
{
    // An offset equal to the file size yields an empty packet, which is how a sender can tell the
    // last block is sent.
    EXPECT_TRUE(BuildTransferBlock(kMac, Counting(256), 256).empty());
}

struct LengthCase {
    std::size_t offset, size, expected;
};

TEST(TransferBlockLength, Is256OrWhatIsLeft)
{
    // The rows show the length is min(256, size - offset), which is 0 at the end of the file.
    for (const LengthCase c : {LengthCase{0, 1024, 256}, LengthCase{768, 1024, 256}, LengthCase{768, 1000, 232},
                               LengthCase{0, 1, 1}, LengthCase{1024, 1024, 0}, LengthCase{256, 257, 1}})
        EXPECT_EQ(TransferBlockLength(c.offset, c.size), c.expected) << c.offset << " of " << c.size;
}

TEST(TransferEnd, IsHeaderAndMac)
{
    const auto end = BuildTransferEnd(kMac);
    // The end packet is only 9 bytes: no offset, length, data or CRC.
    EXPECT_EQ(std::vector<std::uint8_t>(end.begin(), end.end()), Hex("88 62 00 00 01 FC 0A 0B 0C"));
}

struct AnswerCase {
    const char* name;
    std::uint8_t command;
    const char* datagram;
    TransferAnswer expected;
};

TEST(ClassifyTransferAnswer, TakesOnlyTheReplyCodeOfTheRequest)
{
    using A = TransferAnswer;
    // A reply counts only if it starts with 88, its second byte is the request's command with the
    // top bit set (0x60 becomes E0), and a status byte follows; extra bytes are allowed. A
    // looped-back request, a reply to another command, a short or unmarked datagram, and an empty
    // one all give the default TransferAnswer.
    const AnswerCase cases[] = {
        {"start accepted", 0x60, "88 E0 00", {A::Answer, 0}},
        {"start refused", 0x60, "88 E0 02", {A::Answer, 2}},
        {"block status 5", 0x61, "88 E1 05 00", {A::Answer, 5}},
        {"looped-back block request", 0x61, "88 61 00 00 01 FC 0A 0B 0C", {}},
        {"looped-back start request", 0x60, "88 60 00", {}},
        {"start reply while a block waits", 0x61, "88 E0 00", {}},
        {"two bytes", 0x61, "88 E1", {}},
        {"no marker", 0x61, "87 E1 00", {}},
        {"empty", 0x62, "", {}},
        {"end accepted", 0x62, "88 E2 00", {A::Answer, 0}},
    };
    for (const AnswerCase& c : cases)
        EXPECT_EQ(ClassifyTransferAnswer(c.command, Hex(c.datagram)), c.expected) << c.name;
}

TEST(Identification, ValuesAre32BytesAndDifferPerGroup)
{
    // Each group has its own 32-byte value; the three are checked pairwise to differ.
    const auto zm = IdentificationValue(FirmwareIdGroup::ZmQ2);
    const auto talus = IdentificationValue(FirmwareIdGroup::Talus);
    const auto rook = IdentificationValue(FirmwareIdGroup::Rook);
    EXPECT_FALSE(std::equal(zm.begin(), zm.end(), talus.begin()));
    EXPECT_FALSE(std::equal(zm.begin(), zm.end(), rook.begin()));
    EXPECT_FALSE(std::equal(talus.begin(), talus.end(), rook.begin()));
    // The ZM-Q2 value as documented (and printed by korvane-unitsim --firmware-id zmq2).
    EXPECT_EQ(std::vector<std::uint8_t>(zm.begin(), zm.end()),
              Hex("4B 56 46 57 2F 44 49 52 45 43 54 20 5A 4D 2D 51 32 20 53 45 4E 53 4F 52 20 43 54 52 4C 20 30 31"));
}

// A Counting file with the group's value written over bytes 512..543, so size must be at least
// 544.
std::vector<std::uint8_t> Stamped(std::size_t size, FirmwareIdGroup group)
{
    auto file = Counting(size);
    const auto id = IdentificationValue(group);
    std::copy(id.begin(), id.end(), file.begin() + 512);
    return file;
}

TEST(Identification, NeedsTheGroupsValueAtBytes512To543)
{
    // 544 bytes is the smallest file that holds the whole stamp.
    EXPECT_TRUE(IdentificationMatches(Stamped(544, FirmwareIdGroup::Rook), FirmwareIdGroup::Rook));
    EXPECT_TRUE(IdentificationMatches(Stamped(1 << 20, FirmwareIdGroup::Talus), FirmwareIdGroup::Talus));
    EXPECT_FALSE(IdentificationMatches(Stamped(544, FirmwareIdGroup::Rook), FirmwareIdGroup::ZmQ2));
    auto changed = Stamped(1024, FirmwareIdGroup::ZmQ2);
    changed[543] ^= 0x01;  // the last byte of the block
    EXPECT_FALSE(IdentificationMatches(changed, FirmwareIdGroup::ZmQ2));
    auto shifted = Stamped(1024, FirmwareIdGroup::ZmQ2);
    shifted[511] = shifted[512];  // one byte before the block does not matter
    EXPECT_TRUE(IdentificationMatches(shifted, FirmwareIdGroup::ZmQ2));
}

TEST(Identification, A543ByteFileIsRefusedEvenWhenItsFirst31IdBytesMatch)
{
    // Dropping the last byte leaves 543 bytes, so the stamp is incomplete and the file is refused
    // before any compare could pass.
    auto file = Stamped(544, FirmwareIdGroup::ZmQ2);
    file.pop_back();
    EXPECT_FALSE(IdentificationMatches(file, FirmwareIdGroup::ZmQ2));
}

TEST(DirectFirmwareRows, EveryDirectRowNamesItsGroupAndPresetPassword)
{
    struct Row {
        std::uint8_t code;
        FirmwareIdGroup group;
        const char* password;
    };
    // The four codes with a direct firmware path, each with its id group and the access text its
    // preset resolves to.
    for (const Row r : {Row{0x54, FirmwareIdGroup::ZmQ2, "JT-K8"}, Row{0x53, FirmwareIdGroup::Talus, "ZN9QW"},
                        Row{0x5E, FirmwareIdGroup::Rook, "WBMA5"}, Row{0x5F, FirmwareIdGroup::Rook, "KPZE6"}}) {
        const ModelRow& row = ModelRowFor(r.code);
        // ASSERT ends this row's checks on a null pointer, so the next two lines never dereference
        // it.
        ASSERT_NE(row.directFirmware, nullptr) << int{r.code};
        EXPECT_EQ(row.directFirmware->idGroup, r.group) << int{r.code};
        EXPECT_EQ(DefaultAccessText(row.directFirmware->presetPassword), r.password) << int{r.code};
    }
    // For all rows, directFirmware is set exactly when the row's firmware path is Direct.
    for (const ModelRow& row : ModelRows())
        EXPECT_EQ(row.directFirmware != nullptr, row.firmware == FirmwarePath::Direct) << int{row.code};
}

} // namespace
} // namespace korvane
