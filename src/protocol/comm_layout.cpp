// The communication-settings layouts (offsets from the start of the datagram; n = name
// length, m = second-text length, a = 11 + n + m, t = a + 32):
//
//   0 88 | 1 code | 2 directed / result
//   3 MAC(6) | 9 n | 10 name(n) | 10+n m | 11+n second(m)                      identity
//   a dhcp | a+1 ip(4) | a+5 mask(4) | a+9 gateway(4)                           addresses
//   a+13 mode | a+14 connection | a+15 serverPort(2) | a+17 serverIdle(2)
//   a+19 destIp(4) | a+23 destPort(2) | a+25 sourcePort(2) | a+27 clientIdle(2)
//   a+29 retry(2) | a+31 baud                                                   channel
//
// Cassette tail: t extended-layout byte; t+1 either the six 16-bit legacy transfer values
// (firmware 1.0 in mode 0, read only) or the 436-byte option block.
// Converter tail (34), CC-Link unit tail (152), sensor tail (39): the row order below is the
// byte order, each row's width its size. Power meter: no tail in the reply; the Amper-A/-X
// write ends with the extendedFormat byte. Gateway: MAC(6) network(1) vendor(1).
// Writes of the CC-Link unit and the sensor put time(6) and language(1) after the addresses.
#include "comm_layout.h"

namespace korvane {

namespace {

using P = Presence;
using K = FieldKind;
using C = CommRecord;
using S = SensorCommRecord;
using G = GatewayCommRecord;

// Byte count of everything after the extendedFormat byte in an extended cassette tail; only the
// static_assert below uses it.
constexpr std::size_t kOptionBlockSize = 436;
// The CC-Link unit table's share of the record: entries 1-20, bit bytes 0-3.
constexpr std::size_t kCcLinkUnits = 20;
// Four bit bytes hold 32 bits, enough for units 1-20; the other nine bytes of each 13-byte set are
// neither read nor written for this family.
constexpr std::size_t kCcLinkBitBytes = 4;

// ---- shared blocks, described once for each record type that carries them -------------------

template <class Rec>
constexpr FieldRow<Rec> NameRow()
{
    // A text row has width 0 and count 1, so WireSize counts only its length byte; its bytes go
    // through getText/setText, and because getText is set InRecord is true even though get and set
    // stay null.
    FieldRow<Rec> row{"unitName", K::Text, 0, 1, WireOrder::BigEndian, P::Always};
    row.getText = [](const Rec& r) { return UnitNameBytes(r); };
    row.setText = [](Rec& r, std::span<const std::uint8_t> b) { SetUnitNameBytes(r, b); };
    row.lengthName = "nameLength";
    return row;
}
template <class Rec>
constexpr FieldRow<Rec> SecondTextRow()
{
    FieldRow<Rec> row{"secondText", K::Text, 0, 1, WireOrder::BigEndian, P::Always};
    row.getText = [](const Rec& r) { return SecondTextBytes(r); };
    row.setText = [](Rec& r, std::span<const std::uint8_t> b) { SetSecondTextBytes(r, b); };
    row.lengthName = "secondTextLength";
    return row;
}

template <class Rec>
constexpr std::array<FieldRow<Rec>, 3> kIdentity{{
    // Six one-byte elements rather than one six-byte number, since the read and write loops carry
    // each element in a 32-bit value.
    ArrayField<Rec, &Rec::macAddress, 6>("macAddress", 1, P::Always, K::Bytes),
    NameRow<Rec>(),
    SecondTextRow<Rec>(),
}};

template <class Rec>
constexpr std::array<FieldRow<Rec>, 4> kAddresses{{
    // The three addresses travel as 4-byte big-endian values, which matches the host-order
    // integers the record keeps, first octet in the top byte.
    Field<Rec, &Rec::dhcp>("dhcp", 1),
    Field<Rec, &Rec::ipAddress>("ipAddress", 4, P::Always, K::Address),
    Field<Rec, &Rec::subnetMask>("subnetMask", 4, P::Always, K::Address),
    Field<Rec, &Rec::defaultGateway>("defaultGateway", 4, P::Always, K::Address),
}};

template <class Rec>
constexpr std::array<FieldRow<Rec>, 10> kChannel{{
    // These 19 bytes plus the 13 of the address block make the 32 bytes that put the family tail
    // at t = a + 32.
    Field<Rec, &Rec::modeByte>("modeByte", 1),
    Field<Rec, &Rec::connectionByte>("connectionByte", 1),
    Field<Rec, &Rec::serverPort>("serverPort", 2),
    Field<Rec, &Rec::serverIdleTimeout>("serverIdleTimeout", 2),
    Field<Rec, &Rec::destinationIp>("destinationIp", 4, P::Always, K::Address),
    Field<Rec, &Rec::destinationPort>("destinationPort", 2),
    Field<Rec, &Rec::sourcePort>("sourcePort", 2),
    Field<Rec, &Rec::clientIdleTimeout>("clientIdleTimeout", 2),
    Field<Rec, &Rec::retryInterval>("retryInterval", 2),
    Field<Rec, &Rec::baudCode>("baudCode", 1),
}};

// These rows have no accessors, so InRecord is false and ForEachField passes them by. WriteFields
// fills them from CommWriteExtras, and being WriteOnly they are never looked for in a reply.
template <class Rec>
constexpr std::array<FieldRow<Rec>, 2> kTimeAndLanguage{{
    {"time", K::TimeBlock, 1, 6, WireOrder::BigEndian, P::WriteOnly},
    {"language", K::LanguageByte, 1, 1, WireOrder::BigEndian, P::WriteOnly},
}};

// ---- tails ----------------------------------------------------------------------------------

constexpr std::array<FieldRow<C>, 15> kCassetteTail{{
    // The reply's byte is not trusted: the family and firmware decide the layout.
    Field<C, &C::extendedFormat>("extendedFormat", 1, P::SkippedOnRead),
    ArrayField<C, &C::legacyTransfer, kLegacyTransferCount>("legacyTransfer", 2, P::LegacyTransfer),
    Field<C, &C::responseTimeout>("responseTimeout", 2, P::OptionBlock),
    Field<C, &C::noEndTimeout>("noEndTimeout", 2, P::OptionBlock),
    Field<C, &C::endCodeLink>("endCodeLink", 1, P::OptionBlock),
    Field<C, &C::endCodeGeneral>("endCodeGeneral", 1, P::OptionBlock),
    Field<C, &C::infoAreaStart>("infoAreaStart", 2, P::OptionBlock),
    Field<C, &C::infoNotify>("infoNotify", 1, P::OptionBlock),
    Field<C, &C::connectionCheck>("connectionCheck", 1, P::OptionBlock),
    Field<C, &C::checkAreaWords>("checkAreaWords", 2, P::OptionBlock),
    Field<C, &C::networkCheck>("networkCheck", 1, P::OptionBlock),
    Field<C, &C::unitIpEnabled>("unitIpEnabled", 1, P::OptionBlock),
    ArrayField<C, &C::unitIpTable, kUnitIpTableSize>("unitIpTable", 4, P::OptionBlock, K::Address),
    ArrayField<C, &C::unitCheckBits, kUnitBitsSize>("unitCheckBits", 1, P::OptionBlock, K::Bytes),
    ArrayField<C, &C::unitEeBits, kUnitBitsSize>("unitEeBits", 1, P::OptionBlock, K::Bytes),
}};

// The rows sum to 34 bytes, checked below. noEndTime, serialFormat and ch2DelayValue travel as one
// byte here although the record holds them wider.
constexpr std::array<FieldRow<C>, 23> kConverterTail{{
    Field<C, &C::noEndTime>("noEndTime", 1),
    Field<C, &C::serialFormat>("serialFormat", 1),
    Field<C, &C::serialFormatHigh>("serialFormatHigh", 1),
    Field<C, &C::endCode>("endCode", 1),
    Field<C, &C::flowControl>("flowControl", 1),
    Field<C, &C::rxTimeout>("rxTimeout", 2),
    Field<C, &C::ch2ModeByte>("ch2ModeByte", 1),
    Field<C, &C::ch2ConnectionByte>("ch2ConnectionByte", 1),
    Field<C, &C::ch2ServerPort>("ch2ServerPort", 2),
    Field<C, &C::ch2ServerIdleTimeout>("ch2ServerIdleTimeout", 2),
    Field<C, &C::ch2DestinationIp>("ch2DestinationIp", 4, P::Always, K::Address),
    Field<C, &C::ch2DestinationPort>("ch2DestinationPort", 2),
    Field<C, &C::ch2SourcePort>("ch2SourcePort", 2),
    Field<C, &C::ch2ClientIdleTimeout>("ch2ClientIdleTimeout", 2),
    Field<C, &C::ch2RetryInterval>("ch2RetryInterval", 2),
    Field<C, &C::ch2BaudCode>("ch2BaudCode", 1),
    Field<C, &C::ch2NoEndTime>("ch2NoEndTime", 1),
    Field<C, &C::ch2SerialFormat>("ch2SerialFormat", 1),
    Field<C, &C::ch2SerialFormatHigh>("ch2SerialFormatHigh", 1),
    Field<C, &C::ch2EndCode>("ch2EndCode", 1),
    Field<C, &C::ch2FlowControl>("ch2FlowControl", 1),
    Field<C, &C::ch2RxTimeout>("ch2RxTimeout", 2),
    Field<C, &C::ch2DelayValue>("ch2DelayValue", 1),  // the delay loop count
}};

// Some members travel at a different width than in the converter tail: noEndTime, ch2NoEndTime and
// ch2DelayValue are two bytes here. Only the first 20 entries of unitIpTable and unitPortTable
// travel, so on read the later entries keep whatever they held.
constexpr std::array<FieldRow<C>, 20> kCcLinkTail{{
    Field<C, &C::serialFormat>("serialFormat", 1),
    Field<C, &C::delayValue>("delayValue", 2),
    Field<C, &C::rxTimeout>("rxTimeout", 2),
    Field<C, &C::noEndTime>("noEndTime", 2),
    Field<C, &C::endCode>("endCode", 1),
    Field<C, &C::ch2BaudCode>("ch2BaudCode", 1),
    Field<C, &C::ch2SerialFormat>("ch2SerialFormat", 1),
    Field<C, &C::ch2DelayValue>("ch2DelayValue", 2),
    Field<C, &C::ch2RxTimeout>("ch2RxTimeout", 2),
    Field<C, &C::ch2NoEndTime>("ch2NoEndTime", 2),
    Field<C, &C::ch2EndCode>("ch2EndCode", 1),
    Field<C, &C::ch2ModeByte>("ch2ModeByte", 1),
    Field<C, &C::ch2ConnectionByte>("ch2ConnectionByte", 1),
    Field<C, &C::ch2ServerPort>("ch2ServerPort", 2),          // tool connection
    Field<C, &C::ch2ServerIdleTimeout>("ch2ServerIdleTimeout", 2),
    Field<C, &C::unitIpEnabled>("unitIpEnabled", 1),
    ArrayField<C, &C::unitIpTable, kCcLinkUnits>("unitIpTable", 4, P::Always, K::Address),
    ArrayField<C, &C::unitPortTable, kCcLinkUnits>("unitPortTable", 2),
    ArrayField<C, &C::unitCheckBits, kCcLinkBitBytes>("unitCheckBits", 1, P::Always, K::Bytes),
    ArrayField<C, &C::unitEeBits, kCcLinkBitBytes>("unitEeBits", 1, P::Always, K::Bytes),
}};

// The rows add up to 39 bytes. The first eleven match the CC-Link tail's opening 17 bytes, with
// sensorWord in delayValue's place, and 22 bytes of sensor fields follow. startupSpare is not
// listed, so it never travels.
constexpr std::array<FieldRow<S>, 23> kSensorTail{{
    Field<S, &S::serialFormat>("serialFormat", 1),
    Field<S, &S::sensorWord>("sensorWord", 2),
    Field<S, &S::rxTimeout>("rxTimeout", 2),
    Field<S, &S::noEndTime>("noEndTime", 2),
    Field<S, &S::endCode>("endCode", 1),
    Field<S, &S::ch2BaudCode>("ch2BaudCode", 1),
    Field<S, &S::ch2SerialFormat>("ch2SerialFormat", 1),
    Field<S, &S::ch2DelayValue>("ch2DelayValue", 2),
    Field<S, &S::ch2RxTimeout>("ch2RxTimeout", 2),
    Field<S, &S::ch2NoEndTime>("ch2NoEndTime", 2),
    Field<S, &S::ch2EndCode>("ch2EndCode", 1),
    Field<S, &S::startupOutput>("startupOutput", 1),
    Field<S, &S::outputContent>("outputContent", 1),
    Field<S, &S::outputProtocol>("outputProtocol", 1),
    Field<S, &S::outputRegister>("outputRegister", 4),
    Field<S, &S::stationNo>("stationNo", 2),
    Field<S, &S::outputInterval>("outputInterval", 2),
    Field<S, &S::sensorResponseTimeout>("sensorResponseTimeout", 2),
    Field<S, &S::operationMode>("operationMode", 1),
    Field<S, &S::spareByte>("spareByte", 1),
    Field<S, &S::spareLong>("spareLong", 4),
    Field<S, &S::spareWord>("spareWord", 2),
    Field<S, &S::outputPrecision>("outputPrecision", 1),
}};

// Being WriteOnly, this flag is never read and is written only by kPowerMeterFlagWriteRuns. It
// sends the low byte of extendedFormat as the last byte of the request.
constexpr std::array<FieldRow<C>, 1> kPowerMeterFlag{{
    Field<C, &C::extendedFormat>("extendedFormat", 1, P::WriteOnly),
}};

// Eight bytes with no identity block, texts or channel block, so a read fills only these three
// members of the gateway record.
constexpr std::array<FieldRow<G>, 3> kGateway{{
    ArrayField<G, &G::macAddress, 6>("macAddress", 1, P::Always, K::Bytes),
    Field<G, &G::networkNumber>("networkNumber", 1),
    Field<G, &G::vendorNumber>("vendorNumber", 1),
}};

// ---- the layouts ----------------------------------------------------------------------------

template <class Rec, std::size_t N>
constexpr FieldRows<Rec> Run(const std::array<FieldRow<Rec>, N>& rows)
{
    // Views a namespace-scope constexpr array as a span, so the spans stored in the tables below
    // stay valid for the whole program.
    return {rows.data(), rows.size()};
}

// Counts a tail's fixed wire bytes for the static_asserts. With extended false, only Always rows
// count. With extended true, every row but LegacyTransfer counts, which is the shape of an
// extended cassette write. Texts would count one byte, so this suits tails only.
constexpr std::size_t TailSize(FieldRows<C> rows, bool extended)
{
    std::size_t n = 0;
    for (const auto& row : rows)
        if (row.presence == P::Always || (extended && row.presence != P::LegacyTransfer))
            n += row.WireSize();
    return n;
}
// A change to a tail row's width or count that breaks the byte map stops the build here.
static_assert(TailSize(Run(kConverterTail), false) == 34);
static_assert(TailSize(Run(kCcLinkTail), false) == 152);
// 1 format byte plus 436, made of 14 bytes of scalars, 99 × 4 address bytes and 2 × 13 bit bytes.
static_assert(TailSize(Run(kCassetteTail), true) == 1 + kOptionBlockSize);

// Runs are walked in array order, which is the wire order: identity, addresses, channel, then any
// tail.
constexpr std::array kCommonRuns{Run(kIdentity<C>), Run(kAddresses<C>), Run(kChannel<C>)};
constexpr std::array kCassetteRuns{Run(kIdentity<C>), Run(kAddresses<C>), Run(kChannel<C>),
                                   Run(kCassetteTail)};
constexpr std::array kConverterRuns{Run(kIdentity<C>), Run(kAddresses<C>), Run(kChannel<C>),
                                    Run(kConverterTail)};
constexpr std::array kPowerMeterFlagWriteRuns{Run(kIdentity<C>), Run(kAddresses<C>),
                                              Run(kChannel<C>), Run(kPowerMeterFlag)};
constexpr std::array kCcLinkReadRuns{Run(kIdentity<C>), Run(kAddresses<C>), Run(kChannel<C>),
                                     Run(kCcLinkTail)};
// The write differs from the read only by the time and language rows before the channel block. The
// channel and tail therefore sit 7 bytes later in the request than in the reply.
constexpr std::array kCcLinkWriteRuns{Run(kIdentity<C>), Run(kAddresses<C>),
                                      Run(kTimeAndLanguage<C>), Run(kChannel<C>), Run(kCcLinkTail)};
constexpr std::array kSensorReadRuns{Run(kIdentity<S>), Run(kAddresses<S>), Run(kChannel<S>),
                                     Run(kSensorTail)};
constexpr std::array kSensorWriteRuns{Run(kIdentity<S>), Run(kAddresses<S>),
                                      Run(kTimeAndLanguage<S>), Run(kChannel<S>), Run(kSensorTail)};
constexpr std::array kGatewayRuns{Run(kGateway)};

// Read and write runs are the same object for each family except the CC-Link unit, the sensor and
// the flagged power meter.
constexpr CommLayoutTable<C> kCommonTable{"common", kCommonRuns, kCommonRuns};
constexpr CommLayoutTable<C> kCassetteTable{"cassette", kCassetteRuns, kCassetteRuns};
constexpr CommLayoutTable<C> kConverterTable{"converter", kConverterRuns, kConverterRuns};
// Reads and writes only the shared blocks. The next table shares its name and read runs and adds
// the flag byte on write.
constexpr CommLayoutTable<C> kPowerMeterTable{"powerMeter", kCommonRuns, kCommonRuns};
constexpr CommLayoutTable<C> kPowerMeterFlagTable{"powerMeter", kCommonRuns, kPowerMeterFlagWriteRuns};
constexpr CommLayoutTable<C> kCcLinkTable{"ccLinkUnit", kCcLinkReadRuns, kCcLinkWriteRuns};
constexpr CommLayoutTable<S> kSensorTable{"sensor", kSensorReadRuns, kSensorWriteRuns};
constexpr CommLayoutTable<G> kGatewayTable{"gateway", kGatewayRuns, kGatewayRuns};

template <class Rec>
bool LegacyTransferPresent(const Rec& r) noexcept
{
    // Sensor records inherit both members and take the first branch. The gateway record has
    // neither, so the check is false and its rows under this rule never appear. modeByte is read
    // earlier in the same walk, because the channel comes before the cassette tail. extendedFormat
    // must already be set by the caller, because its reply byte is skipped.
    if constexpr (requires { r.extendedFormat; r.modeByte; })
        return r.extendedFormat == 0 && r.modeByte == 0;
    else
        return false;
}
template <class Rec>
bool OptionBlockPresent(const Rec& r) noexcept
{
    // Only the exact value 1 counts. Any other extendedFormat, 0 included, leaves the option block
    // out of both read and write.
    if constexpr (requires { r.extendedFormat; })
        return r.extendedFormat == 1;
    else
        return false;
}

} // namespace

// Out-of-range enum values also reach the final nullptr, so callers must test the pointer.
const CommLayoutTable<CommRecord>* CommLayoutTableFor(CommLayout layout) noexcept
{
    switch (layout) {
    case CommLayout::Cassette: return &kCassetteTable;
    case CommLayout::Converter: return &kConverterTable;
    case CommLayout::CcLinkUnit: return &kCcLinkTable;
    case CommLayout::PowerMeter: return &kPowerMeterTable;
    case CommLayout::PowerMeterWithFlag: return &kPowerMeterFlagTable;
    case CommLayout::None:
    case CommLayout::Sensor:
    case CommLayout::Gateway: break;
    }
    return nullptr;
}

// These return references because their tables always exist, unlike the lookup above, which can
// fail.
const CommLayoutTable<CommRecord>& CommonBlockLayoutTable() noexcept { return kCommonTable; }
const CommLayoutTable<SensorCommRecord>& SensorLayoutTable() noexcept { return kSensorTable; }
const CommLayoutTable<GatewayCommRecord>& GatewayLayoutTable() noexcept { return kGatewayTable; }

// Cassette example: with extendedFormat 0 and a reply modeByte of 0, the 12 legacy bytes follow
// the skipped byte. With extendedFormat 0 and modeByte 2, neither legacy nor option rows are read,
// so the walk ends after the skipped byte.
template <class Rec>
bool PresentOnRead(const FieldRow<Rec>& row, const Rec& record) noexcept
{
    switch (row.presence) {
    case P::Always: return true;
    case P::LegacyTransfer: return LegacyTransferPresent(record);
    case P::OptionBlock: return OptionBlockPresent(record);
    case P::SkippedOnRead: return true;  // present on the wire; the reader passes over it
    case P::WriteOnly: return false;
    }
    return false;
}

// Unlike the read rule, LegacyTransfer rows are never written and WriteOnly rows always are, so a
// write with extendedFormat 0 ends with its format byte.
template <class Rec>
bool PresentOnWrite(const FieldRow<Rec>& row, const Rec& record) noexcept
{
    switch (row.presence) {
    case P::Always:
    case P::SkippedOnRead:
    case P::WriteOnly: return true;
    case P::LegacyTransfer: return false;
    case P::OptionBlock: return OptionBlockPresent(record);
    }
    return false;
}

// No offsets are stored, so every present row must consume exactly its wire bytes, or every later
// field shifts.
template <class Rec>
void ReadFields(std::span<const FieldRows<Rec>> runs, ByteReader& in, Rec& record) noexcept
{
    for (const FieldRows<Rec>& run : runs) {
        for (const FieldRow<Rec>& row : run) {
            if (!PresentOnRead(row, record))
                continue;
            // A row with no accessor has nowhere to store its value, so it is consumed by size
            // like a skipped row.
            if (row.presence == P::SkippedOnRead || !row.InRecord()) {
                in.Skip(row.WireSize());
                continue;
            }
            if (row.kind == K::Text) {
                // A length byte says at most 255 and the record holds 255: the text is kept
                // whole and the reader stays on the unit's own offsets.
                std::array<std::uint8_t, kCommTextCapacity> bytes{};
                const std::uint8_t length = in.U8();
                in.Bytes(std::span(bytes).first(length));
                // Example: length 5 reads five bytes and stores nameLength 5, and length 0 stores
                // an empty text. SetUnitNameBytes zero-fills the rest of the member.
                row.setText(record, std::span<const std::uint8_t>(bytes).first(length));
                continue;
            }
            // Each element is built most significant byte first. For example, serverPort bytes
            // 0x23 0x86 give 0x2386 = 9094. Widths up to 4 fit the 32-bit value, and set then
            // narrows it to the member's type, so a one-byte extendedFormat lands in its int32 as
            // 0-255.
            for (std::size_t i = 0; i < row.count; ++i) {
                std::uint32_t value = 0;
                for (std::uint8_t b = 0; b < row.width; ++b)
                    value = (value << 8) | in.U8();
                row.set(record, i, value);
            }
        }
    }
}

// The request is laid out only by the runs and the record's extendedFormat, with no padding, so
// row order is byte order.
template <class Rec>
void WriteFields(std::span<const FieldRows<Rec>> runs, ByteWriter& out, const Rec& record,
                 const CommWriteExtras& extras)
{
    for (const FieldRows<Rec>& run : runs) {
        for (const FieldRow<Rec>& row : run) {
            if (!PresentOnWrite(row, record))
                continue;
            switch (row.kind) {
            // All six bytes of extras go out as given, because the record holds no time.
            case K::TimeBlock: out.Bytes(extras.timeBlock); break;
            case K::LanguageByte: out.U8(extras.language); break;
            case K::Text: {
                const std::span<const std::uint8_t> text = row.getText(record);
                // The length comes from an 8-bit member, so the cast keeps the count exact and
                // matches the bytes that follow.
                out.U8(static_cast<std::uint8_t>(text.size()));
                out.Bytes(text);
                break;
            }
            case K::Number:
            case K::Address:
            case K::Bytes:
                // Example: serverPort 9094 at width 2 sends 0x23 then 0x86. noEndTime 300 sends
                // only 0x2C in the converter tail (width 1), but 0x01 then 0x2C in the CC-Link
                // tail.
                for (std::size_t i = 0; i < row.count; ++i) {
                    const std::uint32_t value = row.get(record, i);
                    // Big-endian: the low `width` bytes, most significant first. A field held
                    // wider than it travels goes out as its low byte(s).
                    for (int b = row.width - 1; b >= 0; --b)
                        out.U8(static_cast<std::uint8_t>(value >> (8 * b)));
                }
                break;
            }
        }
    }
}

// The templates are defined only in this file, so these three record types are the ones callers
// can link against. The requires checks in the presence helpers let all three compile.
#define KORVANE_COMM_LAYOUT_INSTANCES(Rec)                                                     \
    template bool PresentOnRead<Rec>(const FieldRow<Rec>&, const Rec&) noexcept;               \
    template bool PresentOnWrite<Rec>(const FieldRow<Rec>&, const Rec&) noexcept;              \
    template void ReadFields<Rec>(std::span<const FieldRows<Rec>>, ByteReader&, Rec&) noexcept; \
    template void WriteFields<Rec>(std::span<const FieldRows<Rec>>, ByteWriter&, const Rec&,   \
                                   const CommWriteExtras&);
KORVANE_COMM_LAYOUT_INSTANCES(CommRecord)
KORVANE_COMM_LAYOUT_INSTANCES(SensorCommRecord)
KORVANE_COMM_LAYOUT_INSTANCES(GatewayCommRecord)
#undef KORVANE_COMM_LAYOUT_INSTANCES

} // namespace korvane
