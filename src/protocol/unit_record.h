#pragma once
// What one unit reported in its search reply (command 0x40, reply 0xC0).
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace korvane {

struct UnitRecord {
    std::uint8_t dhcp = 0;             // 1 = the unit uses DHCP
    std::uint32_t ipAddress = 0;       // host order: first octet in the top byte
    std::uint32_t subnetMask = 0;
    std::uint32_t defaultGateway = 0;
    std::array<std::uint8_t, 6> macAddress{};       // transmission order
    std::array<std::uint8_t, 2> firmwareVersion{};  // reply bytes 22, 23
    std::array<std::uint8_t, 2> listenPort{};       // wire order, high byte first
    std::uint8_t operatingState = 0;
    std::uint8_t spare = 0;
    std::uint8_t nameLength = 0;                    // N as received (may exceed 100)
    std::array<std::uint8_t, 101> unitName{};       // at most 100 name bytes, zero-terminated
    // All nameLength bytes exactly as the unit sent them. unitName is what the list shows (cut
    // to 100 bytes and at a zero byte, decoded in the code page); an IP setting that leaves the
    // name alone sends these back, so that the unit keeps its name to the byte.
    std::array<std::uint8_t, 255> nameBytes{};
    std::array<std::uint8_t, 2> listenPort2{};      // wire order
    std::uint8_t modelCode = 0;
    std::uint8_t status = 0;
    std::array<std::uint8_t, 2> firmwareVersionExt{};
    std::uint8_t statusLow = 0;

    bool operator==(const UnitRecord&) const = default;
};

// The name as the unit sent it (nameLength bytes).
inline std::span<const std::uint8_t> NameBytes(const UnitRecord& unit)
{
    return {unit.nameBytes.data(), unit.nameLength};
}

// Fills nameLength, nameBytes and unitName from the name bytes of a search reply (at most 255).
inline void SetUnitName(UnitRecord& unit, std::span<const std::uint8_t> wire)
{
    const std::size_t n = std::min<std::size_t>(wire.size(), unit.nameBytes.size());
    unit.nameLength = static_cast<std::uint8_t>(n);
    unit.nameBytes.fill(0);
    unit.unitName.fill(0);
    std::copy_n(wire.begin(), n, unit.nameBytes.begin());
    // The record has room for 100 name bytes and a terminator. A longer name is cut for the
    // list (a unit still gets listed with most of its name rather than vanishing).
    std::copy_n(wire.begin(), std::min<std::size_t>(n, unit.unitName.size() - 1), unit.unitName.begin());
}

} // namespace korvane
