/*
 * Stands in for one unit's UDP port so a test can check a request's exact bytes. start() binds the
 * socket to port 9090 on the given address and starts a thread running run(). That thread polls
 * until the destructor sets stop_ or maxSeconds pass, stores each accepted request under the
 * mutex, and replies with three bytes. received() hands back a copy of what was stored. The
 * destructor joins the thread before closing the socket, so run() never reads a closed descriptor.
 */
#pragma once
// One unit's UDP port on a loopback address, for seeing a request's exact bytes: a thread
// receives datagrams on address:9090 for a bounded time, keeps them, and answers each request
// with 88 (code | 0x80) result.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane::test {

class UdpUnitResponder {
public:
    // address: host order. False when the socket could not be bound.
    bool start(std::uint32_t address, std::uint8_t result = 0, int maxSeconds = 60)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return false;
        const int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(9090);
        at.sin_addr.s_addr = htonl(address);
        // On a failed bind, fd_ stays open until the destructor closes it, and no thread is
        // started.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
            return false;
        thread_ = std::thread([this, result, maxSeconds] { run(result, maxSeconds); });
        return true;
    }
    ~UdpUnitResponder()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }

    // Returns a copy made under the lock, so the caller can read it while the thread keeps adding.
    std::vector<std::vector<std::uint8_t>> received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void run(std::uint8_t result, int maxSeconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms poll timeout limits how long the destructor waits for the loop to see
            // stop_.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            std::uint8_t buffer[2048];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            // Only datagrams of at least three bytes that start with 0x88 and have the top bit of
            // the code clear are kept. Shorter datagrams and answers are skipped.
            if (n < 3 || buffer[0] != 0x88 || (buffer[1] & 0x80) != 0)
                continue;
            {
                std::lock_guard lock(mutex_);
                received_.emplace_back(buffer, buffer + n);
            }
            // The answer echoes the code with 0x80 set, so 0x43 becomes 0xC3, followed by the
            // result given to start().
            const std::uint8_t answer[3] = {0x88, static_cast<std::uint8_t>(buffer[1] | 0x80), result};
            ::sendto(fd_, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }

    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> received_;
};

} // namespace korvane::test
