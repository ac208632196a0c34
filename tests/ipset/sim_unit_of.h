#pragma once
// A simulated unit of one model for the command tests: MAC 02:4B:56:00:<model>:<last>, address
// 192.168.0.<last>/24 with gateway 192.168.0.1, port 8500, firmware 4.40.
#include "fleet.h"
#include "ipset_fixture.h"

#include <cstdint>
#include <cstring>

namespace korvane::test {

inline sim::SimUnit SimUnitOf(std::uint8_t modelCode, std::uint8_t last, const char* name)
{
    sim::SimUnit u;
    u.modelCode = modelCode;
    u.mac = {0x02, 0x4B, 0x56, 0x00, modelCode, last};
    u.ip = Ip(192, 168, 0, last);
    u.mask = Ip(255, 255, 255, 0);
    u.gateway = Ip(192, 168, 0, 1);
    u.name.assign(name, name + std::strlen(name));
    u.port1 = 8500;
    u.firmware = {4, 0x40, 0, 0};
    return u;
}

} // namespace korvane::test
