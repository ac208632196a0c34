#pragma once
// UnitLink: the per-command UDP link to the units. It opens its socket on first use, sends every
// request to UDP port 9090 and reports its own failures to the user through a LinkReporter.
#include "datagram_socket.h"
#include "unit_protocol.h"  // kUnitPort (9090), CheckReply, the command codes

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace korvane {

// Profile values the link reads afresh at every open and every send.
struct LinkSettings {
    int ownIpCheck = 1;                        // "SetOwnIP"/"OwnIPCheck": 0 binds to ownIp:9090
    std::string ownIp;                         // "SetOwnIP"/"OwnIP", dotted text
    int useCheckFlag = 0;                      // "Enviroment"/"use_checkflg": non-zero redirects every request
    std::uint32_t searchAddress = 0xFFFFFFFF;  // "Enviroment"/"ipaddress" (stored as -1), host order
};

// How the link's failures reach the user: message boxes in the program, stderr in korvanectl.
class LinkReporter {
public:
    virtual ~LinkReporter() = default;
    // The fixed English socket set-up texts, e.g. "Failed to create the socket.".
    virtual void fixedText(const char* englishText) = 0;
    // A string-table message: 61248 (arg unused), 10102 and 10108 with the error number.
    virtual void stringMessage(int stringId, long long arg) = 0;
};

class UnitLink {
public:
    UnitLink(SocketFactory factory, std::function<LinkSettings()> settings, LinkReporter& reporter);
    ~UnitLink();  // closes the socket if it is open (reporting 10108 when that fails)
    UnitLink(const UnitLink&) = delete;
    UnitLink& operator=(const UnitLink&) = delete;

    // Makes this the link of one of the PC's interfaces (the search on every interface): it binds
    // to that address (host order) with a port the system picks, and sends where it is told:
    // neither "OwnIP" nor "use_checkflg" applies to it. Call before the first send.
    void BindToInterface(std::uint32_t address);

    // address in host order. Sends to the configured search address instead while
    // "use_checkflg" is set (not on an interface's link). False when opening the socket or
    // sending failed.
    bool SendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> data);
    // Why the last SendTo failed after the socket opened: the system's error number, 0 when the
    // socket did not say (or the failure was opening it, which the reporter was told).
    int lastSendError() const { return sendError_; }
    // Bytes of one datagram, 0 when none waits (or the socket could not be opened),
    // -1 on a receive error (string 10102 reported). sender := where it came from (host order).
    int Receive(std::span<std::uint8_t> buffer, std::uint32_t& sender);
    int Receive(std::span<std::uint8_t> buffer);
    // True when the socket was closed (or was not open).
    bool Close();
    // Returns when a datagram waits or after timeoutMs; returns at once when not open.
    void WaitReadable(int timeoutMs);
    bool IsOpen() const;

    // Where the last request actually went (after the "use_checkflg" redirect); 255.255.255.255
    // before the first send.
    std::uint32_t LastDestination() const { return lastDestination_; }
    // Datagrams the system threw away since the socket was opened because its receive buffer
    // was full: answers that never reached the wait. 0 while closed.
    std::uint64_t DroppedDatagrams() const;
    // The receive buffer the system granted (0 while closed or when it cannot tell).
    int ReceiveBufferBytes() const;
    // The socket's handle for poll() (see DatagramSocket::pollDescriptor); kNoPollHandle while
    // closed.
    PollHandle PollDescriptor() const;

private:
    bool Open();

    SocketFactory factory_;
    std::function<LinkSettings()> settings_;
    LinkReporter& reporter_;
    std::unique_ptr<DatagramSocket> socket_;  // null while the link is closed
    int sendError_ = 0;
    std::uint32_t lastDestination_ = 0xFFFFFFFF;
    std::optional<std::uint32_t> interfaceAddress_;  // set: the link of that PC address
};

} // namespace korvane
