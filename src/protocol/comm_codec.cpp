// Communication-settings requests and replies:
//
//   short read       88 50 DD
//   addressed read   88 CC DD MM MM MM MM MM MM B7 50         CC 0x50 or 0x52
//   read reply       88 RR SS identity common tail             RR 0xD0 or 0xD2, SS 0
//   write            88 WW DD identity common tail             WW 0x51 or 0x53
//   CC-Link / sensor 88 51 DD identity addresses YY MO DA HH MI SE LG channel tail
//   gateway reply    88 RR SS MM MM MM MM MM MM NN VV
//   gateway write    88 51 00 MM MM MM MM MM MM NN VV
//
//   DD directed (1 when sent to one address), MM the unit's MAC, YY..SE the PC's local time
//   (year % 100), LG the language byte, NN network number, VV vendor number. identity, common
//   (addresses + channel) and the tails are the rows of comm_layout.cpp.
#include "comm_codec.h"

#include <algorithm>

#include "model_table.h"
#include "unit_protocol.h"

namespace korvane {

namespace {

// Reply bodies start after the marker, the reply code and the status byte, so decoders skip three
// bytes.
constexpr std::size_t kReplyBodyOffset = 3;

std::uint8_t DirectedByte(bool directed) noexcept { return directed ? 1 : 0; }

// Every encoded request begins with these three bytes, and the field rows are written after them.
void PutHeader(std::vector<std::uint8_t>& out, std::uint8_t command, bool directed)
{
    out.push_back(kMarker);
    out.push_back(command);
    out.push_back(DirectedByte(directed));
}

// The record arrives by value, already holding Fresh's defaults and the unit's identity. The rows
// fill it in order from the body offset, so fields the runs do not cover keep those values.
template <class Rec>
Rec DecodeWith(std::span<const FieldRows<Rec>> runs, std::span<const std::uint8_t> reply, Rec record)
{
    ByteReader in(reply);
    in.Seek(kReplyBodyOffset);
    ReadFields(runs, in, record);
    return record;
}

template <class Rec>
std::vector<std::uint8_t> EncodeWith(std::span<const FieldRows<Rec>> runs, std::uint8_t command,
                                     const Rec& record, bool directed, const CommWriteExtras& extras)
{
    std::vector<std::uint8_t> out;
    // The reserve is only a capacity hint; rows that write more make the vector grow.
    out.reserve(128);
    PutHeader(out, command, directed);
    ByteWriter w(out);
    WriteFields(runs, w, record, extras);
    return out;
}

template <class Rec>
Rec Fresh(const CommUnit& unit)
{
    // Value-initialising gives every field its default before modelCode and firmwareVersion are
    // copied from the unit, which is why decoders never take them from the reply.
    Rec r{};
    r.modelCode = unit.modelCode;
    r.firmwareVersion = unit.firmwareVersion;
    return r;
}

} // namespace

bool HasCommSettings(std::uint8_t modelCode) noexcept
{
    return ModelRowFor(modelCode).comm != CommLayout::None;
}

std::array<std::uint8_t, 3> BuildShortCommReadRequest(bool directed) noexcept
{
    return {kMarker, cmd::kSettingsRead, DirectedByte(directed)};
}

std::array<std::uint8_t, 11> BuildAddressedCommReadRequest(std::uint8_t code,
                                                           const std::array<std::uint8_t, 6>& mac,
                                                           bool directed) noexcept
{
    // The six MAC bytes sit between the three-byte header and the two fixed trailer bytes.
    return {kMarker, code, DirectedByte(directed), mac[0], mac[1], mac[2], mac[3], mac[4], mac[5],
            kAddressedReadTrailer0, kAddressedReadTrailer1};
}

std::vector<std::uint8_t> BuildCommReadRequest(const CommUnit& unit,
                                               const std::array<std::uint8_t, 6>& mac, bool directed)
{
    // Both helpers copy the fixed-size requests into a vector, so every branch returns the same
    // type.
    const auto shortRead = [&] {
        const auto r = BuildShortCommReadRequest(directed);
        return std::vector<std::uint8_t>(r.begin(), r.end());
    };
    const auto addressed = [&](std::uint8_t code) {
        const auto r = BuildAddressedCommReadRequest(code, mac, directed);
        return std::vector<std::uint8_t>(r.begin(), r.end());
    };
    // ShortCommonBlock sends the same short read as Short; the two differ only in how the reply is
    // decoded. ShortOnFirmware10Else52 sends the short form on firmware 1.0 and the addressed
    // kSettingsRead2 form otherwise.
    switch (ModelRowFor(unit.modelCode).commRead) {
    case CommRead::None: return {};
    case CommRead::Short:
    case CommRead::ShortCommonBlock: return shortRead();
    case CommRead::Addressed50: return addressed(cmd::kSettingsRead);
    case CommRead::Addressed52: return addressed(cmd::kSettingsRead2);
    case CommRead::ShortOnFirmware10Else52:
        return IsFirmware10(unit.firmwareVersion) ? shortRead() : addressed(cmd::kSettingsRead2);
    }
    return {};
}

std::uint8_t CommReadAwaitedCode(const CommUnit& unit) noexcept
{
    const CommLayout layout = ModelRowFor(unit.modelCode).comm;
    // Sensor and gateway replies are awaited as the plain read whatever the firmware; every other
    // family keys on firmware 1.0 alone.
    if (layout == CommLayout::Sensor || layout == CommLayout::Gateway)
        return cmd::kSettingsRead;
    return IsFirmware10(unit.firmwareVersion) ? cmd::kSettingsRead : cmd::kSettingsRead2;
}

CommDecoder CommDecoderFor(std::uint8_t modelCode) noexcept
{
    const ModelRow& row = ModelRowFor(modelCode);
    // The decoder follows the comm layout, except that CC-Link units whose read rule is
    // ShortCommonBlock go through the general decoder.
    switch (row.comm) {
    case CommLayout::None: return CommDecoder::None;
    case CommLayout::Sensor: return CommDecoder::Sensor;
    case CommLayout::Gateway: return CommDecoder::Gateway;
    case CommLayout::CcLinkUnit:
        // Talus CPU and Talus LAN answer with the common block only.
        return row.commRead == CommRead::ShortCommonBlock ? CommDecoder::General
                                                          : CommDecoder::CcLinkUnit;
    case CommLayout::Cassette:
    case CommLayout::Converter:
    case CommLayout::PowerMeter:
    case CommLayout::PowerMeterWithFlag: return CommDecoder::General;
    }
    return CommDecoder::None;
}

std::int32_t CassetteExtendedFormat(const CommUnit& unit) noexcept
{
    // The family that reads short on firmware 1.0 is the one whose firmware 1.0 has the
    // legacy layout.
    const bool legacy = ModelRowFor(unit.modelCode).commRead == CommRead::ShortOnFirmware10Else52 &&
                        IsFirmware10(unit.firmwareVersion);
    // Every other family and firmware gives 1, including models that are not cassettes.
    return legacy ? 0 : 1;
}

CommRecord DecodeCommReply(std::span<const std::uint8_t> reply, const CommUnit& unit)
{
    CommRecord r = Fresh<CommRecord>(unit);
    const ModelRow& row = ModelRowFor(unit.modelCode);
    switch (row.comm) {
    case CommLayout::Cassette:
        // extendedFormat is set from family and firmware before the read, not taken from the reply
        // bytes.
        r.extendedFormat = CassetteExtendedFormat(unit);
        return DecodeWith(CommLayoutTableFor(row.comm)->read, reply, r);
    case CommLayout::Converter:
        return DecodeWith(CommLayoutTableFor(row.comm)->read, reply, r);
    case CommLayout::CcLinkUnit:
        // CC-Link units that read with the short common-block request fall through to the common
        // block alone, as the power meters do.
        if (row.commRead != CommRead::ShortCommonBlock)
            return DecodeWith(CommLayoutTableFor(row.comm)->read, reply, r);
        break;
    default: break;
    }
    // Reached for ShortCommonBlock CC-Link models and for every layout without its own case, the
    // power meters among them.
    return DecodeWith(CommonBlockLayoutTable().read, reply, r);
}

CommRecord DecodeCcLinkCommReply(std::span<const std::uint8_t> reply, const CommUnit& unit)
{
    // Uses the CC-Link table whatever the model's read rule, unlike DecodeCommReply.
    return DecodeWith(CommLayoutTableFor(CommLayout::CcLinkUnit)->read, reply, Fresh<CommRecord>(unit));
}

SensorCommRecord DecodeSensorCommReply(std::span<const std::uint8_t> reply, const CommUnit& unit)
{
    return DecodeWith(SensorLayoutTable().read, reply, Fresh<SensorCommRecord>(unit));
}

GatewayCommRecord DecodeGatewayCommReply(std::span<const std::uint8_t> reply, const CommUnit& unit)
{
    return DecodeWith(GatewayLayoutTable().read, reply, Fresh<GatewayCommRecord>(unit));
}

CommProfileEffects CommReplyProfileEffects(std::uint8_t operatingState, const CommRecord& record) noexcept
{
    CommProfileEffects e;
    // Any other operating state leaves softCtrl empty.
    if (operatingState == 3)
        e.softCtrl = 1;
    else if (operatingState == 4)
        e.softCtrl = 0;
    // Copied for every family, whatever the record's ch2DelayValue holds.
    e.direyCnt = record.ch2DelayValue;
    return e;
}

CommWriteExtras MakeCommWriteExtras(int year, int month, int day, int hour, int minute,
                                    int second, int language) noexcept
{
    // Each value keeps only its low byte; the year is first cut to its last two digits, so that
    // byte stays at most 99 for a non-negative year.
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    CommWriteExtras x;
    x.timeBlock = {b(year % 100), b(month), b(day), b(hour), b(minute), b(second)};
    x.language = b(language);  // the low byte
    return x;
}

std::uint8_t CommWriteCommand(const CommRecord& record) noexcept
{
    // Command53WhenExtended depends on the record, so a cassette decoded with extendedFormat 0 is
    // written with kSettingsWrite.
    switch (ModelRowFor(record.modelCode).commWrite) {
    case CommWrite::Command51: return cmd::kSettingsWrite;
    case CommWrite::Command53: return cmd::kSettingsWrite2;
    case CommWrite::Command53WhenExtended:
        return record.extendedFormat == 1 ? cmd::kSettingsWrite2 : cmd::kSettingsWrite;
    }
    // Fallback for a rule value outside the named ones.
    return cmd::kSettingsWrite;
}

std::vector<std::uint8_t> EncodeCommWrite(const CommRecord& record, bool directed,
                                          const CommWriteExtras& extras)
{
    const CommLayout layout = ModelRowFor(record.modelCode).comm;
    // CC-Link records go through their own encoder, which does not use CommWriteCommand.
    if (layout == CommLayout::CcLinkUnit)
        return EncodeCcLinkCommWrite(record, directed, extras);
    const CommLayoutTable<CommRecord>* table = CommLayoutTableFor(layout);
    // A layout with no table gives an empty request, not a bare header.
    if (table == nullptr)
        return {};
    return EncodeWith(table->write, CommWriteCommand(record), record, directed, extras);
}

std::vector<std::uint8_t> EncodeCcLinkCommWrite(const CommRecord& record, bool directed,
                                                const CommWriteExtras& extras)
{
    // The command is fixed to kSettingsWrite, whatever the model's commWrite rule says.
    return EncodeWith(CommLayoutTableFor(CommLayout::CcLinkUnit)->write, cmd::kSettingsWrite,
                      record, directed, extras);
}

std::vector<std::uint8_t> EncodeCommWrite(const SensorCommRecord& record, bool directed,
                                          const CommWriteExtras& extras)
{
    // The sensor record uses its own table and the fixed write command; the request length follows
    // its texts.
    return EncodeWith(SensorLayoutTable().write, cmd::kSettingsWrite, record, directed, extras);
}

std::array<std::uint8_t, 11> EncodeGatewayCommWrite(const GatewayCommRecord& record)
{
    // The gateway request is never directed and carries no time or language, so default extras are
    // passed.
    const std::vector<std::uint8_t> bytes =
        EncodeWith(GatewayLayoutTable().write, cmd::kSettingsWrite, record, false, {});
    std::array<std::uint8_t, 11> out{};
    // Copies at most 11 bytes: a shorter encoding leaves zeros at the end, and a longer one is
    // cut.
    std::copy_n(bytes.begin(), std::min(bytes.size(), out.size()), out.begin());
    return out;
}

} // namespace korvane
