#pragma once
// The real backend: an IPv4 datagram socket, POSIX (udp_socket.cpp) or Winsock
// (udp_socket_winsock.cpp), chosen at build time. The Windows-socket differences (start-up,
// WSAEWOULDBLOCK, FIONBIO, WSAEMSGSIZE, ICMP reports) stay inside the Winsock file.
#include "datagram_socket.h"

#include <span>
#include <string>

namespace korvane {

// The receive buffer every unit link asks for. A search reply takes about 1 KiB of buffer in the
// kernel, so the system's usual default (about 208 KiB) overflows once some 250 units answer
// at once; 8 MiB holds several thousand. Linux grants at most net.core.rmem_max unless the
// process may use SO_RCVBUFFORCE.
inline constexpr int kUnitReceiveBufferBytes = 8 << 20;

// A closed UDP socket; waitReadable uses poll() (WSAPoll). OpenStep::Startup never fails on POSIX.
// Error numbers are errno values on POSIX and WSAGetLastError values on Windows.
std::unique_ptr<DatagramSocket> MakeUdpSocket();

// The same with a receive buffer of the given size asked for (the tests use a small one to see
// drops counted).
std::unique_ptr<DatagramSocket> MakeUdpSocketWithReceiveBuffer(int receiveBufferBytes);

// Returns as soon as one of the descriptors (DatagramSocket::pollDescriptor) has a datagram
// waiting, or after timeoutMs at the latest.
void WaitAnyReadable(std::span<const PollHandle> descriptors, int timeoutMs);

// Whether this machine can make a datagram socket at all (Windows: its socket library starts).
// Nothing is bound or sent.
bool DatagramSocketsAvailable();

// The system's text for one of those error numbers (strerror, or the Windows message), in the
// system's 8-bit encoding.
std::string SocketErrorText(int errorCode);

} // namespace korvane
