#pragma once
// The real backend: a POSIX IPv4 datagram socket. Windows-socket differences (start-up,
// WSAEWOULDBLOCK, FIONBIO) stay inside udp_socket.cpp.
#include "datagram_socket.h"

namespace korvane {

// A closed UDP socket; waitReadable uses poll(). OpenStep::Startup never fails on POSIX.
std::unique_ptr<DatagramSocket> MakeUdpSocket();

} // namespace korvane
