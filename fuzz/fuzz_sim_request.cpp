// Fuzz target: the simulated units' request parser, which reads any datagram that reaches
// their port. Besides the raw bytes, each input also becomes an IP-setting and a MAC-setting
// request built by the program's own encoders, and the independent parser must read those
// back field for field: the two sides of the wire cannot drift apart unnoticed. A settings
// request is also checked by a simulated unit of the model the input's last byte names, and that
// unit's read reply is built.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "ip_set.h"
#include "mac_set.h"
#include "fleet.h"
#include "request_parser.h"
#include "search_reply.h"
#include "text_codec.h"
#include "unit_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    const std::span<const std::uint8_t> datagram(data, size);
    const sim::ParsedRequest parsed = sim::ParseRequest(datagram);
    if (size > 0) {
        sim::SimUnit simUnit;
        simUnit.modelCode = data[size - 1];
        simUnit.firmware = {0x01, static_cast<std::uint8_t>(size % 2), 0, 0};
        simUnit.name.assign(data, data + (size % 300));
        if (parsed.target)
            simUnit.mac = *parsed.target;
        sim::SimComm after;
        std::string problem;
        if (sim::TakesCommWrite(simUnit.modelCode) && std::holds_alternative<sim::CommWriteBody>(parsed.body)
            && sim::CheckCommWrite(simUnit, parsed, after, problem) == 0 && !problem.empty())
            __builtin_trap();
        if (sim::AnswersCommRead(simUnit, parsed) && sim::EncodeCommReadReply(simUnit, 0xD0).size() < 9)
            __builtin_trap();
    }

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
