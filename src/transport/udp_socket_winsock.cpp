// The real backend on Windows: a Winsock IPv4 datagram socket that behaves as the POSIX one
// (udp_socket.cpp) does, so that UnitLink and the wait loops see no difference:
// - every open starts Winsock and every close that succeeds cleans it up again;
// - the handle is not inherited by programs the process starts (the maker's tools);
// - a datagram longer than the buffer is read cut (Windows says WSAEMSGSIZE, POSIX says nothing);
// - an ICMP port-unreachable after a send to a unit that is gone does not fail the next receive
//   (Windows would report it there as WSAECONNRESET).
#include "udp_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <mswsock.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#ifndef SIO_UDP_NETRESET
#define SIO_UDP_NETRESET _WSAIOW(IOC_VENDOR, 15)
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

// Windows keeps no count per socket of the datagrams it threw away. Its count for the whole
// machine of UDP datagrams that arrived and could not be delivered (full receive buffers among
// them) is the nearest: it may also count another program's loss, which errs towards telling
// the user that answers may be missing rather than losing one silently.
std::uint64_t MachineUdpReceiveErrors()
{
    MIB_UDPSTATS stats{};
    if (GetUdpStatisticsEx(&stats, AF_INET) != NO_ERROR)
        return 0;
    return stats.dwInErrors;
}

class WinsockUdpSocket final : public DatagramSocket {
public:
    explicit WinsockUdpSocket(int receiveBufferBytes) : askedReceiveBuffer_(receiveBufferBytes) {}

    ~WinsockUdpSocket() override
    {
        if (socket_ != INVALID_SOCKET)
            ::closesocket(socket_);
        if (started_)
            ::WSACleanup();
    }

    std::optional<OpenStep> open(std::optional<std::uint32_t> bindAddress, std::uint16_t bindPort) override
    {
        if (socket_ != INVALID_SOCKET)
            return std::nullopt;
        WSADATA data{};
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
            return OpenStep::Startup;
        started_ = true;
        socket_ = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
        if (socket_ == INVALID_SOCKET && ::WSAGetLastError() == WSAEINVAL) {
            // Windows 7 before its first service pack knows no WSA_FLAG_NO_HANDLE_INHERIT.
            socket_ = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
            if (socket_ != INVALID_SOCKET)
                ::SetHandleInformation(reinterpret_cast<HANDLE>(socket_), HANDLE_FLAG_INHERIT, 0);
        }
        if (socket_ == INVALID_SOCKET)
            return fail(OpenStep::Create);
        const BOOL on = TRUE;
        if (bindAddress) {
            // Where POSIX sets SO_REUSEADDR, Windows would let a second socket bind port 9090 on
            // top of this one and take the units' answers; exclusive use refuses that instead.
            // Its result is not checked, as SO_REUSEADDR's is not.
            (void)::setsockopt(socket_, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                               sizeof on);
            const sockaddr_in local = MakeAddress(*bindAddress, bindPort);
            if (::bind(socket_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
                return fail(OpenStep::Bind);
        }
        u_long nonBlocking = 1;
        if (::ioctlsocket(socket_, FIONBIO, &nonBlocking) != 0)
            return fail(OpenStep::NonBlocking);
        if (::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) != 0)
            return fail(OpenStep::Broadcast);
        ignoreIcmpReports();
        growReceiveBuffer();
        dropsAtOpen_ = MachineUdpReceiveErrors();
        return std::nullopt;
    }

    bool sendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> datagram) override
    {
        const sockaddr_in to = MakeAddress(address, port);
        const int length = static_cast<int>(std::min<std::size_t>(datagram.size(), INT_MAX));
        const int sent = ::sendto(socket_, reinterpret_cast<const char*>(datagram.data()), length, 0,
                                  reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent == SOCKET_ERROR) {
            sendError_ = ::WSAGetLastError();
            return false;
        }
        // A datagram socket sends all or nothing; a short count would mean a cut datagram.
        sendError_ = static_cast<std::size_t>(sent) == datagram.size() ? 0 : WSAEMSGSIZE;
        return sendError_ == 0;
    }

    int lastSendError() const override { return sendError_; }

    int receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, int& errorCode) override
    {
        const int size = static_cast<int>(std::min<std::size_t>(buffer.size(), INT_MAX));
        for (;;) {
            sockaddr_in from{};
            int fromLength = sizeof from;
            const int n = ::recvfrom(socket_, reinterpret_cast<char*>(buffer.data()), size, 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
            const int error = n == SOCKET_ERROR ? ::WSAGetLastError() : 0;
            if (n != SOCKET_ERROR || error == WSAEMSGSIZE) {
                // WSAEMSGSIZE: the buffer holds the datagram's first bytes, the rest is gone.
                sender = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
                return n == SOCKET_ERROR ? size : n;
            }
            switch (error) {
            case WSAEWOULDBLOCK:
                return 0;
            case WSAECONNRESET:  // an earlier send's ICMP report, should it still come through
            case WSAENETRESET:
            case WSAEINTR:
                continue;
            default:
                errorCode = error;
                return -1;
            }
        }
    }

    void waitReadable(int timeoutMs) override
    {
        WSAPOLLFD p{};
        p.fd = socket_;
        p.events = POLLRDNORM;
        (void)::WSAPoll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    }

    std::uint64_t droppedDatagrams() override
    {
        const std::uint64_t now = MachineUdpReceiveErrors();
        return now >= dropsAtOpen_ ? now - dropsAtOpen_ : 0;
    }

    int receiveBufferBytes() const override { return grantedReceiveBuffer_; }

    PollHandle pollDescriptor() const override
    {
        return socket_ == INVALID_SOCKET ? kNoPollHandle : static_cast<PollHandle>(socket_);
    }

    bool close(int& errorCode) override
    {
        if (socket_ == INVALID_SOCKET) {
            // As closing a closed descriptor fails on POSIX (EBADF).
            errorCode = WSAENOTSOCK;
            return false;
        }
        if (::closesocket(socket_) != 0) {
            // The handle stays; the destructor tries again.
            errorCode = ::WSAGetLastError();
            return false;
        }
        socket_ = INVALID_SOCKET;
        cleanUp();
        return true;
    }

private:
    // By default Windows reports an ICMP port-unreachable (or time-exceeded) that answers one
    // send as a failure of the next receive; a unit that went away must not end the wait.
    void ignoreIcmpReports()
    {
        BOOL off = FALSE;
        DWORD returned = 0;
        (void)::WSAIoctl(socket_, SIO_UDP_CONNRESET, &off, sizeof off, nullptr, 0, &returned, nullptr, nullptr);
        (void)::WSAIoctl(socket_, SIO_UDP_NETRESET, &off, sizeof off, nullptr, 0, &returned, nullptr, nullptr);
    }

    // A refusal is no reason to fail the open: the drop count tells what was lost.
    void growReceiveBuffer()
    {
        const int asked = askedReceiveBuffer_;
        (void)::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&asked), sizeof asked);
        int granted = 0;
        int length = sizeof granted;
        if (::getsockopt(socket_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted), &length) == 0)
            grantedReceiveBuffer_ = granted;
    }

    void cleanUp()
    {
        if (started_)
            ::WSACleanup();
        started_ = false;
    }

    OpenStep fail(OpenStep step)
    {
        if (socket_ != INVALID_SOCKET)
            ::closesocket(socket_);
        socket_ = INVALID_SOCKET;
        cleanUp();
        return step;
    }

    SOCKET socket_ = INVALID_SOCKET;
    bool started_ = false;  // WSAStartup succeeded and awaits its WSACleanup
    int sendError_ = 0;
    int askedReceiveBuffer_;
    int grantedReceiveBuffer_ = 0;
    std::uint64_t dropsAtOpen_ = 0;
};

} // namespace

std::unique_ptr<DatagramSocket> MakeUdpSocket()
{
    return std::make_unique<WinsockUdpSocket>(kUnitReceiveBufferBytes);
}

std::unique_ptr<DatagramSocket> MakeUdpSocketWithReceiveBuffer(int receiveBufferBytes)
{
    return std::make_unique<WinsockUdpSocket>(receiveBufferBytes);
}

void WaitAnyReadable(std::span<const PollHandle> descriptors, int timeoutMs)
{
    std::vector<WSAPOLLFD> polls;
    polls.reserve(descriptors.size());
    for (const PollHandle handle : descriptors) {
        WSAPOLLFD p{};
        p.fd = static_cast<SOCKET>(handle);
        p.events = POLLRDNORM;
        polls.push_back(p);
    }
    (void)::WSAPoll(polls.data(), static_cast<ULONG>(polls.size()), timeoutMs < 0 ? 0 : timeoutMs);
}

bool DatagramSocketsAvailable()
{
    WSADATA data{};
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
    const bool made = s != INVALID_SOCKET;
    if (made)
        ::closesocket(s);
    ::WSACleanup();
    return made;
}

std::string SocketErrorText(int errorCode)
{
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(errorCode), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = n > 0 && text ? std::string(text, n) : std::string();
    if (text)
        ::LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    if (result.empty())
        result = "error " + std::to_string(errorCode);
    return result;
}

} // namespace korvane
