// Fuzz target: the simulated units' request parser, which reads any datagram that reaches
// their port. Besides the raw bytes, each input also becomes an IP-setting and a MAC-setting
// request built by the program's own encoders, and the independent parser must read those
// back field for field: the two sides of the wire cannot drift apart unnoticed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "ip_set.h"
#include "mac_set.h"
#include "request_parser.h"
#include "search_reply.h"
#include "text_codec.h"
#include "unit_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    const std::span<const std::uint8_t> datagram(data, size);
    (void)sim::ParseRequest(datagram);

    const CodePage codePage(size % 2 ? kJapaneseWireCodePage : kDefaultWireCodePage);
    const UnitRecord unit = DecodeSearchReply(datagram);
    const IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), codePage);
    const sim::ParsedRequest ip = sim::ParseRequest(BuildIpSetRequest(unit, values, size % 3 == 0, codePage));
    if (ip.status != sim::ParseStatus::Ok || ip.command != cmd::kIpSetting)
        __builtin_trap();
    const auto* body = std::get_if<sim::IpSetBody>(&ip.body);
    if (!body || body->mac != unit.macAddress)
        __builtin_trap();
    if (body->layout != sim::IpSetLayout::DhcpOnly && body->addresses.ip != values.ip)
        __builtin_trap();

    const sim::ParsedRequest mac = sim::ParseRequest(BuildMacSetRequest(unit.macAddress, unit.macAddress, "admin", "qvz", codePage));
    const auto* macBody = std::get_if<sim::MacSetBody>(&mac.body);
    if (mac.status != sim::ParseStatus::Ok || !macBody || macBody->current != unit.macAddress)
        __builtin_trap();
    return 0;
}
