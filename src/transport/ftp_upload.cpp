/*
 * Uploads a file to a unit's FTP server with libcurl, driving one easy handle through a multi
 * handle so that the caller's progress hook runs between the library's steps. State owns both
 * handles, the login and the limits, and collects the server's reply lines. connect logs in with a
 * request that transfers nothing; put then reuses the same easy handle, so its transfer runs over
 * the connection that connect opened.
 */
#include "ftp_upload.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>
#include <string_view>

namespace korvane {

namespace {

constexpr long kPollMs = 50;
constexpr std::size_t kErrorTextLimit = 1024;

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct FtpConnection::State {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    FtpLoginData login;
    FtpLimits limits;
    bool loggedIn = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string lastReply;  // the server's last reply line
    std::string pending;    // a reply line not yet ended

    // The server's reply lines arrive through the header callback.
    static size_t OnReply(char* data, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<State*>(self);
        // A reply line may arrive split over several calls, so the bytes gather in pending until a
        // newline ends the line.
        s->pending.append(data, size * count);
        std::size_t end = 0;
        while ((end = s->pending.find('\n')) != std::string::npos) {
            std::string line = s->pending.substr(0, end);
            s->pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                s->lastReply = std::move(line);
        }
        // Returning fewer bytes than were given would make libcurl abort the transfer.
        return size * count;
    }

    // Sets what every step of this connection shares.
    void common()
    {
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // The error buffer and the header data point into this State, which stays at one address
        // because the connection holds it through a unique_ptr.
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &State::OnReply);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(easy, CURLOPT_PORT, static_cast<long>(login.port));
        curl_easy_setopt(easy, CURLOPT_USERNAME, login.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, login.password.c_str());
        // Active mode: the unit opens the data connection to the address of our side of the
        // control connection. PORT rather than EPRT, which not every unit knows.
        curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(easy, CURLOPT_FTP_USE_EPRT, 0L);
        curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
        // This option takes whole seconds, so the milliseconds are rounded up: 30000 gives 30, and
        // 1500 gives 2.
        curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, (limits.responseMs + 999) / 1000);
        curl_easy_setopt(easy, CURLOPT_ACCEPTTIMEOUT_MS, limits.acceptMs);
        // Together with the next option: a transfer slower than 1 byte per second for stallSeconds
        // seconds fails.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    }

    // Runs the prepared transfer to its end, calling `progress` between the library's steps.
    CURLcode run(const FtpProgress& progress, std::uint64_t total, bool& aborted)
    {
        errorBuffer[0] = '\0';
        lastReply.clear();
        pending.clear();
        aborted = false;
        // The handle is added for this run only and removed at its end, whatever the outcome, so
        // the next run can add it again.
        curl_multi_add_handle(multi, easy);
        CURLcode result = CURLE_OK;
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                // A failure of the multi interface itself has no easy-handle result, so it is
                // reported as CURLE_FAILED_INIT.
                result = CURLE_FAILED_INIT;
                break;
            }
            int queued = 0;
            bool done = false;
            // Every queued message is drained, and only the completion message of this easy handle
            // carries the result.
            while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
                if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
                    result = m->data.result;
                    done = true;
                }
            }
            if (done || running == 0)
                break;
            curl_off_t sent = 0;
            curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sent);
            // A false return from the hook stops the loop at once and marks the result as aborted
            // by the caller.
            if (progress && !progress(static_cast<std::uint64_t>(sent), total)) {
                aborted = true;
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            // Sleeps until there is socket activity or kPollMs passes, so even an idle transfer
            // returns to the hook about every 50 ms.
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
        curl_multi_remove_handle(multi, easy);
        return result;
    }

    FtpError errorOf(CURLcode code, bool aborted) const
    {
        FtpError e;
        e.aborted = aborted;
        e.text = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
        // The server's last reply goes on its own line, unless it only repeats the library's text;
        // the whole text is then capped at kErrorTextLimit bytes.
        if (!lastReply.empty() && lastReply != e.text)
            e.text += "\n" + lastReply;
        if (e.text.size() > kErrorTextLimit)
            e.text.resize(kErrorTextLimit);
        return e;
    }

    std::string url(std::string_view path) const
    {
        // An IPv6 address needs brackets in the URL.
        const bool v6 = login.host.find(':') != std::string::npos;
        return "ftp://" + (v6 ? "[" + login.host + "]" : login.host) + "/" + std::string(path);
    }
};

FtpConnection::FtpConnection() = default;

FtpConnection::~FtpConnection()
{
    close();
}

bool FtpConnection::connected() const
{
    return state_ && state_->loggedIn;
}

bool FtpConnection::connect(const FtpLoginData& login, const FtpProgress& progress, FtpError& error,
                            const FtpLimits& limits)
{
    close();
    GlobalInit();
    auto s = std::make_unique<State>();
    s->multi = curl_multi_init();
    s->easy = curl_easy_init();
    if (!s->multi || !s->easy) {
        if (s->easy)
            curl_easy_cleanup(s->easy);
        if (s->multi)
            curl_multi_cleanup(s->multi);
        error = {"the FTP library could not be initialised", false};
        return false;
    }
    s->login = login;
    s->limits = limits;
    s->common();
    // The login alone: the server's root, no listing, no transfer.
    const std::string root = s->url("");
    curl_easy_setopt(s->easy, CURLOPT_URL, root.c_str());
    curl_easy_setopt(s->easy, CURLOPT_NOBODY, 1L);
    bool aborted = false;
    const CURLcode rc = s->run(progress, 0, aborted);
    // On failure both handles are freed here, since the State has not been kept in state_; the
    // earlier close() means no connection remains.
    if (rc != CURLE_OK) {
        error = s->errorOf(rc, aborted);
        curl_easy_cleanup(s->easy);
        curl_multi_cleanup(s->multi);
        return false;
    }
    s->loggedIn = true;
    state_ = std::move(s);
    return true;
}

bool FtpConnection::put(const std::string& localPath, const std::string& remoteFolder,
                        const std::string& remoteName, const FtpProgress& progress, FtpError& error)
{
    if (!connected()) {
        error = {"no FTP connection", false};
        return false;
    }
    State& s = *state_;
    std::FILE* file = std::fopen(localPath.c_str(), "rb");
    if (!file) {
        error = {"cannot open " + localPath, false};
        return false;
    }
    std::uint64_t total = 0;
    // The size comes from seeking to the end of the file; when seeking fails or ftell reports an
    // error, total stays 0 and the upload is announced with size 0.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        total = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        std::fseek(file, 0, SEEK_SET);
    }
    // "%2F" makes the folder absolute: the library sends "CWD /tmp", then "STOR name".
    std::string folder = remoteFolder;
    if (!folder.empty() && folder.front() == '/')
        folder = "%2F" + folder.substr(1);
    // Escaping keeps a name containing spaces or slashes inside one path part; if escaping fails,
    // the name part is left empty.
    char* escapedName = curl_easy_escape(s.easy, remoteName.c_str(), static_cast<int>(remoteName.size()));
    const std::string target = s.url(folder + "/" + (escapedName ? escapedName : ""));
    curl_free(escapedName);

    // connect left NOBODY set, and while it stays set the request would skip the transfer.
    curl_easy_setopt(s.easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(s.easy, CURLOPT_URL, target.c_str());
    curl_easy_setopt(s.easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(s.easy, CURLOPT_READDATA, file);
    curl_easy_setopt(s.easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(total));
    bool aborted = false;
    const CURLcode rc = s.run(progress, total, aborted);
    std::fclose(file);
    // The upload mode and the read pointer are cleared because the FILE has just been closed, so a
    // later run on this handle cannot read through that pointer.
    curl_easy_setopt(s.easy, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(s.easy, CURLOPT_READDATA, nullptr);
    if (rc != CURLE_OK) {
        error = s.errorOf(rc, aborted);
        // A failed upload leaves state_ and loggedIn unchanged, so connected() still returns true
        // afterwards.
        return false;
    }
    return true;
}

void FtpConnection::close()
{
    // Returns when there was never a connection or it is already closed, which lets the destructor
    // call close after an explicit close.
    if (!state_)
        return;
    // Cleaning the handles closes the control connection (QUIT when it is still open).
    curl_easy_cleanup(state_->easy);
    curl_multi_cleanup(state_->multi);
    state_.reset();
}

} // namespace korvane
