#pragma once
// The communication-settings command (32795) without its front ends: the read of the selected
// unit's settings record, the question before a cassette of the first firmware is changed, and
// the write with the wait for the unit's answer. The program's dialogs and korvanectl's JSON
// files edit the record in between; both come here for the rest.
#include "comm_codec.h"
#include "comm_record.h"
#include "command_context.h"
#include "unit_record.h"

#include <optional>
#include <variant>

namespace korvane {

// The record of the unit's family: a CommRecord (cassettes, converter, CC-Link units, power
// meters), a SensorCommRecord (ZM-Q2) or a GatewayCommRecord (Rook).
using AnyCommRecord = std::variant<CommRecord, SensorCommRecord, GatewayCommRecord>;

// The MAC address any of the three records carries.
const MacOctets& CommRecordMac(const AnyCommRecord& record) noexcept;

// Sends the read request of the unit's family (directed while "use_checkflg" is set) to
// context.targetAddress, decodes every reply the 2000 ms window collects with the family's
// decoder, and returns the first whose MAC is the unit's, with the unit's firmware and model
// code. After every reply the general decoder read, "Enviroment"/"SoftCtrl" follows the unit's
// operating state (3: 1, 4: 0) and "Enviroment"/"DireyCnt" the converter's delay loop count (0
// for every other family). nullopt: a model without communication settings, a request that
// could not be sent (said already), or no reply of this unit (nothing is said).
std::optional<AnyCommRecord> ReadCommSettings(CommandContext& context, const UnitRecord& unit);

// The profile values the last read left for the converter's dialog: "Enviroment"/"SoftCtrl"
// and "Enviroment"/"DireyCnt".
struct ConverterProfileValues {
    int softCtrl = 0;
    int direyCnt = 0;
};
ConverterProfileValues ReadConverterProfileValues();

// The converter dialog's version byte: the version's first two digits as nibbles (1.30 -> 0x13).
std::uint8_t ConverterVersionByte(const std::array<std::uint8_t, 2>& firmwareVersion) noexcept;

// A cassette read in the first firmware's layout (extendedFormat 0): the user is asked
// (text::kCommVersionMayBeUnsupported) before its settings are changed.
bool NeedsVersionQuestion(const AnyCommRecord& record) noexcept;

// The write request of the record: the family's encoder, directed while "use_checkflg" is set
// (never for a gateway), the time block of context.localTime and the "Language" value.
std::vector<std::uint8_t> BuildCommWriteRequest(const CommandContext& context, const AnyCommRecord& record);

// Sends the write request to context.targetAddress and waits for the answer of this unit
// (0x51 or 0x53 as sent), which context.showResult says (10124 on success). Returns the result,
// or -1 when nothing was sent.
int WriteCommSettings(CommandContext& context, const UnitRecord& unit, const AnyCommRecord& record);

} // namespace korvane
