// korvane-unitsim: a LAN of simulated units answering the unit protocol over real UDP.
//
//   korvane-unitsim --fleet FILE [--bind-each | --bind ADDR] [--port 9090] [--max-seconds N]
//
// --bind-each (loopback mode, the default) opens one socket per unit address (127.0.0.x:9090), so
// a directed request reaches exactly the units listening there; the fleet's spare addresses get a
// socket too, and a unit whose IP change gives it an address with a socket moves there. --bind ADDR opens one socket for
// every unit (a LAN inside a network namespace); a request to an address no unit listens on, the
// broadcast included, reaches all units.
//
// Prints "ready" once every socket is bound, then answers until SIGTERM/SIGINT or --max-seconds.
#include "fleet_json.h"
#include "request_parser.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <queue>
#include <string>
#include <vector>

namespace {

using korvane::sim::SimFleet;
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void Usage(std::FILE* to)
{
    std::fputs("usage: korvane-unitsim --fleet FILE [--bind-each | --bind ADDR] [--port N] [--max-seconds N]\n"
               "                       [--verbose]\n"
               "       korvane-unitsim --print-demo-fleet\n"
               "       korvane-unitsim --firmware-id zmq2|talus|rook\n"
               "  --fleet FILE      the units (JSON fleet file)\n"
               "  --bind-each       one socket per unit address, e.g. 127.0.0.2:9090 (default)\n"
               "  --bind ADDR       one socket on ADDR for all units; an address outside 127.0.0.0/8\n"
               "                    (0.0.0.0 inside a private network namespace) needs --allow-lan\n"
               "  --allow-lan       answer on a non-loopback address: only inside a test namespace\n"
               "  --port N          UDP port (default 9090)\n"
               "  --max-seconds N   stop by itself after N seconds (default 600)\n"
               "  --verbose         one line per request on stderr\n"
               "  --print-demo-fleet  print the fleet of `korvane --demo` (one unit per model code) as a\n"
               "                    fleet file to start from\n"
               "  --firmware-id G   print, as 64 hex digits, the 32 bytes a firmware file of group G\n"
               "                    (zmq2, talus or rook) carries at bytes 512..543\n",
               to);
}

struct Endpoint {
    int fd = -1;
    std::uint32_t address = 0;  // bound address, host order
};

struct Pending {
    Clock::time_point due;
    std::uint64_t order;  // keeps sending order among equal due times
    int fd;
    sockaddr_in to;
    std::vector<std::uint8_t> datagram;
    bool operator>(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
};

int OpenEndpoint(std::uint32_t address, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    // Room for a burst of requests and for thousands of answers leaving at once.
    const int buffer = 4 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Sends one answer, waiting for room in the socket's send buffer rather than losing the answer:
// a simulated unit that silently fails to answer would make the program under test look guilty.
// False only when the system refuses the datagram outright (errno says why).
bool SendAnswer(int fd, const std::vector<std::uint8_t>& datagram, const sockaddr_in& to)
{
    constexpr int kRoomWaitMs = 100;
    constexpr int kRoomWaits = 50;  // at most 5 s for one answer
    for (int waits = 0;;) {
        const ssize_t sent = ::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                      reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent >= 0)
            return true;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS) || ++waits > kRoomWaits)
            return false;
        pollfd p{fd, POLLOUT, 0};
        (void)::poll(&p, 1, kRoomWaitMs);
    }
}

bool ParseNumber(const char* text, long& out, long lo, long hi)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string fleetPath;
    bool bindEach = true;
    std::string bindText;
    long port = 9090;
    long maxSeconds = 600;
    bool verbose = false;
    bool allowLan = false;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "korvane-unitsim: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--fleet") {
            fleetPath = next("--fleet");
        } else if (a == "--bind-each") {
            bindEach = true;
        } else if (a == "--bind") {
            bindEach = false;
            bindText = next("--bind");
        } else if (a == "--port") {
            if (!ParseNumber(next("--port"), port, 1, 65535)) {
                std::fputs("korvane-unitsim: --port takes 1..65535\n", stderr);
                return 2;
            }
        } else if (a == "--max-seconds") {
            if (!ParseNumber(next("--max-seconds"), maxSeconds, 1, 86400)) {
                std::fputs("korvane-unitsim: --max-seconds takes 1..86400\n", stderr);
                return 2;
            }
        } else if (a == "--allow-lan") {
            allowLan = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--print-demo-fleet") {
            const QByteArray json = korvane::sim::FleetToJson(korvane::sim::DemoFleet());
            std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
            return 0;
        } else if (a == "--firmware-id") {
            const std::vector<std::uint8_t> id = korvane::sim::FirmwareIdentification(next("--firmware-id"));
            if (id.empty()) {
                std::fputs("korvane-unitsim: --firmware-id takes zmq2, talus or rook\n", stderr);
                return 2;
            }
            for (std::uint8_t b : id)
                std::printf("%02x", b);
            std::printf("\n");
            return 0;
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "korvane-unitsim: unknown argument %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    if (fleetPath.empty()) {
        Usage(stderr);
        return 2;
    }

    SimFleet fleet;
    QString error;
    if (!korvane::sim::LoadFleetFile(QString::fromStdString(fleetPath), fleet, error)) {
        std::fprintf(stderr, "korvane-unitsim: %s\n", error.toUtf8().constData());
        return 2;
    }

    std::vector<Endpoint> endpoints;
    std::vector<std::uint32_t> addresses;
    if (bindEach) {
        for (const auto& unit : fleet.units) {
            if (unit.address == 0) {
                std::fprintf(stderr, "korvane-unitsim: --bind-each needs an \"address\" for unit %s\n",
                             korvane::sim::FormatMacText(unit.mac).c_str());
                return 2;
            }
            if (std::find(addresses.begin(), addresses.end(), unit.address) == addresses.end())
                addresses.push_back(unit.address);
        }
        // Where units may move to by an IP change.
        for (std::uint32_t spare : fleet.spareAddresses) {
            if ((spare >> 24) != 127) {
                std::fprintf(stderr, "korvane-unitsim: spare address %s is not a loopback address\n",
                             korvane::sim::FormatIpText(spare).c_str());
                return 2;
            }
            if (std::find(addresses.begin(), addresses.end(), spare) == addresses.end())
                addresses.push_back(spare);
        }
    } else {
        std::uint32_t address = 0;
        if (!korvane::sim::ParseIpText(bindText, address)) {
            std::fprintf(stderr, "korvane-unitsim: --bind takes a dotted IPv4 address\n");
            return 2;
        }
        // Simulated units must not answer a real network by accident.
        if ((address >> 24) != 127 && !allowLan) {
            std::fprintf(stderr, "korvane-unitsim: --bind %s is not a loopback address; add --allow-lan "
                                 "only inside a private network namespace\n", bindText.c_str());
            return 2;
        }
        addresses.push_back(address);
    }
    for (std::uint32_t address : addresses) {
        const int fd = OpenEndpoint(address, static_cast<std::uint16_t>(port));
        if (fd < 0) {
            std::fprintf(stderr, "korvane-unitsim: cannot bind %s:%ld: %s\n",
                         korvane::sim::FormatIpText(address).c_str(), port, std::strerror(errno));
            for (const Endpoint& e : endpoints)
                ::close(e.fd);
            return 1;
        }
        endpoints.push_back({fd, address});
    }

    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);

    std::printf("ready\n");
    std::fflush(stdout);

    const auto deadline = Clock::now() + std::chrono::seconds(maxSeconds);
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending;
    std::uint64_t order = 0;
    std::vector<pollfd> polls;
    for (const Endpoint& e : endpoints)
        polls.push_back({e.fd, POLLIN, 0});
    std::vector<std::uint8_t> buffer(65536);
    std::uint64_t unsent = 0;  // answers the system refused to send

    while (!g_stop) {
        auto now = Clock::now();
        if (now >= deadline) {
            std::fputs("korvane-unitsim: --max-seconds reached, stopping\n", stderr);
            break;
        }
        // Send everything that is due.
        while (!pending.empty() && pending.top().due <= now) {
            const Pending& p = pending.top();
            if (!SendAnswer(p.fd, p.datagram, p.to)) {
                // Always said: a lost answer must never pass for the program's fault.
                if (unsent++ == 0 || verbose)
                    std::fprintf(stderr, "korvane-unitsim: an answer could not be sent: %s\n", std::strerror(errno));
            }
            pending.pop();
        }
        auto wake = deadline;
        if (!pending.empty())
            wake = std::min(wake, pending.top().due);
        // Bounded so a signal between the check and the poll is seen soon.
        const auto waitMs = std::clamp<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1, 0, 200);
        const int ready = ::poll(polls.data(), polls.size(), static_cast<int>(waitMs));
        if (ready <= 0)
            continue;

        for (std::size_t k = 0; k < polls.size(); ++k) {
            if ((polls[k].revents & POLLIN) == 0)
                continue;
            for (;;) {
                sockaddr_in from{};
                iovec iov{buffer.data(), buffer.size()};
                alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
                msghdr msg{};
                msg.msg_name = &from;
                msg.msg_namelen = sizeof from;
                msg.msg_iov = &iov;
                msg.msg_iovlen = 1;
                msg.msg_control = control;
                msg.msg_controllen = sizeof control;
                const ssize_t n = ::recvmsg(endpoints[k].fd, &msg, MSG_DONTWAIT);
                if (n < 0)
                    break;  // drained (EAGAIN) or a transient error: back to poll
                std::uint32_t destination = endpoints[k].address;
                for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                        in_pktinfo info{};
                        std::memcpy(&info, CMSG_DATA(c), sizeof info);
                        destination = ntohl(info.ipi_addr.s_addr);
                    }
                }
                const std::span<const std::uint8_t> request(buffer.data(), static_cast<std::size_t>(n));
                // One socket per address: a request reaches the units listening there. The
                // shared socket stands for the whole LAN: only a unit's own address singles it out.
                const bool broadcast = bindEach ? false : !fleet.hasAddress(destination);
                const std::uint32_t target = bindEach ? endpoints[k].address : destination;
                auto replies = fleet.handle(request, target, broadcast);
                if (verbose) {
                    const auto parsed = korvane::sim::ParseRequest(request);
                    std::fprintf(stderr, "korvane-unitsim: %zd bytes (command 0x%02X%s%s) from %s:%u to %s: %zu datagram(s)\n",
                                 n, parsed.command, parsed.problem.empty() ? "" : ", ", parsed.problem.c_str(),
                                 korvane::sim::FormatIpText(ntohl(from.sin_addr.s_addr)).c_str(),
                                 ntohs(from.sin_port), korvane::sim::FormatIpText(destination).c_str(),
                                 replies.size());
                }
                const auto arrived = Clock::now();
                for (auto& r : replies)
                    pending.push({arrived + std::chrono::milliseconds(r.delayMs), order++, endpoints[k].fd, from,
                                  std::move(r.datagram)});
            }
        }
    }

    for (const Endpoint& e : endpoints)
        ::close(e.fd);
    if (unsent > 0) {
        std::fprintf(stderr, "korvane-unitsim: %llu answer(s) could not be sent\n",
                     static_cast<unsigned long long>(unsent));
        return 1;
    }
    return 0;
}
