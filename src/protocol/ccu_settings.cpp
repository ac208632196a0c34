/*
 * Maps the user-connection settings record of units with a user port to and from form state.
 * ChoiceOf splits the mode and connection bytes into four flags, and EnablingOf derives which
 * controls apply. The check functions refuse typed numbers with message ids in order, and
 * StoreUserConnection writes accepted values back. The option dialog and the unit-number table
 * entry have their own range checks, and CopyOptionPart moves only the fields that dialog edits.
 */
#include "ccu_settings.h"

#include "field_checks.h"

namespace korvane::ccu {

namespace {

constexpr std::uint32_t kPortHigh = 65534;
constexpr std::uint32_t kForbiddenPort = 9090;   // the unit protocol's own port
constexpr std::uint32_t kIdleHigh = 1800;
constexpr std::uint32_t kNoEndTimeHigh = 100;
constexpr std::uint32_t kTablePortLow = 502;     // the Modbus/TCP port is the lowest a destination may use

bool Outside(std::uint32_t v, std::uint32_t low, std::uint32_t high) noexcept { return v < low || v > high; }

void Store16(std::uint16_t& field, std::uint32_t value) noexcept
{
    // A value above 0xFFFF leaves the field untouched: 70000 keeps the old port rather than
    // storing 70000 - 65536.
    if (value <= 0xFFFF)
        field = static_cast<std::uint16_t>(value);
}

} // namespace

FormChoice ChoiceOf(const CommRecord& r) noexcept
{
    return {(r.modeByte & kUdpBit) != 0, (r.modeByte & kGeneralBit) != 0, (r.connectionByte & kClientBit) != 0,
            (r.connectionByte & kBroadcastBit) != 0};
}

std::uint8_t ModeByteOf(const FormChoice& c) noexcept
{
    return static_cast<std::uint8_t>((c.udp ? kUdpBit : 0) | (c.general ? kGeneralBit : 0));
}

std::uint8_t ConnectionByteOf(const FormChoice& c) noexcept
{
    // The broadcast bit is dropped on TCP: a TCP client with broadcast set gives 0x01, not 0x81.
    return static_cast<std::uint8_t>((c.client ? kClientBit : 0) | (c.udp && c.broadcast ? kBroadcastBit : 0));
}

bool ActsAsClient(const FormChoice& c) noexcept
{
    // UDP general-purpose counts as a client whatever the client flag says.
    return c.client || (c.udp && c.general);
}

FormEnabling EnablingOf(const FormChoice& c) noexcept
{
    FormEnabling e;
    const bool udpGeneral = c.udp && c.general;
    e.operationCombo = !udpGeneral;
    e.connectionHeadings = !udpGeneral;
    e.sendMethod = c.udp;
    const bool client = ActsAsClient(c);
    e.serverFields = !client;
    e.clientFields = client;
    // UDP general-purpose with broadcast enables the client fields but not the destination
    // address, and disables the operation combo.
    e.destinationIp = client && !(c.udp && c.broadcast);
    return e;
}

std::vector<int> CheckUserConnection(const FormNumbers& n, bool clientSide, std::uint16_t toolPort)
{
    std::vector<int> refused;
    auto check = [&refused](bool bad, int message) {
        if (bad)
            refused.push_back(message);
    };
    // The address is checked on both sides, ahead of the side's own fields.
    if (const int rule = CheckIpRuleA(n.destinationIp))
        refused.push_back(rule);
    if (clientSide) {
        check(Outside(n.destinationPort, 1, kPortHigh), text::kCcuDestinationPortRange);
        // A source port of 0 passes the range check; only values above 65534 are refused.
        check(n.sourcePort > kPortHigh, text::kCcuSourcePortRange);
        check(n.sourcePort == kForbiddenPort, text::kCcuSourcePort9090);
        // Equality with the tool port is refused, so the user and tool connections cannot share a
        // port.
        check(n.sourcePort == toolPort, text::kCcuSourcePortIsToolPort);
        check(n.clientIdleTimeout > kIdleHigh, text::kCassetteClientIdleRange);
    } else {
        check(Outside(n.serverPort, 1, kPortHigh), text::kCcuServerPortRange);
        check(n.serverPort == kForbiddenPort, text::kCcuServerPort9090);
        check(n.serverPort == toolPort, text::kCcuServerPortIsToolPort);
        check(n.serverIdleTimeout > kIdleHigh, text::kCassetteServerIdleRange);
    }
    return refused;
}

void StoreUserConnection(CommRecord& r, const FormChoice& c, const FormNumbers& n) noexcept
{
    r.modeByte = ModeByteOf(c);
    r.connectionByte = ConnectionByteOf(c);
    r.baudCode = 0;
    r.destinationIp = n.destinationIp;
    Store16(r.destinationPort, n.destinationPort);
    const bool client = ActsAsClient(c);
    // One idle time and one port from the active side are written into both the server and client
    // fields.
    const std::uint32_t idle = client ? n.clientIdleTimeout : n.serverIdleTimeout;
    const std::uint32_t port = client ? n.sourcePort : n.serverPort;
    Store16(r.serverIdleTimeout, idle);
    Store16(r.clientIdleTimeout, idle);
    Store16(r.serverPort, port);
    Store16(r.sourcePort, port);
}

int EndCodeIndexOf(std::uint8_t endCode) noexcept
{
    // Codes 3 and above open with nothing selected (-1).
    return endCode < kEndCodeCount ? endCode : -1;
}

std::uint8_t EndCodeOfIndex(int index, std::uint8_t keep) noexcept
{
    // -1, or any index outside 0-2, hands back keep unchanged.
    return index >= 0 && index < kEndCodeCount ? static_cast<std::uint8_t>(index) : keep;
}

bool UnitTableAvailable(std::uint8_t modeByte, std::uint8_t connectionByte) noexcept
{
    const bool udp = (modeByte & kUdpBit) != 0;
    const bool general = (modeByte & kGeneralBit) != 0;
    const bool client = (connectionByte & kClientBit) != 0;
    // TCP general-purpose as client (0x01, 0x01) is false; TALVEX client on TCP or UDP is true.
    return (udp && general) || (!general && client);
}

std::vector<int> CheckOptions(const OptionNumbers& n)
{
    std::vector<int> refused;
    // The lower bound is 0, so any value up to 100 passes.
    if (n.noEndTime > kNoEndTimeHigh)
        refused.push_back(text::kCcuNoEndTimeRange);
    // 502 and 65534 both pass. 9090 is inside this range and is refused by the next test.
    if (Outside(n.toolServerPort, kTablePortLow, kPortHigh))
        refused.push_back(text::kCcuServerPortRange);
    if (n.toolServerPort == kForbiddenPort)
        refused.push_back(text::kCassetteServerPort9090);
    if (n.toolServerIdleTimeout > kIdleHigh)
        refused.push_back(text::kCassetteServerIdleRange);
    return refused;
}

void CopyOptionPart(const CommRecord& from, CommRecord& to) noexcept
{
    to.endCode = from.endCode;
    to.noEndTime = from.noEndTime;
    to.ch2ServerPort = from.ch2ServerPort;
    to.ch2ServerIdleTimeout = from.ch2ServerIdleTimeout;
    to.unitIpEnabled = from.unitIpEnabled;
    to.unitIpTable = from.unitIpTable;
    to.unitPortTable = from.unitPortTable;
    to.unitCheckBits = from.unitCheckBits;
    to.unitEeBits = from.unitEeBits;
}

int CheckUnitEntry(std::uint32_t address, std::uint32_t port) noexcept
{
    // Only the first refusal is returned: a bad address hides a bad port.
    if (const int rule = CheckIpRuleA(address))
        return rule;
    // Port 501 is refused and 502 passes.
    if (Outside(port, kTablePortLow, kPortHigh))
        return text::kCcuDestinationPortRange;
    return 0;
}

} // namespace korvane::ccu
