/*
 * Carries datagrams between simulated sockets and a simulated fleet without any network. A
 * socket's sendTo hands the datagram to the shared SimulatedLan, which logs it, passes it to the
 * fleet when it is sent to the units' port, and returns each answer stamped with a due tick. The
 * socket keeps these answers in its own inbox, sorted by due time, and receive and waitReadable
 * compare the head's due tick with the LAN's clock. Fault settings are read from the LAN at each
 * call, so a test can switch them while sockets are open.
 */
#include "simulated_lan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

namespace korvane::sim {
namespace {

// The port the simulated units listen on; datagrams sent to any other port are logged but reach no
// unit.
constexpr std::uint16_t kUnitPortNumber = 9090;
constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

// A directed broadcast (x.x.x.255 of a /24) reaches every unit as the limited broadcast does.
bool IsBroadcast(std::uint32_t address)
{
    return address == kLimitedBroadcast || (address & 0xFFu) == 0xFFu;
}

// Milliseconds from now until due; zero or less once it is due. Tick counts wrap at 2^32.
std::int32_t UntilDue(std::uint32_t due, std::uint32_t now)
{
    // Unsigned subtraction read as signed keeps the order across a wrap: due 5 and now 0xFFFFFFFE
    // give 7, so the answer is still in the future.
    return static_cast<std::int32_t>(due - now);
}

class SimulatedSocket final : public DatagramSocket {
public:
    explicit SimulatedSocket(std::shared_ptr<SimulatedLan> lan) : lan_(std::move(lan)) {}

    std::optional<OpenStep> open(std::optional<std::uint32_t> bindAddress, std::uint16_t bindPort) override
    {
        // A configured open fault takes precedence over everything else and leaves the socket
        // closed.
        if (const auto step = lan_->faults().openFails)
            return step;
        if (bindAddress && !lan_->mayBind(*bindAddress))
            return OpenStep::Bind;
        open_ = true;
        bindAddress_ = bindAddress.value_or(0);
        // The port is remembered only for a bound socket, so an unbound socket never hears its own
        // broadcast on the units' port.
        bindPort_ = bindAddress ? bindPort : 0;
        inbox_.clear();
        return std::nullopt;
    }

    bool sendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> datagram) override
    {
        // This is stored on every call, so lastSendError reports the latest attempt: EBADF when
        // closed, the fault's number, or 0 after a success.
        sendError_ = open_ ? lan_->faults().sendError : EBADF;
        if (sendError_ != 0)
            return false;
        auto deliveries = lan_->deliver(address, port, datagram, bindAddress_, bindPort_);
        for (auto& d : deliveries)
            inbox_.push_back(std::move(d));
        // Oldest due first; equal times keep their sending order.
        const std::uint32_t now = lan_->clock().tickCount();
        // The inbox is sorted again on each send because new answers may fall due before ones
        // already waiting.
        std::stable_sort(inbox_.begin(), inbox_.end(),
                         [now](const SimulatedLan::Delivery& a, const SimulatedLan::Delivery& b) {
                             return UntilDue(a.due, now) < UntilDue(b.due, now);
                         });
        return true;
    }

    int lastSendError() const override { return sendError_; }

    int receive(std::span<std::uint8_t> buffer, std::uint32_t& sender, int& errorCode) override
    {
        if (!open_) {
            errorCode = EBADF;
            return -1;
        }
        if (const int error = lan_->faults().receiveError) {
            errorCode = error;
            return -1;
        }
        // The head is the earliest due answer, so when it is not due yet nothing is.
        if (inbox_.empty() || UntilDue(inbox_.front().due, lan_->clock().tickCount()) > 0)
            return 0;
        const std::vector<std::uint8_t> datagram = std::move(inbox_.front().datagram);
        sender = inbox_.front().sender;
        inbox_.pop_front();
        // A datagram longer than the buffer is cut to the buffer's size, and the rest of it is
        // lost.
        const std::size_t n = std::min(buffer.size(), datagram.size());
        std::copy_n(datagram.begin(), n, buffer.begin());
        return static_cast<int>(n);
    }

    void waitReadable(int timeoutMs) override
    {
        Clock& clock = lan_->clock();
        std::int32_t sleep = std::max(0, timeoutMs);
        // The inbox only fills in this socket's own sendTo, so the head's due tick is the only
        // thing that can end the wait early; an already due head gives a sleep of zero or less,
        // and then no sleep happens.
        if (!inbox_.empty())
            sleep = std::min(sleep, UntilDue(inbox_.front().due, clock.tickCount()));
        if (sleep > 0)
            clock.sleepFor(static_cast<std::uint32_t>(sleep));
    }

    std::uint64_t droppedDatagrams() override { return lan_->faults().droppedDatagrams; }

    bool close(int& errorCode) override
    {
        // A close fault leaves the socket open with its inbox intact.
        if (const int error = lan_->faults().closeError) {
            errorCode = error;
            return false;
        }
        open_ = false;
        inbox_.clear();
        return true;
    }

private:
    std::shared_ptr<SimulatedLan> lan_;
    bool open_ = false;
    int sendError_ = 0;
    std::uint32_t bindAddress_ = 0;
    std::uint16_t bindPort_ = 0;
    std::deque<SimulatedLan::Delivery> inbox_;  // oldest due first
};

} // namespace

SimulatedLan::SimulatedLan(SimFleet fleet, Clock& clock) : clock_(clock), fleet_(std::move(fleet)) {}

SimFleet SimulatedLan::fleet() const
{
    std::lock_guard lock(mutex_);
    return fleet_;
}

void SimulatedLan::setFleet(SimFleet fleet)
{
    std::lock_guard lock(mutex_);
    fleet_ = std::move(fleet);
}

void SimulatedLan::setHostAddresses(std::vector<std::uint32_t> addresses)
{
    std::lock_guard lock(mutex_);
    hostAddresses_ = std::move(addresses);
}

void SimulatedLan::setFaults(const SimulatedLanFaults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

SimulatedLanFaults SimulatedLan::faults() const
{
    std::lock_guard lock(mutex_);
    return faults_;
}

std::vector<SentDatagram> SimulatedLan::sent() const
{
    std::lock_guard lock(mutex_);
    return sent_;
}

void SimulatedLan::clearSent()
{
    std::lock_guard lock(mutex_);
    sent_.clear();
}

bool SimulatedLan::mayBind(std::uint32_t address) const
{
    std::lock_guard lock(mutex_);
    // An empty host list or the any-address 0 always passes; otherwise the address must be one of
    // the host's addresses.
    return hostAddresses_.empty() || address == 0
        || std::find(hostAddresses_.begin(), hostAddresses_.end(), address) != hostAddresses_.end();
}

std::vector<SimulatedLan::Delivery> SimulatedLan::deliver(std::uint32_t address, std::uint16_t port,
                                                          std::span<const std::uint8_t> datagram,
                                                          std::uint32_t bindAddress, std::uint16_t bindPort)
{
    const std::uint32_t now = clock_.tickCount();
    std::vector<Delivery> out;
    std::lock_guard lock(mutex_);
    // Every datagram is logged, whatever its port, before the port is checked.
    sent_.push_back({address, port, {datagram.begin(), datagram.end()}, clock_.tickCount(), bindAddress});
    if (port != kUnitPortNumber)
        return out;
    const bool broadcast = IsBroadcast(address);
    // A socket bound to the units' port hears its own broadcast, as on a real LAN.
    if (broadcast && bindPort == kUnitPortNumber)
        out.push_back({now, {datagram.begin(), datagram.end()}, bindAddress});
    // Where each unit answers from, taken before an IP change moves it.
    std::vector<std::uint32_t> senders;
    // A unit's sender is its address field when that is non-zero, and its ip field otherwise. The
    // entries follow the order of fleet_.units, which is what reply.unit indexes.
    for (const SimUnit& unit : fleet_.units)
        senders.push_back(unit.address != 0 ? unit.address : unit.ip);
    for (SimReply& reply : fleet_.handle(datagram, address, broadcast)) {
        // A reply that names a unit index outside the fleet gets sender 0.
        const std::uint32_t sender = reply.unit < senders.size() ? senders[reply.unit] : 0;
        // The due tick is the send time plus the reply's delay, wrapping like the clock; a 40 ms
        // delay at tick 1000 falls due at tick 1040.
        out.push_back({now + static_cast<std::uint32_t>(reply.delayMs), std::move(reply.datagram), sender});
    }
    return out;
}

std::unique_ptr<DatagramSocket> MakeSimulatedSocket(std::shared_ptr<SimulatedLan> lan)
{
    return std::make_unique<SimulatedSocket>(std::move(lan));
}

SocketFactory SimulatedSocketFactory(std::shared_ptr<SimulatedLan> lan)
{
    // Every socket the factory makes shares this one LAN, with its fleet, its faults and its log.
    return [lan]() { return MakeSimulatedSocket(lan); };
}

} // namespace korvane::sim
