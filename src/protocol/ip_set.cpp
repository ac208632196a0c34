// IP-setting request (command 0x41 -> reply 0xC1), N and M = text lengths in bytes:
//
//   off   0  1  2  3..8  9  10..     10+N 11+N..   11+N+M
//         88 41 DD MAC   N  first    M    second   DH
//   then  IP(4) MASK(4) GW(4)            all layouts, except a data logger with DH = 1
//   then  PORT(2) 00 00                  touch panels (VXQ8, VXSA, VXSB) only
//
//   DD    directed: 1 with the search-address setting on, or for a touch panel
//   MAC   the unit addressed, as it reported itself
//   first unit name (data loggers: user name; Ferro9: always "Ferro9"), wire code page; a name
//         the user did not edit is the unit's own name bytes as the search reported them
//   second the family's access password (data loggers: as entered; some families: empty)
//   DH    1 = obtain the address by DHCP
//   IP, MASK, GW first octet first; PORT big-endian
#include "ip_set.h"

#include "bytes.h"
#include "column_text.h"
#include "model_table.h"
#include "text_codec.h"
#include "unit_protocol.h"

namespace korvane {

namespace {

std::uint16_t Port(const std::array<std::uint8_t, 2>& wire)
{
    return static_cast<std::uint16_t>((wire[0] << 8) | wire[1]);
}

} // namespace

IpSetFamilyInfo IpSetFamilyFor(std::uint8_t modelCode) noexcept
{
    return *ModelRowFor(modelCode).ipSet;
}

std::uint8_t IpSetDirectedByte(std::uint8_t modelCode, bool useCheckFlag) noexcept
{
    // Touch panels take the request only when it is addressed to them.
    const bool touchPanel = IpSetFamilyFor(modelCode).layout == IpSetLayout::TouchPanel;
    return useCheckFlag || touchPanel ? 1 : 0;
}

IpSetValues InitialIpSetValues(const UnitRecord& unit, const AccessTextLookup& access, const CodePage& codePage)
{
    const IpSetFamilyInfo family = IpSetFamilyFor(unit.modelCode);
    const auto resolve = [&access](AccessText which) {
        return access ? access(which) : std::string(DefaultAccessText(which));
    };
    IpSetValues v;
    v.dhcp = family.hasDhcpChoice && !family.startsManual && unit.dhcp == 1;
    v.ip = unit.ipAddress;
    v.mask = unit.subnetMask;
    v.gateway = unit.defaultGateway;
    v.port = Port(unit.listenPort);
    switch (family.secondText) {
    case SecondTextSource::Empty:
        v.firstText = NameText(unit, codePage);
        break;
    case SecondTextSource::Fixed:
        v.firstText = NameText(unit, codePage);
        v.secondText = resolve(*family.accessText);
        break;
    case SecondTextSource::Entered:
        v.firstText = resolve(AccessText::LoggerUser);
        v.secondText = resolve(AccessText::LoggerPassword);
        break;
    }
    return v;
}

std::vector<std::uint8_t> BuildIpSetRequest(const UnitRecord& unit, const IpSetValues& values,
                                            bool useCheckFlag, const CodePage& codePage)
{
    const IpSetFamilyInfo family = IpSetFamilyFor(unit.modelCode);
    std::vector<std::uint8_t> out;
    out.reserve(64);
    ByteWriter w(out);
    w.U8(kMarker).U8(cmd::kIpSetting).U8(IpSetDirectedByte(unit.modelCode, useCheckFlag));
    w.Bytes(unit.macAddress);
    if (!family.fixedFirstText.empty()) {
        AppendAnsiText(out, family.fixedFirstText, codePage);
    } else if (family.secondText == SecondTextSource::Entered || values.nameEdited) {
        AppendAnsiText(out, values.firstText, codePage);
    } else {
        // The name the unit reported, to the byte: nameLength is at most 255, so it is its own
        // length byte.
        const std::span<const std::uint8_t> name = NameBytes(unit);
        w.U8(static_cast<std::uint8_t>(name.size())).Bytes(name);
    }
    AppendAnsiText(out, family.secondText == SecondTextSource::Empty
                            ? std::string_view{}
                            : std::string_view(values.secondText), codePage);
    const bool dhcp = family.hasDhcpChoice && values.dhcp;
    w.U8(dhcp ? 1 : 0);
    if (family.layout == IpSetLayout::DataLogger && dhcp)
        return out; // a data logger that takes DHCP gets no addresses at all
    w.U32BE(values.ip).U32BE(values.mask).U32BE(values.gateway);
    if (family.layout == IpSetLayout::TouchPanel)
        w.U16BE(values.port).Fill(0x00, 2);
    return out;
}

bool CanChooseDhcp(const UnitRecord& unit) noexcept
{
    const ModelRow& row = ModelRowFor(unit.modelCode);
    if (!row.ipSet->hasDhcpChoice)
        return false;
    switch (row.dhcpLimit) {
    case DhcpLimit::None:
        return true;
    case DhcpLimit::NotOnFirmware10:
        return !(unit.firmwareVersion[0] == 1 && unit.firmwareVersion[1] == 0);
    case DhcpLimit::NotFromFixed:
        return unit.dhcp != 0;
    }
    return true;
}

bool IsIpSetEnabled(const UnitRecord& unit) noexcept
{
    switch (ModelRowFor(unit.modelCode).ipCommand) {
    case IpCommand::Enabled:
        return true;
    case IpCommand::Disabled:
        return false;
    case IpCommand::FromFirmware432: {
        // Some units report the major byte with a high digit A-F, which is not part of the version.
        std::uint32_t version = (std::uint32_t{unit.firmwareVersion[0]} << 8) | unit.firmwareVersion[1];
        if ((unit.firmwareVersion[0] >> 4) >= 0xA)
            version &= 0x0FFFu;
        return version >= 0x0432u;
    }
    }
    return true;
}

bool IsFirmwareUpdateEnabled(const UnitRecord& unit) noexcept
{
    return ModelRowFor(unit.modelCode).firmware != FirmwarePath::None;
}

bool IsSettingsFileEnabled(std::uint8_t modelCode) noexcept
{
    return !ModelRowFor(modelCode).settingsFileTag.empty();
}

} // namespace korvane
