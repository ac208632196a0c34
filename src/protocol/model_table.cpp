#include "model_table.h"

#include <algorithm>

namespace korvane {

namespace {

using F = Family;

// code, list-text string, environment row, listed only with the marker file.
constexpr ModelInfo kModels[] = {
    {0x24, 11000, F::Skein, false},     // Skein
    {0x25, 11001, F::Corvo, false},     // Corvo ET5
    {0x26, 11002, F::VexaQ, false},     // VXQ8
    {0x27, 11005, F::LumoA, false},     // Lumo-A
    {0x28, 11006, F::LumoA, false},     // Lumo-B
    {0x29, 11007, F::LumoA, false},     // Lumo-C
    {0x2A, 11008, F::LumoA, false},     // Lumo-CH
    {0x2B, 11011, F::LumoX, false},     // LumoX
    {0x2C, 11010, F::Quill, false},     // Quill
    {0x2D, 11009, F::Bream, false},     // Bream ET5
    {0x2E, 11012, F::Ferro1, false},    // Ferro1 control unit
    {0x30, 16000, F::Marka, false},     // MK-A
    {0x31, 16001, F::Marka, false},
    {0x32, 16002, F::Marka, false},
    {0x33, 16003, F::Marka, false},
    {0x34, 16004, F::Marka, false},
    {0x35, 16005, F::Marka, false},
    {0x36, 16006, F::Marka, false},     // MK-G
    {0x37, 16012, F::Marka, false},     // MK-H
    {0x38, 11013, F::Marka, false},     // Marka series
    {0x39, 11014, F::Marka, false},     // Quoll-A
    {0x3A, 11023, F::Marka, false},     // Quoll series
    {0x40, 11004, F::Converter, false}, // signal converter
    {0x51, 16008, F::Talus, false},     // Talus CPU
    {0x52, 16009, F::Talus, true},      // Talus LAN
    {0x53, 16010, F::Talus, false},     // Talus CCR/CCU
    {0x54, 16007, F::ZM, false},        // ZM-Q2
    {0x55, 16011, F::Wattle, true},     // AmperN-ET
    {0x56, 11015, F::LumoX, false},     // LumoX-D
    {0x57, 11016, F::LumoX, false},     // LumoX-E
    {0x58, 11017, F::Amper, false},     // Amper-A
    {0x59, 11018, F::Amper, false},     // Amper-X
    {0x5B, 11019, F::VexaS, false},     // VXSA
    {0x5C, 11022, F::VexaS, false},     // VXSB
    {0x5D, 11024, F::PELA, false},      // PELA
    {0x5E, 11025, F::Rook, false},      // Rook (RKGA1)
    {0x5F, 11026, F::Rook, false},      // Rook (RKGB3)
    {0x60, 11027, F::Ferro9, false},    // Ferro9 control unit
    {0x66, 11028, F::CorvoH, false},    // Corvo-H Ethernet
};

constexpr const char* kFilterKeys[kFamilyCount] = {
    "Filter CORVO",  "Filter Bream",  "Filter Talus",  "Filter PELA",
    "Filter CORVOH", "Filter Skein",  "Filter VexaQ",  "Filter VexaS",
    "Filter CHG",    "Filter Lumo-A", "Filter LumoX",  "Filter Quill",
    "Filter Ferro1", "Filter Ferro9", "Filter Marka Series", "Filter ZM-Q2",
    "Filter Amper",  "Filter Other",  "Filter WATTLE", "Filter Rook",
};

} // namespace

const char* FamilyFilterKey(Family family) noexcept
{
    const auto i = FamilyIndex(family);
    return i < kFamilyCount ? kFilterKeys[i] : "";
}

FamilyFilters DefaultFamilyFilters() noexcept
{
    FamilyFilters flags{};
    flags.fill(true);
    flags[FamilyIndex(Family::Other)] = false;
    flags[FamilyIndex(Family::Rook)] = false;
    return flags;
}

const ModelInfo* FindModel(std::uint8_t code) noexcept
{
    const auto it = std::find_if(std::begin(kModels), std::end(kModels),
                                 [code](const ModelInfo& m) { return m.code == code; });
    return it == std::end(kModels) ? nullptr : &*it;
}

Family FamilyOf(std::uint8_t code) noexcept
{
    const auto* m = FindModel(code);
    return m ? m->family : Family::Other;
}

int ModelTextId(std::uint8_t code) noexcept
{
    const auto* m = FindModel(code);
    return m ? m->textId : kUnknownModelTextId;
}

bool NeedsMarkerFile(std::uint8_t code) noexcept
{
    const auto* m = FindModel(code);
    return m && m->needsMarkerFile;
}

bool IsModelAdmitted(std::uint8_t code, const FamilyFilters& flags, bool markerFileExists) noexcept
{
    const auto* m = FindModel(code);
    if (!m)
        return flags[FamilyIndex(Family::Other)];
    if (m->needsMarkerFile && !markerFileExists)
        return false;
    return flags[FamilyIndex(m->family)];
}

bool IsImageChecker(std::uint8_t code) noexcept
{
    return (code >= 0x27 && code <= 0x2B) || code == 0x56 || code == 0x57;
}

bool IsLaserMarker(std::uint8_t code) noexcept
{
    return code >= model::kMarkaFirst && code <= model::kMarkaLast;
}

} // namespace korvane
