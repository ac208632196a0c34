#pragma once
// The in-process simulated LAN: a fleet of simulated units behind the DatagramSocket interface,
// for `korvane --demo` and the fast GUI tests. A request sent through a simulated socket goes to
// the fleet at once; each answer becomes receivable on that socket after its delay, measured on
// the LAN's clock, and waitReadable sleeps on that clock until the next answer is due or the
// time-out ends.
//
// The clock is the one the wait loops read. The program gives the system clock, so the demo
// really waits and its rows appear over time; a test gives a VirtualClock (virtual_clock.h), so
// a waiting socket moves the clock on at once and every window passes exactly, without a wait.
//
//   auto lan = std::make_shared<korvane::sim::SimulatedLan>(korvane::sim::DemoFleet(), korvane::SteadyClock());
//   korvane::SocketFactory factory = korvane::sim::SimulatedSocketFactory(lan);
//
// Nothing here touches a real network.
#include "datagram_socket.h"
#include "fleet.h"
#include "wait_loops.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace korvane::sim {

// Failures a test can switch on to see the program's socket messages.
struct SimulatedLanFaults {
    std::optional<OpenStep> openFails;  // open() reports this step
    int sendError = 0;                  // non-zero: sendTo() fails with this error number
    int receiveError = 0;               // non-zero: receive() returns -1 with this error number
    int closeError = 0;                 // non-zero: close() returns false with this error number
    std::uint64_t droppedDatagrams = 0; // what droppedDatagrams() reports: answers an overflowing
                                        // receive buffer would have lost (none are really lost)
};

struct SentDatagram {
    std::uint32_t address = 0;  // host order
    std::uint16_t port = 0;
    std::vector<std::uint8_t> datagram;
    std::uint32_t tick = 0;     // the LAN clock's tick count when it was sent
    std::uint32_t from = 0;     // the address the sending socket was bound to (0: any)
};

class SimulatedLan {
public:
    // The clock must outlive the LAN and every socket made on it.
    SimulatedLan(SimFleet fleet, Clock& clock);

    Clock& clock() const { return clock_; }

    // A copy of the fleet as it is now (after the IP and MAC changes it accepted).
    SimFleet fleet() const;
    void setFleet(SimFleet fleet);

    // The PC's own addresses: binding to any other address fails like a vanished PC address.
    // Empty (the default): every bind succeeds.
    void setHostAddresses(std::vector<std::uint32_t> addresses);

    void setFaults(const SimulatedLanFaults& faults);
    SimulatedLanFaults faults() const;

    // Every datagram sent through the LAN's sockets, oldest first.
    std::vector<SentDatagram> sent() const;
    void clearSent();

    struct Delivery {
        std::uint32_t due = 0;  // the clock's tick count when the answer may be received
        std::vector<std::uint8_t> datagram;
        std::uint32_t sender = 0;  // the answering unit's address (host order)
    };

    // Used by the simulated sockets: a socket bound to `bindAddress`:`bindPort` (port 0 when not
    // bound) sends. A unit answers from its own address as it was when the request arrived.
    std::vector<Delivery> deliver(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> datagram,
                                  std::uint32_t bindAddress, std::uint16_t bindPort);
    bool mayBind(std::uint32_t address) const;

private:
    Clock& clock_;
    mutable std::mutex mutex_;
    SimFleet fleet_;
    std::vector<std::uint32_t> hostAddresses_;
    SimulatedLanFaults faults_;
    std::vector<SentDatagram> sent_;
};

// A closed socket on the LAN; open() must be called first, as for the UDP backend.
std::unique_ptr<DatagramSocket> MakeSimulatedSocket(std::shared_ptr<SimulatedLan> lan);
SocketFactory SimulatedSocketFactory(std::shared_ptr<SimulatedLan> lan);

} // namespace korvane::sim
