#pragma once
// The communication settings a simulated unit keeps, and how it reads and writes them on the
// wire (commands 0x50-0x53). The byte layouts are typed here from the unit's side and share
// nothing with the program's codec.
//
// Read request: short  88 50 DD                         (Corvo ET5 on firmware 1.0, converter,
//                                                        Talus CPU/LAN: every such unit answers)
//               addressed 88 CC DD MM*6 B7 50           CC 0x50 or 0x52 as the family takes it;
//                                                        only the unit with MAC MM answers
// Read reply:   88 RR 00 MM*6 n name m second  HH AA*4 NN*4 GG*4  common  tail
//   RR = CC | 0x80; common = mode conn SP*2 SI*2 DI*4 DP*2 OP*2 CI*2 RI*2 baud (19 bytes, with
//   the DHCP flag and the three addresses the 32-byte common block); tail by family:
//   cassette   XF [legacy 12 when XF=0 and mode=0 | option block 436 when XF=1]
//   converter  34 bytes   CC-Link unit 'S' 152 bytes   sensor 39 bytes
//   Talus CPU/LAN and power meters: no tail
//   gateway    88 D0 00 MM*6 NW VN (no identity text, no common block)
// Write request 0x51/0x53: 88 CC DD, then
//   cassette, converter, power meter: MM*6 n name m second HH AA NN GG common tail
//     (cassette tail: XF then the option block when XF=1; Amper-A/-X: one byte, 1)
//   CC-Link unit, Talus CPU/LAN, sensor: MM*6 n name m second HH AA NN GG
//     YY MO DA HO MI SE  LG  common-without-addresses  tail (152 or 39 bytes)
//   gateway: 88 51 00 MM*6 NW VN (always 11 bytes, directed byte 0)
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane::sim {

struct SimUnit;
struct ParsedRequest;

// One unit's settings, every family's fields side by side (a unit uses those of its family).
// All values are held as 32-bit numbers; the width on the wire is the layout's business.
// The defaults are what a unit fresh from the factory reports.
struct SimComm {
    // channel 1
    std::uint32_t modeByte = 0;
    std::uint32_t connectionByte = 0;
    std::uint32_t baudCode = 1;
    std::uint32_t noEndTime = 0;
    std::uint32_t serverPort = 9094;
    std::uint32_t serverIdleTimeout = 0;
    std::uint32_t destinationIp = 0xC0A80137;  // 192.168.1.55
    std::uint32_t destinationPort = 9094;
    std::uint32_t clientIdleTimeout = 0;
    std::uint32_t sourcePort = 9094;
    std::uint32_t retryInterval = 0;
    std::uint32_t serialFormat = 11;
    std::uint32_t serialFormatHigh = 0;
    std::uint32_t endCode = 0;
    std::uint32_t flowControl = 0;
    std::uint32_t rxTimeout = 1000;
    std::uint32_t delayValue = 0;
    // channel 2
    std::uint32_t ch2ModeByte = 0;
    std::uint32_t ch2ConnectionByte = 0;
    std::uint32_t ch2BaudCode = 1;
    std::uint32_t ch2NoEndTime = 0;
    std::uint32_t ch2ServerPort = 9095;
    std::uint32_t ch2ServerIdleTimeout = 0;
    std::uint32_t ch2DestinationIp = 0xC0A80137;
    std::uint32_t ch2DestinationPort = 9095;
    std::uint32_t ch2ClientIdleTimeout = 0;
    std::uint32_t ch2SourcePort = 9095;
    std::uint32_t ch2RetryInterval = 0;
    std::uint32_t ch2SerialFormat = 11;
    std::uint32_t ch2SerialFormatHigh = 0;
    std::uint32_t ch2EndCode = 0;
    std::uint32_t ch2FlowControl = 0;
    std::uint32_t ch2RxTimeout = 1000;
    std::uint32_t ch2DelayValue = 0;
    // cassette option block and CC-Link unit tables
    std::array<std::uint32_t, 6> legacyTransfer{0, 0, 1, 2, 0, 0};
    std::uint32_t responseTimeout = 5000;
    std::uint32_t noEndTimeout = 20;
    std::uint32_t endCodeLink = 0;
    std::uint32_t endCodeGeneral = 0;
    std::uint32_t infoAreaStart = 10000;
    std::uint32_t infoNotify = 0;
    std::uint32_t connectionCheck = 0;
    std::uint32_t checkAreaWords = 10;
    std::uint32_t networkCheck = 0;
    std::uint32_t unitIpEnabled = 0;
    std::array<std::uint32_t, 99> unitIpTable{};
    std::array<std::uint32_t, 13> unitCheckBits{};
    std::array<std::uint32_t, 13> unitEeBits{};
    std::array<std::uint32_t, 20> unitPortTable{};
    // sensor
    std::uint32_t startupOutput = 0;
    std::uint32_t outputContent = 0;
    std::uint32_t outputProtocol = 2;
    std::uint32_t outputRegister = 100;
    std::uint32_t stationNo = 0;
    std::uint32_t outputInterval = 1000;
    std::uint32_t sensorResponseTimeout = 500;
    std::uint32_t operationMode = 0;
    std::uint32_t spareByte = 0;
    std::uint32_t spareLong = 0;
    std::uint32_t spareWord = 0;
    std::uint32_t outputPrecision = 0;
    std::uint32_t sensorWord = 0;
    // gateway
    std::uint32_t networkNumber = 1;
    std::uint32_t vendorNumber = 0;

    // The text the unit reports after its name (up to 255 bytes, as sent).
    std::vector<std::uint8_t> secondText;
    // What the last accepted CC-Link or sensor write said besides the settings: the PC's clock
    // (year % 100, month, day, hour, minute, second) and the language byte. Not in fleet files.
    std::array<std::uint8_t, 6> lastWriteClock{};
    std::uint8_t lastWriteLanguage = 0;

    bool operator==(const SimComm&) const = default;
};

// One settings field a fleet file may name: its key, where it lives, how many values it holds
// (1, or the length of a table), its width on the wire (which bounds its values) and whether it
// holds IPv4 addresses (written as dotted text).
struct SimCommKey {
    const char* name;
    std::uint32_t* (*at)(SimComm&);
    std::size_t count;
    int width;
    bool address;
};
const std::vector<SimCommKey>& SimCommKeys();

// How a unit of this model and firmware expects the settings read: 0 when it has no settings
// to read, 0x50 with `addressed` false for the 3-byte short request, else the code of the
// addressed request.
struct CommReadForm {
    std::uint8_t code = 0;
    bool addressed = false;
};
CommReadForm CommReadFormOf(const SimUnit& unit);

// True when the unit answers this read request (a well-formed 0x50 or 0x52).
bool AnswersCommRead(const SimUnit& unit, const ParsedRequest& request);

// The unit's read reply (result 0) with reply code `replyCode`.
std::vector<std::uint8_t> EncodeCommReadReply(const SimUnit& unit, std::uint8_t replyCode);

// True when a unit of this model answers 0x51/0x53 at all.
bool TakesCommWrite(std::uint8_t modelCode);

// The result a unit gives a write request addressed to it: 0 with `after` holding its settings
// as the request leaves them, or 1 (format error) with the reason in `problem` when the
// request is not the command or layout of the unit's family, or not of its exact length.
std::uint8_t CheckCommWrite(const SimUnit& unit, const ParsedRequest& request, SimComm& after, std::string& problem);

} // namespace korvane::sim
