// How long a search goes on after the last unit answered, with 200, 1000 and 5000 units
// answering at once, and whether every unit was listed. The protocol's floor is the 2000 ms window
// that every answer restarts; the wait loops should end the search within about 2.1 s of the last
// answer and list every unit. A unit missing from the list is a wrong result: the benchmark says
// how many were lost (and how many answers the kernel dropped) and exits 1.
//
//   korvane-bench-search [--runs N] [--udp-only] [--units N]
//
// Two LANs: the in-process simulated LAN (no kernel in the way), and korvane-unitsim over real
// UDP on loopback (127.0.200.1:9090, one socket standing for the whole LAN). Nothing else is
// contacted. Not a test: it prints its measurements and always ends by itself.
#include "fleet_json.h"
#include "simulated_lan.h"

#include "column_text.h"
#include "model_table.h"
#include "search_reply.h"
#include "udp_socket.h"
#include "unit_link.h"
#include "unit_protocol.h"
#include "wait_loops.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace korvane;
using SteadyTime = std::chrono::steady_clock;

constexpr std::uint32_t kBenchAddress = 0x7F00C801;  // 127.0.200.1
constexpr int kFloorMs = 2000;

class QuietReporter final : public LinkReporter {
public:
    void fixedText(const char* text) override { std::fprintf(stderr, "link: %s\n", text); }
    void stringMessage(int id, long long arg) override { std::fprintf(stderr, "link: string %d (%lld)\n", id, arg); }
};

struct Outcome {
    std::size_t listed = 0;
    std::size_t replies = 0;
    std::uint64_t dropped = 0;  // answers the kernel threw away (socket buffer full)
    int receiveBuffer = 0;      // bytes granted, as the system reports it
    double firstToLastMs = 0;
    double lastToEndMs = 0;
};

// One search as the program runs it: the request, then WaitReply's loop with the family filter
// and the duplicate check, timing the last answer and the end of the wait.
Outcome RunSearch(const SocketFactory& sockets, std::uint32_t destination)
{
    QuietReporter reporter;
    UnitLink link(sockets, [] { return LinkSettings{}; }, reporter);
    const FamilyFilters filters = DefaultFamilyFilters();
    std::set<std::string> macs;
    Outcome out;
    SteadyTime::time_point first{}, last{};
    WaitHooks hooks;
    hooks.onReply = [&](std::span<const std::uint8_t> datagram) {
        last = SteadyTime::now();
        if (out.replies++ == 0)
            first = last;
        const UnitRecord unit = DecodeSearchReply(datagram);
        if (IsModelAdmitted(unit.modelCode, filters, false) && macs.insert(FormatMac(unit.macAddress)).second)
            ++out.listed;
    };
    const auto request = SearchRequest(false);
    if (!link.SendTo(destination, kUnitPort, request)) {
        std::fprintf(stderr, "the search request could not be sent\n");
        return out;
    }
    WaitReplyLoop(link, cmd::kSearch, SteadyClock(), hooks);
    const auto end = SteadyTime::now();
    out.dropped = link.DroppedDatagrams();
    out.receiveBuffer = link.ReceiveBufferBytes();
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    if (out.replies > 0) {
        out.firstToLastMs = ms(last - first);
        out.lastToEndMs = ms(end - last);
    }
    return out;
}

// Prints one search; false when a unit was lost.
bool Print(const char* lan, int units, const Outcome& o)
{
    const std::size_t lost = o.listed < static_cast<std::size_t>(units) ? units - o.listed : 0;
    std::printf("%-10s %6d units  listed %6zu  lost %5zu  dropped %5llu  replies %6zu  first->last %8.1f ms  "
                "last->end %7.1f ms  ratio to %d ms floor %.3f  rcvbuf %d%s\n",
                lan, units, o.listed, lost, static_cast<unsigned long long>(o.dropped), o.replies, o.firstToLastMs,
                o.lastToEndMs, kFloorMs, o.lastToEndMs / kFloorMs, o.receiveBuffer, lost > 0 ? "  UNITS LOST" : "");
    std::fflush(stdout);
    return lost == 0;
}

// korvane-unitsim with the fleet on one loopback socket; stopped by its process id.
class UnitSimProcess {
public:
    bool start(const QString& program, const sim::SimFleet& fleet)
    {
        const QString path = dir_.filePath(QStringLiteral("fleet.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(sim::FleetToJson(fleet));
        file.close();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, {QStringLiteral("--fleet"), path, QStringLiteral("--bind"),
                                 QStringLiteral("127.0.200.1"), QStringLiteral("--max-seconds"),
                                 QStringLiteral("60")});
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 && process_.state() != QProcess::NotRunning) {
            if (process_.canReadLine() || process_.waitForReadyRead(200)) {
                if (process_.readLine().startsWith("ready"))
                    return true;
            }
        }
        return false;
    }
    ~UnitSimProcess()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString unitsim = QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-unitsim");
    std::vector<int> sizes{200, 1000, 5000};
    int runs = 1;
    bool udpOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--units") == 0 && i + 1 < argc) {
            sizes = {std::max(1, std::atoi(argv[++i]))};
        } else if (std::strcmp(argv[i], "--udp-only") == 0) {
            udpOnly = true;
        } else {
            std::fprintf(stderr, "usage: korvane-bench-search [--runs N] [--udp-only] [--units N]\n");
            return 2;
        }
    }

    std::printf("search benchmark: every unit answers at once; floor = %d ms window after the last answer\n",
                kFloorMs);
    bool allListed = true;
    for (int run = 0; run < runs; ++run) {
        if (!udpOnly) {
            for (const int n : sizes) {
                auto lan = std::make_shared<sim::SimulatedLan>(sim::GeneratedFleet(n), SteadyClock());
                allListed = Print("simulated", n, RunSearch(sim::SimulatedSocketFactory(lan), 0xFFFFFFFF)) && allListed;
            }
        }
        for (const int n : sizes) {
            UnitSimProcess sim;
            if (!sim.start(unitsim, sim::GeneratedFleet(n))) {
                std::printf("udp        %6d units  korvane-unitsim did not start (%s)\n", n, qPrintable(unitsim));
                allListed = false;
                continue;
            }
            allListed = Print("udp", n, RunSearch(MakeUdpSocket, kBenchAddress)) && allListed;
        }
    }
    if (!allListed)
        std::printf("some units were not listed: the search lost answers\n");
    return allListed ? 0 : 1;
}
