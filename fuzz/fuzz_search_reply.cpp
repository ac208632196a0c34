// Fuzz target: a search reply (0xC0) as any unit on the LAN might send it, through everything
// the program does with one: the reply check, decoding, the filter, every column text, and
// the IP-setting request the record would lead to.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "column_text.h"
#include "field_checks.h"
#include "ip_set.h"
#include "model_table.h"
#include "search_reply.h"
#include "text_codec.h"
#include "unit_protocol.h"

namespace {

// String-table texts with placeholders, so the formatting path sees them too.
std::string Lookup(int id)
{
    switch (id % 4) {
    case 0: return "%x";
    case 1: return "異常(0x%02X) %s %%";
    case 2: return "%";
    default: return std::to_string(id);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    const std::span<const std::uint8_t> datagram(data, size);
    // Both code pages the program uses; the choice costs no input bytes that mean something.
    const CodePage codePage(size % 2 ? kJapaneseWireCodePage : kDefaultWireCodePage);

    (void)CheckReply(cmd::kSearch, datagram);
    const UnitRecord unit = DecodeSearchReply(datagram);
    (void)IsModelAdmitted(unit.modelCode, DefaultFamilyFilters(), size % 3 == 0);

    std::size_t total = 0;
    for (int c = 0; c < kColumnCount; ++c)
        total += ColumnText(unit, static_cast<Column>(c), Lookup, codePage).size();
    // A row can never be longer than the name and a few short fields.
    if (total > 2000)
        __builtin_trap();

    const IpSetValues values = InitialIpSetValues(unit, DefaultAccessTexts(), codePage);
    (void)CheckIpSetValues(unit.modelCode, values);
    const auto request = BuildIpSetRequest(unit, values, size % 5 == 0, codePage);
    if (request.size() < 3 || request[0] != kMarker || request[1] != cmd::kIpSetting)
        __builtin_trap();
    (void)IsIpSetEnabled(unit);
    (void)IsFirmwareUpdateEnabled(unit);
    return 0;
}
