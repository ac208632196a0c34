// korvane-unitsim answering the communication-settings commands over real UDP on loopback
// (127.0.31.1 asks, units listen on 127.0.31.2 and 127.0.31.3), with settings and an injected
// result taken from the fleet file.
#include "process_fixture.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>
#include <vector>

namespace korvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each value is cast to std::uint8_t, so only its low 8 bits are kept.
Bytes B(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Appends the parts in the order given.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A UDP socket on 127.0.31.1 that sends one request and collects what comes back until 600 ms
// pass without a datagram (at most 5 s in all).
class Asker {
public:
    Asker()
    {
        // Binding port 0 lets the system choose the port; the units answer to whatever port the
        // request came from.
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(0x7F001F01);  // 127.0.31.1, any port
        // bound_ stays false if either socket or bind fails, and ok() is how each test checks this
        // before asking.
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0;
    }
    ~Asker()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return bound_; }

    // Every request goes to port 9090 of the given address; a short or failed send returns no
    // answers.
    std::vector<Bytes> ask(std::uint32_t address, const Bytes& request)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9090);
        to.sin_addr.s_addr = htonl(address);
        std::vector<Bytes> answers;
        if (::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to)
            != static_cast<ssize_t>(request.size()))
            return answers;
        // Stops at the first 600 ms with no datagram or after 50 datagrams, whichever comes first;
        // several units behind one address answer one request separately.
        for (int round = 0; round < 50; ++round) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 600) <= 0)
                break;
            std::uint8_t buffer[2048];
            // A datagram longer than 2048 bytes would be cut short by recv, and empty datagrams
            // are not kept.
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0)
                answers.emplace_back(buffer, buffer + n);
        }
        return answers;
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

// Both converters listen on the same address, so one request reaches them both; B3 is alone on .3.
constexpr std::uint32_t kConverters = 0x7F001F02;  // 127.0.31.2
constexpr std::uint32_t kBream = 0x7F001F03;       // 127.0.31.3

const Bytes kMac1 = B({0x02, 0x4B, 0x56, 0x00, 0x31, 0x01});
const Bytes kMac2 = B({0x02, 0x4B, 0x56, 0x00, 0x31, 0x02});
const Bytes kMac3 = B({0x02, 0x4B, 0x56, 0x00, 0x31, 0x03});
// DHCP 0, 192.168.0.10, 255.255.255.0, 192.168.0.1 (the fixture's unit addresses).
const Bytes kAddresses = B({0x00, 0xC0, 0xA8, 0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x00, 0x01});

// C1 overrides only serverPort (8000) and ch2DelayValue (9); C2 keeps factory settings; B3 is set
// to answer command 0x53 with result 4.
QJsonArray Fleet()
{
    QJsonObject converterComm;
    converterComm[QStringLiteral("serverPort")] = 8000;
    converterComm[QStringLiteral("ch2DelayValue")] = 9;
    QJsonObject breamFaults;
    breamFaults[QStringLiteral("results")] = QJsonArray{4};
    breamFaults[QStringLiteral("commands")] = QJsonArray{0x53};
    return QJsonArray{
        Unit(u'@', QStringLiteral("02:4B:56:00:31:01"), QStringLiteral("127.0.31.2"),
             {{QStringLiteral("name"), QStringLiteral("C1")}, {QStringLiteral("comm"), converterComm}}),
        Unit(u'@', QStringLiteral("02:4B:56:00:31:02"), QStringLiteral("127.0.31.2"),
             {{QStringLiteral("name"), QStringLiteral("C2")}}),
        Unit(u'-', QStringLiteral("02:4B:56:00:31:03"), QStringLiteral("127.0.31.3"),
             {{QStringLiteral("name"), QStringLiteral("B3")}, {QStringLiteral("faults"), breamFaults}}),
    };
}

TEST(UnitSimComm, ShortReadOnOneAddress_BothConvertersAnswerWithTheirSettings)
{
    UnitSim sim;
    ASSERT_TRUE(sim.start(Fleet()));
    Asker asker;
    ASSERT_TRUE(asker.ok());
    // In each reply, the second byte is the request's command with its high bit set: 0x50 is
    // answered by 0xD0.
    const auto answers = asker.ask(kConverters, B({0x88, 0x50, 0x00}));
    ASSERT_EQ(answers.size(), 2u);
    // Common block from the fleet file: server port 8000 (1F 40), the rest factory values.
    const Bytes common = B({0x00, 0x00, 0x1F, 0x40, 0x00, 0x00, 0xC0, 0xA8, 0x01, 0x37, 0x23, 0x86, 0x23, 0x86, 0x00,
                            0x00, 0x00, 0x00, 0x01});
    const Bytes head1 = Cat({B({0x88, 0xD0, 0x00}), kMac1, B({0x02, 'C', '1', 0x00}), kAddresses, common});
    const Bytes head2 = Cat({B({0x88, 0xD0, 0x00}), kMac2, B({0x02, 'C', '2', 0x00}), kAddresses});
    // Index 8 is the last MAC octet (3 header bytes, then MAC at 3..8), so 0x01 picks C1's reply
    // whatever order they arrive in.
    const Bytes& first = answers[0][8] == 0x01 ? answers[0] : answers[1];
    const Bytes& second = answers[0][8] == 0x01 ? answers[1] : answers[0];
    // C1's reply is its head, which includes the 19-byte common block, followed by a 34-byte
    // converter tail.
    ASSERT_EQ(first.size(), head1.size() + 34);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(head1.size())), head1);
    EXPECT_EQ(first.back(), 9);  // the delay loop count closes the converter tail
    // C2 is checked only up to its addresses, then by length: 19 common bytes plus 34 tail bytes.
    ASSERT_EQ(second.size(), head2.size() + 19 + 34);
    EXPECT_EQ(Bytes(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(head2.size())), head2);
}

TEST(UnitSimComm, WriteThenRead_TheAddressedConverterKeepsTheChange)
{
    UnitSim sim;
    ASSERT_TRUE(sim.start(Fleet()));
    Asker asker;
    ASSERT_TRUE(asker.ok());
    const Bytes common = B({0x81, 0x01, 0x10, 0x01, 0x10, 0x02, 0x0A, 0x01, 0x02, 0x03, 0x10, 0x03, 0x10, 0x04, 0x10,
                            0x05, 0x10, 0x06, 0x04});
    const Bytes tail = B({0x09, 0x0E, 0x33, 0x01, 0x02, 0xEA, 0x60, 0x80, 0x81, 0x01, 0xF6, 0x00, 0x3C, 0x0A, 0x00,
                          0x00, 0x09, 0x01, 0xF7, 0x01, 0xF8, 0x00, 0x1E, 0x00, 0x05, 0x05, 0x03, 0x0D, 0x44, 0x02,
                          0x01, 0xEA, 0x61, 0x63});
    const Bytes identity = Cat({kMac2, B({0x02, 'C', '2', 0x00})});
    // The write carries C2's identity, and only one acknowledgement comes back, with result byte
    // 00.
    EXPECT_EQ(asker.ask(kConverters, Cat({B({0x88, 0x51, 0x01}), identity, kAddresses, common, tail})),
              std::vector<Bytes>{B({0x88, 0xD1, 0x00})});
    const auto answers = asker.ask(kConverters, B({0x88, 0x50, 0x01}));
    ASSERT_EQ(answers.size(), 2u);
    const Bytes expected = Cat({B({0x88, 0xD0, 0x00}), identity, kAddresses, common, tail});
    // Both converters answer the read, so C2's reply can be either one; it must match what was
    // written, byte for byte.
    EXPECT_TRUE(answers[0] == expected || answers[1] == expected);
    // A write one byte short is refused with a format error.
    EXPECT_EQ(asker.ask(kConverters, Cat({B({0x88, 0x51, 0x01}), identity, kAddresses, common,
                                          Bytes(tail.begin(), tail.end() - 1)})),
              std::vector<Bytes>{B({0x88, 0xD1, 0x01})});
}

TEST(UnitSimComm, InjectedResult_BreamAnswersItsWriteWith4)
{
    UnitSim sim;
    ASSERT_TRUE(sim.start(Fleet()));
    Asker asker;
    ASSERT_TRUE(asker.ok());
    // Layout of the write: header, MAC, name block, 13 address bytes, 19 common bytes, a 0x01
    // byte, then 436 bytes.
    const Bytes write = Cat({B({0x88, 0x53, 0x01}), kMac3, B({0x02, 'B', '3', 0x00}), kAddresses, Bytes(19, 0),
                             B({0x01}), Bytes(436, 0)});
    // The injected result 4 becomes the third byte of the acknowledgement.
    EXPECT_EQ(asker.ask(kBream, write), std::vector<Bytes>{B({0x88, 0xD3, 0x04})});
    // Its read still answers, with the factory response time-out 5000 (13 88) after the layout byte.
    const auto answers = asker.ask(kBream, Cat({B({0x88, 0x52, 0x01}), kMac3, B({0xB7, 0x50})}));
    ASSERT_EQ(answers.size(), 1u);
    // 3 header + 6 MAC + 3 + 1 name + 13 address + 19 common = 45, the offset of the layout byte;
    // the reply is 45 + 1 + 436 = 482 bytes.
    const std::size_t t = 3 + 6 + 3 + 1 + 13 + 19;
    ASSERT_EQ(answers[0].size(), t + 1 + 436);
    EXPECT_EQ(answers[0][1], 0xD2);
    EXPECT_EQ(Bytes(answers[0].begin() + static_cast<std::ptrdiff_t>(t), answers[0].begin() + static_cast<std::ptrdiff_t>(t) + 3),
              B({0x01, 0x13, 0x88}));
}

} // namespace
} // namespace korvane::test

int main(int argc, char** argv)
{
    // The application object is created before the tests run and lives until RUN_ALL_TESTS
    // returns.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
