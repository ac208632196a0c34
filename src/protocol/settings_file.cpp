// Settings data file (.cfg), t = tag length, L = payload length:
//
//   off  0      t      t+2    t+3    t+4   t+5 ..
//        TAG..  01 03  MJ     MN     LL    88 CC DD identity common tail   (L bytes)
//
//   TAG  "CRV_ETC" (Corvo ET5, Bream ET5), "QZ_RCV" (signal converter), "TALUS_CCU"; ASCII, no
//        terminator
//   MJ MN the unit's firmware bytes at save time
//   LL   L & 0xFF: a cassette request of the extended layout (about 491 bytes) does not fit a
//        byte; its file still ends with it, so the rest of the file gives L
//
// The stored request (the write of comm_codec.h), n = name length, m = second-text length,
// a = 11 + n + m (the end of the identity block):
//
//   0  88   1 CC   2 DD   3..8 MAC   9 n   10.. name   10+n m   11+n.. second
//   a  DHCP   a+1 IP(4)   a+5 MASK(4)   a+9 GW(4)
//   cassette   a+13 mode   a+14 connection ... a+31 baud   a+32 layout byte   a+33 option block (436)
//   converter  a+13 channel (19)   a+32 converter tail (34)
//   CC-Link    a+13 time (6)   a+19 language   a+20 channel (19)   a+39 CC-Link tail (152)
//
// Talus CCR/CCU IP setting sent after the settings: 88 41 00 MAC(6) n name m second DHCP IP MASK GW
#include "settings_file.h"

#include <algorithm>

#include "bytes.h"
#include "comm_layout.h"
#include "comm_record.h"
#include "string_ids.h"
#include "unit_protocol.h"

namespace korvane {
namespace {

constexpr std::size_t kHeaderBytes = 3;
constexpr std::size_t kMacOffset = 3;
constexpr std::size_t kNameLengthOffset = 9;
constexpr std::size_t kAddressBlockBytes = 13;   // DHCP, IP, mask, gateway
constexpr std::size_t kCommonBlockBytes = 32;    // the address block and the channel
constexpr std::size_t kOptionBlockBytes = 436;
constexpr std::uint8_t kModeLowered = 0x80;      // firmware 1.0 has no bit 7 in its two mode bytes

constexpr std::uint8_t kLegacyCommand = cmd::kSettingsWrite;    // cassette of firmware 1.0
constexpr std::uint8_t kExtendedCommand = cmd::kSettingsWrite2;  // cassette of every later firmware

std::size_t LengthByteFor(std::size_t payload) noexcept
{
    return payload & 0xFF;
}

// Where the identity block ends (a): the two texts' lengths read from the request itself.
std::size_t IdentityEnd(std::span<const std::uint8_t> request) noexcept
{
    const ByteReader in(request);
    const std::size_t n = in.U8At(kNameLengthOffset);
    const std::size_t m = in.U8At(kNameLengthOffset + 1 + n);
    return kNameLengthOffset + 2 + n + m;
}

// The length the request has by its layout, its texts read from itself (bytes past its end
// count as 0, so a request cut inside its texts comes out longer than it is).
std::size_t LayoutLength(std::span<const std::uint8_t> request, CommLayout layout) noexcept
{
    const CommLayoutTable<CommRecord>* table = CommLayoutTableFor(layout);
    if (table == nullptr)
        return 0;
    const ByteReader in(request);
    CommRecord shape;
    shape.extendedFormat = in.U8At(1) == kExtendedCommand ? 1 : 0;
    std::size_t pos = kHeaderBytes;
    for (const FieldRows<CommRecord>& run : table->write) {
        for (const FieldRow<CommRecord>& row : run) {
            if (!PresentOnWrite(row, shape))
                continue;
            pos += row.kind == FieldKind::Text ? 1 + std::size_t{in.U8At(pos)} : row.WireSize();
        }
    }
    return pos;
}

bool TakesCommand(CommLayout layout, std::uint8_t command) noexcept
{
    if (layout == CommLayout::Cassette)
        return command == kLegacyCommand || command == kExtendedCommand;
    return command == cmd::kSettingsWrite;
}

std::vector<std::uint8_t> CassetteRequest(std::span<const std::uint8_t> stored, const UnitRecord& unit)
{
    const std::size_t a = IdentityEnd(stored);
    const std::size_t modeOffset = a + kAddressBlockBytes;
    const std::size_t layoutByteOffset = a + kCommonBlockBytes;
    std::vector<std::uint8_t> request(stored.begin(), stored.end());
    if (IsFirmware10(unit.firmwareVersion)) {
        if (request[1] == kExtendedCommand) {
            request[1] = kLegacyCommand;
            request[modeOffset] = static_cast<std::uint8_t>(request[modeOffset] - kModeLowered);
            request[modeOffset + 1] = static_cast<std::uint8_t>(request[modeOffset + 1] - kModeLowered);
        }
        // The first firmware's layout ends with its layout byte 0; an option block would be
        // read by it as a request longer than its own.
        request.resize(layoutByteOffset + 1);
        request[layoutByteOffset] = 0;
    } else {
        if (request[1] == kLegacyCommand) {
            request[1] = kExtendedCommand;
            request.resize(layoutByteOffset + 1 + kOptionBlockBytes, 0);
            request[layoutByteOffset] = 1;
        }
    }
    std::copy(unit.macAddress.begin(), unit.macAddress.end(), request.begin() + kMacOffset);
    return request;
}

void PutAddresses(ByteWriter& w, const UnitRecord& unit)
{
    w.U8(unit.dhcp == 1 ? 1 : 0).U32BE(unit.ipAddress).U32BE(unit.subnetMask).U32BE(unit.defaultGateway);
}

SettingsFileRequests TalusRequests(std::span<const std::uint8_t> stored, const UnitRecord& unit,
                                   std::span<const std::uint8_t> accessText)
{
    SettingsFileRequests out;
    const std::size_t nameAt = kNameLengthOffset + 1;
    const std::size_t nf = stored[kNameLengthOffset];
    const std::size_t mf = stored[nameAt + nf];
    if (nf > kSettingsFileStoredTextLimit || mf > kSettingsFileStoredTextLimit || accessText.size() > 255) {
        out.fault = SettingsFileFault::StoredTextTooLong;
        return out;
    }
    const auto storedName = stored.subspan(nameAt, nf);
    const auto storedSecond = stored.subspan(nameAt + nf + 1, mf);
    const std::size_t a = IdentityEnd(stored);
    const auto storedAddresses = stored.subspan(a, kAddressBlockBytes);
    const auto rest = stored.subspan(a + kAddressBlockBytes);

    ByteWriter w(out.settingsRequest);
    w.Bytes(stored.first(kHeaderBytes)).Bytes(unit.macAddress);
    const auto name = NameBytes(unit);
    w.U8(static_cast<std::uint8_t>(name.size())).Bytes(name);
    w.U8(static_cast<std::uint8_t>(accessText.size())).Bytes(accessText);
    PutAddresses(w, unit);
    w.Bytes(rest);
    out.awaitedCommand = out.settingsRequest[1];

    ByteWriter ip(out.ipSetRequest);
    ip.U8(kMarker).U8(cmd::kIpSetting).U8(0).Bytes(unit.macAddress);
    ip.U8(static_cast<std::uint8_t>(nf)).Bytes(storedName);
    ip.U8(static_cast<std::uint8_t>(mf)).Bytes(storedSecond);
    ip.Bytes(storedAddresses);
    return out;
}

} // namespace

std::string_view SettingsFileTagFor(std::uint8_t modelCode) noexcept
{
    return ModelRowFor(modelCode).settingsFileTag;
}

std::vector<std::uint8_t> BuildSettingsFile(std::string_view tag, const std::array<std::uint8_t, 2>& firmwareVersion,
                                            std::span<const std::uint8_t> payload)
{
    if (payload.empty() || payload.size() > kSettingsFilePayloadLimit || tag.empty())
        return {};
    std::vector<std::uint8_t> file;
    file.reserve(tag.size() + 5 + payload.size());
    ByteWriter w(file);
    for (char c : tag)
        w.U8(static_cast<std::uint8_t>(c));
    w.Bytes(kSettingsFileMarker).Bytes(firmwareVersion);
    w.U8(static_cast<std::uint8_t>(LengthByteFor(payload.size()))).Bytes(payload);
    return file;
}

SettingsFileContent ParseSettingsFile(std::span<const std::uint8_t> file, std::uint8_t modelCode)
{
    SettingsFileContent content;
    const ModelRow& row = ModelRowFor(modelCode);
    const std::string_view tag = row.settingsFileTag;
    if (tag.empty() || file.size() < tag.size()
        || !std::equal(tag.begin(), tag.end(), file.begin(),
                       [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; })) {
        content.fault = SettingsFileFault::WrongTag;
        return content;
    }
    const std::size_t payloadAt = tag.size() + 5;
    if (file.size() < payloadAt) {
        content.fault = SettingsFileFault::CutShort;
        return content;
    }
    content.firmwareVersion = {file[tag.size() + 2], file[tag.size() + 3]};
    content.lengthByte = file[tag.size() + 4];
    // The file ends with its request; the request's own layout says how long it is, which the
    // length byte confirms in its low 8 bits (a request of the extended cassette layout is
    // longer than 255 bytes).
    const auto rest = file.subspan(payloadAt);
    if (rest.size() < content.lengthByte) {
        content.fault = SettingsFileFault::CutShort;
        return content;
    }
    if (rest.size() < kHeaderBytes || rest[0] != kMarker || !TakesCommand(row.comm, rest[1])) {
        content.fault = SettingsFileFault::Malformed;
        return content;
    }
    const std::size_t length = LayoutLength(rest, row.comm);
    if (length > kSettingsFilePayloadLimit) {
        content.fault = SettingsFileFault::Malformed;
        return content;
    }
    if (rest.size() < length) {
        content.fault = SettingsFileFault::CutShort;
        return content;
    }
    if (rest.size() > length || LengthByteFor(length) != content.lengthByte) {
        content.fault = SettingsFileFault::Malformed;
        return content;
    }
    const auto payload = rest.first(length);
    content.payload.assign(payload.begin(), payload.end());
    return content;
}

std::array<int, 4> SettingsFileVersionDigits(const std::array<std::uint8_t, 2>& version) noexcept
{
    const int a = version[0];
    const int b = version[1];
    if ((a >> 4) == 0)
        return {a & 0x0F, b >> 4, b & 0x0F, 0};
    return {a >> 4, a & 0x0F, b >> 4, b & 0x0F};
}

std::string SettingsFileVersionText(const std::array<std::uint8_t, 2>& version)
{
    if (IsFirmware10(version))
        return "1.0";
    static constexpr char kHex[] = "0123456789abcdef";
    const std::array<int, 4> d = SettingsFileVersionDigits(version);
    return {kHex[d[0]], '.', kHex[d[1]], kHex[d[2]], kHex[d[3]]};
}

bool SettingsFileQuestion::aboutVersions() const noexcept
{
    return stringId != text::kSettingsFileUpload;
}

SettingsFileQuestion ChooseSettingsFileQuestion(std::uint8_t modelCode, const std::array<std::uint8_t, 2>& fileVersion,
                                                const std::array<std::uint8_t, 2>& unitVersion)
{
    const SettingsFileRule rule = ModelRowFor(modelCode).settingsFile;
    if (fileVersion == unitVersion || rule == SettingsFileRule::AsStored || rule == SettingsFileRule::None)
        return {text::kSettingsFileUpload, {}};
    const auto digits = [](const std::array<std::uint8_t, 2>& v) {
        const std::array<int, 4> d = SettingsFileVersionDigits(v);
        return std::vector<long long>{d[0], d[1], d[2], d[3]};
    };
    const auto join = [](std::vector<long long> a, const std::vector<long long>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<long long> first10{1, 0};
    const std::vector<long long> wholeBytes{fileVersion[0], fileVersion[1], unitVersion[0], unitVersion[1]};
    switch (rule) {
    case SettingsFileRule::CassetteByFirmware:
        if (IsFirmware10(fileVersion))
            return {text::kSettingsFileCorvoFile10, join(first10, digits(unitVersion))};
        if (IsFirmware10(unitVersion))
            return {text::kSettingsFileCorvoUnit10, join(digits(fileVersion), first10)};
        return {text::kSettingsFileCorvoVersions, join(digits(fileVersion), digits(unitVersion))};
    case SettingsFileRule::AsStoredConverter:
        return {text::kSettingsFileConverterVersions, wholeBytes};
    case SettingsFileRule::RebuiltThenIpSet:
        return {text::kSettingsFileTalusVersions, wholeBytes};
    case SettingsFileRule::AsStored:
    case SettingsFileRule::None:
        break;
    }
    return {text::kSettingsFileUpload, {}};
}

SettingsFileRequests BuildSettingsFileRequests(const SettingsFileContent& file, const UnitRecord& unit,
                                               std::span<const std::uint8_t> ccuAccessText)
{
    SettingsFileRequests out;
    if (file.fault != SettingsFileFault::None || file.payload.size() < kHeaderBytes) {
        out.fault = file.fault != SettingsFileFault::None ? file.fault : SettingsFileFault::Malformed;
        return out;
    }
    const std::span<const std::uint8_t> stored(file.payload);
    switch (ModelRowFor(unit.modelCode).settingsFile) {
    case SettingsFileRule::CassetteByFirmware:
        out.settingsRequest = CassetteRequest(stored, unit);
        out.awaitedCommand = out.settingsRequest[1];
        return out;
    case SettingsFileRule::AsStored:
        out.settingsRequest = file.payload;
        out.awaitedCommand = stored[1];
        return out;
    case SettingsFileRule::AsStoredConverter:
        out.settingsRequest = file.payload;
        out.awaitedCommand = cmd::kSettingsWrite;
        return out;
    case SettingsFileRule::RebuiltThenIpSet:
        return TalusRequests(stored, unit, ccuAccessText);
    case SettingsFileRule::None:
        break;
    }
    out.fault = SettingsFileFault::WrongTag;
    return out;
}

} // namespace korvane
