// Search reply (command 0x40 -> reply 0xC0), N = name length:
//
//   off  0  1  2  3  4..7  8..11 12..15 16..21 22 23 24 25 26 27 28 29 30 31  32..31+N
//        88 C0 SS DH IP    MASK  GW     MAC    V0 V1 P1 P1 OS MC -- ST SL N   name
//   32+N 33+N 34+N 35+N
//   P2   P2   V2   V3
//
//   SS result (0 valid)            DH DHCP flag (1 = DHCP)
//   IP/MASK/GW big-endian IPv4     MAC six bytes in transmission order
//   V0 V1 firmware version bytes   P1 first listening port, big-endian (kept in wire order)
//   OS operating state             MC model code             -- unused
//   ST status                      SL status low byte
//   name  N bytes in the wire code page, no terminator
//   P2 second listening port       V2 V3 firmware version extension bytes
#include "search_reply.h"

#include <array>

#include "bytes.h"

namespace korvane {

UnitRecord DecodeSearchReply(std::span<const std::uint8_t> datagram) noexcept
{
    const ByteReader in(datagram);
    UnitRecord r{};
    r.dhcp = in.U8At(3);
    r.ipAddress = in.U32BEAt(4);
    r.subnetMask = in.U32BEAt(8);
    r.defaultGateway = in.U32BEAt(12);
    for (std::size_t i = 0; i < 6; ++i)
        r.macAddress[i] = in.U8At(16 + i);
    r.firmwareVersion = {in.U8At(22), in.U8At(23)};
    r.listenPort = {in.U8At(24), in.U8At(25)};
    r.operatingState = in.U8At(26);
    r.modelCode = in.U8At(27);
    r.status = in.U8At(29);
    r.statusLow = in.U8At(30);
    r.nameLength = in.U8At(31);

    // A longer name than the list shows is still kept whole (SetUnitName), and the fields
    // after the name are taken from where the unit put them: after all N bytes.
    const std::size_t n = r.nameLength;
    std::array<std::uint8_t, 255> name{};
    for (std::size_t i = 0; i < n; ++i)
        name[i] = in.U8At(32 + i);
    SetUnitName(r, std::span<const std::uint8_t>(name.data(), n));
    r.listenPort2 = {in.U8At(32 + n), in.U8At(33 + n)};
    r.firmwareVersionExt = {in.U8At(34 + n), in.U8At(35 + n)};
    return r;
}

} // namespace korvane
