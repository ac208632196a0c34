#pragma once
// What a simulated unit makes of one request datagram. This is a decoder of outside input (any
// datagram that reaches the simulator's port), so it is a pure function over bytes that never
// reads past the datagram and never throws; the fuzz target calls ParseRequest directly.
//
//   request   88 CC DD body...
//   88  marker            anything else is not a request of this protocol
//   CC  command code      bit 7 set means a reply (another unit's answer): not a request
//   DD  directed flag     0 broadcast, 1 sent to one address (informational for a unit)
//
// Search 0x40 (no body):
//   88 40 DD
//
// IP setting 0x41:
//   88 41 DD  MM MM MM MM MM MM  L1 t1... L2 t2...  HH  [AA AA AA AA  NN NN NN NN  GG GG GG GG
//                                                        [PP PP 00 00]]
//   MM  the addressed unit's MAC address       L1 t1  first text (unit name or user name)
//   L2 t2  second text (access text)           HH  DHCP flag
//   AA/NN/GG  address, mask, gateway (first octet first), absent when a data logger gets DHCP 1
//   PP  listening port (big-endian) and two reserved zero bytes: the touch-panel layout only
//
// MAC setting 0x42 (33 bytes when the texts are "admin" and "qvz"):
//   88 42 00  MM*6  05 'admin'  03 'qvz'  NM*6  00 00  30 30 30 30 30 30
//   MM  current MAC, NM  new MAC, then two reserved zero bytes and the trailer "000000"
//
// Firmware install 0x43 (after the FTP upload):
//   88 43 00  MM*6  LU user...  LP password...  LF file name...
//   the texts as the user entered them (not the FTP login), the file name without its folder

// Communication-settings read 0x50 / 0x52 (see comm_settings.h for the replies):
//   88 50 DD                       short form (0x50 only), every unit that takes it answers
//   88 CC DD  MM*6  B7 50          addressed form, CC 0x50 or 0x52
//
// Communication-settings write 0x51 / 0x53: 88 CC DD MM*6 ...; the body's layout depends on the
// addressed unit's family, so the parser keeps the bytes after the header for the unit to check.
//
// Operating-state change 0x66 (10 bytes, answered by a displacement sensor):
//   88 66 DD  MM*6  SS             SS  the state to take: 09 continuous output, 00 stopped
// Direct firmware transfer 0x60-0x62 (offsets, lengths and the check value little-endian):
//   88 60 00  MM*6  NL name...  PL password...
//   88 61 00  MM*6  OO OO OO OO  LL LL  data (LL bytes, 1..256)  CC CC
//   88 62 00  MM*6
//   OO  file offset of the block    LL  data length    CC  CRC-16/MODBUS of the data, low byte first
//
// Commands the simulator does not know yet come back as UnknownCommand; a new command gets
// its own body type and one row in the parser table of request_parser.cpp.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace korvane::sim {

using MacAddress = std::array<std::uint8_t, 6>;

enum class ParseStatus {
    Ok,
    NotARequest,     // too short, no 0x88 marker, or a reply code (bit 7 set)
    UnknownCommand,  // a request of a command the simulator does not answer
    Malformed,       // a known command whose body does not fit its layout
};

struct SearchBody {};

struct IpSetAddresses {
    std::uint32_t ip = 0;       // host order, first octet in the top byte
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    bool operator==(const IpSetAddresses&) const = default;
};

enum class IpSetLayout {
    DhcpOnly,    // body ends right after the DHCP byte (data logger asking for DHCP)
    Standard,    // address, mask, gateway
    TouchPanel,  // address, mask, gateway, port, two reserved bytes
};

struct IpSetBody {
    MacAddress mac{};
    std::vector<std::uint8_t> firstText;   // wire bytes, no terminator
    std::vector<std::uint8_t> secondText;
    std::uint8_t dhcp = 0;
    IpSetLayout layout = IpSetLayout::Standard;
    IpSetAddresses addresses;              // zero for DhcpOnly
    std::uint16_t port = 0;                // TouchPanel only
};

struct MacSetBody {
    MacAddress current{};
    std::vector<std::uint8_t> user;
    std::vector<std::uint8_t> password;
    MacAddress next{};
};

struct FirmwareStartBody {
    MacAddress mac{};
    std::vector<std::uint8_t> user;
    std::vector<std::uint8_t> password;
    std::vector<std::uint8_t> fileName;
};

struct CommReadBody {
    bool addressed = false;
    MacAddress mac{};  // addressed form only
};

struct CommWriteBody {
    std::vector<std::uint8_t> body;  // every byte after the 3-byte header, the MAC first
};

struct StateChangeBody {
    MacAddress mac{};
    std::uint8_t state = 0;
};

struct TransferStartBody {
    MacAddress mac{};
    std::vector<std::uint8_t> name;
    std::vector<std::uint8_t> password;
};

struct TransferBlockBody {
    MacAddress mac{};
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> data;
    std::uint16_t checkValue = 0;  // as sent
};

struct TransferEndBody {
    MacAddress mac{};
};

using RequestBody = std::variant<std::monostate, SearchBody, IpSetBody, MacSetBody, FirmwareStartBody, CommReadBody,
                                 CommWriteBody, StateChangeBody, TransferStartBody, TransferBlockBody,
                                 TransferEndBody>;

struct ParsedRequest {
    ParseStatus status = ParseStatus::NotARequest;
    std::uint8_t command = 0;
    std::uint8_t directed = 0;
    // The MAC address the request names, whenever the datagram is long enough to carry it
    // (also for Malformed, so the addressed unit can answer a format error).
    std::optional<MacAddress> target;
    RequestBody body;          // set when status is Ok
    std::string problem;       // why the request is Malformed (for the simulator's log)
};

ParsedRequest ParseRequest(std::span<const std::uint8_t> datagram);

} // namespace korvane::sim
