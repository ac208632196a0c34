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

enum class IpSetLayout {
    Standard,     // MAC, texts, DHCP, address, mask, gateway
    TouchPanel,   // standard + port + 00 00, complete whatever the DHCP choice
    DataLogger,   // standard, but ends right after the DHCP byte when DHCP is 1
};

enum class AddressCheck {
    RuleA,
    RuleBThenA,   // Amper-A, Amper-X
    RuleB,        // ZM-Q2, Talus CCR/CCU
    Logger,       // data loggers: logger address rule, then class mask rule
};

enum class SecondTextSource {
    Empty,        // nothing is sent (converter, VXQ8, units without a family dialog)
    Fixed,        // the family's access text (IpSetFamilyInfo::accessText)
    Entered,      // the data-logger password field, preset LoggerPassword
};

struct IpSetFamilyInfo {
    int dialogId;                      // 130, 142, 148, 157, 170, 174, 181, 184-186, 190-192, 194
    IpSetLayout layout;
    SecondTextSource secondText;
    std::optional<AccessText> accessText;  // set when secondText is Fixed
    bool hasDhcpChoice;                // false: the DHCP byte is always 0
    std::string_view fixedFirstText;   // non-empty: sent instead of the name ("Ferro9")
    AddressCheck addressCheck;
    std::optional<PortRange> portRange;  // touch panels
    int nameLimit;                     // characters in the name edit (Amper: 64)
    bool lockedWhileStatusLow2;        // update button disabled when statusLow is 2
    bool startsManual;                 // Rook: opens on the manual radio whatever dhcp says
    bool nameReadOnly;                 // Ferro9 and VexaS show the name disabled
};

IpSetFamilyInfo IpSetFamilyFor(std::uint8_t modelCode) noexcept;

// Byte 2: 1 when "use_checkflg" is set or the unit is a touch panel (VXQ8, VXSA, VXSB).
std::uint8_t IpSetDirectedByte(std::uint8_t modelCode, bool useCheckFlag) noexcept;

// The values a family dialog opens with: the unit's addresses, name and port; DHCP from the
// unit (0 for families without the choice and for Rook); data loggers get the user name and
// password presets, the fixed-password families their access text, from `access`.
IpSetValues InitialIpSetValues(const UnitRecord& unit, const AccessTextLookup& access);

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
                                            bool useCheckFlag);

// Enabling rules of the unit list's commands for the selected unit.
bool IsIpSetEnabled(const UnitRecord& unit) noexcept;           // command 32772
bool IsFirmwareUpdateEnabled(const UnitRecord& unit) noexcept;  // command 32773
bool IsSettingsFileEnabled(std::uint8_t modelCode) noexcept;    // commands 32796-32798

} // namespace korvane
