// The direct firmware transfer over real UDP against korvane-unitsim: the command layer's
// transfer with a real socket (wrapped only to see what it sent), the unit's CRC, order and
// password checks in the simulator, and the file the unit assembled compared byte for byte.
// Each test has its own address among 127.0.35.1-60, so they may run side by side.
#include "firmware_direct.h"
#include "process_fixture.h"
#include "udp_socket.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <random>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace korvane {
namespace {

using test::UnitSim;

// A real UDP socket that keeps a copy of every datagram it sends.
class SeenSocket final : public DatagramSocket {
public:
    // Every SeenSocket made for one transfer appends to the same fixture vector through this
    // reference, so sent_ holds each datagram of the transfer in send order; the fixture must
    // outlive the socket.
    SeenSocket(std::vector<std::vector<std::uint8_t>>& sent) : inner_(MakeUdpSocket()), sent_(sent) {}
    std::optional<OpenStep> open(std::optional<std::uint32_t> a, std::uint16_t p) override { return inner_->open(a, p); }
    bool sendTo(std::uint32_t address, std::uint16_t port, std::span<const std::uint8_t> d) override
    {
        // The copy is taken before the real send, so a datagram is recorded even when the wrapped
        // sendTo fails; sentCommands therefore lists attempts, not deliveries.
        sent_.emplace_back(d.begin(), d.end());
        return inner_->sendTo(address, port, d);
    }
    int lastSendError() const override { return inner_->lastSendError(); }
    int receive(std::span<std::uint8_t> b, std::uint32_t& s, int& e) override { return inner_->receive(b, s, e); }
    void waitReadable(int ms) override { inner_->waitReadable(ms); }
    std::uint64_t droppedDatagrams() override { return inner_->droppedDatagrams(); }
    bool close(int& e) override { return inner_->close(e); }

private:
    std::unique_ptr<DatagramSocket> inner_;
    std::vector<std::vector<std::uint8_t>>& sent_;
};

// Keeps every fixed text and string id the transfer reports, dropping the numeric argument; a
// clean transfer leaves both vectors empty.
struct RecordingReporter final : LinkReporter {
    void fixedText(const char* t) override { texts.emplace_back(t); }
    void stringMessage(int id, long long) override { ids.push_back(id); }
    std::vector<std::string> texts;
    std::vector<int> ids;
};

// Builds 127.0.35.last in host byte order, e.g. last 8 gives 0x7F002308; EchoingPeer applies htonl
// to it before binding.
std::uint32_t Loopback(int last)
{
    return (127u << 24) | (35u << 8) | static_cast<std::uint32_t>(last);
}

QString LoopbackText(int last)
{
    return u"127.0.35.%1"_s.arg(last);
}

// The same MAC that startUnit gives the simulator as text and that korvanectl gets with --mac, so
// the unit recognises the job as its own.
constexpr std::array<std::uint8_t, 6> kMac{0x02, 0x4B, 0x56, 0x35, 0x00, 0x01};

// Content is pseudo-random but seeded with the size, so equal sizes always give equal bytes; the
// group's identification value is written at kIdentificationOffset only when the file reaches
// kMinimumFirmwareSize.
std::vector<std::uint8_t> FirmwareFile(std::size_t size, FirmwareIdGroup group)
{
    std::vector<std::uint8_t> bytes(size);
    // mt19937 yields 32-bit values; the cast keeps only the low byte of each.
    std::mt19937 random(static_cast<unsigned>(size));
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    const auto id = IdentificationValue(group);
    if (size >= kMinimumFirmwareSize)
        std::copy(id.begin(), id.end(), bytes.begin() + kIdentificationOffset);
    return bytes;
}

class DirectFirmwareUdp : public ::testing::Test {
protected:
    // One unit of `code` on 127.0.35.last writing what it assembles to unit.bin.
    ::testing::AssertionResult startUnit(int last, char16_t code, QJsonObject more = {})
    {
        // Remembered so that transfer() aims at the address the simulator was started on;
        // startUnit must therefore run before transfer().
        address_ = last;
        // These two keys overwrite any same-named keys a test passed in `more`.
        more[u"firmwareOut"_s] = assembledPath();
        more[u"ip"_s] = LoopbackText(last);
        return sim_.start({test::Unit(code, u"02:4B:56:35:00:01"_s, LoopbackText(last), more)});
    }

    QString assembledPath() const { return dir_.filePath(u"unit.bin"_s); }
    QString filePath() const { return dir_.filePath(u"firmware.bin"_s); }

    // ASSERT_TRUE here leaves only this void helper, not the test; QIODevice::WriteOnly truncates,
    // so a second call replaces the earlier file whole.
    void writeFile(const std::vector<std::uint8_t>& bytes) const
    {
        QFile f(filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    // A missing unit.bin gives an empty vector, so comparing it with a non-empty expected file
    // fails instead of aborting the test.
    std::vector<std::uint8_t> assembled() const
    {
        QFile f(assembledPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = f.readAll();
        return {all.begin(), all.end()};
    }

    // Every call builds a fresh job for the fixed unit name, kMac and the current address_, and
    // each socket the transfer asks for wraps a new real UDP socket that records into sent_.
    DirectTransferOutcome transfer(const std::string& password, std::vector<std::size_t>* progress = nullptr)
    {
        DirectTransferJob job;
        job.path = filePath();
        job.unitName = {'Z', '1'};
        job.password = password;
        job.mac = kMac;
        job.unitAddress = Loopback(address_);
        DirectTransferLink link;
        link.sockets = [this] { return std::make_unique<SeenSocket>(sent_); };
        link.clock = &SteadyClock();
        link.reporter = &reporter_;
        // The callback records only the bytes done so far and ignores the total; with a null
        // progress pointer it does nothing.
        return RunDirectTransfer(job, link, [progress](std::size_t done, std::size_t) {
            if (progress)
                progress->push_back(done);
        });
    }

    // Commands of the datagrams sent, in order.
    std::vector<int> sentCommands() const
    {
        // Byte 1 of each datagram is taken as its command; a datagram shorter than two bytes shows
        // as -1.
        std::vector<int> commands;
        for (const auto& d : sent_)
            commands.push_back(d.size() > 1 ? d[1] : -1);
        return commands;
    }

    // Holds both firmware.bin written by the test and unit.bin written by the simulator, and
    // removes them when the fixture ends.
    QTemporaryDir dir_;
    UnitSim sim_;
    int address_ = 0;
    RecordingReporter reporter_;
    std::vector<std::vector<std::uint8_t>> sent_;
};

TEST_F(DirectFirmwareUdp, A1024ByteFileGoesAsFourBlocksAndTheUnitAssemblesItExactly)
{
    ASSERT_TRUE(startUnit(1, u'T'));  // ZM-Q2
    const auto file = FirmwareFile(1024, FirmwareIdGroup::ZmQ2);
    writeFile(file);
    std::vector<std::size_t> progress;
    const DirectTransferOutcome outcome = transfer("JT-K8", &progress);
    EXPECT_EQ(outcome.result, direct_result::kSuccess);
    EXPECT_EQ(outcome.blocksAcknowledged, 4u);
    EXPECT_EQ(progress, (std::vector<std::size_t>{256, 512, 768, 1024}));
    // One start (0x60), one 0x61 per 256-byte block, and one end (0x62).
    EXPECT_EQ(sentCommands(), (std::vector<int>{0x60, 0x61, 0x61, 0x61, 0x61, 0x62}));
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& block = sent_[1 + k];
        // A full block datagram is 256 data bytes plus 17 more bytes around them.
        ASSERT_EQ(block.size(), 273u);
        // Bytes 9 and 10 give the block's offset in the file, low byte first: block 3 is 768, sent
        // as 0x00 then 0x03.
        EXPECT_EQ(block[9] | (block[10] << 8), static_cast<int>(k * 256)) << "offset, little-endian";
    }
    EXPECT_EQ(assembled(), file);
    // A successful transfer reports nothing through the reporter.
    EXPECT_TRUE(reporter_.ids.empty() && reporter_.texts.empty());
}

// 1000 bytes are three full blocks of 256 (768) followed by 232.
TEST_F(DirectFirmwareUdp, A1000ByteFileEndsWithA232ByteBlockWhoseCheckValueTheUnitAccepts)
{
    ASSERT_TRUE(startUnit(2, u'S'));  // Talus CCR/CCU
    const auto file = FirmwareFile(1000, FirmwareIdGroup::Talus);
    writeFile(file);
    const DirectTransferOutcome outcome = transfer("ZN9QW");
    EXPECT_EQ(outcome.result, direct_result::kSuccess);
    // Six datagrams: start, four blocks, end; sent_[4] is the short last block.
    ASSERT_EQ(sent_.size(), 6u);
    // 232 data bytes plus the same 17 extra bytes as a full block give 249.
    EXPECT_EQ(sent_[4].size(), 249u);
    // Bytes 13 and 14 hold the block's data length low byte first: 232 is 0xE8, 0x00.
    EXPECT_EQ(sent_[4][13], 232);
    EXPECT_EQ(sent_[4][14], 0);
    EXPECT_EQ(assembled(), file);
}

TEST_F(DirectFirmwareUdp, A1MiBFileArrivesWholeAtTheRookGateway)
{
    ASSERT_TRUE(startUnit(3, u'^'));  // Rook RKGA1
    // 1 << 20 is 1048576 bytes, i.e. 4096 blocks of 256.
    const auto file = FirmwareFile(1 << 20, FirmwareIdGroup::Rook);
    writeFile(file);
    const DirectTransferOutcome outcome = transfer("WBMA5");
    EXPECT_EQ(outcome.result, direct_result::kSuccess);
    EXPECT_EQ(outcome.blocksAcknowledged, 4096u);
    EXPECT_EQ(assembled(), file);
}

TEST_F(DirectFirmwareUdp, Status5OnBlock2EndsWithUnitStateErrorAndNothingMoreIsSent)
{
    // Blocks are counted from 0, so the fault hits the third block: blocks 0 and 1 are
    // acknowledged and the third 0x61 gets status 5.
    ASSERT_TRUE(startUnit(4, u'T', {{u"blockFault"_s, QJsonObject{{u"block"_s, 2}, {u"status"_s, 5}}}}));
    writeFile(FirmwareFile(1024, FirmwareIdGroup::ZmQ2));
    const DirectTransferOutcome outcome = transfer("JT-K8");
    EXPECT_EQ(outcome.result, direct_result::kUnitState);
    EXPECT_EQ(outcome.blocksAcknowledged, 2u);
    // Later blocks are not sent, and the unit is not told to end: no 0x62.
    EXPECT_EQ(sentCommands(), (std::vector<int>{0x60, 0x61, 0x61, 0x61}));
    // The simulator has written no assembled file.
    EXPECT_FALSE(QFile::exists(assembledPath()));
    // 10134 is the string shown for a unit-state result.
    EXPECT_EQ(DirectTransferMessage(outcome.result).stringId, 10134);
}

TEST_F(DirectFirmwareUdp, ABlockLeftUnansweredEndsWithTimeOutAfterFiveSeconds)
{
    // Block 1, the second block, gets no answer at all, so the transfer waits out its full answer
    // time.
    ASSERT_TRUE(startUnit(5, u'T', {{u"blockFault"_s, QJsonObject{{u"block"_s, 1}, {u"silent"_s, 1}}}}));
    writeFile(FirmwareFile(1024, FirmwareIdGroup::ZmQ2));
    QElapsedTimer timer;
    timer.start();
    const DirectTransferOutcome outcome = transfer("JT-K8");
    const qint64 took = timer.elapsed();
    EXPECT_EQ(outcome.result, direct_result::kTimeout);
    // The wait's clock and this timer count whole milliseconds from different starts: one can
    // read 4999 when the other has waited its full 5000.
    EXPECT_GE(took, 4990);
    // The unanswered block is sent once and the transfer stops there: no further block and no end
    // command.
    EXPECT_EQ(sentCommands(), (std::vector<int>{0x60, 0x61, 0x61}));
    EXPECT_EQ(DirectTransferMessage(outcome.result).stringId, 10135);
}

TEST_F(DirectFirmwareUdp, ARefusedPasswordEndsAtTheStartWithTimeOutError)
{
    ASSERT_TRUE(startUnit(6, u'_'));  // Rook RKGB3 expects KPZE6
    writeFile(FirmwareFile(1024, FirmwareIdGroup::Rook));
    const DirectTransferOutcome outcome = transfer("WBMA5");
    // With the password refused, the start command gets no answer, so the transfer ends with a
    // time-out before any block is sent.
    EXPECT_EQ(outcome.result, direct_result::kTimeout);
    EXPECT_EQ(sentCommands(), (std::vector<int>{0x60}));
}

TEST_F(DirectFirmwareUdp, ForeignDatagramsAheadOfEachAnswerAreSkipped)
{
    // Foreign datagrams arrive ahead of each answer; with 2048 bytes that happens around eight
    // block answers plus the start and end.
    ASSERT_TRUE(startUnit(7, u'T', {{u"faults"_s, QJsonObject{{u"garbage"_s, 4}}}}));
    const auto file = FirmwareFile(2048, FirmwareIdGroup::ZmQ2);
    writeFile(file);
    const DirectTransferOutcome outcome = transfer("JT-K8");
    EXPECT_EQ(outcome.result, direct_result::kSuccess);
    EXPECT_EQ(assembled(), file);
}

// A peer on 127.0.35.8:9090 that sends every request straight back (as a looped-back broadcast
// arrives) and only then accepts it; it stops after `limit` requests or 20 s.
class EchoingPeer {
public:
    explicit EchoingPeer(int limit)
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(kUnitPort);
        a.sin_addr.s_addr = htonl(Loopback(8));
        // Bound needs both a valid descriptor and a successful bind.
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (bound_)
            thread_ = std::thread([this, limit] { run(limit); });
    }
    ~EchoingPeer()
    {
        // The thread is joined before the descriptor is closed, so run never polls a closed
        // socket; the join lasts at most until the limit or the 20 s cap.
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool bound() const { return bound_; }

private:
    void run(int limit)
    {
        QElapsedTimer timer;
        timer.start();
        // n counts only datagrams of three bytes or more; a poll timeout of 200 ms lets the 20 s
        // limit be checked at least that often.
        for (int n = 0; n < limit && timer.elapsed() < 20000;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            std::uint8_t buffer[1024];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t got = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            // Short datagrams and recvfrom errors (-1) are skipped without counting.
            if (got < 3)
                continue;
            ++n;
            ::sendto(fd_, buffer, static_cast<std::size_t>(got), 0, reinterpret_cast<sockaddr*>(&from), len);
            // The answer is 0x88, the request's command with bit 7 set, and status 0: a block
            // request 0x61 gets 0xE1.
            const std::uint8_t answer[] = {0x88, static_cast<std::uint8_t>(buffer[1] | 0x80), 0x00};
            ::sendto(fd_, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }

    int fd_ = -1;
    bool bound_ = false;
    std::thread thread_;
};

TEST_F(DirectFirmwareUdp, TheRequestLoopedBackAheadOfEachAnswerIsSkipped)
{
    // No simulator runs here; setting address_ directly points transfer() at EchoingPeer.
    address_ = 8;
    writeFile(FirmwareFile(1024, FirmwareIdGroup::ZmQ2));
    EchoingPeer peer(6);  // start, four blocks, end
    ASSERT_TRUE(peer.bound());
    const DirectTransferOutcome outcome = transfer("JT-K8");
    // Taken as answers, the echoes would read as status 0x00 of the wrong code; a block echo
    // taken as the start answer would end it with a time-out at once.
    EXPECT_EQ(outcome.result, direct_result::kSuccess);
    // Every block counts as acknowledged, since the peer answers each one with status 0.
    EXPECT_EQ(outcome.blocksAcknowledged, 4u);
    EXPECT_EQ(sentCommands(), (std::vector<int>{0x60, 0x61, 0x61, 0x61, 0x61, 0x62}));
}

TEST_F(DirectFirmwareUdp, TheFileCheckRefusesA543ByteFileAndAnotherFamilysFile)
{
    auto file = FirmwareFile(544, FirmwareIdGroup::ZmQ2);
    qint64 size = 0;
    writeFile(file);
    // The 544-byte file with the matching group passes, and its size is reported through the out
    // parameter.
    EXPECT_EQ(CheckDirectFirmwareFile(filePath(), FirmwareIdGroup::ZmQ2, size), DirectFileCheck::Ok);
    EXPECT_EQ(size, 544);
    // The same bytes checked against another group are refused as wrong content.
    EXPECT_EQ(CheckDirectFirmwareFile(filePath(), FirmwareIdGroup::Rook, size), DirectFileCheck::WrongContent);
    // Dropping one byte gives 543 bytes, which the check refuses as wrong content just like
    // another group's file.
    file.pop_back();
    writeFile(file);
    EXPECT_EQ(CheckDirectFirmwareFile(filePath(), FirmwareIdGroup::ZmQ2, size), DirectFileCheck::WrongContent);
    // A missing file is reported as CannotOpen, distinct from a content refusal.
    EXPECT_EQ(CheckDirectFirmwareFile(dir_.filePath(u"missing.bin"_s), FirmwareIdGroup::ZmQ2, size),
              DirectFileCheck::CannotOpen);
}

TEST_F(DirectFirmwareUdp, AFileThatCannotBeReadByTheTransferIsAFileReadErrorWithNothingSent)
{
    // Only the path is set: the missing file ends the transfer with kFileRead before anything is
    // sent, so an empty progress callback is enough.
    DirectTransferJob job;
    job.path = dir_.filePath(u"missing.bin"_s);
    DirectTransferLink link;
    link.sockets = [this] { return std::make_unique<SeenSocket>(sent_); };
    link.clock = &SteadyClock();
    link.reporter = &reporter_;
    EXPECT_EQ(RunDirectTransfer(job, link, {}).result, direct_result::kFileRead);
    EXPECT_TRUE(sent_.empty());
}

TEST_F(DirectFirmwareUdp, KorvanectlSendsTheFileAndRefusesAShortOneBeforeSending)
{
    ASSERT_TRUE(startUnit(9, u'T'));
    const auto file = FirmwareFile(1000, FirmwareIdGroup::ZmQ2);
    writeFile(file);
    test::Ctl ctl;
    const QStringList args{u"--lang"_s, u"en"_s, u"--target"_s, LoopbackText(9), u"firmware"_s,
                           u"--mac"_s, u"02:4B:56:35:00:01"_s, u"--file"_s, filePath()};
    const test::CtlRun sent = ctl.run(args);
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // On success korvanectl prints the note on how long the update takes.
    EXPECT_TRUE(sent.out.contains(u"The firmware update takes about 3 minutes"_s)) << sent.out.toStdString();
    EXPECT_EQ(assembled(), file);

    // Removed so that its absence after the refused run shows that nothing reached the unit.
    QFile::remove(assembledPath());
    auto shortFile = file;
    // Keeps the first 543 bytes of the file that was just sent successfully.
    shortFile.resize(543);
    writeFile(shortFile);
    const test::CtlRun refused = ctl.run(args);
    // The short file is refused with exit code 2 and a content error on stderr, before any
    // transfer starts.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(u"File content error"_s)) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(assembledPath()));
}

TEST(UnitSimFirmwareId, PrintsTheValueTheProgramChecksForEachGroup)
{
    const std::pair<const char*, FirmwareIdGroup> groups[] = {
        {"zmq2", FirmwareIdGroup::ZmQ2}, {"talus", FirmwareIdGroup::Talus}, {"rook", FirmwareIdGroup::Rook}};
    for (const auto& [name, group] : groups) {
        QProcess p;
        // The simulator is asked to print the identification value it holds for the named group.
        p.start(test::UnitSimPath(), {u"--firmware-id"_s, QString::fromLatin1(name)});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        const auto id = IdentificationValue(group);
        // The 32 bytes of the program's value as lowercase hex (64 characters) followed by a
        // newline, which the simulator's output must match exactly.
        const QByteArray expected = QByteArray(reinterpret_cast<const char*>(id.data()), 32).toHex() + "\n";
        EXPECT_EQ(p.readAllStandardOutput(), expected) << name;
    }
}

} // namespace
} // namespace korvane
