#include "fleet.h"

#include "text_codec.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace korvane::sim {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// How a unit of a model checks an IP-setting request, as the units themselves do it.
enum class IpSetKind {
    Standard,    // first text = new unit name, second text = the family's access text
    TouchPanel,  // as Standard, with port and two reserved bytes; the directed byte is 1
    DataLogger,  // first text = user "admin", second text = password "qvz"; DHCP 1 ends the body
    FixedName,   // Ferro9: first text is always "Ferro9", the name does not change
};

IpSetKind IpSetKindOf(std::uint8_t model)
{
    switch (model) {
    case 0x26: case 0x5B: case 0x5C:
        return IpSetKind::TouchPanel;
    case 0x24: case 0x2C: case 0x2E:
        return IpSetKind::DataLogger;
    case 0x60:
        return IpSetKind::FixedName;
    default:
        return IpSetKind::Standard;
    }
}

constexpr std::string_view kLoggerUser = "admin";
constexpr std::string_view kLoggerPassword = "qvz";
constexpr std::string_view kFerro9Name = "Ferro9";

// Datagrams of other protocols that share the LAN: none starts with the 0x88 marker.
std::vector<std::uint8_t> ForeignDatagram(int k)
{
    switch (k % 4) {
    case 0:
        return Bytes(std::string_view("\x00KVSIM foreign datagram", 23));
    case 1:
        return {0x13};
    case 2:
        return std::vector<std::uint8_t>(1100, 0x5A);  // longer than the program's 1024-byte buffer
    default: {
        // Looks like a search reply except for its marker.
        std::vector<std::uint8_t> d(40, 0);
        d[0] = 0x87;
        d[1] = 0xC0;
        d[27] = '%';
        return d;
    }
    }
}

void PutU16(std::vector<std::uint8_t>& d, std::uint16_t v)
{
    d.push_back(static_cast<std::uint8_t>(v >> 8));
    d.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& d, std::uint32_t v)
{
    d.push_back(static_cast<std::uint8_t>(v >> 24));
    d.push_back(static_cast<std::uint8_t>((v >> 16) & 0xFF));
    d.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    d.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// The result a unit gives an IP-setting request addressed to it, before any injected fault.
std::uint8_t CheckIpSet(const SimUnit& unit, const ParsedRequest& request)
{
    if (request.status != ParseStatus::Ok)
        return 1;
    const auto& body = std::get<IpSetBody>(request.body);
    const IpSetKind kind = IpSetKindOf(unit.modelCode);
    switch (kind) {
    case IpSetKind::TouchPanel:
        if (body.layout != IpSetLayout::TouchPanel || request.directed != 1)
            return 1;
        break;
    case IpSetKind::DataLogger:
        if (body.layout == IpSetLayout::TouchPanel || (body.layout == IpSetLayout::DhcpOnly && body.dhcp != 1))
            return 1;
        break;
    default:
        if (body.layout != IpSetLayout::Standard)
            return 1;
        break;
    }
    if (kind == IpSetKind::DataLogger) {
        const auto password = unit.accessText.value_or(Bytes(kLoggerPassword));
        if (body.firstText != Bytes(kLoggerUser) || body.secondText != password)
            return 2;
        return 0;
    }
    if (kind == IpSetKind::FixedName && body.firstText != Bytes(kFerro9Name))
        return 2;
    if (body.secondText != unit.accessText.value_or(FactoryAccessText(unit.modelCode)))
        return 2;
    return 0;
}

void ApplyIpSet(SimUnit& unit, const IpSetBody& body)
{
    const IpSetKind kind = IpSetKindOf(unit.modelCode);
    unit.dhcp = body.dhcp;
    if (body.layout != IpSetLayout::DhcpOnly) {
        unit.ip = body.addresses.ip;
        unit.mask = body.addresses.mask;
        unit.gateway = body.addresses.gateway;
    }
    if (kind == IpSetKind::Standard || kind == IpSetKind::TouchPanel)
        unit.name = body.firstText;
    if (body.layout == IpSetLayout::TouchPanel)
        unit.port1 = body.port;
}

std::uint8_t CheckMacSet(const ParsedRequest& request)
{
    if (request.status != ParseStatus::Ok)
        return 1;
    // The maintenance login is the same on every unit, whatever its access text is.
    const auto& body = std::get<MacSetBody>(request.body);
    if (body.user != Bytes(kLoggerUser) || body.password != Bytes(kLoggerPassword))
        return 2;
    return 0;
}

// Only the displacement sensor ('T') switches its continuous output; other units do not know
// the command and stay silent.
constexpr std::uint8_t kSensorModel = 0x54;
constexpr std::uint8_t kStoppedState = 0;
constexpr std::uint8_t kContinuousOutputState = 9;

// A state change asks for continuous output or for the stopped state; anything else is a
// format error.
std::uint8_t CheckStateChange(const ParsedRequest& request)
{
    if (request.status != ParseStatus::Ok)
        return 1;
    const std::uint8_t state = std::get<StateChangeBody>(request.body).state;
    return state == kStoppedState || state == kContinuousOutputState ? 0 : 1;
}

// The unit takes the file the request names from its /tmp (the simulator has no FTP server:
// a well-formed request is accepted; a fleet file's results make it refuse).
std::uint8_t CheckFirmwareStart(const ParsedRequest& request)
{
    return request.status == ParseStatus::Ok ? 0 : 1;
}

bool TakesDirectFirmware(std::uint8_t model)
{
    return model == 0x53 || model == 0x54 || model == 0x5E || model == 0x5F;
}

// The unit's status for a transfer request, before any injected fault: 0 accepted, 1 a malformed
// request or a block out of order or with a wrong check value, 2 a wrong password, 3 a block or
// end without a start.
std::uint8_t CheckTransfer(const SimUnit& unit, const ParsedRequest& request)
{
    if (request.status != ParseStatus::Ok)
        return 1;
    switch (request.command) {
    case 0x60: {
        const auto& body = std::get<TransferStartBody>(request.body);
        return body.password == unit.accessText.value_or(FactoryAccessText(unit.modelCode)) ? 0 : 2;
    }
    case 0x61: {
        const auto& body = std::get<TransferBlockBody>(request.body);
        if (!unit.transfer.started)
            return 3;
        if (body.offset != unit.transfer.received.size())
            return 1;
        return UnitCrc16(body.data) == body.checkValue ? 0 : 1;
    }
    default:
        return unit.transfer.started ? 0 : 3;
    }
}

void ApplyTransfer(SimUnit& unit, const ParsedRequest& request)
{
    SimFirmwareTransfer& t = unit.transfer;
    if (request.command == 0x60) {
        t.started = true;
        t.received.clear();
    } else if (request.command == 0x61) {
        const auto& data = std::get<TransferBlockBody>(request.body).data;
        t.received.insert(t.received.end(), data.begin(), data.end());
    } else {
        t.started = false;
        ++t.completed;
        if (!t.outputPath.empty()) {
            if (std::FILE* f = std::fopen(t.outputPath.c_str(), "wb")) {
                std::fwrite(t.received.data(), 1, t.received.size(), f);
                std::fclose(f);
            }
        }
    }
}

} // namespace

std::vector<std::uint8_t> FirmwareIdentification(const std::string& group)
{
    // 32 bytes each, as the units were built to check them.
    if (group == "zmq2")
        return Bytes("KVFW/DIRECT ZM-Q2 SENSOR CTRL 01");
    if (group == "talus")
        return Bytes("KVFW/DIRECT TALUS CCR-CCU UNIT01");
    if (group == "rook")
        return Bytes("KVFW/DIRECT ROOK CC-LINK GATEW01");
    return {};
}

std::uint16_t UnitCrc16(const std::vector<std::uint8_t>& bytes)
{
    unsigned crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

bool SimFaults::appliesTo(std::uint8_t command) const
{
    return commands.empty() || std::find(commands.begin(), commands.end(), command) != commands.end();
}

std::vector<std::uint8_t> FactoryAccessText(std::uint8_t modelCode)
{
    switch (modelCode) {
    case 0x25: case 0x2D: return Bytes("MWRDZ");
    case 0x58: case 0x59: return Bytes("TJ6B");
    case 0x54: case 0x52: case 0x55: return Bytes("JT-K8");
    case 0x51: return Bytes("XB4GRK");
    case 0x60: return Bytes("HDV318");
    case 0x53: return Bytes("ZN9QW");
    case 0x5D: return Bytes("RC3Y");
    case 0x66: return Bytes("QLNV");
    case 0x5E: return Bytes("WBMA5");
    case 0x5F: return Bytes("KPZE6");
    case 0x5B: case 0x5C: return Bytes("wej");
    case 0x24: case 0x2C: case 0x2E: return Bytes(kLoggerPassword);
    default: return {};  // signal converter, VXQ8 and units without a family: no access text
    }
}

bool SimFleet::reaches(const SimUnit& unit, std::uint32_t destination, bool broadcast) const
{
    if (broadcast)
        return true;
    return unit.address != 0 ? unit.address == destination : unit.ip == destination;
}

bool SimFleet::hasAddress(std::uint32_t destination) const
{
    return std::any_of(units.begin(), units.end(),
                       [&](const SimUnit& u) { return reaches(u, destination, false); });
}

bool SimFleet::listensOn(std::uint32_t address) const
{
    return std::find(spareAddresses.begin(), spareAddresses.end(), address) != spareAddresses.end()
        || std::any_of(units.begin(), units.end(), [&](const SimUnit& u) { return u.address != 0 && u.address == address; });
}

std::vector<std::uint8_t> SimFleet::EncodeSearchReply(const SimUnit& unit)
{
    std::vector<std::uint8_t> d;
    const std::size_t n = std::min<std::size_t>(unit.name.size(), 255);
    d.reserve(36 + n);
    d.push_back(0x88);
    d.push_back(0xC0);
    d.push_back(0x00);
    d.push_back(unit.dhcp);
    PutU32(d, unit.ip);
    PutU32(d, unit.mask);
    PutU32(d, unit.gateway);
    d.insert(d.end(), unit.mac.begin(), unit.mac.end());
    d.push_back(unit.firmware[0]);
    d.push_back(unit.firmware[1]);
    PutU16(d, unit.port1);
    d.push_back(unit.operatingState);
    d.push_back(unit.modelCode);
    d.push_back(0x00);
    d.push_back(unit.status);
    d.push_back(unit.statusLow);
    d.push_back(static_cast<std::uint8_t>(n));
    d.insert(d.end(), unit.name.begin(), unit.name.begin() + static_cast<std::ptrdiff_t>(n));
    PutU16(d, unit.port2);
    d.push_back(unit.firmware[2]);
    d.push_back(unit.firmware[3]);
    return d;
}

std::vector<SimReply> SimFleet::handle(std::span<const std::uint8_t> request, std::uint32_t destination,
                                       bool broadcast)
{
    std::vector<SimReply> replies;
    const ParsedRequest parsed = ParseRequest(request);
    if (parsed.status == ParseStatus::NotARequest || parsed.status == ParseStatus::UnknownCommand)
        return replies;
    // A malformed search names no unit; nobody can tell it was meant for them.
    if (parsed.command == 0x40 && parsed.status != ParseStatus::Ok)
        return replies;

    for (std::size_t i = 0; i < units.size(); ++i) {
        SimUnit& unit = units[i];
        if (!reaches(unit, destination, broadcast))
            continue;

        std::vector<std::uint8_t> answer;
        std::uint8_t natural = 0;
        SimComm written;
        const bool commRead = parsed.command == 0x50 || parsed.command == 0x52;
        const bool commWrite = parsed.command == 0x51 || parsed.command == 0x53;
        const bool stateChange = parsed.command == 0x66;
        const bool transfer = parsed.command >= 0x60 && parsed.command <= 0x62;
        if (parsed.command == 0x40) {
            answer = EncodeSearchReply(unit);
        } else if (commRead && parsed.status == ParseStatus::Ok) {
            // A short read is for every unit that reads that way; an addressed one for its MAC.
            if (!AnswersCommRead(unit, parsed))
                continue;
            answer = EncodeCommReadReply(unit, static_cast<std::uint8_t>(parsed.command | 0x80));
        } else {
            // Setting commands: only the unit whose MAC the request names answers.
            if (!parsed.target || *parsed.target != unit.mac)
                continue;
            // A unit without communication settings does not know 0x50-0x53 and stays silent.
            if ((commRead || commWrite) && !TakesCommWrite(unit.modelCode))
                continue;
            if (stateChange && unit.modelCode != kSensorModel)
                continue;
            // Only the direct families know 0x60-0x62.
            if (transfer && !TakesDirectFirmware(unit.modelCode))
                continue;
            std::string problem;
            if (commRead)
                natural = 1;  // an addressed read that does not end as it should
            else if (commWrite)
                natural = CheckCommWrite(unit, parsed, written, problem);
            else if (stateChange)
                natural = CheckStateChange(parsed);
            else if (transfer)
                natural = CheckTransfer(unit, parsed);
            else
                natural = parsed.command == 0x41   ? CheckIpSet(unit, parsed)
                    : parsed.command == 0x42 ? CheckMacSet(parsed)
                                             : CheckFirmwareStart(parsed);
            answer = {0x88, static_cast<std::uint8_t>(parsed.command | 0x80), natural};
        }

        const SimFaults& f = unit.faults;
        const bool faulty = f.appliesTo(parsed.command);
        if (faulty && f.silent)
            continue;
        if (parsed.command == 0x61 && parsed.status == ParseStatus::Ok && unit.transfer.faultBlock
            && std::get<TransferBlockBody>(parsed.body).offset / 256 == *unit.transfer.faultBlock) {
            if (unit.transfer.faultSilent)
                continue;
            natural = unit.transfer.faultStatus;
        }

        std::vector<std::uint8_t> results{natural};
        if (faulty && !f.results.empty())
            results = f.results;
        if (faulty && f.replyCode)
            answer[1] = *f.replyCode;

        auto emit = [&](int delay, const std::vector<std::uint8_t>& datagram) {
            for (int k = 0; k <= std::max(0, f.duplicates); ++k)
                replies.push_back({i, delay, datagram});
        };
        for (int g = 0; g < f.garbage; ++g)
            replies.push_back({i, std::max(0, f.delayMs), ForeignDatagram(g)});
        for (std::size_t r = 0; r < results.size(); ++r) {
            answer[2] = results[r];
            emit(std::max(0, f.delayMs) + static_cast<int>(r) * std::max(0, f.resultGapMs), answer);
        }

        // The change takes effect when the unit accepted it and its last word was success.
        if (natural == 0 && results.back() == 0) {
            if (parsed.command == 0x41) {
                ApplyIpSet(unit, std::get<IpSetBody>(parsed.body));
                if (unit.address != 0 && unit.dhcp == 0 && listensOn(unit.ip))
                    unit.address = unit.ip;
            }
            else if (parsed.command == 0x42)
                unit.mac = std::get<MacSetBody>(parsed.body).next;
            else if (commWrite)
                unit.comm = written;
            else if (stateChange)
                unit.operatingState = std::get<StateChangeBody>(parsed.body).state;
            else if (transfer)
                ApplyTransfer(unit, parsed);
        }
    }
    return replies;
}

// ---- text helpers -------------------------------------------------------------------------
// The code page conversions are the system's (iconv, or Windows' own), through the one wrapper
// that gives the same results everywhere; the units' side has no conversions of its own.

bool ToCodePage(const std::string& utf8, const std::string& codePage, std::vector<std::uint8_t>& out)
{
    if (!IsKnownCodePage(codePage))
        return false;
    out = Utf8ToWire(utf8, CodePage(codePage));
    return true;
}

bool FromCodePage(const std::vector<std::uint8_t>& bytes, const std::string& codePage, std::string& out)
{
    if (!IsKnownCodePage(codePage))
        return false;
    // A byte the code page does not define shows as '?' in the fleet's texts.
    const std::string text = WireToUtf8(bytes, CodePage(codePage));
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    out.clear();
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, kReplacement.size(), kReplacement) == 0) {
            out.push_back('?');
            at += kReplacement.size();
        } else {
            out.push_back(text[at++]);
        }
    }
    return true;
}

std::string FormatMacText(const MacAddress& mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

bool ParseMacText(const std::string& text, MacAddress& out)
{
    MacAddress mac{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0) {
            if (pos >= text.size() || (text[pos] != ':' && text[pos] != '-'))
                return false;
            ++pos;
        }
        unsigned value = 0;
        for (int d = 0; d < 2; ++d, ++pos) {
            if (pos >= text.size())
                return false;
            const char c = text[pos];
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            value = value * 16 + digit;
        }
        mac[i] = static_cast<std::uint8_t>(value);
    }
    if (pos != text.size())
        return false;
    out = mac;
    return true;
}

std::string FormatIpText(std::uint32_t a)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
    return text;
}

bool ParseIpText(const std::string& text, std::uint32_t& out)
{
    std::uint32_t value = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        unsigned octet = 0;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
            octet = octet * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || octet > 255)
            return false;
        value = (value << 8) | octet;
    }
    if (pos != text.size())
        return false;
    out = value;
    return true;
}

} // namespace korvane::sim
