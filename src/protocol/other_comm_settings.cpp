/*
 * Holds the entry checks and the record-writing steps for four device families, each in its own
 * namespace. A form struct of typed values is checked first, by CheckForm, CheckPort or
 * CheckNumbers, and the record is written only after that: ApplyForm copies the form's values into
 * the record, and ApplyNumbers writes nothing unless the check it repeats passes. The two
 * CheckForm functions gather refusal message ids in the shared Refusals collector and run every
 * check, so one call reports every failure. Outside is the one inclusive range test all checks
 * use. Small index helpers map record bytes to combo positions and back.
 */
#include "other_comm_settings.h"

#include "cassette_settings.h"
#include "field_checks.h"

namespace korvane {

namespace {

constexpr std::uint32_t kForbiddenPort = 9090;     // the unit protocol's own port
constexpr std::uint32_t kSensorForbiddenPort = 45237;  // the controller's own service port

// Both ends count as inside: Outside(1024, 1024, 65534) is false and Outside(1023, 1024, 65534) is
// true.
bool Outside(std::uint32_t value, std::uint32_t low, std::uint32_t high) noexcept
{
    return value < low || value > high;
}

// Gathers refusal message ids in the order the checks run, so a form with three faults yields
// three ids in check order.
class Refusals {
public:
    void check(bool bad, int message)
    {
        if (bad)
            m_ids.push_back(message);
    }
    // Takes the result of a checker that returns one id or 0; a 0 means accepted and leaves no
    // entry.
    void add(int message)
    {
        if (message != 0)
            m_ids.push_back(message);
    }
    // Moves the list out, so call it once, after the last check.
    std::vector<int> take() { return std::move(m_ids); }

private:
    std::vector<int> m_ids;
};

} // namespace

// ---- ZM-Q2 ------------------------------------------------------------------------------------
namespace zmq2 {

int ProtocolIndexOf(std::uint8_t outputProtocol) noexcept
{
    return outputProtocol == kProtocolTalvex ? 1 : 0;
}

std::uint8_t ProtocolOfIndex(int index) noexcept
{
    // Any index other than 1, including -1 or 7, gives the first entry's value (MC), so the array
    // is never indexed out of bounds.
    return kProtocols[index == 1 ? 1 : 0].value;
}

std::string_view RegisterPrefix(std::uint8_t outputProtocol) noexcept
{
    return outputProtocol == kProtocolTalvex ? "DT" : "D";
}

int OutputContentIndexOf(std::uint8_t outputContent) noexcept
{
    return outputContent < kOutputContentTexts.size() ? outputContent : 0;
}

std::vector<int> CheckForm(const Form& f)
{
    Refusals r;
    r.add(CheckIpRuleA(f.destinationIp));
    r.check(Outside(f.serverPort, 1024, 65534), text::kZmServerPortRange);
    r.check(f.serverPort == kForbiddenPort || f.serverPort == kSensorForbiddenPort, text::kZmServerPortForbidden);
    r.check(Outside(f.destinationPort, 502, 65534), text::kZmDestinationPortRange);
    // A source port of 0 skips the range test, so 0 passes here while 300 is refused.
    r.check(f.sourcePort != 0 && Outside(f.sourcePort, 502, 65534), text::kZmSourcePortRange);
    // The forbidden ports lie inside the accepted range, so this test is separate: 9090 passes the
    // range check but is refused here.
    r.check(f.sourcePort == kForbiddenPort || f.sourcePort == kSensorForbiddenPort, text::kZmSourcePortForbidden);
    // The tests are independent, so server and source both 9090 give three ids: server forbidden,
    // source forbidden and duplicate.
    r.check(f.sourcePort == f.serverPort, text::kZmPortsDuplicate);
    r.check(Outside(f.stationNo, 1, 99), text::kZmStationNoRange);
    r.check(Outside(f.responseTimeout, 1, 10000), text::kZmResponseTimeoutRange);
    r.check(Outside(f.outputInterval, 1, 15000), text::kZmOutputIntervalRange);
    // Only an upper bound: register 0 is accepted.
    r.check(f.outputRegister > 9000, text::kZmOutputRegisterRange);
    return r.take();
}

// The 16-bit casts keep only the low bits, so call this after CheckForm accepted the form; a port
// of 70000 would be stored as 4464.
void ApplyForm(SensorCommRecord& record, const Form& f, std::uint8_t modelCode) noexcept
{
    const bool iqss = LocksForIqss(f.operationMode);
    // The form's own mode and connection choices are not used; these two bytes are always written
    // as the fixed constants.
    record.modeByte = kModeByte;
    record.connectionByte = kConnectionByte;
    record.destinationIp = f.destinationIp;
    record.destinationPort = static_cast<std::uint16_t>(f.destinationPort);
    record.sourcePort = static_cast<std::uint16_t>(f.sourcePort);
    record.serverPort = static_cast<std::uint16_t>(f.serverPort);
    record.modelCode = modelCode;
    record.outputRegister = f.outputRegister;
    record.stationNo = static_cast<std::uint16_t>(f.stationNo);
    record.outputInterval = static_cast<std::uint16_t>(f.outputInterval);
    record.startupOutput = iqss ? kIqssStartupOutput : f.startupOutput;
    record.outputContent = f.outputContent;
    record.operationMode = static_cast<std::uint8_t>(f.operationMode);
    record.outputPrecision = f.outputPrecision;
    record.outputProtocol = iqss ? kProtocolMc : f.outputProtocol;
    record.sensorResponseTimeout = static_cast<std::uint16_t>(f.responseTimeout);
}

} // namespace zmq2

// ---- AmperN-ET --------------------------------------------------------------------------------
namespace powermeter {

std::uint8_t ModeByteOf(int protocolIndex, int commModeIndex) noexcept
{
    // Bit 7 is the protocol index's low bit and bits 0-1 the mode index: UDP (1) with ModbusTCP
    // (1) gives 0x81, and a mode index of 5 is masked to 1.
    return static_cast<std::uint8_t>(((protocolIndex & 1) << 7) | (commModeIndex & 0x03));
}

std::vector<int> CheckForm(const Form& f)
{
    // 0 is allowed and otherwise 1025-32767: 1024 and 32768 are refused.
    auto zeroOrInRange = [](std::uint32_t port) { return port == 0 || !Outside(port, 1025, 32767); };
    Refusals r;
    r.add(CheckIpRuleA(f.destinationIp));
    r.check(!zeroOrInRange(f.destinationPort), text::kCassetteDestinationPortRangeWithZero);
    r.check(!zeroOrInRange(f.sourcePort), text::kCassetteSourcePortRange);
    // Only the source port is tested against 9090; a destination port of 9090 is in range and
    // passes.
    r.check(f.sourcePort == kForbiddenPort, text::kCassetteSourcePort9090);
    // Not a rule of the unit's, only of the record: 16 bits hold no more (61714, 0 to 65535).
    r.check(f.serverPort > kPortFieldHigh, text::kOutOfRange);
    return r.take();
}

void ApplyForm(CommRecord& record, const Form& f, std::uint8_t modelCode) noexcept
{
    record.modeByte = ModeByteOf(f.protocolIndex, f.commModeIndex);
    record.connectionByte = 0;
    record.destinationIp = f.destinationIp;
    record.destinationPort = static_cast<std::uint16_t>(f.destinationPort);
    record.sourcePort = static_cast<std::uint16_t>(f.sourcePort);
    record.serverPort = static_cast<std::uint16_t>(f.serverPort);
    record.modelCode = modelCode;
}

} // namespace powermeter

// ---- Amper-A / Amper-X --------------------------------------------------------------------------
namespace amper {

std::string PageAddress(Page page, std::uint32_t ip, std::uint32_t port)
{
    // Any page other than System or Monitor gets the customer path.
    const char* path = page == Page::System ? "/setup/index.htm" : page == Page::Monitor ? "/monitor/index.htm" : "/cu/index.htm";
    std::string address = "http://";
    for (int shift = 24; shift >= 0; shift -= 8) {
        address += std::to_string((ip >> shift) & 0xFF);
        address += shift ? "." : ":";
    }
    return address + std::to_string(port) + path;
}

std::uint32_t PortOfText(std::string_view text) noexcept
{
    std::uint32_t port = 0;
    // The first non-digit ends the number: "8080x" gives 8080, and "" or "x80" gives 0.
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Above 429496728 one more digit could overflow, so later digits are dropped and the value
        // stays large enough for CheckPort to refuse.
        if (port <= 0xFFFFFFFFu / 10 - 1)
            port = port * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return port;
}

int CheckPort(std::uint32_t port) noexcept
{
    // Port 80 is the single value accepted below 1024; 0, 81 and 1023 are refused, and so is
    // 65536.
    return port == 80 || !Outside(port, 1024, 65535) ? 0 : text::kAmperPortRange;
}

// Writes only these three fields; the port is cut to 16 bits, so call this after CheckPort
// returned 0.
void ApplyForm(CommRecord& record, bool webServer, bool systemWeb, std::uint32_t port) noexcept
{
    record.modeByte = webServer ? kWebServerOn : kWebServerOff;
    record.connectionByte = systemWeb ? kSystemWebOn : kSystemWebOff;
    record.serverPort = static_cast<std::uint16_t>(port);
}

} // namespace amper

// ---- Rook ---------------------------------------------------------------------------------------
namespace rook {

Refusal CheckNumbers(std::string_view networkText, std::string_view vendorText) noexcept
{
    const std::string_view texts[] = {networkText, vendorText};
    const Range ranges[] = {kNetworkNumbers, kVendorNumbers};
    // The network number is checked before the vendor number, and the first refusal is returned
    // with its field index, so a bad vendor number is reported only when the network number is
    // good.
    for (int field = 0; field < 2; ++field) {
        const auto value = cassette::ParseUnsignedField(texts[field]);
        if (!value)
            return {text::kNotANumber, field, ranges[field]};
        if (Outside(*value, ranges[field].low, ranges[field].high))
            return {text::kOutOfRange, field, ranges[field]};
    }
    return {};
}

void ApplyNumbers(GatewayCommRecord& record, std::string_view networkText, std::string_view vendorText) noexcept
{
    // Repeats the check, so text that fails it leaves the record untouched.
    if (CheckNumbers(networkText, vendorText).message != 0)
        return;
    // Both ranges end at or below 255, so the 8-bit casts keep a checked value whole.
    record.networkNumber = static_cast<std::uint8_t>(*cassette::ParseUnsignedField(networkText));
    record.vendorNumber = static_cast<std::uint8_t>(*cassette::ParseUnsignedField(vendorText));
}

} // namespace rook

} // namespace korvane
