#pragma once
// A fleet of simulated units: what each one reports in its search reply, how it misbehaves on
// request, and how it answers the commands it knows. The fleet is a peer of the program: it
// builds its replies from the datagram layouts itself and shares no encoder or decoder with the
// program's protocol library, so the two can catch each other's mistakes.
//
// Search reply (0xC0), N = name length:
//   0   88        marker                 16..21  MAC address
//   1   C0        reply code             22, 23  firmware bytes 1, 2
//   2   00        result                 24..25  first listening port (big-endian)
//   3   DHCP flag                        26      operating state
//   4..7   IP address (first octet first) 27     model code
//   8..11  subnet mask                   28      not used (0)
//   12..15 default gateway               29, 30  status, status low byte
//   31  N         32..31+N unit name (wire code page)
//   32+N..33+N second listening port     34+N, 35+N firmware bytes 3, 4
#include "comm_settings.h"
#include "request_parser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::sim {

// Misbehaviour switches of one unit. delayMs, duplicates and garbage apply to every answer;
// silent, replyCode and results only to the commands in `commands` (all when empty).
struct SimFaults {
    int delayMs = 0;                       // every answer leaves this much after the request
    int duplicates = 0;                    // each answer datagram is sent 1 + duplicates times
    int garbage = 0;                       // foreign datagrams sent ahead of each answer
    bool silent = false;                   // no answer at all
    std::optional<std::uint8_t> replyCode; // byte 1 of the answer instead of command | 0x80
    std::vector<std::uint8_t> results;     // answers with these results in turn, e.g. {7, 0}
    int resultGapMs = 300;                 // time between the answers of `results`
    std::vector<std::uint8_t> commands;    // the commands silent/replyCode/results apply to

    bool appliesTo(std::uint8_t command) const;
};

// The direct firmware transfer (0x60-0x62) as a unit sees it. A unit of the direct families
// takes a start with its access text, then blocks strictly in file order whose check value is
// the CRC-16/MODBUS of exactly the bytes the block carries; the end request writes what was
// assembled to `outputPath` (when set) so a test compares it with the file it sent.
struct SimFirmwareTransfer {
    std::string outputPath;                 // fleet key "firmwareOut"
    // Per-block faults: block `faultBlock` (0 = offset 0) is answered with `faultStatus`, or
    // not at all when `faultSilent` (fleet key "blockFault": {"block": k, "status": s} or
    // {"block": k, "silent": 1}).
    std::optional<std::uint32_t> faultBlock;
    std::uint8_t faultStatus = 0;
    bool faultSilent = false;
    // State of the transfer in progress.
    bool started = false;
    std::vector<std::uint8_t> received;
    int completed = 0;                      // end requests taken after a start
};

// The 32-byte value at bytes 512..543 of a firmware file that the group's units take:
// "zmq2", "talus" or "rook"; empty for another name.
std::vector<std::uint8_t> FirmwareIdentification(const std::string& group);

// CRC-16/MODBUS, as the units check a data block.
std::uint16_t UnitCrc16(const std::vector<std::uint8_t>& bytes);

struct SimUnit {
    std::uint8_t modelCode = 0;
    MacAddress mac{};
    std::uint8_t dhcp = 0;
    std::uint32_t ip = 0;        // host order
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    std::vector<std::uint8_t> name;  // wire bytes in the fleet's code page
    std::uint16_t port1 = 0;
    std::uint16_t port2 = 0;
    std::array<std::uint8_t, 4> firmware{};  // reply bytes 22, 23, 34+N, 35+N
    std::uint8_t operatingState = 0;
    std::uint8_t status = 0;
    std::uint8_t statusLow = 0;
    // Where the unit listens in loopback mode (127.0.0.x), 0 when it shares the LAN socket.
    std::uint32_t address = 0;
    // The access text the unit expects instead of its family's built-in one (a unit whose
    // password was changed); unset for the factory value.
    std::optional<std::vector<std::uint8_t>> accessText;
    // Communication settings (0x50-0x53), the factory values unless the fleet file says more.
    SimComm comm;
    SimFirmwareTransfer transfer;   // direct firmware transfer (0x60-0x62)
    SimFaults faults;
};

// One datagram a unit sends back, delayMs after the request arrived.
struct SimReply {
    std::size_t unit = 0;  // index into SimFleet::units
    int delayMs = 0;
    std::vector<std::uint8_t> datagram;
};

class SimFleet {
public:
    std::vector<SimUnit> units;
    std::string codePage = "CP1252";  // the wire code page of the unit names
    // Loopback mode: addresses the simulator listens on besides the units' own. An IP change to
    // an address the simulator listens on (a spare one, or another unit's) moves the unit there,
    // as a real unit answers at its new address once it restarted; an IP change to any other
    // address leaves the unit listening where it was, reporting the new address.
    std::vector<std::uint32_t> spareAddresses;

    // The units a datagram to `destination` reaches: every unit when broadcast; otherwise the
    // units listening on that address (address, or ip for units without one).
    bool reaches(const SimUnit& unit, std::uint32_t destination, bool broadcast) const;
    // True when some unit listens on this address (it is not the LAN's broadcast).
    bool hasAddress(std::uint32_t destination) const;
    // True when a unit's own address or a spare address is this one (loopback mode).
    bool listensOn(std::uint32_t address) const;

    // A request arrives: the answers of every unit it reaches, in unit order. Applies IP, MAC,
    // communication-settings and operating-state changes to the units so that a later search
    // or read shows them.
    std::vector<SimReply> handle(std::span<const std::uint8_t> request, std::uint32_t destination,
                                 bool broadcast);

    // The unit's search reply as the layout above builds it (result 0).
    static std::vector<std::uint8_t> EncodeSearchReply(const SimUnit& unit);
};

// The access text a unit of this model expects as the second text of an IP-setting request,
// the factory value the units are delivered with. Data loggers check user and password instead.
std::vector<std::uint8_t> FactoryAccessText(std::uint8_t modelCode);

// UTF-8 <-> the wire code page ("CP1252", "CP932", ...). Characters the code page lacks, and
// bytes it does not define, become '?'. False (and out untouched) when the code page is unknown.
bool ToCodePage(const std::string& utf8, const std::string& codePage, std::vector<std::uint8_t>& out);
bool FromCodePage(const std::vector<std::uint8_t>& bytes, const std::string& codePage, std::string& out);

std::string FormatMacText(const MacAddress& mac);       // "02:4B:56:00:00:01"
bool ParseMacText(const std::string& text, MacAddress& out);  // ':' or '-' separated hex
std::string FormatIpText(std::uint32_t address);        // "192.168.0.10"
bool ParseIpText(const std::string& text, std::uint32_t& out);

} // namespace korvane::sim
