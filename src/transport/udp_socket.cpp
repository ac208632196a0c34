#include "udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane {
namespace {

sockaddr_in MakeAddress(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return a;
}

class UdpSocket final : public DatagramSocket {
public:
    ~UdpSocket() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    std::optional<OpenStep> open(std::optional<std::uint32_t> bindAddress, std::uint16_t bindPort) override
    {
        if (fd_ >= 0)
            return std::nullopt;
        // POSIX sockets need no start-up call, so OpenStep::Startup cannot happen here.
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return OpenStep::Create;
        const int on = 1;
        (void)::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bindAddress) {
            const sockaddr_in local = MakeAddress(*bindAddress, bindPort);
            if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
                return fail(OpenStep::Bind);
        }
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0)
            return fail(OpenStep::NonBlocking);
        if (::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
            return fail(OpenStep::Broadcast);
        return std::nullopt;
    }

    bool sendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> datagram) override
    {
        const sockaddr_in to = MakeAddress(address, port);
        const ssize_t sent = ::sendto(fd_, datagram.data(), datagram.size(), 0,
                                      reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent < 0) {
            sendError_ = errno;
            return false;
        }
        // A datagram socket sends all or nothing; a short count would mean a cut datagram.
        sendError_ = static_cast<std::size_t>(sent) == datagram.size() ? 0 : EMSGSIZE;
        return sendError_ == 0;
    }

    int lastSendError() const override { return sendError_; }

    int receive(std::span<std::uint8_t> buffer, int& errorCode) override
    {
        for (;;) {
            // Linux cuts a longer datagram to the buffer and drops the rest, as the units expect.
            const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, nullptr, nullptr);
            if (n >= 0)
                return static_cast<int>(n);
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0;
            errorCode = errno;
            return -1;
        }
    }

    void waitReadable(int timeoutMs) override
    {
        pollfd p{fd_, POLLIN, 0};
        // An interrupted poll simply returns early: the caller's loop checks its time again.
        (void)::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    }

    bool close(int& errorCode) override
    {
        // Linux releases the descriptor even when close reports an error, so it is never reused.
        const int rc = ::close(fd_);
        if (rc != 0)
            errorCode = errno;
        fd_ = -1;
        return rc == 0;
    }

private:
    OpenStep fail(OpenStep step)
    {
        ::close(fd_);
        fd_ = -1;
        return step;
    }

    int fd_ = -1;
    int sendError_ = 0;
};

} // namespace

std::unique_ptr<DatagramSocket> MakeUdpSocket()
{
    return std::make_unique<UdpSocket>();
}

} // namespace korvane
