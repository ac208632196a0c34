#include "udp_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#ifdef __linux__
#include <linux/sock_diag.h>  // SK_MEMINFO_DROPS
#endif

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
    explicit UdpSocket(int receiveBufferBytes) : askedReceiveBuffer_(receiveBufferBytes) {}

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
        growReceiveBuffer();
        dropsAtOpen_ = kernelDrops();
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

    int receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, int& errorCode) override
    {
        for (;;) {
            // Linux cuts a longer datagram to the buffer and drops the rest, as the units expect.
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                         &fromLength);
            if (n >= 0) {
                sender = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
                return static_cast<int>(n);
            }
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

    std::uint64_t droppedDatagrams() override
    {
        const std::uint64_t now = kernelDrops();
        return now >= dropsAtOpen_ ? now - dropsAtOpen_ : 0;
    }

    int receiveBufferBytes() const override { return grantedReceiveBuffer_; }

    PollHandle pollDescriptor() const override { return fd_; }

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
    // Asks for the buffer beyond net.core.rmem_max where the process may (CAP_NET_ADMIN), else
    // within it; a refusal is no reason to fail the open: the drop count tells what was lost.
    void growReceiveBuffer()
    {
        const int asked = askedReceiveBuffer_;
#ifdef SO_RCVBUFFORCE
        if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0)
#endif
            (void)::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
        int granted = 0;
        socklen_t length = sizeof granted;
        // Linux reports twice the size it was asked for (the other half is its bookkeeping).
        if (::getsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0)
            grantedReceiveBuffer_ = granted;
    }

    // The kernel's count of datagrams it threw away for this socket. SO_MEMINFO reports every
    // drop at any time (SO_RXQ_OVFL would only tell with the next datagram that does get in).
    std::uint64_t kernelDrops() const
    {
#if defined(__linux__) && defined(SO_MEMINFO)
        std::uint32_t info[SK_MEMINFO_VARS] = {};
        socklen_t length = sizeof info;
        if (::getsockopt(fd_, SOL_SOCKET, SO_MEMINFO, info, &length) == 0
            && length >= (SK_MEMINFO_DROPS + 1) * sizeof(std::uint32_t))
            return info[SK_MEMINFO_DROPS];
#endif
        return 0;
    }

    OpenStep fail(OpenStep step)
    {
        ::close(fd_);
        fd_ = -1;
        return step;
    }

    int fd_ = -1;
    int sendError_ = 0;
    int askedReceiveBuffer_;
    int grantedReceiveBuffer_ = 0;
    std::uint64_t dropsAtOpen_ = 0;
};

} // namespace

std::unique_ptr<DatagramSocket> MakeUdpSocket()
{
    return std::make_unique<UdpSocket>(kUnitReceiveBufferBytes);
}

std::unique_ptr<DatagramSocket> MakeUdpSocketWithReceiveBuffer(int receiveBufferBytes)
{
    return std::make_unique<UdpSocket>(receiveBufferBytes);
}

void WaitAnyReadable(std::span<const PollHandle> descriptors, int timeoutMs)
{
    std::vector<pollfd> polls;
    polls.reserve(descriptors.size());
    for (const PollHandle fd : descriptors)
        polls.push_back({static_cast<int>(fd), POLLIN, 0});
    // An interrupted poll simply returns early: the caller's loop checks its time again.
    (void)::poll(polls.data(), polls.size(), timeoutMs < 0 ? 0 : timeoutMs);
}

bool DatagramSocketsAvailable()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::string SocketErrorText(int errorCode)
{
    return std::strerror(errorCode);
}

} // namespace korvane
