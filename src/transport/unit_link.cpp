#include "unit_link.h"
#include "string_ids.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>  // inet_pton
#else
#include <arpa/inet.h>
#endif
#include <optional>
#include <utility>

namespace korvane {
namespace {

// The PC address to bind to: an unconvertible text leaves 0.0.0.0, as the units' tools do.
std::uint32_t BindAddressFrom(const std::string& dotted)
{
    in_addr a{};
    if (::inet_pton(AF_INET, dotted.c_str(), &a) != 1)
        return 0;
    return ntohl(a.s_addr);
}

} // namespace

UnitLink::UnitLink(SocketFactory factory, std::function<LinkSettings()> settings, LinkReporter& reporter)
    : factory_(std::move(factory)), settings_(std::move(settings)), reporter_(reporter)
{
}

UnitLink::~UnitLink()
{
    if (socket_)
        Close();
}

bool UnitLink::IsOpen() const
{
    return socket_ != nullptr;
}

void UnitLink::BindToInterface(std::uint32_t address)
{
    interfaceAddress_ = address;
}

bool UnitLink::Open()
{
    std::optional<std::uint32_t> bindAddress;
    std::uint16_t bindPort = kUnitPort;
    if (interfaceAddress_) {
        // Any free port: the units answer to the port a request came from, and one interface's
        // search must not fail because another program holds 9090 on that address.
        bindAddress = interfaceAddress_;
        bindPort = 0;
    } else if (const LinkSettings s = settings_(); s.ownIpCheck == 0) {
        bindAddress = BindAddressFrom(s.ownIp);
    }

    auto socket = factory_();
    const std::optional<OpenStep> failed = socket ? socket->open(bindAddress, bindPort) : OpenStep::Create;
    if (!failed) {
        socket_ = std::move(socket);
        return true;
    }
    switch (*failed) {
    case OpenStep::Startup: reporter_.fixedText("Failed to init the WinSock."); break;
    case OpenStep::Create: reporter_.fixedText("Failed to create the socket."); break;
    // The PC's address the user chose is probably no longer one of the PC's addresses.
    // An interface's address can vanish between listing it and binding to it (a cable pulled).
    case OpenStep::Bind:
        reporter_.stringMessage(interfaceAddress_ ? text::kInterfaceBindFailed : text::kBindFailed, 0);
        break;
    case OpenStep::NonBlocking: reporter_.fixedText("Failed to change the socket mode."); break;
    case OpenStep::Broadcast: reporter_.fixedText("Failed to set the socket option."); break;
    }
    return false;
}

bool UnitLink::SendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> data)
{
    std::uint32_t destination = address;
    if (!interfaceAddress_) {
        const LinkSettings s = settings_();
        if (s.useCheckFlag != 0)
            destination = s.searchAddress;
    }
    sendError_ = 0;
    if (!socket_ && !Open())
        return false;
    lastDestination_ = destination;
    if (socket_->sendTo(destination, port, data))
        return true;
    sendError_ = socket_->lastSendError();
    return false;
}

int UnitLink::Receive(std::span<std::uint8_t> buffer)
{
    std::uint32_t sender = 0;
    return Receive(buffer, sender);
}

int UnitLink::Receive(std::span<std::uint8_t> buffer, std::uint32_t& sender)
{
    if (!socket_ && !Open())
        return 0;
    int errorCode = 0;
    const int n = socket_->receive(buffer, sender, errorCode);
    if (n < 0) {
        reporter_.stringMessage(text::kReceiveFailed, errorCode);
        return -1;
    }
    return n;
}

bool UnitLink::Close()
{
    if (!socket_)
        return true;
    int errorCode = 0;
    if (!socket_->close(errorCode)) {
        reporter_.stringMessage(text::kCloseFailed, errorCode);
        return false;
    }
    socket_.reset();
    return true;
}

std::uint64_t UnitLink::DroppedDatagrams() const
{
    return socket_ ? socket_->droppedDatagrams() : 0;
}

int UnitLink::ReceiveBufferBytes() const
{
    return socket_ ? socket_->receiveBufferBytes() : 0;
}

PollHandle UnitLink::PollDescriptor() const
{
    return socket_ ? socket_->pollDescriptor() : kNoPollHandle;
}

void UnitLink::WaitReadable(int timeoutMs)
{
    if (socket_)
        socket_->waitReadable(timeoutMs);
}

} // namespace korvane
