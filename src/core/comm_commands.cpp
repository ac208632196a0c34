/*
 * Carries out the read and write of a unit's communication settings. ReadCommSettings sends the
 * family's read request, decodes every reply with the model's decoder and keeps the first reply
 * carrying the unit's MAC. The general decoder also writes two profile values, which
 * ReadConverterProfileValues returns, so those values reflect the most recent read.
 * BuildCommWriteRequest chooses an encoder from the record's variant alternative, and
 * WriteCommSettings sends the result and waits for the answer.
 */
#include "comm_commands.h"

#include "profile_store.h"
#include "unit_command.h"
#include "unit_protocol.h"

#include <vector>

namespace korvane {
namespace {

constexpr IntKey kSoftCtrl{"Enviroment", "SoftCtrl", 0};
constexpr IntKey kDireyCnt{"Enviroment", "DireyCnt", 0};

bool Directed(const CommandContext& context)
{
    return context.linkSettings().useCheckFlag != 0;
}

// One accepted reply decoded with the unit's decoder; the general one also sets the profile
// values the converter dialog reads.
AnyCommRecord DecodeFor(const UnitRecord& unit, std::span<const std::uint8_t> reply)
{
    const CommUnit commUnit = CommUnitOf(unit);
    // General and None both fall through to the general decoder below, the only path that touches
    // the profile.
    switch (CommDecoderFor(unit.modelCode)) {
    case CommDecoder::Sensor: return DecodeSensorCommReply(reply, commUnit);
    case CommDecoder::Gateway: return DecodeGatewayCommReply(reply, commUnit);
    case CommDecoder::CcLinkUnit: return DecodeCcLinkCommReply(reply, commUnit);
    case CommDecoder::General:
    case CommDecoder::None: break;
    }
    CommRecord record = DecodeCommReply(reply, commUnit);
    // SoftCtrl is written only when the effects carry a value, so a reply without one leaves the
    // previous value; DireyCnt is written on every general decode.
    const CommProfileEffects effects = CommReplyProfileEffects(unit.operatingState, record);
    if (effects.softCtrl)
        ProfileStore::write(kSoftCtrl, *effects.softCtrl);
    ProfileStore::write(kDireyCnt, effects.direyCnt);
    return record;
}

void TakeUnitIdentity(AnyCommRecord& record, const UnitRecord& unit)
{
    // The generic lambda requires every alternative to have firmwareVersion and modelCode; the
    // reply's values are replaced with those of the listed unit.
    std::visit([&unit](auto& r) {
        r.firmwareVersion = unit.firmwareVersion;
        r.modelCode = unit.modelCode;
    }, record);
}

} // namespace

ConverterProfileValues ReadConverterProfileValues()
{
    return {ProfileStore::read(kSoftCtrl), ProfileStore::read(kDireyCnt)};
}

std::uint8_t ConverterVersionByte(const std::array<std::uint8_t, 2>& firmwareVersion) noexcept
{
    // The firmware bytes hold the digits a b . c d of the version ("1.30" is 01 30); the
    // dialog compares the digits b and c with 0x13.
    return static_cast<std::uint8_t>(((firmwareVersion[0] & 0x0F) << 4) | (firmwareVersion[1] >> 4));
}

const MacOctets& CommRecordMac(const AnyCommRecord& record) noexcept
{
    // Returns a reference into the variant, valid only while the record lives.
    return std::visit([](const auto& r) -> const MacOctets& { return r.macAddress; }, record);
}

std::optional<AnyCommRecord> ReadCommSettings(CommandContext& context, const UnitRecord& unit)
{
    if (!HasCommSettings(unit.modelCode))
        return std::nullopt;
    const UnitRoute route = RouteTo(context, unit);
    const auto link = MakeUnitLink(context, route);
    const std::vector<std::uint8_t> request =
        BuildCommReadRequest(CommUnitOf(unit), unit.macAddress, Directed(context));
    // A failed send ends the read before any wait.
    if (!SendRequest(context, *link, route.destination, request))
        return std::nullopt;

    // Every unit of the family that hears a broadcast read answers it: all are decoded, in
    // arrival order, and the first of the selected unit is taken.
    std::vector<AnyCommRecord> decoded;
    // Replies are decoded as they arrive, before the MAC filter. The general decoder's profile
    // writes therefore happen for every reply, and the values left behind are those of the last
    // decoded reply, which may come from another unit.
    WaitReply(context, *link, CommReadAwaitedCode(CommUnitOf(unit)),
              [&](std::span<const std::uint8_t> reply) { decoded.push_back(DecodeFor(unit, reply)); });
    for (AnyCommRecord& record : decoded) {
        // The first reply in arrival order with the unit's MAC is taken; later ones from the same
        // unit are ignored.
        if (CommRecordMac(record) == unit.macAddress) {
            TakeUnitIdentity(record, unit);
            return record;
        }
    }
    return std::nullopt;
}

bool NeedsVersionQuestion(const AnyCommRecord& record) noexcept
{
    const auto* general = std::get_if<CommRecord>(&record);
    // Only general records can need the question; sensor and gateway records always give false.
    return general && ModelRowFor(general->modelCode).comm == CommLayout::Cassette && general->extendedFormat == 0;
}

std::vector<std::uint8_t> BuildCommWriteRequest(const CommandContext& context, const AnyCommRecord& record)
{
    const bool directed = Directed(context);
    // context.localTime, when set, replaces the system clock for the time block.
    const QDateTime now = context.localTime ? context.localTime() : QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    const CommWriteExtras extras = MakeCommWriteExtras(date.year(), date.month(), date.day(), time.hour(),
                                                       time.minute(), time.second(), ProfileStore::read(keys::kLanguage));
    struct Encode {
        bool directed;
        const CommWriteExtras& extras;
        std::vector<std::uint8_t> operator()(const CommRecord& r) const { return EncodeCommWrite(r, directed, extras); }
        std::vector<std::uint8_t> operator()(const SensorCommRecord& r) const { return EncodeCommWrite(r, directed, extras); }
        // The gateway encoder ignores the directed flag and the extras; its result is copied
        // element by element into a vector.
        std::vector<std::uint8_t> operator()(const GatewayCommRecord& r) const
        {
            const auto request = EncodeGatewayCommWrite(r);
            return {request.begin(), request.end()};
        }
    };
    // The visitor has one overload per alternative, so every record type has an encoder.
    return std::visit(Encode{directed, extras}, record);
}

int WriteCommSettings(CommandContext& context, const UnitRecord& unit, const AnyCommRecord& record)
{
    const std::vector<std::uint8_t> request = BuildCommWriteRequest(context, record);
    // A record the family's encoder does not take would send nothing sensible.
    if (request.size() < 3)
        return -1;
    return SendAndWait(context, request, RouteTo(context, unit), unit.ipAddress);
}

} // namespace korvane
