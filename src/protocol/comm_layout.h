#pragma once
// The communication-settings record layouts, each described once as data: per layout the rows
// of its read reply and of its write request in wire order, each row with its name (the JSON
// key, the settings-file and report name), width on the wire, byte order, presence rule and
// the way to reach the record member. The decoder and the encoders walk these rows; anything
// that lists a record's fields (korvanectl, settings files, the report) walks them too.
//
// The blocks every layout shares (after the 3-byte header):
//   identity  MAC(6) n name(n) m second(m)
//   common    dhcp(1) ip(4) mask(4) gateway(4)
//             mode(1) connection(1) serverPort(2) serverIdle(2) destIp(4) destPort(2)
//             sourcePort(2) clientIdle(2) retry(2) baud(1)                        = 32 bytes
// then the family tail (byte maps in comm_layout.cpp). The CC-Link unit and sensor writes put
// the time block (6) and the language byte (1) between the addresses and `mode`.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "bytes.h"
#include "comm_record.h"
#include "model_table.h"

namespace korvane {

enum class FieldKind : std::uint8_t {
    Number,        // unsigned integer of `width` bytes
    Address,       // IPv4 address (dotted for people), 4 bytes
    Bytes,         // raw bytes shown as hex: MAC address, bit sets
    Text,          // one length byte, then that many raw bytes
    TimeBlock,     // write only, not in the record: year%100 month day hour minute second
    LanguageByte,  // write only, not in the record: low byte of the language setting
};

// Every field of the unit protocol is big-endian; the order is data all the same so that a
// reader of the table never has to guess.
enum class WireOrder : std::uint8_t { BigEndian };

enum class Presence : std::uint8_t {
    Always,
    LegacyTransfer,  // read when extendedFormat is 0 and modeByte is 0; never written
    OptionBlock,     // read and written when extendedFormat is 1
    SkippedOnRead,   // the reply's byte is passed over (its value is set by a rule); written
    WriteOnly,       // not in the reply at all; written (power-meter flag, time, language)
};

template <class Rec>
struct FieldRow {
    std::string_view name;
    FieldKind kind;
    std::uint8_t width;   // wire bytes of one element; 0 for a text
    std::uint8_t count;   // elements on the wire (1 for a single value)
    WireOrder order;
    Presence presence;
    // Numbers, addresses and bytes: element `index` (< count); the wire value is the low
    // `width` bytes of what get returns.
    std::uint32_t (*get)(const Rec&, std::size_t index) = nullptr;
    void (*set)(Rec&, std::size_t index, std::uint32_t value) = nullptr;
    // Texts.
    std::span<const std::uint8_t> (*getText)(const Rec&) = nullptr;
    void (*setText)(Rec&, std::span<const std::uint8_t>) = nullptr;
    // Texts: the name of their length byte ("nameLength"), which lists of fields show too.
    std::string_view lengthName{};

    // Whether the row is a field of the record (false for the time block and language byte).
    constexpr bool InRecord() const noexcept { return get != nullptr || getText != nullptr; }
    // Wire bytes of a fixed-size row (a text counts its length byte only).
    constexpr std::size_t WireSize() const noexcept
    {
        return kind == FieldKind::Text ? 1 : std::size_t{width} * count;
    }
};

template <class Rec>
using FieldRows = std::span<const FieldRow<Rec>>;

// A layout: its rows in reply order and in write-request order, as runs of rows.
template <class Rec>
struct CommLayoutTable {
    std::string_view name;
    std::span<const FieldRows<Rec>> read;
    std::span<const FieldRows<Rec>> write;
};

// What a write needs that the record does not hold.
struct CommWriteExtras {
    std::array<std::uint8_t, 6> timeBlock{};  // year%100, month, day, hour, minute, second
    std::uint8_t language = 0;                // low byte of "Enviroment"/"Language"
};

// The tables. CommLayoutTableFor returns nullptr for None, Sensor and Gateway (their records
// are of other types; use SensorLayoutTable and GatewayLayoutTable).
const CommLayoutTable<CommRecord>* CommLayoutTableFor(CommLayout layout) noexcept;
// The identity and common blocks only: what a Talus CPU or Talus LAN reply is read as.
const CommLayoutTable<CommRecord>& CommonBlockLayoutTable() noexcept;
const CommLayoutTable<SensorCommRecord>& SensorLayoutTable() noexcept;
const CommLayoutTable<GatewayCommRecord>& GatewayLayoutTable() noexcept;

// Presence of a row for a record in its current state.
template <class Rec>
bool PresentOnRead(const FieldRow<Rec>& row, const Rec& record) noexcept;
template <class Rec>
bool PresentOnWrite(const FieldRow<Rec>& row, const Rec& record) noexcept;

// Walk the rows: read fills the record from the reader (bytes past the end read as 0; a row
// that is skipped on read advances the reader without touching the record); write appends
// every row present on write.
template <class Rec>
void ReadFields(std::span<const FieldRows<Rec>> runs, ByteReader& in, Rec& record) noexcept;
template <class Rec>
void WriteFields(std::span<const FieldRows<Rec>> runs, ByteWriter& out, const Rec& record,
                 const CommWriteExtras& extras);

// Calls visit(row, record) for every record field of the runs, in order, each name once (the
// write runs of a layout name every field a settings file or report needs; add the read runs
// for the fields that are only read, such as legacyTransfer).
template <class Rec, class Visit>
void ForEachField(std::span<const FieldRows<Rec>> runs, const Rec& record, Visit&& visit)
{
    for (const FieldRows<Rec>& run : runs)
        for (const FieldRow<Rec>& row : run)
            if (row.InRecord())
                visit(row, record);
}

// ---- row makers (used by the tables; exposed so a test can build a small table) ------------

namespace layout_detail {
template <class Rec, auto Member>
std::uint32_t GetOne(const Rec& r, std::size_t) noexcept
{
    return static_cast<std::uint32_t>(r.*Member);
}
template <class Rec, auto Member>
void SetOne(Rec& r, std::size_t, std::uint32_t v) noexcept
{
    using T = std::remove_cvref_t<decltype(r.*Member)>;
    r.*Member = static_cast<T>(v);
}
template <class Rec, auto Member>
std::uint32_t GetAt(const Rec& r, std::size_t i) noexcept
{
    return static_cast<std::uint32_t>((r.*Member)[i]);
}
template <class Rec, auto Member>
void SetAt(Rec& r, std::size_t i, std::uint32_t v) noexcept
{
    using T = typename std::remove_cvref_t<decltype(r.*Member)>::value_type;
    (r.*Member)[i] = static_cast<T>(v);
}
} // namespace layout_detail

// One value of `width` wire bytes.
template <class Rec, auto Member>
constexpr FieldRow<Rec> Field(std::string_view name, std::uint8_t width,
                              Presence presence = Presence::Always,
                              FieldKind kind = FieldKind::Number)
{
    return {name, kind, width, 1, WireOrder::BigEndian, presence,
            &layout_detail::GetOne<Rec, Member>, &layout_detail::SetOne<Rec, Member>};
}

// The first Count elements of an array member, `width` wire bytes each.
template <class Rec, auto Member, std::size_t Count>
constexpr FieldRow<Rec> ArrayField(std::string_view name, std::uint8_t width,
                                   Presence presence = Presence::Always,
                                   FieldKind kind = FieldKind::Number)
{
    using A = std::remove_cvref_t<decltype(std::declval<const Rec&>().*Member)>;
    static_assert(Count <= std::tuple_size_v<A>, "a row may not reach past its member");
    return {name, kind, width, static_cast<std::uint8_t>(Count), WireOrder::BigEndian, presence,
            &layout_detail::GetAt<Rec, Member>, &layout_detail::SetAt<Rec, Member>};
}

} // namespace korvane
