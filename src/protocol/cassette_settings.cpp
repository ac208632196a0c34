/*
 * Turns Ethernet-cassette settings records into what the TCP form, UDP form and option dialog
 * show, and checks typed numbers against them. Mode and connection bytes are decoded bit by bit to
 * pick combo indexes and decide which controls apply. The check functions take plain 32-bit
 * numbers, either typed or taken from a record through FormNumbersOf and OptionNumbersOf, and
 * return message ids in a fixed order. CopyOptionPart moves only the option-dialog fields between
 * records.
 */
#include "cassette_settings.h"

#include "field_checks.h"
#include "model_table.h"
#include "string_ids.h"

#include <algorithm>

namespace korvane::cassette {

namespace {

constexpr std::uint32_t kPortLow = 1025;
constexpr std::uint32_t kPortHigh = 32767;
constexpr std::uint32_t kForbiddenPort = 9090;   // the unit protocol's own port
constexpr std::uint32_t kIdleHigh = 1800;
constexpr std::uint32_t kTimeoutLow = 10;
constexpr std::uint32_t kTimeoutHigh = 60000;

bool InPortRange(std::uint32_t port) noexcept { return port >= kPortLow && port <= kPortHigh; }
bool ZeroOrInPortRange(std::uint32_t port) noexcept { return port == 0 || InPortRange(port); }

bool ComputerLinkAs(std::uint8_t modeByte, std::uint8_t connectionByte, int operation) noexcept
{
    // Compares the masked client bit (0 or 1) with Server (0) or Client (1). For example, modeByte
    // 0x80 with connectionByte 0x01 is computer link as client, and the UDP bit is ignored.
    return (modeByte & kCommModeMask) == ComputerLink && (connectionByte & kClientBit) == operation;
}

} // namespace

std::optional<std::uint32_t> ParseUnsignedField(std::string_view text) noexcept
{
    // All blanks, or empty, gives nullopt.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    // Trims both ends; "  42 " becomes "42". A blank inside the digits, as in "4 2", fails the
    // digit test below.
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit in 64 bits, so "4294967296" is refused at its last digit rather
        // than wrapping.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

int SpeedIndexOf(std::uint8_t baudCode) noexcept
{
    // Entry 0 carries code 1, so code 1 opens index 0 and every other code opens index 1.
    return baudCode == kSpeedEntries[0].baudCode ? 0 : 1;
}

std::uint8_t BaudCodeOfSpeedIndex(int index) noexcept
{
    // Any index other than 0 maps to entry 1's code.
    return kSpeedEntries[index == 0 ? 0 : 1].baudCode;
}

bool OffersClientConnection(std::int32_t extendedFormat, int commMode) noexcept
{
    return extendedFormat == 1 || commMode == GeneralPurpose;
}

bool EndCodeIsGeneral(std::uint8_t modeByte) noexcept
{
    return modeByte == 0x01 || modeByte == 0x81 || modeByte == 0x83;
}

int EndCodeIndexOf(const CommRecord& option, std::uint8_t modeByte) noexcept
{
    return EndCodeIsGeneral(modeByte) ? option.endCodeGeneral : option.endCodeLink;
}

void SetEndCodeIndex(CommRecord& option, std::uint8_t modeByte, int index) noexcept
{
    (EndCodeIsGeneral(modeByte) ? option.endCodeGeneral : option.endCodeLink) = static_cast<std::uint8_t>(index);
}

bool OptionBlockConfigured(const CommRecord& r) noexcept
{
    return r.noEndTimeout != 0 && r.noEndTimeout != 0xFFFF;
}

bool ResponseTimeoutLocked(std::uint8_t modeByte) noexcept
{
    // Locked for 0x81 and 0x83, and for TCP with bit 0 set, such as 0x01 or 0x03. UDP computer
    // link (0x80) stays editable.
    return modeByte == 0x81 || modeByte == 0x83 || ((modeByte & kUdpBit) == 0 && (modeByte & 0x01) != 0);
}

bool UnitTableAvailable(std::uint8_t modeByte, std::uint8_t connectionByte) noexcept
{
    const bool udp = (modeByte & kUdpBit) != 0;
    const int mode = modeByte & kCommModeMask;
    const bool client = (connectionByte & kClientBit) != 0;
    // 0x81 with any connection byte is true. 0x00 with 0x01 (TCP computer link client) is true.
    // 0x01 with 0x01 is false.
    return (udp && mode == GeneralPurpose) || (mode == ComputerLink && client);
}

bool NetworkCheckAvailable(std::uint8_t modeByte, std::uint8_t connectionByte) noexcept
{
    return ComputerLinkAs(modeByte, connectionByte, Client);
}

bool ConnectionCheckAvailable(std::uint8_t modeByte, std::uint8_t connectionByte) noexcept
{
    return ComputerLinkAs(modeByte, connectionByte, Server);
}

DtRange NotifyArea(std::uint32_t infoAreaStart) noexcept
{
    // Start 10000 gives 10000..10009. The values are widened first so that a start near the 32-bit
    // limit does not wrap.
    return {static_cast<long long>(infoAreaStart), static_cast<long long>(infoAreaStart) + 9};
}

DtRange CheckArea(std::uint32_t infoAreaStart, std::uint32_t checkAreaWords) noexcept
{
    const long long start = infoAreaStart;
    // Start 10000 with 10 words gives 10010..10019, directly after the notification area.
    return {start + 10, start + static_cast<long long>(checkAreaWords) + 9};
}

bool CanUseEe(const std::array<std::uint8_t, 2>& firmwareVersion, std::uint8_t modelCode) noexcept
{
    // Each version byte must meet its own threshold, unless the model's family is Bream.
    return (firmwareVersion[0] >= 1 && firmwareVersion[1] >= 0x11) || FamilyOf(modelCode) == Family::Bream;
}

void CopyOptionPart(const CommRecord& from, CommRecord& to) noexcept
{
    // The mode and connection bytes, baudCode and the form's ports, idle times and destination are
    // not copied.
    to.legacyTransfer = from.legacyTransfer;
    to.noEndTimeout = from.noEndTimeout;
    to.responseTimeout = from.responseTimeout;
    to.endCodeLink = from.endCodeLink;
    to.endCodeGeneral = from.endCodeGeneral;
    to.infoAreaStart = from.infoAreaStart;
    to.infoNotify = from.infoNotify;
    to.connectionCheck = from.connectionCheck;
    to.checkAreaWords = from.checkAreaWords;
    to.networkCheck = from.networkCheck;
    to.unitIpEnabled = from.unitIpEnabled;
    to.unitIpTable = from.unitIpTable;
    to.unitCheckBits = from.unitCheckBits;
    to.unitEeBits = from.unitEeBits;
    to.telnetEnabled = from.telnetEnabled;
    to.unitPortTable = from.unitPortTable;
}

std::vector<int> CheckTcpForm(const FormNumbers& n)
{
    std::vector<int> refused;
    auto check = [&refused](bool bad, int message) {
        if (bad)
            refused.push_back(message);
    };
    // Every check runs, so one field can produce several messages. Port 9090 passes the range test
    // but is refused by the next line.
    check(!InPortRange(n.serverPort), text::kCassetteServerPortRange);
    check(n.serverPort == kForbiddenPort, text::kCassetteServerPort9090);
    check(n.serverIdleTimeout > kIdleHigh, text::kCassetteServerIdleRange);
    check(!InPortRange(n.destinationPort), text::kCassetteDestinationPortRange);
    // A source port of 0 is accepted; otherwise it must be 1025-32767.
    check(!ZeroOrInPortRange(n.sourcePort), text::kCassetteSourcePortRange);
    check(n.sourcePort == kForbiddenPort, text::kCassetteSourcePort9090);
    check(n.clientIdleTimeout > kIdleHigh, text::kCassetteClientIdleRange);
    check(n.retryInterval > kIdleHigh, text::kCassetteRetryRange);
    // A nonzero result from CheckIpRuleA is taken as the message id. On the TCP form the address
    // is checked last.
    if (const int rule = CheckIpRuleA(n.destinationIp))
        refused.push_back(rule);
    return refused;
}

std::vector<int> CheckUdpForm(const FormNumbers& n, bool computerLinkClient)
{
    std::vector<int> refused;
    auto check = [&refused](bool bad, int message) {
        if (bad)
            refused.push_back(message);
    };
    // The UDP form checks the address first, so its message leads the list.
    if (const int rule = CheckIpRuleA(n.destinationIp))
        refused.push_back(rule);
    check(!InPortRange(n.serverPort), text::kCassetteServerPortRange);
    check(n.serverPort == kForbiddenPort, text::kCassetteServerPort9090);
    if (computerLinkClient)
        check(!InPortRange(n.destinationPort), text::kCassetteDestinationPortRange);
    else
        check(!ZeroOrInPortRange(n.destinationPort), text::kCassetteDestinationPortRangeWithZero);
    check(!ZeroOrInPortRange(n.sourcePort), text::kCassetteSourcePortRange);
    check(n.sourcePort == kForbiddenPort, text::kCassetteSourcePort9090);
    return refused;
}

std::vector<int> CheckOptionBlock(const OptionNumbers& n)
{
    std::vector<int> refused;
    // The bounds are inclusive: 10 and 60000 both pass.
    auto outside = [](std::uint32_t v, std::uint32_t low, std::uint32_t high) { return v < low || v > high; };
    if (outside(n.responseTimeout, kTimeoutLow, kTimeoutHigh))
        refused.push_back(text::kCassetteResponseTimeoutRange);
    if (outside(n.noEndTimeout, kTimeoutLow, kTimeoutHigh))
        refused.push_back(text::kCassetteNoEndTimeoutRange);
    if (outside(n.infoAreaStart, kInfoAreaLow, kInfoAreaHigh))
        refused.push_back(text::kInfoAreaStartRange);
    return refused;
}

FormNumbers FormNumbersOf(const CommRecord& r) noexcept
{
    // Positional initialisation, so this list must follow FormNumbers' field order. Reordering the
    // struct would silently swap values between fields.
    return {r.serverPort, r.serverIdleTimeout, r.destinationPort, r.sourcePort,
            r.clientIdleTimeout, r.retryInterval, r.destinationIp};
}

OptionNumbers OptionNumbersOf(const CommRecord& r) noexcept
{
    // Positional, in OptionNumbers' field order.
    return {r.responseTimeout, r.noEndTimeout, r.infoAreaStart};
}

} // namespace korvane::cassette
