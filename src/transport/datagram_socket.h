#pragma once
// One datagram socket, two backends: real UDP (udp_socket.h) and the in-process simulated LAN.
// UnitLink talks only to this interface, so the unit protocol runs the same over both.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace korvane {

// A socket as poll() knows it: a descriptor on POSIX, a SOCKET (pointer-sized) on Windows.
using PollHandle = std::intptr_t;
inline constexpr PollHandle kNoPollHandle = -1;

// The set-up step that failed; each has its own message for the user (see UnitLink).
enum class OpenStep { Startup, Create, Bind, NonBlocking, Broadcast };

class DatagramSocket {
public:
    virtual ~DatagramSocket() = default;

    // Create, SO_REUSEADDR (its result unchecked; on Windows SO_EXCLUSIVEADDRUSE before a bind),
    // bind to bindAddress:bindPort (host order) only when an address is given, non-blocking mode,
    // SO_BROADCAST, and a receive buffer large enough for thousands of answers arriving at once. Returns the step that failed (the socket is then
    // released again), or std::nullopt when the socket is open.
    virtual std::optional<OpenStep> open(std::optional<std::uint32_t> bindAddress, std::uint16_t bindPort) = 0;

    // address in host order. True when the datagram was handed to the network.
    virtual bool sendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> datagram) = 0;
    // The system's error number of the last sendTo that returned false; 0 when it has none to tell.
    virtual int lastSendError() const { return 0; }

    // Bytes of one datagram (a longer one is cut to the buffer size), 0 when none waits,
    // -1 on an error (errorCode := the system's error number). sender := the address (host
    // order) the datagram came from.
    virtual int receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, int& errorCode) = 0;

    // Returns as soon as a datagram waits, or after timeoutMs at the latest.
    virtual void waitReadable(int timeoutMs) = 0;

    // Datagrams addressed to this socket that were thrown away since it was opened because its
    // receive buffer was full. Each one may be a unit's answer that will never be seen.
    virtual std::uint64_t droppedDatagrams() = 0;

    // The receive buffer the system granted, in bytes (0 when it cannot tell).
    virtual int receiveBufferBytes() const { return 0; }

    // A handle poll() (WSAPoll) can watch for this socket's datagrams, so that one wait can
    // watch several sockets at once; kNoPollHandle when the backend has none (the simulated LAN)
    // or is closed.
    virtual PollHandle pollDescriptor() const { return kNoPollHandle; }

    // False with errorCode := the system's error number when closing failed.
    virtual bool close(int& errorCode) = 0;
};

using SocketFactory = std::function<std::unique_ptr<DatagramSocket>()>;

} // namespace korvane
