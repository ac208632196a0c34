// Firmware install request (command 0x43; the unit answers 88 C3 result):
//
//   off  0  1  2  3..8   9  10..      10+U  11+U..   11+U+P  12+U+P..
//        88 43 00 MAC    U  user      P     password F       file name
//
//   MAC        the unit's MAC address from the search (identifies it)
//   U user     the user name as entered in the credential dialog (before the FTP login's
//              substitution), wire code page, no terminator
//   P password as entered, wire code page
//   F name     the firmware file's name without its folder, wire code page
#include "firmware_request.h"

#include "bytes.h"
#include "unit_protocol.h"

#include <charconv>

namespace korvane {

std::vector<std::uint8_t> BuildFirmwareStartRequest(const std::array<std::uint8_t, 6>& mac, std::string_view user,
                                                    std::string_view password, std::string_view fileName,
                                                    const CodePage& codePage)
{
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    w.U8(kMarker).U8(cmd::kFirmwareStart).U8(0x00).Bytes(mac);
    AppendAnsiText(out, user, codePage);
    AppendAnsiText(out, password, codePage);
    AppendAnsiText(out, fileName, codePage);
    return out;
}

FtpLogin FirmwareFtpLogin(std::string_view user, std::string_view password, std::string_view ftpUser,
                          std::string_view ftpPassword)
{
    return {std::string(user == kFirmwarePresetUser ? ftpUser : user),
            std::string(password == kFirmwarePresetPassword ? ftpPassword : password)};
}

namespace {

// scheme://[user[:password]@]host[:port][/path]; nullopt when the text is not of that form.
std::optional<FtpServer> SplitUrl(std::string_view url)
{
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0)
        return std::nullopt;
    std::string_view rest = url.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    FtpServer server;
    std::string_view host = rest;
    if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        const std::string_view portText = rest.substr(colon + 1);
        unsigned port = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (portText.empty() || ec != std::errc{} || end != portText.data() + portText.size() || port == 0 ||
            port > 65535)
            return std::nullopt;
        server.port = static_cast<std::uint16_t>(port);
    }
    if (host.empty())
        return std::nullopt;
    server.host = std::string(host);
    return server;
}

} // namespace

std::optional<FtpServer> SplitFtpHostText(std::string_view hostText)
{
    if (auto server = SplitUrl(hostText))
        return server;
    return SplitUrl("ftp://" + std::string(hostText));
}

PathParts SplitFilePath(std::string_view path)
{
    const auto cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos)
        return {std::string(), std::string(path)};
    return {std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

} // namespace korvane
