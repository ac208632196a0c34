// The simulated units' side of the direct firmware transfer (0x60-0x62), request by request:
// the parser's little-endian layout, and the unit's password, order, check-value and per-block
// fault rules. Datagrams are typed by hand.
#include "fleet.h"
#include "fleet_json.h"
#include "request_parser.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace korvane::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

const MacAddress kMac{0x02, 0x4B, 0x56, 0x35, 0x00, 0x01};

// Builds the 9-byte prefix every request in this file starts with: marker 0x88, the command, a
// zero byte, then the six bytes of kMac. For the end command 0x62 this prefix is the whole
// request.
Bytes Header(std::uint8_t command)
{
    return {0x88, command, 0x00, 0x02, 0x4B, 0x56, 0x35, 0x00, 0x01};
}

Bytes Start(const char* password)
{
    // A 0x60 start request is the header, the fixed bytes 02 'Z' '1', then the password as one
    // length byte and its characters. For example, Start("JT-K8") is 9 + 3 + 1 + 5 = 18 bytes.
    Bytes d = Header(0x60);
    d.insert(d.end(), {0x02, 'Z', '1'});
    const std::string p = password;
    // The password length goes in a single byte, so only passwords up to 255 bytes are represented
    // as their true length.
    d.push_back(static_cast<std::uint8_t>(p.size()));
    d.insert(d.end(), p.begin(), p.end());
    return d;
}

// A block with the check value the caller gives (low byte first on the wire).
Bytes Block(std::uint32_t offset, const Bytes& data, std::uint16_t checkValue)
{
    Bytes d = Header(0x61);
    // The offset goes out as four bytes and the data length as two, both low byte first. For
    // example, offset 256 gives 00 01 00 00 and a 3-byte block gives 03 00.
    d.insert(d.end(), {static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
                       static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 24),
                       static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(data.size() >> 8)});
    d.insert(d.end(), data.begin(), data.end());
    // The two check-value bytes close the datagram, low byte first, so 0x6161 is written as 61 61
    // and the parser must put them back in that order.
    d.push_back(static_cast<std::uint8_t>(checkValue));
    d.push_back(static_cast<std::uint8_t>(checkValue >> 8));
    return d;
}

TEST(SimTransferParser, ReadsOffsetLengthAndCheckValueLittleEndian)
{
    // offset 256, length 3, data 01 02 03, check value 0x6161
    const Bytes d{0x88, 0x61, 0x00, 0x02, 0x4B, 0x56, 0x35, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00,
                  0x01, 0x02, 0x03, 0x61, 0x61};
    // The hand-typed datagram is the 9 header bytes, the offset 00 01 00 00, the length 03 00, the
    // three data bytes and the check 61 61, with nothing after the check value.
    const ParsedRequest p = ParseRequest(d);
    ASSERT_EQ(p.status, ParseStatus::Ok);
    const auto& body = std::get<TransferBlockBody>(p.body);
    EXPECT_EQ(body.mac, kMac);
    // The offset bytes 00 01 00 00 read low byte first give 0x00000100, which is 256. Read high
    // byte first they would give 65536.
    EXPECT_EQ(body.offset, 256u);
    EXPECT_EQ(body.data, (Bytes{1, 2, 3}));
    EXPECT_EQ(body.checkValue, 0x6161);
}

TEST(SimTransferParser, RefusesABlockWhoseSizeDisagreesWithItsLengthField)
{
    // Block writes a length field of 3 and a 20-byte datagram. Dropping the last check byte leaves
    // 19 bytes, which no longer match what the length field calls for.
    Bytes d = Block(0, {1, 2, 3}, 0x6161);
    d.pop_back();
    EXPECT_EQ(ParseRequest(d).status, ParseStatus::Malformed);
    // A block of length 0 is refused even though its size agrees with its length field.
    EXPECT_EQ(ParseRequest(Block(0, {}, 0xFFFF)).status, ParseStatus::Malformed);  // length 0
    // A 257-byte block is refused as well. The fault test further down shows that 256 bytes are
    // taken, so 256 is the largest block.
    EXPECT_EQ(ParseRequest(Block(0, Bytes(257, 0), 0)).status, ParseStatus::Malformed);
}

TEST(SimCrc, GivesTheStandardCheckValue)
{
    // The nine ASCII digits are the usual check input for CRC routines, and they pin down which
    // CRC-16 this is.
    EXPECT_EQ(UnitCrc16({'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0x4B37);
    // This is the value that the other tests in this file pass as the correct check value for the
    // data {1, 2, 3}.
    EXPECT_EQ(UnitCrc16({1, 2, 3}), 0x6161);
}

// Pairs a request with the result byte the unit is expected to answer it with.
struct Step {
    Bytes request;
    int status;  // -1: no answer
};

class SimTransferUnit : public testing::Test {
protected:
    // Each test gets a fresh fleet with one unit whose MAC is kMac, so every request built by
    // Header reaches it.
    SimTransferUnit()
    {
        SimUnit u;
        u.modelCode = 0x54;  // ZM-Q2
        u.mac = kMac;
        u.ip = 0x7F002301;
        fleet.units.push_back(u);
    }
    // Sends the request as directed to the unit's own IP, not as a broadcast, and returns the
    // result byte of the first reply, or -1 when the unit stays silent.
    int send(const Bytes& request)
    {
        const auto replies = fleet.handle(request, 0x7F002301, false);
        if (replies.empty())
            return -1;
        // The answer's command byte is the request's with the high bit set. For example, 0x61 is
        // answered as 0xE1.
        EXPECT_EQ(replies.front().datagram[1], request[1] | 0x80);
        return replies.front().datagram[2];
    }
    // Steps run in order against the same fleet, so each step sees the transfer state the earlier
    // ones left. The step index in the message shows which one failed.
    void run(const std::vector<Step>& steps)
    {
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(send(steps[i].request), steps[i].status) << "step " << i;
    }
    SimFleet fleet;
};

TEST_F(SimTransferUnit, TakesBlocksInOrderWithTheirOwnCrcAndKeepsTheFile)
{
    // A full transfer: the password is taken, one 3-byte block at offset 0 with its correct check
    // value, then the bare 0x62 header ends it. Each step answers 0.
    run({{Start("JT-K8"), 0}, {Block(0, {1, 2, 3}, 0x6161), 0}, {Header(0x62), 0}});
    // received holds the data of the accepted blocks joined together, and completed counts the
    // transfers that reached 0x62.
    EXPECT_EQ(fleet.units[0].transfer.received, (Bytes{1, 2, 3}));
    EXPECT_EQ(fleet.units[0].transfer.completed, 1);
}

TEST_F(SimTransferUnit, RefusesWhatAUnitRefuses)
{
    // The block and the end sent before any start get 3. The other password gets 2 and starts
    // nothing, since the next start still answers 0. Offset 256 is refused while nothing has been
    // received, and a wrong check value is refused without consuming the offset, so offset 0 is
    // still taken afterwards.
    run({
        {Block(0, {1, 2, 3}, 0x6161), 3},          // no start yet
        {Header(0x62), 3},
        {Start("WBMA5"), 2},                       // another family's password
        {Start("JT-K8"), 0},
        {Block(256, {1, 2, 3}, 0x6161), 1},        // out of order
        {Block(0, {1, 2, 3}, 0x6160), 1},          // wrong check value
        {Block(0, {1, 2, 3}, 0x6161), 0},
    });
    // A check value over a zero-padded 256-byte area is not the one the unit takes.
    Bytes padded(256, 0);
    // After the 3 bytes just taken, offset 3 is the expected one. The only reason left for the
    // answer 1 is that the unit checks the CRC over the block's own data, not over a padded
    // 256-byte area.
    padded[0] = 4;
    EXPECT_EQ(send(Block(3, {4}, UnitCrc16(padded))), 1);
}

TEST_F(SimTransferUnit, UnitsOfOtherFamiliesStaySilent)
{
    // With model code '%' the unit does not answer the start at all, even though the MAC matches.
    fleet.units[0].modelCode = '%';
    EXPECT_EQ(send(Start("JT-K8")), -1);
}

TEST_F(SimTransferUnit, ABlockFaultAnswersTheBlockWithItsStatusOrNotAtAll)
{
    // Block index 1, counting from 0, is the second block. The first block is answered normally
    // and the second gets the injected status 5.
    fleet.units[0].transfer.faultBlock = 1;
    fleet.units[0].transfer.faultStatus = 5;
    // The blocks are full 256-byte ones, so the second block's offset is 256 and one check value
    // serves both blocks.
    const Bytes full(256, 0xAB);
    const std::uint16_t crc = UnitCrc16(full);
    run({{Start("JT-K8"), 0}, {Block(0, full, crc), 0}, {Block(256, full, crc), 5}});
    // The faulted block is not stored: only the first block's 256 bytes are kept.
    EXPECT_EQ(fleet.units[0].transfer.received.size(), 256u);
    // With faultSilent set, the same block gets no answer at all instead of the status.
    fleet.units[0].transfer.faultSilent = true;
    EXPECT_EQ(send(Block(256, full, crc)), -1);
}

TEST(SimFleetJson, ReadsFirmwareOutAndBlockFaultAndWritesThemBack)
{
    // The keys "firmwareOut" and "blockFault" fill the transfer's outputPath, faultBlock and
    // faultSilent. "silent": 1 is read as true.
    const QByteArray json = R"({"units": [{"modelCode": "T", "mac": "02:4B:56:35:00:01", "firmwareOut": "/tmp/x.bin",
        "blockFault": {"block": 3, "silent": 1}}]})";
    SimFleet fleet;
    QString error;
    ASSERT_TRUE(ParseFleetJson(json, fleet, error)) << error.toStdString();
    EXPECT_EQ(fleet.units[0].transfer.outputPath, "/tmp/x.bin");
    EXPECT_EQ(fleet.units[0].transfer.faultBlock, 3u);
    EXPECT_TRUE(fleet.units[0].transfer.faultSilent);
    SimFleet again;
    // A fleet written back by FleetToJson and parsed again keeps the block fault.
    ASSERT_TRUE(ParseFleetJson(FleetToJson(fleet), again, error)) << error.toStdString();
    EXPECT_EQ(again.units[0].transfer.faultBlock, 3u);
    EXPECT_TRUE(again.units[0].transfer.faultSilent);
    // A "blockFault" that gives a status but no "block" makes the whole file fail to parse.
    EXPECT_FALSE(ParseFleetJson(R"({"units": [{"modelCode": "T", "mac": "02:4B:56:35:00:01",
        "blockFault": {"status": 5}}]})", fleet, error));
}

TEST(SimFirmwareIdentification, EachGroupHas32BytesAndUnknownNamesNone)
{
    // Each known group name gives 32 bytes, two groups give different bytes, and a name with no
    // group gives an empty result.
    EXPECT_EQ(FirmwareIdentification("zmq2").size(), 32u);
    EXPECT_EQ(FirmwareIdentification("talus").size(), 32u);
    EXPECT_EQ(FirmwareIdentification("rook").size(), 32u);
    EXPECT_NE(FirmwareIdentification("rook"), FirmwareIdentification("talus"));
    EXPECT_TRUE(FirmwareIdentification("corvo").empty());
}

} // namespace
} // namespace korvane::sim
