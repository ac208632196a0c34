// Fuzz target: a settings read reply (0xD0/0xD2) as any unit on the LAN might send it, through
// every decoder variant and the write request the record would lead to.
//
//   input  MM FF reply...
//   MM picks the selected unit's model among the families with communication settings,
//   FF its firmware (even: 1.0, odd: 1.2); the rest is the datagram as received.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "comm_codec.h"
#include "comm_record.h"
#include "unit_protocol.h"

namespace {

constexpr std::array<std::uint8_t, 12> kModels{'%', '-', '@', 'S', 'Q', 'R', 'T', 'U', 'X', 'Y', '^', '_'};

[[noreturn]] void Fail() { __builtin_trap(); }

std::size_t WireTexts(const korvane::CommRecord& r)
{
    return 2u + r.nameLength + r.secondTextLength;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    if (size < 2)
        return 0;
    const CommUnit unit{kModels[data[0] % kModels.size()],
                        data[1] % 2 == 0 ? std::array<std::uint8_t, 2>{1, 0}
                                         : std::array<std::uint8_t, 2>{1, 0x20}};
    const std::span<const std::uint8_t> reply(data + 2, size - 2);
    const bool directed = data[0] & 0x80;
    const CommWriteExtras extras = MakeCommWriteExtras(2026, 12, 13, 4, 44, 51, data[1]);

    (void)CheckReply(CommReadAwaitedCode(unit), reply);
    (void)BuildCommReadRequest(unit, {}, directed);

    // General variant, then its write read back as a reply: the same record again (the legacy
    // transfer values are read only and never written).
    const CommRecord general = DecodeCommReply(reply, unit);
    const auto written = EncodeCommWrite(general, directed, extras);
    const CommDecoder decoder = CommDecoderFor(unit.modelCode);
    // The sensor and gateway records are not CommRecords: the general encoder refuses them.
    const bool takesCommRecord = decoder == CommDecoder::General || decoder == CommDecoder::CcLinkUnit;
    if (written.empty() == takesCommRecord)
        Fail();
    if (takesCommRecord && (written[0] != kMarker || written[2] != (directed ? 1 : 0)))
        Fail();
    if (decoder == CommDecoder::General && ModelRowFor(unit.modelCode).comm != CommLayout::CcLinkUnit) {
        CommRecord again = DecodeCommReply(written, unit);
        again.legacyTransfer = general.legacyTransfer;
        if (!(again == general))
            Fail();
    }
    (void)CommReplyProfileEffects(static_cast<std::uint8_t>(size), general);

    // CC-Link unit variant: identity, addresses, time and language, channel, 152-byte tail.
    const CommRecord ccLink = DecodeCcLinkCommReply(reply, unit);
    const auto ccWrite = EncodeCcLinkCommWrite(ccLink, directed, extras);
    if (ccWrite.size() != 3 + 6 + WireTexts(ccLink) + 13 + 7 + 19 + 152)
        Fail();

    // Sensor variant: 89 bytes plus the texts, never cut.
    const SensorCommRecord sensor = DecodeSensorCommReply(reply, unit);
    const auto sensorWrite = EncodeCommWrite(sensor, directed, extras);
    if (sensorWrite.size() != 89u + sensor.nameLength + sensor.secondTextLength)
        Fail();

    // Gateway variant: 11 bytes, never directed.
    const GatewayCommRecord gateway = DecodeGatewayCommReply(reply, unit);
    const auto gatewayWrite = EncodeGatewayCommWrite(gateway);
    if (gatewayWrite[2] != 0)
        Fail();
    return 0;
}
