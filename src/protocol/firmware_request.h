#pragma once
// The firmware update's FTP path without I/O: the install request (command 0x43, byte map in
// firmware_ftp.cpp), the login the FTP server is given, the server named by the host text, and
// the file name a full path ends in.
#include "text_codec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// What the credential dialog opens with on the FTP path. They are also what the FTP login
// replaces by the "UnitAccess" texts FtpUser and FtpPassword.
inline constexpr std::string_view kFirmwarePresetUser = "admin";
inline constexpr std::string_view kFirmwarePresetPassword = "qvz";

// The remote folder the firmware file goes into.
inline constexpr std::string_view kFirmwareRemoteFolder = "/tmp";
inline constexpr std::uint16_t kFtpDefaultPort = 21;

// user, password and fileName are UTF-8 as entered; each goes out length-prefixed in `codePage`.
std::vector<std::uint8_t> BuildFirmwareStartRequest(const std::array<std::uint8_t, 6>& mac, std::string_view user,
                                                    std::string_view password, std::string_view fileName,
                                                    const CodePage& codePage);

// The login of the FTP server: the preset user name "admin" (exactly, case-sensitive) becomes
// ftpUser, the preset password "qvz" becomes ftpPassword; anything else is used as typed. Each
// text is replaced on its own.
struct FtpLogin {
    std::string user;
    std::string password;
    bool operator==(const FtpLogin&) const = default;
};
FtpLogin FirmwareFtpLogin(std::string_view user, std::string_view password, std::string_view ftpUser,
                          std::string_view ftpPassword);

// The server a host text names. The text is read as a URL ("ftp://host:port/..."); a text
// without a scheme ("192.168.1.5", "192.168.1.5:2121") as "ftp://" followed by it. The port is
// 21 unless the text names another. nullopt: no host, or a port that is not 1-65535.
struct FtpServer {
    std::string host;
    std::uint16_t port = kFtpDefaultPort;
    bool operator==(const FtpServer&) const = default;
};
std::optional<FtpServer> SplitFtpHostText(std::string_view hostText);

// A full path cut after its last separator ('\' or '/'): the folder with that separator, and
// the file name.
struct PathParts {
    std::string folder;
    std::string fileName;
    bool operator==(const PathParts&) const = default;
};
PathParts SplitFilePath(std::string_view path);

} // namespace korvane
