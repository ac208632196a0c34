/*
 * Simulates how a unit answers settings reads and writes. Each family's byte layout is a table of
 * Field runs pointing into SimComm; PutLayout walks a table to encode a reply and Reader::layout
 * walks the same table to decode a write, so one table drives both directions. FamilyOf maps the
 * unit's model code to a family, and the family picks the read form, the write command and which
 * tail follows the common block. CheckCommWrite decodes into a copy of the unit's settings and
 * assigns `after` only when the whole body is consumed without a refusal. SimCommKeys lists the
 * fields a fleet file may name, through the same accessors.
 */
#include "comm_settings.h"

#include "fleet.h"
#include "request_parser.h"

#include <algorithm>
#include <span>

namespace korvane::sim {
namespace {

// Yields a pointer to one scalar member, so a layout can reach a field without naming it;
// instantiated per member, it is used as a plain function pointer in Field and SimCommKey.
template <auto Member>
std::uint32_t* At(SimComm& c)
{
    return &(c.*Member);
}

// The same for an array member: a pointer to its first element, from which a Field with count n
// reads or writes n consecutive values.
template <auto Member>
std::uint32_t* AtTable(SimComm& c)
{
    return (c.*Member).data();
}

// One run of a layout: `count` values of `width` bytes each, big-endian.
struct Field {
    // Bytes per value on the wire, 1, 2 or 4 in these tables; Put and Reader::number move 8 bits
    // per byte.
    int width;
    // 1 for a scalar; for a table, how many elements travel, which may be fewer than the array
    // holds (the CC-Link tail sends 20 of unitIpTable's 99).
    std::size_t count;
    std::uint32_t* (*at)(SimComm&);
};

// Shorthand for a run of one value.
constexpr Field F(int width, std::uint32_t* (*at)(SimComm&))
{
    return {width, 1, at};
}

// modeByte through baudCode, in the order they travel after the three addresses.
constexpr Field kCommon[] = {
    F(1, At<&SimComm::modeByte>),        F(1, At<&SimComm::connectionByte>),
    F(2, At<&SimComm::serverPort>),      F(2, At<&SimComm::serverIdleTimeout>),
    F(4, At<&SimComm::destinationIp>),   F(2, At<&SimComm::destinationPort>),
    F(2, At<&SimComm::sourcePort>),      F(2, At<&SimComm::clientIdleTimeout>),
    F(2, At<&SimComm::retryInterval>),   F(1, At<&SimComm::baudCode>),
};

// Six 2-byte values, 12 bytes, sent only in the read reply of a firmware-1.0 cassette in mode 0.
constexpr Field kLegacy[] = {{2, 6, AtTable<&SimComm::legacyTransfer>}};

// 14 bytes of scalars, 396 of unit addresses (99 × 4) and two 13-byte bit tables: 436 in all, as
// checked below.
constexpr Field kOptionBlock[] = {
    F(2, At<&SimComm::responseTimeout>), F(2, At<&SimComm::noEndTimeout>),
    F(1, At<&SimComm::endCodeLink>),     F(1, At<&SimComm::endCodeGeneral>),
    F(2, At<&SimComm::infoAreaStart>),   F(1, At<&SimComm::infoNotify>),
    F(1, At<&SimComm::connectionCheck>), F(2, At<&SimComm::checkAreaWords>),
    F(1, At<&SimComm::networkCheck>),    F(1, At<&SimComm::unitIpEnabled>),
    {4, 99, AtTable<&SimComm::unitIpTable>},
    {1, 13, AtTable<&SimComm::unitCheckBits>},
    {1, 13, AtTable<&SimComm::unitEeBits>},
};

// Channel-1 serial settings, then a whole second channel including its own copy of the common
// fields.
constexpr Field kConverterTail[] = {
    F(1, At<&SimComm::noEndTime>),          F(1, At<&SimComm::serialFormat>),
    F(1, At<&SimComm::serialFormatHigh>),   F(1, At<&SimComm::endCode>),
    F(1, At<&SimComm::flowControl>),        F(2, At<&SimComm::rxTimeout>),
    F(1, At<&SimComm::ch2ModeByte>),        F(1, At<&SimComm::ch2ConnectionByte>),
    F(2, At<&SimComm::ch2ServerPort>),      F(2, At<&SimComm::ch2ServerIdleTimeout>),
    F(4, At<&SimComm::ch2DestinationIp>),   F(2, At<&SimComm::ch2DestinationPort>),
    F(2, At<&SimComm::ch2SourcePort>),      F(2, At<&SimComm::ch2ClientIdleTimeout>),
    F(2, At<&SimComm::ch2RetryInterval>),   F(1, At<&SimComm::ch2BaudCode>),
    F(1, At<&SimComm::ch2NoEndTime>),       F(1, At<&SimComm::ch2SerialFormat>),
    F(1, At<&SimComm::ch2SerialFormatHigh>), F(1, At<&SimComm::ch2EndCode>),
    F(1, At<&SimComm::ch2FlowControl>),     F(2, At<&SimComm::ch2RxTimeout>),
    F(1, At<&SimComm::ch2DelayValue>),
};

// 24 bytes of scalars, then only the first 20 unit addresses (80), 20 ports (40) and 4 bytes of
// each bit table: 152.
constexpr Field kCcLinkTail[] = {
    F(1, At<&SimComm::serialFormat>),       F(2, At<&SimComm::delayValue>),
    F(2, At<&SimComm::rxTimeout>),          F(2, At<&SimComm::noEndTime>),
    F(1, At<&SimComm::endCode>),            F(1, At<&SimComm::ch2BaudCode>),
    F(1, At<&SimComm::ch2SerialFormat>),    F(2, At<&SimComm::ch2DelayValue>),
    F(2, At<&SimComm::ch2RxTimeout>),       F(2, At<&SimComm::ch2NoEndTime>),
    F(1, At<&SimComm::ch2EndCode>),         F(1, At<&SimComm::ch2ModeByte>),
    F(1, At<&SimComm::ch2ConnectionByte>),  F(2, At<&SimComm::ch2ServerPort>),
    F(2, At<&SimComm::ch2ServerIdleTimeout>), F(1, At<&SimComm::unitIpEnabled>),
    {4, 20, AtTable<&SimComm::unitIpTable>},
    {2, 20, AtTable<&SimComm::unitPortTable>},
    {1, 4, AtTable<&SimComm::unitCheckBits>},
    {1, 4, AtTable<&SimComm::unitEeBits>},
};

constexpr Field kSensorTail[] = {
    F(1, At<&SimComm::serialFormat>),       F(2, At<&SimComm::sensorWord>),
    F(2, At<&SimComm::rxTimeout>),          F(2, At<&SimComm::noEndTime>),
    F(1, At<&SimComm::endCode>),            F(1, At<&SimComm::ch2BaudCode>),
    F(1, At<&SimComm::ch2SerialFormat>),    F(2, At<&SimComm::ch2DelayValue>),
    F(2, At<&SimComm::ch2RxTimeout>),       F(2, At<&SimComm::ch2NoEndTime>),
    F(1, At<&SimComm::ch2EndCode>),         F(1, At<&SimComm::startupOutput>),
    F(1, At<&SimComm::outputContent>),      F(1, At<&SimComm::outputProtocol>),
    F(4, At<&SimComm::outputRegister>),     F(2, At<&SimComm::stationNo>),
    F(2, At<&SimComm::outputInterval>),     F(2, At<&SimComm::sensorResponseTimeout>),
    F(1, At<&SimComm::operationMode>),      F(1, At<&SimComm::spareByte>),
    F(4, At<&SimComm::spareLong>),          F(2, At<&SimComm::spareWord>),
    F(1, At<&SimComm::outputPrecision>),
};

// Sums width × count over a layout at compile time, so the static_asserts below fail the build
// when a table edit changes a block's length on the wire.
constexpr std::size_t Size(std::span<const Field> layout)
{
    std::size_t n = 0;
    for (const Field& f : layout)
        n += static_cast<std::size_t>(f.width) * f.count;
    return n;
}

static_assert(Size(kCommon) == 19);
static_assert(Size(kOptionBlock) == 436);
static_assert(Size(kConverterTail) == 34);
static_assert(Size(kCcLinkTail) == 152);
static_assert(Size(kSensorTail) == 39);

// Appends the low `width` bytes of v, most significant first; higher bytes of v are dropped.
// Example: v = 9094 (0x2386), width 2, appends 0x23 then 0x86.
void Put(std::vector<std::uint8_t>& d, std::uint32_t v, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        d.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

// The settings are taken by value because Field::at needs a non-const SimComm; the copy is only
// read.
void PutLayout(std::vector<std::uint8_t>& d, SimComm c, std::span<const Field> layout)
{
    for (const Field& f : layout) {
        const std::uint32_t* values = f.at(c);
        for (std::size_t i = 0; i < f.count; ++i)
            Put(d, values[i], f.width);
    }
}

// Reads a write request's body front to back; every read says whether the bytes were there.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    // Cannot wrap: every read checks remaining() before moving pos_, so pos_ never passes the end.
    std::size_t remaining() const { return data_.size() - pos_; }

    // Reads `width` bytes big-endian; when too few remain it returns false with out and the
    // position untouched. Example: bytes 23 86, width 2, give 9094.
    bool number(std::uint32_t& out, int width)
    {
        if (remaining() < static_cast<std::size_t>(width))
            return false;
        out = 0;
        for (int i = 0; i < width; ++i)
            out = (out << 8) | data_[pos_++];
        return true;
    }
    // All-or-nothing like number; on success out's previous contents are replaced.
    bool bytes(std::size_t n, std::vector<std::uint8_t>& out)
    {
        if (remaining() < n)
            return false;
        out.assign(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return true;
    }
    // A length byte then that many bytes; length 0 gives an empty text. When the bytes fall short
    // the length byte stays consumed, but every caller refuses then.
    bool text(std::vector<std::uint8_t>& out)
    {
        std::uint32_t n = 0;
        return number(n, 1) && bytes(n, out);
    }
    // Writes each value straight into c in table order, so a short body leaves the earlier fields
    // already overwritten; callers therefore pass a scratch copy.
    bool layout(SimComm& c, std::span<const Field> fields)
    {
        for (const Field& f : fields) {
            std::uint32_t* values = f.at(c);
            for (std::size_t i = 0; i < f.count; ++i) {
                if (!number(values[i], f.width))
                    return false;
            }
        }
        return true;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

enum class Family { None, Cassette, Converter, CcLink, TalusCpu, Sensor, PowerMeter, PowerMeterExt, Gateway };

// An unlisted model code gives None, which means the unit has no settings to read or write.
Family FamilyOf(std::uint8_t model)
{
    switch (model) {
    case '%': case '-': return Family::Cassette;
    case '@': return Family::Converter;
    case 'S': return Family::CcLink;
    case 'Q': case 'R': return Family::TalusCpu;
    case 'T': return Family::Sensor;
    case 'U': return Family::PowerMeter;
    case 'X': case 'Y': return Family::PowerMeterExt;
    case '^': case '_': return Family::Gateway;
    default: return Family::None;
    }
}

// A Corvo ET5 on firmware 1.0 keeps the old cassette layout without the option block.
bool IsLegacyCassette(const SimUnit& unit)
{
    // Only model '%' with firmware bytes 01 00 takes the legacy layout; other '%' firmware and
    // every '-' use the option block.
    return unit.modelCode == '%' && unit.firmware[0] == 0x01 && unit.firmware[1] == 0x00;
}

// Stores the reason and returns 1, the format-error result, so each check can end with `return
// Refuse(...)`.
std::uint8_t Refuse(std::string& problem, const char* why)
{
    problem = why;
    return 1;
}

// Months and days count from 1; a unit refuses a clock it could not set.
bool ClockIsValid(const std::vector<std::uint8_t>& t)
{
    // Expects six bytes: year modulo 100, month, day, hour, minute, second. Callers read exactly
    // six first, so the indexes are in range; the day is checked against 31 only, not against the
    // month.
    return t[0] <= 99 && t[1] >= 1 && t[1] <= 12 && t[2] >= 1 && t[2] <= 31 && t[3] <= 23 && t[4] <= 59
        && t[5] <= 59;
}

} // namespace

// None gives code 0 (no read); converter, Talus CPU and legacy cassettes take the short 0x50; a
// newer cassette takes the addressed 0x52; every other family takes the addressed 0x50.
CommReadForm CommReadFormOf(const SimUnit& unit)
{
    switch (FamilyOf(unit.modelCode)) {
    case Family::None:
        return {};
    case Family::Converter:
    case Family::TalusCpu:
        return {0x50, false};
    case Family::Cassette:
        return IsLegacyCassette(unit) ? CommReadForm{0x50, false} : CommReadForm{0x52, true};
    default:
        return {0x50, true};
    }
}

// Both the command and the addressed flag must match the unit's form, so a None unit (code 0)
// never answers. A short request is answered by every unit whose form matches; an addressed one
// only when its MAC equals the unit's.
bool AnswersCommRead(const SimUnit& unit, const ParsedRequest& request)
{
    const auto* body = std::get_if<CommReadBody>(&request.body);
    if (request.status != ParseStatus::Ok || !body)
        return false;
    const CommReadForm form = CommReadFormOf(unit);
    if (form.code != request.command || form.addressed != body->addressed)
        return false;
    return !body->addressed || body->mac == unit.mac;
}

// Builds the reply in wire order. Example: a newer cassette with both texts empty sends 3 + 6
// header and MAC bytes, 2 length bytes, 13 address bytes, 19 common, 1 flag and 436 option bytes,
// 480 in all.
std::vector<std::uint8_t> EncodeCommReadReply(const SimUnit& unit, std::uint8_t replyCode)
{
    const SimComm& c = unit.comm;
    std::vector<std::uint8_t> d;
    d.reserve(600);
    Put(d, 0x88, 1);
    Put(d, replyCode, 1);
    Put(d, 0x00, 1);
    for (std::uint8_t b : unit.mac)
        d.push_back(b);
    const Family family = FamilyOf(unit.modelCode);
    // A gateway's reply ends after its two numbers: no texts, addresses or common block.
    if (family == Family::Gateway) {
        Put(d, c.networkNumber, 1);
        Put(d, c.vendorNumber, 1);
        return d;
    }
    // Texts longer than 255 bytes are cut to 255 so the length fits its one-byte prefix.
    const std::size_t n = std::min<std::size_t>(unit.name.size(), 255);
    const std::size_t m = std::min<std::size_t>(c.secondText.size(), 255);
    d.push_back(static_cast<std::uint8_t>(n));
    d.insert(d.end(), unit.name.begin(), unit.name.begin() + static_cast<std::ptrdiff_t>(n));
    d.push_back(static_cast<std::uint8_t>(m));
    d.insert(d.end(), c.secondText.begin(), c.secondText.begin() + static_cast<std::ptrdiff_t>(m));
    Put(d, unit.dhcp, 1);
    Put(d, unit.ip, 4);
    Put(d, unit.mask, 4);
    Put(d, unit.gateway, 4);
    PutLayout(d, c, kCommon);
    switch (family) {
    case Family::Cassette:
        // Layout byte 0 marks the legacy layout; its 12-byte transfer table follows only in mode
        // 0, so in any other mode the reply ends right after this byte.
        if (IsLegacyCassette(unit)) {
            d.push_back(0x00);
            if (c.modeByte == 0)
                PutLayout(d, c, kLegacy);
        } else {
            // Layout byte 1: the 436-byte option block follows.
            d.push_back(0x01);
            PutLayout(d, c, kOptionBlock);
        }
        break;
    case Family::Converter:
        PutLayout(d, c, kConverterTail);
        break;
    case Family::CcLink:
        PutLayout(d, c, kCcLinkTail);
        break;
    case Family::Sensor:
        PutLayout(d, c, kSensorTail);
        break;
    default:  // Talus CPU/LAN and the power meters stop after the common block
        break;
    }
    return d;
}

// Every family but None takes a write, including those whose read form is the short request.
bool TakesCommWrite(std::uint8_t modelCode)
{
    return FamilyOf(modelCode) != Family::None;
}

std::uint8_t CheckCommWrite(const SimUnit& unit, const ParsedRequest& request, SimComm& after, std::string& problem)
{
    const auto* write = std::get_if<CommWriteBody>(&request.body);
    // A request that failed to parse, or whose body is not a write, is refused as a format error.
    if (request.status != ParseStatus::Ok || !write)
        return Refuse(problem, "not a settings write");
    const Family family = FamilyOf(unit.modelCode);
    const bool legacy = IsLegacyCassette(unit);
    // Only a newer cassette writes with 0x53; legacy cassettes and every other family use 0x51.
    const std::uint8_t expected = family == Family::Cassette && !legacy ? 0x53 : 0x51;
    if (request.command != expected)
        return Refuse(problem, "write command is not the one of the unit's family");

    // Decoding goes into this copy, so any refusal leaves the unit and `after` unchanged; `after`
    // is assigned only at the two successful returns.
    SimComm c = unit.comm;
    Reader r(write->body);
    std::vector<std::uint8_t> skip;
    r.bytes(6, skip);  // the MAC, already matched
    if (family == Family::Gateway) {
        // A gateway write must carry directed byte 0 and be exactly MAC, network number and vendor
        // number: 8 body bytes, 11 with the 3-byte header.
        if (request.directed != 0)
            return Refuse(problem, "gateway write with directed byte 1");
        if (!r.number(c.networkNumber, 1) || !r.number(c.vendorNumber, 1))
            return Refuse(problem, "gateway write too short");
        if (r.remaining() != 0)
            return Refuse(problem, "gateway write longer than 11 bytes");
        // The range is checked only after the length, so a write that is both short and out of
        // range reports the length.
        if (c.networkNumber < 1 || c.networkNumber > 239)
            return Refuse(problem, "network number outside 1-239");
        after = c;
        return 0;
    }

    // The name is read only to step past it: this write changes secondText but not the unit's
    // name, which lives outside SimComm.
    std::vector<std::uint8_t> name;
    if (!r.text(name) || !r.text(c.secondText))
        return Refuse(problem, "identity texts run past the end of the write");
    if (!r.bytes(13, skip))  // DHCP flag and the three addresses: set with 0x41, not here
        return Refuse(problem, "write ends in the address block");

    // These families carry the PC's clock and a language byte between the addresses and the common
    // block.
    const bool timed = family == Family::CcLink || family == Family::TalusCpu || family == Family::Sensor;
    if (timed) {
        std::vector<std::uint8_t> clock;
        std::vector<std::uint8_t> language;
        if (!r.bytes(6, clock) || !r.bytes(1, language))
            return Refuse(problem, "write ends in the time block");
        if (!ClockIsValid(clock))
            return Refuse(problem, "time block is not a date and time");
        // Clock and language go into the copy, so they are kept only when the rest of the write is
        // accepted.
        std::copy(clock.begin(), clock.end(), c.lastWriteClock.begin());
        c.lastWriteLanguage = language[0];
    }
    if (!r.layout(c, kCommon))
        return Refuse(problem, "write ends in the common block");

    // Shared by the cassette layout byte and the Amper-A/-X trailing byte.
    std::uint32_t flag = 0;
    switch (family) {
    case Family::Cassette:
        // The layout byte must match the firmware: 0 for a legacy cassette, which then sends
        // nothing more (its write carries no transfer table), 1 for a newer one, followed by the
        // option block.
        if (!r.number(flag, 1))
            return Refuse(problem, "cassette write without the layout byte");
        if (flag != (legacy ? 0u : 1u))
            return Refuse(problem, "cassette layout byte does not match the unit's firmware");
        if (!legacy && !r.layout(c, kOptionBlock))
            return Refuse(problem, "option block shorter than 436 bytes");
        break;
    case Family::Converter:
        if (!r.layout(c, kConverterTail))
            return Refuse(problem, "converter tail shorter than 34 bytes");
        break;
    case Family::CcLink:
    // Talus CPU/LAN writes are checked against the same 152-byte tail as the CC-Link unit, though
    // their read replies end after the common block.
    case Family::TalusCpu:
        if (!r.layout(c, kCcLinkTail))
            return Refuse(problem, "CC-Link tail shorter than 152 bytes");
        break;
    case Family::Sensor:
        if (!r.layout(c, kSensorTail))
            return Refuse(problem, "sensor tail shorter than 39 bytes");
        break;
    case Family::PowerMeterExt:
        // Amper-A/-X writes end in one byte that must equal 1; plain power meters end right after
        // the common block.
        if (!r.number(flag, 1) || flag != 1)
            return Refuse(problem, "Amper-A/-X write does not end in the byte 1");
        break;
    default:
        break;
    }
    // Any leftover byte is refused, so each family's write must have its exact length.
    if (r.remaining() != 0)
        return Refuse(problem, "bytes after the end of the family's layout");
    after = c;
    return 0;
}

// Built once, on the first call. Each entry's count and width follow how the field travels, so
// width bounds a fleet value (width 2 allows up to 65535). unitIpTable lists all 99 entries though
// the CC-Link tail sends only 20; secondText, the write clock and the language byte are not
// listed.
const std::vector<SimCommKey>& SimCommKeys()
{
    static const std::vector<SimCommKey> keys = {
        {"modeByte", At<&SimComm::modeByte>, 1, 1, false},
        {"connectionByte", At<&SimComm::connectionByte>, 1, 1, false},
        {"baudCode", At<&SimComm::baudCode>, 1, 1, false},
        {"noEndTime", At<&SimComm::noEndTime>, 1, 2, false},
        {"serverPort", At<&SimComm::serverPort>, 1, 2, false},
        {"serverIdleTimeout", At<&SimComm::serverIdleTimeout>, 1, 2, false},
        {"destinationIp", At<&SimComm::destinationIp>, 1, 4, true},
        {"destinationPort", At<&SimComm::destinationPort>, 1, 2, false},
        {"clientIdleTimeout", At<&SimComm::clientIdleTimeout>, 1, 2, false},
        {"sourcePort", At<&SimComm::sourcePort>, 1, 2, false},
        {"retryInterval", At<&SimComm::retryInterval>, 1, 2, false},
        {"serialFormat", At<&SimComm::serialFormat>, 1, 1, false},
        {"serialFormatHigh", At<&SimComm::serialFormatHigh>, 1, 1, false},
        {"endCode", At<&SimComm::endCode>, 1, 1, false},
        {"flowControl", At<&SimComm::flowControl>, 1, 1, false},
        {"rxTimeout", At<&SimComm::rxTimeout>, 1, 2, false},
        {"delayValue", At<&SimComm::delayValue>, 1, 2, false},
        {"ch2ModeByte", At<&SimComm::ch2ModeByte>, 1, 1, false},
        {"ch2ConnectionByte", At<&SimComm::ch2ConnectionByte>, 1, 1, false},
        {"ch2BaudCode", At<&SimComm::ch2BaudCode>, 1, 1, false},
        {"ch2NoEndTime", At<&SimComm::ch2NoEndTime>, 1, 2, false},
        {"ch2ServerPort", At<&SimComm::ch2ServerPort>, 1, 2, false},
        {"ch2ServerIdleTimeout", At<&SimComm::ch2ServerIdleTimeout>, 1, 2, false},
        {"ch2DestinationIp", At<&SimComm::ch2DestinationIp>, 1, 4, true},
        {"ch2DestinationPort", At<&SimComm::ch2DestinationPort>, 1, 2, false},
        {"ch2ClientIdleTimeout", At<&SimComm::ch2ClientIdleTimeout>, 1, 2, false},
        {"ch2SourcePort", At<&SimComm::ch2SourcePort>, 1, 2, false},
        {"ch2RetryInterval", At<&SimComm::ch2RetryInterval>, 1, 2, false},
        {"ch2SerialFormat", At<&SimComm::ch2SerialFormat>, 1, 1, false},
        {"ch2SerialFormatHigh", At<&SimComm::ch2SerialFormatHigh>, 1, 1, false},
        {"ch2EndCode", At<&SimComm::ch2EndCode>, 1, 1, false},
        {"ch2FlowControl", At<&SimComm::ch2FlowControl>, 1, 1, false},
        {"ch2RxTimeout", At<&SimComm::ch2RxTimeout>, 1, 2, false},
        {"ch2DelayValue", At<&SimComm::ch2DelayValue>, 1, 2, false},
        {"legacyTransfer", AtTable<&SimComm::legacyTransfer>, 6, 2, false},
        {"responseTimeout", At<&SimComm::responseTimeout>, 1, 2, false},
        {"noEndTimeout", At<&SimComm::noEndTimeout>, 1, 2, false},
        {"endCodeLink", At<&SimComm::endCodeLink>, 1, 1, false},
        {"endCodeGeneral", At<&SimComm::endCodeGeneral>, 1, 1, false},
        {"infoAreaStart", At<&SimComm::infoAreaStart>, 1, 2, false},
        {"infoNotify", At<&SimComm::infoNotify>, 1, 1, false},
        {"connectionCheck", At<&SimComm::connectionCheck>, 1, 1, false},
        {"checkAreaWords", At<&SimComm::checkAreaWords>, 1, 2, false},
        {"networkCheck", At<&SimComm::networkCheck>, 1, 1, false},
        {"unitIpEnabled", At<&SimComm::unitIpEnabled>, 1, 1, false},
        {"unitIpTable", AtTable<&SimComm::unitIpTable>, 99, 4, true},
        {"unitCheckBits", AtTable<&SimComm::unitCheckBits>, 13, 1, false},
        {"unitEeBits", AtTable<&SimComm::unitEeBits>, 13, 1, false},
        {"unitPortTable", AtTable<&SimComm::unitPortTable>, 20, 2, false},
        {"startupOutput", At<&SimComm::startupOutput>, 1, 1, false},
        {"outputContent", At<&SimComm::outputContent>, 1, 1, false},
        {"outputProtocol", At<&SimComm::outputProtocol>, 1, 1, false},
        {"outputRegister", At<&SimComm::outputRegister>, 1, 4, false},
        {"stationNo", At<&SimComm::stationNo>, 1, 2, false},
        {"outputInterval", At<&SimComm::outputInterval>, 1, 2, false},
        {"sensorResponseTimeout", At<&SimComm::sensorResponseTimeout>, 1, 2, false},
        {"operationMode", At<&SimComm::operationMode>, 1, 1, false},
        {"spareByte", At<&SimComm::spareByte>, 1, 1, false},
        {"spareLong", At<&SimComm::spareLong>, 1, 4, false},
        {"spareWord", At<&SimComm::spareWord>, 1, 2, false},
        {"outputPrecision", At<&SimComm::outputPrecision>, 1, 1, false},
        {"sensorWord", At<&SimComm::sensorWord>, 1, 2, false},
        {"networkNumber", At<&SimComm::networkNumber>, 1, 1, false},
        {"vendorNumber", At<&SimComm::vendorNumber>, 1, 1, false},
    };
    return keys;
}

} // namespace korvane::sim
