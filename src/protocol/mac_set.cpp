// MAC-setting request (command 0x42; any reply code but 0x42 itself is taken as the answer):
//
//   off  0  1  2  3..8     9  10..14  15 16..18  19..24   25 26  27..32
//        88 42 00 CURRENT  05 admin   03 qvz     NEW      00 00  30 30 30 30 30 30
//
//   CURRENT the unit's MAC from the last search (identifies it)   NEW the MAC to store
//   05 admin / 03 qvz  user and password, length-prefixed, wire code page (the offsets after
//                      them move if the configured texts have other lengths)
//   30 x 6  the ASCII text "000000"
#include "mac_set.h"

#include "bytes.h"
#include "text_codec.h"
#include "unit_protocol.h"

namespace korvane {

std::vector<std::uint8_t> BuildMacSetRequest(const std::array<std::uint8_t, 6>& current,
                                             const std::array<std::uint8_t, 6>& next,
                                             std::string_view user, std::string_view password,
                                             const CodePage& codePage)
{
    std::vector<std::uint8_t> out;
    out.reserve(kMacSetRequestSize);
    ByteWriter w(out);
    w.U8(kMarker).U8(cmd::kMacSetting).U8(0x00).Bytes(current);
    AppendAnsiText(out, user, codePage);
    AppendAnsiText(out, password, codePage);
    w.Bytes(next).Fill(0x00, 2).Fill(0x30, 6);
    return out;
}

std::optional<std::uint8_t> ParseHexOctet(std::string_view text) noexcept
{
    unsigned value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return std::nullopt;
        value = (value * 16 + digit) & 0xFFu;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace korvane
