#pragma once
// Communication-settings read and write requests and the read reply (commands 0x50-0x53).
// Byte maps in comm_codec.cpp; the record layouts in comm_layout.cpp. Pure functions: what
// depends on the profile or the clock (the directed flag, the language, the time block) comes
// in as arguments.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "comm_layout.h"
#include "comm_record.h"
#include "unit_record.h"

namespace korvane {

// What the read and the decoder need to know of the selected unit.
struct CommUnit {
    std::uint8_t modelCode = 0;
    std::array<std::uint8_t, 2> firmwareVersion{};
};
inline CommUnit CommUnitOf(const UnitRecord& unit) noexcept
{
    return {unit.modelCode, unit.firmwareVersion};
}

// Whether the unit's model takes the command at all (else text::kSelectCommSettingsUnit).
bool HasCommSettings(std::uint8_t modelCode) noexcept;

// ---- read ---------------------------------------------------------------------------------

inline constexpr std::uint8_t kAddressedReadTrailer0 = 0xB7;
inline constexpr std::uint8_t kAddressedReadTrailer1 = 0x50;

// 88 50 directed
std::array<std::uint8_t, 3> BuildShortCommReadRequest(bool directed) noexcept;
// 88 code directed MAC(6) B7 50 (code 0x50 or 0x52)
std::array<std::uint8_t, 11> BuildAddressedCommReadRequest(std::uint8_t code,
                                                           const std::array<std::uint8_t, 6>& mac,
                                                           bool directed) noexcept;
// The read request of the unit's family; empty for a model without communication settings.
std::vector<std::uint8_t> BuildCommReadRequest(const CommUnit& unit,
                                               const std::array<std::uint8_t, 6>& mac,
                                               bool directed);
// The command code the read waits for: 0x50 for the sensor and the gateways; for the others
// 0x50 on firmware 1.0, else 0x52 (the unit answers 0xD0 or 0xD2 either way).
std::uint8_t CommReadAwaitedCode(const CommUnit& unit) noexcept;

// Which decoder a reply of this model goes through.
enum class CommDecoder : std::uint8_t { None, General, CcLinkUnit, Sensor, Gateway };
CommDecoder CommDecoderFor(std::uint8_t modelCode) noexcept;

// The cassette's layout is the family's and firmware's choice, not the reply's: 0 (legacy)
// for a Corvo ET5 on firmware 1.0, 1 otherwise.
std::int32_t CassetteExtendedFormat(const CommUnit& unit) noexcept;

// Decoders of an accepted 0xD0/0xD2 reply (the header is not checked again). Each starts from a
// record with the defaults, reads from byte 3, and treats bytes past the end of the reply as 0;
// nothing is read beyond the span. modelCode and firmwareVersion come from `unit`, never from
// the reply.
//   General: identity and common block, then the tail of the unit's layout: the cassette tail
//   (legacy or option block), the converter tail, the CC-Link unit tail for 'S'; Talus CPU and
//   Talus LAN replies and the power meters end after baudCode.
CommRecord DecodeCommReply(std::span<const std::uint8_t> reply, const CommUnit& unit);
CommRecord DecodeCcLinkCommReply(std::span<const std::uint8_t> reply, const CommUnit& unit);
SensorCommRecord DecodeSensorCommReply(std::span<const std::uint8_t> reply, const CommUnit& unit);
GatewayCommRecord DecodeGatewayCommReply(std::span<const std::uint8_t> reply, const CommUnit& unit);

// The profile values a general-variant decode leads to: "Enviroment"/"SoftCtrl" (1 for
// operating state 3, 0 for 4, untouched otherwise) and "Enviroment"/"DireyCnt" (ch2DelayValue:
// the converter's delay loop count, 0 for every other family). The command layer writes them.
struct CommProfileEffects {
    std::optional<int> softCtrl;
    int direyCnt = 0;
};
CommProfileEffects CommReplyProfileEffects(std::uint8_t operatingState, const CommRecord& record) noexcept;

// ---- write --------------------------------------------------------------------------------

// The time block from a local time (year in full, month 1-12) and the language byte from the
// "Language" profile value.
CommWriteExtras MakeCommWriteExtras(int year, int month, int day, int hour, int minute,
                                    int second, int language) noexcept;

// 0x51 or 0x53 by the model's rule and the record's extendedFormat; the reply is this | 0x80.
std::uint8_t CommWriteCommand(const CommRecord& record) noexcept;

// The write request of record.modelCode's layout: cassette, converter and power meters here;
// a CC-Link unit's record goes to EncodeCcLinkCommWrite. Empty for a model whose record is not
// a CommRecord (sensor, gateway) or that has no communication settings.
std::vector<std::uint8_t> EncodeCommWrite(const CommRecord& record, bool directed,
                                          const CommWriteExtras& extras);
// 88 51 directed, identity, addresses, time, language, channel, CC-Link tail (152).
std::vector<std::uint8_t> EncodeCcLinkCommWrite(const CommRecord& record, bool directed,
                                                const CommWriteExtras& extras);
// 88 51 directed, identity, addresses, time, language, channel, sensor tail (39): 89 bytes
// plus the two texts. Texts longer than the 39 bytes a 128-byte request has room for are sent
// whole (the request grows); they are never cut.
std::vector<std::uint8_t> EncodeCommWrite(const SensorCommRecord& record, bool directed,
                                          const CommWriteExtras& extras);
// 88 51 00 MAC(6) network vendor: the directed byte is 0 whatever the profile says.
std::array<std::uint8_t, 11> EncodeGatewayCommWrite(const GatewayCommRecord& record);

} // namespace korvane
