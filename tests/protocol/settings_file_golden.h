#pragma once
// Settings data files typed by hand from the file layout and the write-request layouts, one per
// family, with the units that saved them. The protocol tests read them; the command tests save
// from simulated units holding these settings and compare the file with these bytes.
//
//   file     TAG  01 03  MJ MN  LL  request
//   request  88 CC DD  MAC(6)  n name  m second  DHCP IP(4) MASK(4) GW(4)  [time(6) language]
//            mode conn serverPort(2) serverIdle(2) destIp(4) destPort(2) sourcePort(2)
//            clientIdle(2) retry(2) baud  tail
#include "hex_bytes.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvane::golden {

using test::Hex;

inline std::vector<std::uint8_t> Zeros(std::size_t n)
{
    return std::vector<std::uint8_t>(n, 0);
}

inline std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- signal converter: "QZ_RCV", firmware 1.30, 81-byte request ----------------------------------
// Unit 02:4B:56:00:40:01 "Conv", 192.168.0.10/24 gateway .1.
inline std::vector<std::uint8_t> ConverterRequest()
{
    return Hex("88 51 00 | 02 4B 56 00 40 01 | 04 43 6F 6E 76 | 00"
               "| 00 C0 A8 00 0A FF FF FF 00 C0 A8 00 01"
               // mode 80 conn 01, port 502, idle 60, 192.168.1.55:9094, source 9094, client 0, retry 5, 19200
               "| 80 01 01 F6 00 3C C0 A8 01 37 23 86 23 86 00 00 00 05 04"
               // noEnd 10, format 0B/00, CR+LF, flow 2, rx 1000
               "| 0A 0B 00 01 02 03 E8"
               // COM2: mode 0 conn 0, 9095, idle 0, 192.168.1.55:9095, source 9095, client 0, retry 0, 9600
               "| 00 00 23 87 00 00 C0 A8 01 37 23 87 23 87 00 00 00 00 01"
               // noEnd 0, format 0B/00, CR, flow 0, rx 1000, delay loop 7
               "| 00 0B 00 00 00 03 E8 07");
}
inline std::vector<std::uint8_t> ConverterFile()
{
    return Cat({Hex("51 5A 5F 52 43 56 | 01 03 | 01 30 | 51"), ConverterRequest()});
}

// ---- the cassettes: "CRV_ETC" ------------------------------------------------------------------
// The option block of the Bream and later-Corvo files: response time-out 3000, no-end 20, end
// codes CR / CR+LF, information area 10000, notify on, check off, 10 words, network check off,
// table on with units 1 and 2 at 10.0.0.1 and 10.0.0.2, rows 0 and 1 checked, unit 2 'EE'.
inline std::vector<std::uint8_t> OptionBlock()
{
    return Cat({Hex("0B B8 00 14 00 01 27 10 01 00 00 0A 00 01 | 0A 00 00 01 | 0A 00 00 02"), Zeros(97 * 4),
                Hex("03"), Zeros(12), Hex("02"), Zeros(12)});
}

// Bream ET5 02:4B:56:00:2D:01 "Bream1" with second text "MWRDZ", firmware 1.23: 491 bytes.
inline std::vector<std::uint8_t> BreamRequest()
{
    return Cat({Hex("88 53 00 | 02 4B 56 00 2D 01 | 06 42 72 65 61 6D 31 | 05 4D 57 52 44 5A"
                    "| 00 C0 A8 00 0B FF FF FF 00 C0 A8 00 01"
                    // TCP server, port 8000, destination 10.1.2.3:9094, 9600
                    "| 00 00 1F 40 00 00 0A 01 02 03 23 86 23 86 00 00 00 00 01"
                    "| 01"),
                OptionBlock()});
}
inline std::vector<std::uint8_t> BreamFile()
{
    return Cat({Hex("43 52 56 5F 45 54 43 | 01 03 | 01 23 | EB"), BreamRequest()});
}

// Corvo ET5 02:4B:56:00:25:01 "Corvo1", "MWRDZ", firmware 1.23: the extended layout, modeByte
// 0x81 (UDP, general-purpose), connectionByte 0x00.
inline std::vector<std::uint8_t> CorvoRequest()
{
    return Cat({Hex("88 53 00 | 02 4B 56 00 25 01 | 06 43 6F 72 76 6F 31 | 05 4D 57 52 44 5A"
                    "| 00 C0 A8 00 0C FF FF FF 00 C0 A8 00 01"
                    "| 81 00 23 86 00 00 C0 A8 01 37 23 86 23 86 00 00 00 00 01"
                    "| 01"),
                OptionBlock()});
}
inline std::vector<std::uint8_t> CorvoFile()
{
    return Cat({Hex("43 52 56 5F 45 54 43 | 01 03 | 01 23 | EB"), CorvoRequest()});
}

// Corvo ET5 02:4B:56:00:25:02 "Corvo0", "MWRDZ", firmware 1.0: 0x51, the layout byte 0 last
// (55 bytes). modeByte 0x01, connectionByte 0x01 (client), port 9000, destination 192.168.0.99.
inline std::vector<std::uint8_t> Corvo10Request()
{
    return Hex("88 51 00 | 02 4B 56 00 25 02 | 06 43 6F 72 76 6F 30 | 05 4D 57 52 44 5A"
               "| 00 C0 A8 00 0D FF FF FF 00 C0 A8 00 01"
               "| 01 01 23 28 00 1E C0 A8 00 63 23 28 00 00 00 3C 00 0A 00"
               "| 00");
}
inline std::vector<std::uint8_t> Corvo10File()
{
    return Cat({Hex("43 52 56 5F 45 54 43 | 01 03 | 01 00 | 37"), Corvo10Request()});
}

// ---- Talus CCR/CCU: "TALUS_CCU", firmware 1.05, 212-byte request ------------------------------
// Unit 02:4B:56:00:53:01 "CCU-A", second text "ZN9QW", fixed 192.168.0.13/24 gateway .1, saved
// on 2026-12-13 04:05:06 with the language byte 0.
inline std::vector<std::uint8_t> TalusRequest()
{
    return Cat({Hex("88 51 00 | 02 4B 56 00 53 01 | 05 43 43 55 2D 41 | 05 5A 4E 39 51 57"
                    "| 00 C0 A8 00 0D FF FF FF 00 C0 A8 00 01"
                    "| 1A 0C 0D 04 05 06 | 00"
                    "| 00 00 23 86 00 00 C0 A8 01 37 23 86 23 86 00 00 00 00 01"
                    // format 0B, delay 0, rx 1000, no-end 0, CR; tool port: 9600, 0B, delay 0,
                    // rx 1000, no-end 0, CR, mode 0, conn 0, port 9095, idle 0; table on
                    "| 0B 00 00 03 E8 00 00 00 | 01 0B 00 00 03 E8 00 00 00 | 00 00 23 87 00 00 | 01"
                    "| C0 A8 00 64"),
                Zeros(19 * 4), Hex("23 86"), Zeros(19 * 2), Hex("01 00 00 00 | 00 00 00 00")});
}
inline std::vector<std::uint8_t> TalusFile()
{
    return Cat({Hex("54 41 4C 55 53 5F 43 43 55 | 01 03 | 01 05 | D4"), TalusRequest()});
}

} // namespace korvane::golden
