#pragma once
// What one unit reported in its search reply (command 0x40, reply 0xC0).
#include <array>
#include <cstdint>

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
    std::array<std::uint8_t, 2> listenPort2{};      // wire order
    std::uint8_t modelCode = 0;
    std::uint8_t status = 0;
    std::array<std::uint8_t, 2> firmwareVersionExt{};
    std::uint8_t statusLow = 0;

    bool operator==(const UnitRecord&) const = default;
};

} // namespace korvane
