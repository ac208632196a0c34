#pragma once
// The IP-setting request (command 0x41) and the per-family facts the dialogs and korvanectl
// share. Byte map in ip_set.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access_text.h"
#include "field_checks.h"
#include "model_table.h"
#include "text_codec.h"
#include "unit_record.h"

namespace korvane {

// The values a family dialog hands back on OK (texts in UTF-8).
struct IpSetValues {
    bool dhcp = false;
    std::uint32_t ip = 0;        // host order
    std::uint32_t mask = 0;
    std::uint32_t gateway = 0;
    std::string firstText;       // unit name, or the user name for the data loggers
    // Whether the user changed the unit name. While false the name goes back as the bytes the
    // unit reported (UnitRecord::nameBytes): the shown text may be cut, or carry '?' or U+FFFD
    // for bytes the code page cannot carry, and sending it would rename the unit.
    bool nameEdited = false;
    std::string secondText;      // the access password (resolved by the caller)
    std::uint16_t port = 0;      // touch panels only

    bool operator==(const IpSetValues&) const = default;
};

// The IP-setting row of the unit's model (IpSetLayout, AddressCheck, SecondTextSource and
// IpSetFamilyInfo are declared with the model table).
IpSetFamilyInfo IpSetFamilyFor(std::uint8_t modelCode) noexcept;

// Byte 2: 1 when "use_checkflg" is set or the unit is a touch panel (VXQ8, VXSA, VXSB).
std::uint8_t IpSetDirectedByte(std::uint8_t modelCode, bool useCheckFlag) noexcept;

// The values a family dialog opens with: the unit's addresses, name and port; DHCP from the
// unit (0 for families without the choice and for Rook); data loggers get the user name and
// password presets, the fixed-password families their access text, from `access`.
IpSetValues InitialIpSetValues(const UnitRecord& unit, const AccessTextLookup& access, const CodePage& codePage);

// Whether this unit may be switched to an automatic address: its family has the choice, and
// it is neither a Corvo ET5 on firmware 1.0 (no DHCP at all) nor a ZM-Q2 on a fixed address
// (switched to DHCP only with its own tool).
bool CanChooseDhcp(const UnitRecord& unit) noexcept;

// The whole datagram 88 41 directed MAC texts DHCP [address mask gateway [port 00 00]].
// The first text is "Ferro9" for 0x60 whatever values.firstText says; the data loggers' user
// name and an edited name (values.nameEdited) are encoded with AppendAnsiText; an unedited name
// is the unit's own name bytes, length byte first, unchanged. The second text is
// empty for the families that send none; the DHCP byte is 0 for families without the choice.
std::vector<std::uint8_t> BuildIpSetRequest(const UnitRecord& unit, const IpSetValues& values,
                                            bool useCheckFlag, const CodePage& codePage);

// Enabling rules of the unit list's commands for the selected unit.
bool IsIpSetEnabled(const UnitRecord& unit) noexcept;           // command 32772
bool IsFirmwareUpdateEnabled(const UnitRecord& unit) noexcept;  // command 32773
bool IsSettingsFileEnabled(std::uint8_t modelCode) noexcept;    // commands 32796-32798

} // namespace korvane
