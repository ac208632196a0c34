#pragma once
// The FTP connection of the firmware update, over libcurl: a login to the unit's FTP server
// (active mode: the unit connects back for the data, as the units expect), then a binary upload
// of one local file into a remote folder under a given name. Every wait is bounded, and between
// the library's steps the caller's progress hook runs (the window repaints there; returning
// false aborts). Failures carry the library's own text and the server's last reply.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvane {

struct FtpLoginData {
    std::string host;         // name or dotted address
    std::uint16_t port = 21;
    std::string user;         // bytes as the server is to see them
    std::string password;
};

// Called about every 50 ms while the connection works: the bytes sent so far and the file's
// size (both 0 during the login). Return false to abort.
using FtpProgress = std::function<bool(std::uint64_t sent, std::uint64_t total)>;

// Why an FTP step failed: the library's error text, then the server's last reply line when it
// sent one (a refused login says "530 ..."). Empty when neither said anything.
struct FtpError {
    std::string text;
    bool aborted = false;  // the progress hook asked to stop
};

// Time limits of each step (milliseconds); the defaults suit a unit on the LAN.
struct FtpLimits {
    long connectMs = 15000;        // TCP connection and login
    long responseMs = 30000;       // any one server reply
    long acceptMs = 15000;         // the unit's data connection back to us (active mode)
    long stallSeconds = 30;        // an upload that moves no byte for this long fails
};

class FtpConnection {
public:
    FtpConnection();
    ~FtpConnection();  // closes the connection
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // Connects and logs in. False with `error` set when the server cannot be reached or refuses
    // the login.
    bool connect(const FtpLoginData& login, const FtpProgress& progress, FtpError& error,
                 const FtpLimits& limits = {});
    bool connected() const;

    // Makes `remoteFolder` (absolute) the current folder and stores the local file there as
    // `remoteName`, in binary mode, over the connection of connect(). False with `error` set
    // when the file cannot be read, the folder cannot be entered or the upload fails.
    bool put(const std::string& localPath, const std::string& remoteFolder, const std::string& remoteName,
             const FtpProgress& progress, FtpError& error);

    void close();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace korvane
