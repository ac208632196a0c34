// Fuzz target: a settings data file (.cfg) as a user might open any file, read for each family
// and written back to a unit of either firmware.
//
//   input  MM FF file...
//   MM picks the selected unit's model among the four families with files, FF its firmware
//   (even: 1.0, odd: 1.23) and, from bit 1 on, its name length; the rest is the file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "settings_file.h"
#include "unit_protocol.h"

namespace {

constexpr std::array<std::uint8_t, 4> kModels{'%', '-', '@', 'S'};

[[noreturn]] void Fail() { __builtin_trap(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    if (size < 2)
        return 0;
    UnitRecord unit;
    unit.modelCode = kModels[data[0] % kModels.size()];
    unit.firmwareVersion = data[1] % 2 == 0 ? std::array<std::uint8_t, 2>{1, 0} : std::array<std::uint8_t, 2>{1, 0x23};
    const std::array<std::uint8_t, 255> name{};
    SetUnitName(unit, std::span(name).first(data[1] >> 1));
    const std::span<const std::uint8_t> file(data + 2, size - 2);

    const SettingsFileContent content = ParseSettingsFile(file, unit.modelCode);
    (void)ChooseSettingsFileQuestion(unit.modelCode, content.firmwareVersion, unit.firmwareVersion);
    (void)SettingsFileVersionText(content.firmwareVersion);
    if (content.fault != SettingsFileFault::None) {
        if (!content.payload.empty())
            Fail();
        return 0;
    }
    // A file that passed is what the save would have written (the two constant bytes after the
    // tag are not read).
    const std::size_t tagSize = SettingsFileTagFor(unit.modelCode).size();
    auto rebuilt = BuildSettingsFile(SettingsFileTagFor(unit.modelCode), content.firmwareVersion, content.payload);
    if (rebuilt.size() == file.size())
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(tagSize), 2, rebuilt.begin() + static_cast<std::ptrdiff_t>(tagSize));
    if (rebuilt.size() != file.size() || !std::equal(rebuilt.begin(), rebuilt.end(), file.begin()))
        Fail();

    const std::array<std::uint8_t, 5> access{'Z', 'N', '9', 'Q', 'W'};
    const SettingsFileRequests r = BuildSettingsFileRequests(content, unit, access);
    if (r.fault != SettingsFileFault::None)
        return 0;
    if (r.settingsRequest.size() < 3 || r.settingsRequest[0] != kMarker || r.awaitedCommand == 0)
        Fail();
    // The Talus CCR/CCU's IP setting: header, MAC, two texts, DHCP and three addresses.
    if (!r.ipSetRequest.empty()
        && (r.ipSetRequest.size() < 3 + 6 + 2 + 13 || r.ipSetRequest[1] != cmd::kIpSetting))
        Fail();
    return 0;
}
