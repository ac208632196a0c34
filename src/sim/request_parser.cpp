/*
 * Turns one received datagram into a ParsedRequest that the simulated units can act on.
 * ParseRequest checks the 3-byte header, then finds the command byte in kParsers and hands a
 * Cursor over the remaining bytes to that command's parser. Each parser reads its fields in wire
 * order and records the MAC it finds as the request's target. It either stores a typed body or
 * calls Malformed with a reason. Multi-byte fields are big-endian, except the data block's offset,
 * length and check value, which are little-endian.
 */
#include "request_parser.h"

#include <algorithm>

namespace korvane::sim {
namespace {

// A cursor that refuses to move past the end: every read reports whether the bytes were there.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> data) : data_(data) {}

    // This cannot underflow, because pos_ only moves forward after a check that enough bytes
    // remain.
    std::size_t remaining() const { return data_.size() - pos_; }

    bool u8(std::uint8_t& out)
    {
        if (remaining() < 1)
            return false;
        out = data_[pos_++];
        return true;
    }
    bool u16(std::uint16_t& out)
    {
        if (remaining() < 2)
            return false;
        // Big-endian: the bytes 0x1F 0x90 give 0x1F90, which is 8080.
        out = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return true;
    }
    bool u32(std::uint32_t& out)
    {
        if (remaining() < 4)
            return false;
        out = (std::uint32_t{data_[pos_]} << 24) | (std::uint32_t{data_[pos_ + 1]} << 16)
            | (std::uint32_t{data_[pos_ + 2]} << 8) | std::uint32_t{data_[pos_ + 3]};
        pos_ += 4;
        return true;
    }
    bool u16le(std::uint16_t& out)
    {
        if (remaining() < 2)
            return false;
        // Little-endian, low byte first: the bytes 0x00 0x01 give 0x0100, which is 256.
        out = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool u32le(std::uint32_t& out)
    {
        if (remaining() < 4)
            return false;
        out = std::uint32_t{data_[pos_]} | (std::uint32_t{data_[pos_ + 1]} << 8) | (std::uint32_t{data_[pos_ + 2]} << 16)
            | (std::uint32_t{data_[pos_ + 3]} << 24);
        pos_ += 4;
        return true;
    }
    bool bytes(std::size_t n, std::vector<std::uint8_t>& out)
    {
        if (remaining() < n)
            return false;
        auto from = data_.begin() + static_cast<std::ptrdiff_t>(pos_);
        out.assign(from, from + static_cast<std::ptrdiff_t>(n));
        pos_ += n;
        return true;
    }
    bool mac(MacAddress& out)
    {
        // Reads exactly as many bytes as a MacAddress holds. On short input, out keeps its
        // previous contents and the cursor does not move.
        if (remaining() < out.size())
            return false;
        std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), out.size(), out.begin());
        pos_ += out.size();
        return true;
    }
    // One length byte, then that many bytes.
    bool text(std::vector<std::uint8_t>& out)
    {
        std::uint8_t n = 0;
        // A length byte of 0 succeeds with an empty out. If the length byte is read but the text
        // is too short, the cursor has still moved past the length byte. Callers then stop
        // parsing, so the moved cursor does no harm.
        if (!u8(n) || remaining() < n)
            return false;
        auto from = data_.begin() + static_cast<std::ptrdiff_t>(pos_);
        out.assign(from, from + n);
        pos_ += n;
        return true;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// Resets body to monostate so a failed request never carries a half-filled body. Any target set
// before the failure stays in place.
void Malformed(ParsedRequest& out, const char* why)
{
    out.status = ParseStatus::Malformed;
    out.body = std::monostate{};
    out.problem = why;
}

void ParseSearch(Cursor& c, ParsedRequest& out)
{
    // A search is only the header, so any extra byte makes it malformed.
    if (c.remaining() != 0)
        return Malformed(out, "search request longer than its 3-byte header");
    out.body = SearchBody{};
}

void ParseIpSet(Cursor& c, ParsedRequest& out)
{
    IpSetBody body;
    if (!c.mac(body.mac))
        return Malformed(out, "IP setting request too short for the MAC address");
    // The target is set before the texts are read, so even a malformed IP setting request names
    // the unit it was addressed to.
    out.target = body.mac;
    if (!c.text(body.firstText))
        return Malformed(out, "first text runs past the end of the request");
    if (!c.text(body.secondText))
        return Malformed(out, "second text runs past the end of the request");
    if (!c.u8(body.dhcp))
        return Malformed(out, "DHCP byte missing");
    if (body.dhcp > 1)
        return Malformed(out, "DHCP byte neither 0 nor 1");

    // The bytes left after the DHCP byte choose the layout. No bytes means DhcpOnly. 12 bytes
    // means ip, mask and gateway. 16 bytes adds a port and two reserved bytes. Because the size is
    // checked first, the reads inside the cases cannot fail, and their results are not tested.
    switch (c.remaining()) {
    case 0:
        body.layout = IpSetLayout::DhcpOnly;
        break;
    case 12:
        body.layout = IpSetLayout::Standard;
        c.u32(body.addresses.ip);
        c.u32(body.addresses.mask);
        c.u32(body.addresses.gateway);
        break;
    case 16: {
        body.layout = IpSetLayout::TouchPanel;
        c.u32(body.addresses.ip);
        c.u32(body.addresses.mask);
        c.u32(body.addresses.gateway);
        c.u16(body.port);
        std::uint16_t reserved = 0;
        c.u16(reserved);
        if (reserved != 0)
            return Malformed(out, "reserved bytes after the port are not zero");
        break;
    }
    default:
        return Malformed(out, "address block is neither absent, 12 nor 16 bytes");
    }
    out.body = std::move(body);
}

void ParseMacSet(Cursor& c, ParsedRequest& out)
{
    MacSetBody body;
    if (!c.mac(body.current))
        return Malformed(out, "MAC setting request too short for the current MAC address");
    out.target = body.current;
    if (!c.text(body.user))
        return Malformed(out, "user name runs past the end of the request");
    if (!c.text(body.password))
        return Malformed(out, "password runs past the end of the request");
    if (!c.mac(body.next))
        return Malformed(out, "new MAC address missing");
    std::uint16_t reserved = 0xFFFF;
    if (!c.u16(reserved) || reserved != 0)
        return Malformed(out, "reserved bytes missing or not zero");
    MacAddress trailer{};
    // The trailer must be six bytes of 0x30, the ASCII digit zero, which matches the "000000" in
    // the message.
    if (!c.mac(trailer) || !std::all_of(trailer.begin(), trailer.end(), [](std::uint8_t b) { return b == 0x30; }))
        return Malformed(out, "trailer is not \"000000\"");
    if (c.remaining() != 0)
        return Malformed(out, "bytes after the trailer");
    out.body = std::move(body);
}

void ParseFirmwareStart(Cursor& c, ParsedRequest& out)
{
    FirmwareStartBody body;
    if (!c.mac(body.mac))
        return Malformed(out, "firmware install request too short for the MAC address");
    out.target = body.mac;
    if (!c.text(body.user))
        return Malformed(out, "user name runs past the end of the request");
    if (!c.text(body.password))
        return Malformed(out, "password runs past the end of the request");
    if (!c.text(body.fileName))
        return Malformed(out, "file name runs past the end of the request");
    // A zero length byte gives an empty file name, which is refused here even though the text
    // itself was read successfully.
    if (body.fileName.empty())
        return Malformed(out, "no file name");
    if (c.remaining() != 0)
        return Malformed(out, "bytes after the file name");
    out.body = std::move(body);
}

void ParseCommRead(Cursor& c, ParsedRequest& out)
{
    CommReadBody body;
    // Only 0x50 has a short form with nothing after the header. That form leaves addressed false
    // and sets no target. Both 0x50 and 0x52 otherwise need a MAC followed by B7 50.
    if (c.remaining() == 0) {
        if (out.command != 0x50)
            return Malformed(out, "settings read 0x52 has no short form");
        out.body = body;
        return;
    }
    if (!c.mac(body.mac))
        return Malformed(out, "settings read too short for the MAC address");
    out.target = body.mac;
    std::uint8_t b7 = 0;
    std::uint8_t fifty = 0;
    if (!c.u8(b7) || !c.u8(fifty) || b7 != 0xB7 || fifty != 0x50)
        return Malformed(out, "settings read does not end in B7 50");
    if (c.remaining() != 0)
        return Malformed(out, "bytes after B7 50");
    body.addressed = true;
    out.body = body;
}

void ParseCommWrite(Cursor& c, ParsedRequest& out)
{
    CommWriteBody body;
    // The whole remainder is copied, MAC included. Every u8 succeeds because the vector is sized
    // to exactly what remains. Apart from requiring at least six bytes, the write's content is not
    // checked here.
    body.body.resize(c.remaining());
    for (auto& b : body.body)
        c.u8(b);
    if (body.body.size() < 6)
        return Malformed(out, "settings write too short for the MAC address");
    MacAddress mac{};
    // The first six bytes of the copied body are taken as the target's MAC.
    std::copy_n(body.body.begin(), mac.size(), mac.begin());
    out.target = mac;
    out.body = std::move(body);
}

void ParseStateChange(Cursor& c, ParsedRequest& out)
{
    StateChangeBody body;
    if (!c.mac(body.mac))
        return Malformed(out, "state change too short for the MAC address");
    out.target = body.mac;
    // The state byte is stored as it is, and any value is accepted.
    if (!c.u8(body.state))
        return Malformed(out, "state change without the new state");
    if (c.remaining() != 0)
        return Malformed(out, "bytes after the new state");
    out.body = std::move(body);
}

void ParseTransferStart(Cursor& c, ParsedRequest& out)
{
    TransferStartBody body;
    if (!c.mac(body.mac))
        return Malformed(out, "transfer start too short for the MAC address");
    out.target = body.mac;
    if (!c.text(body.name))
        return Malformed(out, "unit name runs past the end of the transfer start");
    if (!c.text(body.password))
        return Malformed(out, "password runs past the end of the transfer start");
    if (c.remaining() != 0)
        return Malformed(out, "bytes after the password");
    out.body = std::move(body);
}

void ParseTransferBlock(Cursor& c, ParsedRequest& out)
{
    TransferBlockBody body;
    if (!c.mac(body.mac))
        return Malformed(out, "data block too short for the MAC address");
    out.target = body.mac;
    std::uint16_t length = 0;
    if (!c.u32le(body.offset) || !c.u16le(length))
        return Malformed(out, "data block too short for offset and length");
    // Length must be 1 to 256. After it, exactly length plus 2 bytes must remain: the data, then a
    // 16-bit check value. For example, a length of 256 needs 258 bytes after the length field.
    if (length == 0 || length > 256)
        return Malformed(out, "data block length not 1..256");
    if (c.remaining() != std::size_t{length} + 2)
        return Malformed(out, "data block size does not match its length field");
    // These reads cannot fail, because the size check above already matched.
    c.bytes(length, body.data);
    c.u16le(body.checkValue);
    out.body = std::move(body);
}

void ParseTransferEnd(Cursor& c, ParsedRequest& out)
{
    TransferEndBody body;
    if (!c.mac(body.mac))
        return Malformed(out, "transfer end too short for the MAC address");
    out.target = body.mac;
    if (c.remaining() != 0)
        return Malformed(out, "bytes after the transfer end's MAC address");
    out.body = body;
}

// One row per command the simulated units answer.
struct CommandParser {
    // Compared with the second header byte of the datagram.
    std::uint8_t command;
    void (*parse)(Cursor&, ParsedRequest&);
};

// Searched in order, with the first matching row winning. The two settings reads (0x50, 0x52)
// share one parser, and so do the two settings writes (0x51, 0x53). The parser then tells them
// apart by out.command where it needs to.
constexpr CommandParser kParsers[] = {
    {0x40, ParseSearch},
    {0x41, ParseIpSet},
    {0x42, ParseMacSet},
    {0x43, ParseFirmwareStart},
    {0x50, ParseCommRead},
    {0x51, ParseCommWrite},
    {0x52, ParseCommRead},
    {0x53, ParseCommWrite},
    {0x66, ParseStateChange},
    {0x60, ParseTransferStart},
    {0x61, ParseTransferBlock},
    {0x62, ParseTransferEnd},
};

} // namespace

ParsedRequest ParseRequest(std::span<const std::uint8_t> datagram)
{
    ParsedRequest out;
    // Anything shorter than the header, not starting with 0x88, or with the command's high bit set
    // is returned untouched as not a request. For example, a command byte of 0xC0 is refused here
    // before the table is searched.
    if (datagram.size() < 3 || datagram[0] != 0x88 || (datagram[1] & 0x80) != 0)
        return out;  // NotARequest
    out.command = datagram[1];
    // The third header byte is stored without interpretation.
    out.directed = datagram[2];
    // The cursor starts just past the header, so each parser sees only the command's own bytes.
    Cursor c(datagram.subspan(3));
    for (const CommandParser& row : kParsers) {
        if (row.command == out.command) {
            // The status is set to Ok before parsing, so a parser only has to mark failures
            // through Malformed.
            out.status = ParseStatus::Ok;
            row.parse(c, out);
            return out;
        }
    }
    // A valid header with a command that is not in kParsers is reported as unknown rather than as
    // not a request.
    out.status = ParseStatus::UnknownCommand;
    return out;
}

} // namespace korvane::sim
