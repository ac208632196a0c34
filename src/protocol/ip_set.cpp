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

using A = AccessText;
using L = IpSetLayout;
using C = AddressCheck;
using S = SecondTextSource;

//                          dialog layout         second     access text       DHCP   first     check          ports        name  lock2  manual readOnly
constexpr IpSetFamilyInfo kCorvo{142, L::Standard, S::Fixed, A::CorvoBream, true, {}, C::RuleA, {}, 16, false, false, false};
constexpr IpSetFamilyInfo kAmper{142, L::Standard, S::Fixed, A::Amper, true, {}, C::RuleBThenA, {}, 64, false, false, false};
constexpr IpSetFamilyInfo kConverter{157, L::Standard, S::Empty, {}, false, {}, C::RuleA, {}, 16, false, false, false};
constexpr IpSetFamilyInfo kZmQ2{174, L::Standard, S::Fixed, A::ZmTalusLanWattle, true, {}, C::RuleB, {}, 16, true, false, false};
constexpr IpSetFamilyInfo kTalusCpu{184, L::Standard, S::Fixed, A::TalusCpu, true, {}, C::RuleA, {}, 16, false, false, false};
constexpr IpSetFamilyInfo kFerro9{184, L::Standard, S::Fixed, A::Ferro9, true, "Ferro9", C::RuleA, {}, 16, false, false, true};
constexpr IpSetFamilyInfo kTalusLan{185, L::Standard, S::Fixed, A::ZmTalusLanWattle, true, {}, C::RuleA, {}, 16, true, false, false};
constexpr IpSetFamilyInfo kTalusCcu{181, L::Standard, S::Fixed, A::TalusCcu, true, {}, C::RuleB, {}, 16, true, false, false};
constexpr IpSetFamilyInfo kWattle{186, L::Standard, S::Fixed, A::ZmTalusLanWattle, true, {}, C::RuleA, {}, 16, true, false, false};
constexpr IpSetFamilyInfo kPela{191, L::Standard, S::Fixed, A::Pela, true, {}, C::RuleA, {}, 16, false, false, false};
constexpr IpSetFamilyInfo kCorvoH{194, L::Standard, S::Fixed, A::CorvoH, true, {}, C::RuleA, {}, 16, false, false, false};
constexpr IpSetFamilyInfo kRookA{192, L::Standard, S::Fixed, A::RookA, true, {}, C::RuleA, {}, 16, false, true, false};
constexpr IpSetFamilyInfo kRookB{192, L::Standard, S::Fixed, A::RookB, true, {}, C::RuleA, {}, 16, false, true, false};
constexpr IpSetFamilyInfo kVexaQ{130, L::TouchPanel, S::Empty, {}, false, {}, C::RuleA, kVexaQPorts, 16, false, false, false};
constexpr IpSetFamilyInfo kVexaS{190, L::TouchPanel, S::Fixed, A::VexaS, true, {}, C::RuleA, kVexaSPorts, 16, false, false, true};
constexpr IpSetFamilyInfo kSkein{148, L::DataLogger, S::Entered, {}, true, {}, C::Logger, {}, 16, false, false, false};
constexpr IpSetFamilyInfo kQuill{170, L::DataLogger, S::Entered, {}, true, {}, C::Logger, {}, 16, false, false, false};
// Units without a family dialog get the converter's.
constexpr IpSetFamilyInfo kOther = kConverter;

std::uint16_t Port(const std::array<std::uint8_t, 2>& wire)
{
    return static_cast<std::uint16_t>((wire[0] << 8) | wire[1]);
}

} // namespace

IpSetFamilyInfo IpSetFamilyFor(std::uint8_t modelCode) noexcept
{
    switch (modelCode) {
    case model::kCorvo: case model::kBream: return kCorvo;
    case model::kAmperA: case model::kAmperX: return kAmper;
    case model::kConverter: return kConverter;
    case model::kZmQ2: return kZmQ2;
    case model::kTalusCpu: return kTalusCpu;
    case model::kFerro9: return kFerro9;
    case model::kTalusLan: return kTalusLan;
    case model::kTalusCcu: return kTalusCcu;
    case model::kAmperNet: return kWattle;
    case model::kPela: return kPela;
    case model::kCorvoH: return kCorvoH;
    case model::kRookA: return kRookA;
    case model::kRookB: return kRookB;
    case model::kVexaQ8: return kVexaQ;
    case model::kVexaSA: case model::kVexaSB: return kVexaS;
    case model::kSkein: return kSkein;
    case model::kQuill: case model::kFerro1: return kQuill;
    default: return kOther;
    }
}

std::uint8_t IpSetDirectedByte(std::uint8_t modelCode, bool useCheckFlag) noexcept
{
    const bool touchPanel = modelCode == model::kVexaQ8 || modelCode == model::kVexaSA ||
                            modelCode == model::kVexaSB;
    return useCheckFlag || touchPanel ? 1 : 0;
}

IpSetValues InitialIpSetValues(const UnitRecord& unit, const AccessTextLookup& access)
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
        v.firstText = NameText(unit);
        break;
    case SecondTextSource::Fixed:
        v.firstText = NameText(unit);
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
                                            bool useCheckFlag)
{
    const IpSetFamilyInfo family = IpSetFamilyFor(unit.modelCode);
    std::vector<std::uint8_t> out;
    out.reserve(64);
    ByteWriter w(out);
    w.U8(kMarker).U8(cmd::kIpSetting).U8(IpSetDirectedByte(unit.modelCode, useCheckFlag));
    w.Bytes(unit.macAddress);
    if (!family.fixedFirstText.empty()) {
        AppendAnsiText(out, family.fixedFirstText);
    } else if (family.secondText == SecondTextSource::Entered || values.nameEdited) {
        AppendAnsiText(out, values.firstText);
    } else {
        // The name the unit reported, to the byte: nameLength is at most 255, so it is its own
        // length byte.
        const std::span<const std::uint8_t> name = NameBytes(unit);
        w.U8(static_cast<std::uint8_t>(name.size())).Bytes(name);
    }
    AppendAnsiText(out, family.secondText == SecondTextSource::Empty
                            ? std::string_view{}
                            : std::string_view(values.secondText));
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
    if (!IpSetFamilyFor(unit.modelCode).hasDhcpChoice)
        return false;
    if (unit.modelCode == model::kCorvo && unit.firmwareVersion[0] == 1 && unit.firmwareVersion[1] == 0)
        return false;
    return !(unit.modelCode == model::kZmQ2 && unit.dhcp == 0);
}

bool IsIpSetEnabled(const UnitRecord& unit) noexcept
{
    const std::uint8_t code = unit.modelCode;
    if (code == model::kTalusCpu) {
        // Talus CPUs take the command from firmware 4.32 on. Some report the major byte with
        // a high digit A-F, which is not part of the version.
        std::uint32_t version = (std::uint32_t{unit.firmwareVersion[0]} << 8) | unit.firmwareVersion[1];
        if ((unit.firmwareVersion[0] >> 4) >= 0xA)
            version &= 0x0FFFu;
        return version >= 0x0432u;
    }
    return !IsImageChecker(code) && !IsLaserMarker(code);
}

bool IsFirmwareUpdateEnabled(const UnitRecord& unit) noexcept
{
    switch (unit.modelCode) {
    case model::kFerro1: case model::kTalusCpu: case model::kAmperA: case model::kAmperX:
    case model::kVexaSA: case model::kVexaSB: case model::kPela: case model::kCorvoH:
    case model::kFerro9:
        return false;
    default:
        return !IsLaserMarker(unit.modelCode);
    }
}

bool IsSettingsFileEnabled(std::uint8_t modelCode) noexcept
{
    return modelCode == model::kCorvo || modelCode == model::kConverter ||
           modelCode == model::kBream || modelCode == model::kTalusCcu;
}

} // namespace korvane
