// How long a 1 MiB direct firmware transfer (4096 blocks of 256 bytes, one in flight) takes
// against korvane-unitsim over loopback UDP, against a floor measured in the same run: a bare
// request/acknowledge loop that sends the same datagrams (built beforehand) to the same unit from
// a plain blocking UDP socket and waits for each 3-byte acknowledgement with recv(). The goal is
// the transfer within 1.5x of the floor. A transfer that fails, or a file the unit assembled
// that differs from the one sent, is a wrong result: the benchmark says so and exits 1.
//
//   korvane-bench-firmware [--runs N]
//
// Only 127.0.35.60:9090 (the simulated unit) is contacted. Not a test: it prints its
// measurements and always ends by itself.
#include "firmware_blocks.h"
#include "firmware_direct.h"
#include "udp_socket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace korvane;

constexpr std::uint32_t kUnitAddress = 0x7F00233C;  // 127.0.35.60
constexpr std::array<std::uint8_t, 6> kMac{0x02, 0x4B, 0x56, 0x35, 0x00, 0x3C};
// 1 << 20 is 1048576 bytes. With 256-byte blocks, as the header states, that is 4096 block
// datagrams, the count that the transfer outcome is checked against further down.
constexpr std::size_t kFileSize = 1 << 20;

// Sends the direct transfer's link messages to stderr, so the per-run measurement lines on stdout
// stay separate from them.
class PrintingReporter final : public LinkReporter {
public:
    void fixedText(const char* text) override { std::fprintf(stderr, "link: %s\n", text); }
    void stringMessage(int id, long long arg) override { std::fprintf(stderr, "link: string %d (%lld)\n", id, arg); }
};

// Returns an empty vector when the file cannot be opened. An empty vector never equals the 1 MiB
// file, so a missing assembled file counts as a wrong result.
std::vector<std::uint8_t> ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return {all.begin(), all.end()};
}

// The floor: the same datagrams, a blocking socket, recv() for each acknowledgement.
bool BareLoop(const std::vector<std::vector<std::uint8_t>>& datagrams, double& ms)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Five-second receive timeout. A lost acknowledgement makes recv() return -1 instead of
    // blocking forever, and the n < 3 test then ends the loop as a failure.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kUnitPort);
    to.sin_addr.s_addr = htonl(kUnitAddress);
    // Timing starts after the socket is set up, so only the send/acknowledge exchange is measured.
    QElapsedTimer timer;
    timer.start();
    bool good = true;
    for (const auto& d : datagrams) {
        if (::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
            good = false;
            break;
        }
        std::uint8_t answer[1024];
        const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
        // Fails on a timeout (n = -1), on a reply shorter than 3 bytes, or on a non-zero third
        // byte. The rest of the 1024-byte buffer is never read.
        if (n < 3 || answer[2] != 0) {
            good = false;
            break;
        }
    }
    // The elapsed time is stored even on failure, but main discards it whenever false is returned.
    ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    ::close(fd);
    return good;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 5 runs. A zero or non-numeric count becomes 1 through max(1, atoi). Any other
    // argument, or --runs without a value, exits with status 2.
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fputs("usage: korvane-bench-firmware [--runs N]\n", stderr);
            return 2;
        }
    }

    QTemporaryDir dir;
    const QString firmwarePath = dir.filePath(QStringLiteral("firmware.bin"));
    const QString assembledPath = dir.filePath(QStringLiteral("assembled.bin"));
    std::vector<std::uint8_t> file(kFileSize);
    // Fixed seed 1, so every run of the benchmark sends identical bytes. The cast keeps the low
    // byte of each 32-bit draw.
    std::mt19937 random(1);
    for (auto& b : file)
        b = static_cast<std::uint8_t>(random());
    const auto id = IdentificationValue(FirmwareIdGroup::ZmQ2);
    std::copy(id.begin(), id.end(), file.begin() + kIdentificationOffset);
    {
        QFile f(firmwarePath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size()));
    }

    const QString fleetPath = dir.filePath(QStringLiteral("fleet.json"));
    {
        QFile f(fleetPath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        // firmwareOut points the simulated unit at assembledPath, the file each run compares with
        // what was sent. The ip and mac match kUnitAddress and kMac.
        f.write(QStringLiteral(R"({"units": [{"modelCode": "T", "mac": "02:4B:56:35:00:3C", "ip": "127.0.35.60",
            "address": "127.0.35.60", "name": "Bench", "firmwareOut": "%1"}]})")
                    .arg(assembledPath)
                    .toUtf8());
    }
    QProcess unitsim;
    unitsim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    unitsim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-unitsim"),
                  {QStringLiteral("--fleet"), fleetPath, QStringLiteral("--bind-each"), QStringLiteral("--max-seconds"),
                   QStringLiteral("300")});
    QByteArray said;
    QElapsedTimer waitReady;
    waitReady.start();
    // Polls stdout in 200 ms steps for up to 10 s, and stops early if the simulator exits before
    // saying "ready".
    while (!said.contains("ready") && waitReady.elapsed() < 10000 && unitsim.state() != QProcess::NotRunning) {
        unitsim.waitForReadyRead(200);
        said += unitsim.readAllStandardOutput();
    }
    if (!said.contains("ready")) {
        std::fputs("korvane-unitsim did not start\n", stderr);
        return 1;
    }

    // The floor's datagrams: start, every block, end, as the transfer sends them.
    std::vector<std::vector<std::uint8_t>> datagrams;
    // Every datagram is built before any timing, so the floor holds no encoding work. That makes
    // it 1 start, one datagram per block, and 1 end.
    datagrams.push_back(BuildTransferStart(kMac, std::vector<std::uint8_t>{'B', 'e', 'n', 'c', 'h'}, "JT-K8", CodePage{}));
    for (std::size_t offset = 0; offset < file.size(); offset += kFirmwareBlockSize)
        datagrams.push_back(BuildTransferBlock(kMac, file, offset));
    const auto end = BuildTransferEnd(kMac);
    datagrams.emplace_back(end.begin(), end.end());

    PrintingReporter reporter;
    DirectTransferJob job;
    job.path = firmwarePath;
    job.unitName = {'B', 'e', 'n', 'c', 'h'};
    job.password = "JT-K8";
    job.mac = kMac;
    job.unitAddress = kUnitAddress;
    DirectTransferLink link;
    link.sockets = MakeUdpSocket;
    link.clock = &SteadyClock();
    link.reporter = &reporter;

    bool wrong = false;
    std::vector<double> floors;
    std::vector<double> transfers;
    // Each run times the floor first and then the transfer, against the same unit. The loop stops
    // at the first wrong result.
    for (int run = 0; run < runs && !wrong; ++run) {
        double floorMs = 0;
        // Removing the assembled file before each step keeps the previous step's output from
        // passing the comparison.
        QFile::remove(assembledPath);
        if (!BareLoop(datagrams, floorMs) || ReadFile(assembledPath) != file) {
            std::fprintf(stderr, "run %d: the bare loop's transfer did not complete\n", run + 1);
            wrong = true;
            break;
        }
        QFile::remove(assembledPath);
        QElapsedTimer timer;
        timer.start();
        const DirectTransferOutcome outcome = RunDirectTransfer(job, link, {});
        const double transferMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Success alone is not enough: all 4096 blocks must have been acknowledged.
        if (outcome.result != direct_result::kSuccess || outcome.blocksAcknowledged != 4096) {
            std::fprintf(stderr, "run %d: the transfer ended with %d after %zu blocks\n", run + 1, outcome.result,
                         outcome.blocksAcknowledged);
            wrong = true;
            break;
        }
        if (ReadFile(assembledPath) != file) {
            std::fprintf(stderr, "run %d: the unit assembled a different file\n", run + 1);
            wrong = true;
            break;
        }
        floors.push_back(floorMs);
        transfers.push_back(transferMs);
        std::printf("run %d: bare loop %.1f ms, direct transfer %.1f ms, ratio %.2f\n", run + 1, floorMs, transferMs,
                    transferMs / floorMs);
    }
    // The simulator is stopped before either exit path, waiting up to 5 s.
    unitsim.terminate();
    unitsim.waitForFinished(5000);
    if (wrong) {
        std::puts("WRONG RESULT");
        return 1;
    }
    std::sort(floors.begin(), floors.end());
    std::sort(transfers.begin(), transfers.end());
    // Picks index size/2 of the sorted times. With the default 5 runs that is index 2, the true
    // median; with 4 runs it is the upper middle value. Both vectors are non-empty here because
    // runs is at least 1 and no run went wrong.
    const double floorMedian = floors[floors.size() / 2];
    const double transferMedian = transfers[transfers.size() / 2];
    // Example: a 400 ms floor and a 560 ms transfer give 1.40, printed as met. A missed goal still
    // returns 0; only wrong results return 1.
    const double ratio = transferMedian / floorMedian;
    std::printf("1 MiB, 4096 blocks: median bare loop %.1f ms, median direct transfer %.1f ms, ratio %.2f (goal <= 1.5): %s\n",
                floorMedian, transferMedian, ratio, ratio <= 1.5 ? "met" : "MISSED");
    return 0;
}
