// The search on every interface in the command layer: where each interface's request goes, the
// admission of the answers of all interfaces in one window, the interfaces that could not be
// searched, on the in-process simulated LAN; and over real UDP against two korvane-unitsim
// LANs on loopback addresses (127.0.165.x and 127.0.166.x), which stand for two interfaces.
#include "address_commands.h"
#include "column_text.h"
#include "environment_settings.h"
#include "message_format.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "search_interfaces.h"
#include "simulated_lan.h"
#include "unit_command.h"
#include "unit_search.h"
#include "virtual_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

constexpr std::uint32_t Ip(int a, int b, int c, int d)
{
    return static_cast<std::uint32_t>((a << 24) | (b << 16) | (c << 8) | d);
}

const SearchInterface kEth0{QStringLiteral("eth0"), Ip(192, 168, 0, 2), Ip(255, 255, 255, 0)};
const SearchInterface kEth1{QStringLiteral("eth1"), Ip(10, 20, 0, 2), Ip(255, 255, 0, 0)};

struct DestinationCase {
    const char* name;
    std::uint32_t address;
    std::uint32_t netmask;
    std::uint32_t destination;
};

class SearchDestinationTest : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(SearchDestinationTest, IsTheSubnetsBroadcast_OrTheLimitedOneWithoutIt)
{
    const DestinationCase& c = GetParam();
    EXPECT_EQ(SearchDestination({QStringLiteral("x"), c.address, c.netmask}), c.destination);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, SearchDestinationTest,
    ::testing::Values(DestinationCase{"slash24", Ip(192, 168, 3, 10), Ip(255, 255, 255, 0), Ip(192, 168, 3, 255)},
                      DestinationCase{"slash16", Ip(10, 20, 7, 9), Ip(255, 255, 0, 0), Ip(10, 20, 255, 255)},
                      DestinationCase{"slash30", Ip(10, 0, 0, 5), Ip(255, 255, 255, 252), Ip(10, 0, 0, 7)},
                      // A point-to-point /31 and a /32 have no broadcast address of their own.
                      DestinationCase{"slash31", Ip(10, 0, 0, 4), Ip(255, 255, 255, 254), 0xFFFFFFFFu},
                      DestinationCase{"slash32", Ip(10, 0, 0, 4), Ip(255, 255, 255, 255), 0xFFFFFFFFu},
                      DestinationCase{"slash0", Ip(10, 0, 0, 4), 0, 0xFFFFFFFFu}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FoundViaText, NamesTheInterfaceAndThePcAddress)
{
    EXPECT_EQ(FoundViaText(kEth1), "eth1 (10.20.0.2)");
}

// Lists only; nothing is sent. Every machine has its loopback interface up.
TEST(ListSearchInterfaces, LeavesLoopbackOutUnlessAskedFor)
{
    const auto withLoopback = ListSearchInterfaces(true);
    const auto loopback = std::find_if(withLoopback.begin(), withLoopback.end(),
                                       [](const SearchInterface& n) { return n.address == Ip(127, 0, 0, 1); });
    ASSERT_NE(loopback, withLoopback.end());
    EXPECT_EQ(loopback->netmask, Ip(255, 0, 0, 0));
    EXPECT_FALSE(loopback->name.isEmpty());
    for (const SearchInterface& nic : ListSearchInterfaces())
        EXPECT_NE(nic.address >> 24, 127u) << nic.name.toStdString();
}

sim::SimUnit Unit(std::uint8_t model, std::uint8_t macLast, std::uint32_t ip)
{
    sim::SimUnit u;
    u.modelCode = model;
    u.mac = {0x02, 0x4B, 0x56, 0x00, 0x05, macLast};
    u.ip = ip;
    u.mask = Ip(255, 255, 255, 0);
    return u;
}

std::vector<std::uint8_t> MacLasts(const std::vector<UnitRecord>& units)
{
    std::vector<std::uint8_t> out;
    for (const UnitRecord& u : units)
        out.push_back(u.macAddress[5]);
    return out;
}

// The command layer on the simulated LAN, its waits on the LAN's virtual clock.
class InterfaceSearchOnSimulatedLan : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProfileStore::useFolder(profile.path());
        sim::SimFleet fleet;
        fleet.units.push_back(Unit('%', 1, Ip(192, 168, 0, 11)));
        fleet.units.back().faults.duplicates = 2;
        fleet.units.push_back(Unit('T', 2, Ip(10, 20, 0, 12)));
        fleet.units.back().faults.delayMs = 1500;
        fleet.units.push_back(Unit('^', 3, Ip(10, 20, 0, 13)));  // Rook: never listed
        lan = std::make_shared<sim::SimulatedLan>(std::move(fleet), clock);
        context.sockets = sim::SimulatedSocketFactory(lan);
        context.clock = &clock;
        context.environment = DefaultEnvironment();
        context.searchInterfaces = [this] { return interfaces; };
        context.linkSettings = [this] { return settings; };
    }

    QTemporaryDir profile;
    VirtualClock clock;
    std::shared_ptr<sim::SimulatedLan> lan;
    CommandContext context;
    std::vector<SearchInterface> interfaces{kEth0, kEth1};
    LinkSettings settings;
};

// The simulated LAN is one segment: every unit answers on both interfaces. Each is listed
// once, as the first answer of its MAC came: through eth0, whose request went first.
TEST_F(InterfaceSearchOnSimulatedLan, OneRequestPerInterface_EveryUnitListedOnce)
{
    std::vector<std::string> seen;
    const SearchOutcome outcome = RunInterfaceSearch(
        context, [&](const UnitRecord& u, const SearchInterface& via) { seen.push_back(std::to_string(u.macAddress[5]) + " " + FoundViaText(via)); });
    ASSERT_TRUE(outcome.sent);
    EXPECT_EQ(MacLasts(outcome.listed), (std::vector<std::uint8_t>{1, 2}));
    ASSERT_EQ(outcome.foundVia.size(), 2u);
    EXPECT_EQ(outcome.foundVia[0], kEth0);
    EXPECT_EQ(outcome.foundVia[1], kEth0);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 eth0 (192.168.0.2)", "2 eth0 (192.168.0.2)"}));
    EXPECT_EQ(outcome.interfaces, 2u);
    EXPECT_TRUE(outcome.notSent.empty());
    EXPECT_EQ(InterfaceSearchProblem(outcome).stringId, 0);

    const auto sent = lan->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].address, Ip(192, 168, 0, 255));
    EXPECT_EQ(sent[1].address, Ip(10, 20, 255, 255));
    for (const auto& d : sent) {
        EXPECT_EQ(d.port, 9090);
        EXPECT_EQ(d.datagram, (std::vector<std::uint8_t>{0x88, 0x40, 0x00}));
    }
    EXPECT_EQ(context.targetAddress, 0xFFFFFFFFu);
}

// A search on every interface is a broadcast by its nature: the specified search address does
// not redirect it, and later commands go to 255.255.255.255 as after a broadcast search.
TEST_F(InterfaceSearchOnSimulatedLan, SpecifiedSearchAddress_DoesNotRedirectIt)
{
    settings.useCheckFlag = 1;
    settings.searchAddress = Ip(192, 168, 0, 11);
    context.targetAddress = Ip(192, 168, 0, 11);
    const SearchOutcome outcome = RunInterfaceSearch(context);
    ASSERT_TRUE(outcome.sent);
    const auto sent = lan->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].address, Ip(192, 168, 0, 255));
    EXPECT_EQ(sent[1].address, Ip(10, 20, 255, 255));
    EXPECT_EQ(context.targetAddress, 0xFFFFFFFFu);
}

// An interface whose address is gone by the time its socket binds: the others are still
// searched, and the user is told which one was not, and why.
TEST_F(InterfaceSearchOnSimulatedLan, VanishedInterface_TheOthersAreSearched_AndItIsNamed)
{
    lan->setHostAddresses({kEth1.address});
    const SearchOutcome outcome = RunInterfaceSearch(context);
    ASSERT_TRUE(outcome.sent);
    EXPECT_EQ(MacLasts(outcome.listed), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(outcome.foundVia.at(0), kEth1);
    ASSERT_EQ(outcome.notSent.size(), 1u);
    EXPECT_EQ(outcome.notSent[0].nic, kEth0);
    EXPECT_EQ(outcome.notSent[0].reason, FormatString(20403));
    const SearchProblem problem = InterfaceSearchProblem(outcome);
    EXPECT_EQ(problem.stringId, 20402);
    EXPECT_EQ(problem.lines, QStringLiteral("eth0 (192.168.0.2): ") + FormatString(20403));
    ASSERT_EQ(lan->sent().size(), 1u);
}

// A unit found through one interface is configured through it: the IP setting goes to that
// interface's broadcast from the PC's address on it (the default route may lead to another
// card). A unit that answers an ordinary search is reached the ordinary way again.
TEST_F(InterfaceSearchOnSimulatedLan, UnitFoundThroughAnInterface_IsConfiguredThroughIt)
{
    lan->setHostAddresses({kEth1.address});
    const SearchOutcome outcome = RunInterfaceSearch(context);
    ASSERT_EQ(MacLasts(outcome.listed), (std::vector<std::uint8_t>{1, 2}));
    const UnitRecord unit = outcome.listed.at(0);
    std::vector<int> results;
    context.showResult = [&](std::uint8_t, int result) { results.push_back(result); };

    lan->clearSent();
    IpSetValues values = IpSetInitialValues(context, unit);
    values.dhcp = false;
    values.ip = Ip(192, 168, 0, 21);
    EXPECT_EQ(SendIpSet(context, unit, values), 0);
    EXPECT_EQ(results, std::vector<int>{0});
    ASSERT_EQ(lan->sent().size(), 1u);
    EXPECT_EQ(lan->sent()[0].address, Ip(10, 20, 255, 255));
    EXPECT_EQ(lan->sent()[0].from, kEth1.address);
    EXPECT_EQ(lan->sent()[0].datagram.at(1), 0x41);

    // An ordinary search that unit 2 does not answer (the plan's, the monitor's): unit 1 is
    // reached the ordinary way from now on, unit 2 still through eth1.
    lan->setHostAddresses({});
    sim::SimFleet fleet = lan->fleet();
    fleet.units.at(1).faults.silent = true;
    lan->setFleet(fleet);
    ASSERT_TRUE(RunUnitSearch(context).sent);
    const UnitRoute route = RouteTo(context, unit);
    EXPECT_EQ(route.destination, 0xFFFFFFFFu);
    EXPECT_EQ(route.interfaceAddress, 0u);
    const UnitRoute silentRoute = RouteTo(context, outcome.listed.at(1));
    EXPECT_EQ(silentRoute.destination, Ip(10, 20, 255, 255));
    EXPECT_EQ(silentRoute.interfaceAddress, kEth1.address);
}

TEST_F(InterfaceSearchOnSimulatedLan, EverySendRefused_NothingSent_EachInterfaceWithTheSystemsReason)
{
    sim::SimulatedLanFaults faults;
    faults.sendError = ENETUNREACH;
    lan->setFaults(faults);
    const std::uint32_t before = clock.tickCount();
    const SearchOutcome outcome = RunInterfaceSearch(context);
    EXPECT_FALSE(outcome.sent);
    EXPECT_TRUE(outcome.listed.empty());
    EXPECT_EQ(clock.tickCount(), before);  // no window was waited out
    const SearchProblem problem = InterfaceSearchProblem(outcome);
    EXPECT_EQ(problem.stringId, 20402);
    const QString reason = QString::fromLocal8Bit(std::strerror(ENETUNREACH));
    EXPECT_EQ(problem.lines, QStringLiteral("eth0 (192.168.0.2): %1\neth1 (10.20.0.2): %1").arg(reason));
}

TEST_F(InterfaceSearchOnSimulatedLan, NoInterface_NothingSent_Says20401)
{
    interfaces.clear();
    const SearchOutcome outcome = RunInterfaceSearch(context);
    EXPECT_FALSE(outcome.sent);
    EXPECT_TRUE(lan->sent().empty());
    EXPECT_EQ(InterfaceSearchProblem(outcome).stringId, 20401);
}

TEST_F(InterfaceSearchOnSimulatedLan, LostAnswers_OfEveryLinkAreCounted)
{
    sim::SimulatedLanFaults faults;
    faults.droppedDatagrams = 5;  // what each simulated socket reports
    lan->setFaults(faults);
    EXPECT_EQ(RunInterfaceSearch(context).lost, 10u);
}

// korvane-unitsim answering on one loopback address for a whole fleet; stopped by its process
// id when the object ends (and by itself after 60 s).
class LoopbackLan {
public:
    ~LoopbackLan()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }

    ::testing::AssertionResult start(const QString& bindAddress, const QJsonArray& units)
    {
        const QString path = dir_.filePath(QStringLiteral("fleet.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "cannot write the fleet file";
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("units"), units}}).toJson());
        file.close();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(KORVANE_UNITSIM_PATH),
                       {QStringLiteral("--fleet"), path, QStringLiteral("--bind"), bindAddress,
                        QStringLiteral("--max-seconds"), QStringLiteral("60")});
        if (!process_.waitForStarted(10000))
            return ::testing::AssertionFailure() << "korvane-unitsim did not start";
        QElapsedTimer timer;
        timer.start();
        QByteArray seen;
        while (timer.elapsed() < 10000 && process_.state() == QProcess::Running) {
            if (process_.waitForReadyRead(200))
                seen += process_.readAll();
            if (seen.contains("ready\n"))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "korvane-unitsim never printed ready: " << seen.constData();
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

QJsonObject FleetUnit(const char* code, const char* mac, const char* ip, QJsonObject more = {})
{
    more[QStringLiteral("modelCode")] = QLatin1String(code);
    more[QStringLiteral("mac")] = QLatin1String(mac);
    more[QStringLiteral("ip")] = QLatin1String(ip);
    return more;
}

// Two "interfaces" on loopback: 127.0.165.1/24 searches 127.0.165.255 and 127.0.166.1/24 searches
// 127.0.166.255, where a korvane-unitsim each answers for its LAN. One unit is on both LANs; on
// the second it answers late, so its first answer is the one through the first interface.
TEST(InterfaceSearchOverUdp, EachUnitListedOnce_WithTheInterfaceItsFirstAnswerCameThrough)
{
    QTemporaryDir profile;
    ProfileStore::useFolder(profile.path());
    LoopbackLan first, second;
    ASSERT_TRUE(first.start(QStringLiteral("127.0.165.255"),
                            {FleetUnit("%", "02:4B:56:00:65:01", "192.168.1.10"),
                             FleetUnit("%", "02:4B:56:00:65:09", "192.168.1.99")}));
    ASSERT_TRUE(second.start(QStringLiteral("127.0.166.255"),
                             {FleetUnit("S", "02:4B:56:00:66:02", "192.168.2.10",
                                        {{QStringLiteral("faults"), QJsonObject{{QStringLiteral("duplicates"), 2}}}}),
                              FleetUnit("%", "02:4B:56:00:65:09", "192.168.1.99",
                                        {{QStringLiteral("faults"), QJsonObject{{QStringLiteral("delayMs"), 500}}}})}));

    const SearchInterface a{QStringLiteral("lan-a"), Ip(127, 0, 165, 1), Ip(255, 255, 255, 0)};
    const SearchInterface b{QStringLiteral("lan-b"), Ip(127, 0, 166, 1), Ip(255, 255, 255, 0)};
    CommandContext context;
    context.environment = DefaultEnvironment();
    context.searchInterfaces = [&] { return std::vector<SearchInterface>{a, b}; };
    const SearchOutcome outcome = RunInterfaceSearch(context);
    ASSERT_TRUE(outcome.sent);
    EXPECT_TRUE(outcome.notSent.empty());
    EXPECT_EQ(outcome.lost, 0u);

    std::vector<std::string> rows;
    for (std::size_t i = 0; i < outcome.listed.size(); ++i)
        rows.push_back(FormatMac(outcome.listed[i].macAddress) + " " + FoundViaText(outcome.foundVia.at(i)));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"02:4B:56:00:65:01 lan-a (127.0.165.1)",
                                              "02:4B:56:00:65:09 lan-a (127.0.165.1)",
                                              "02:4B:56:00:66:02 lan-b (127.0.166.1)"}));
}

} // namespace
} // namespace korvane::test

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Nothing here may touch the user's real profile.
    QTemporaryDir profile;
    korvane::ProfileStore::useFolder(profile.path());
    korvane::ResourcePacks::loadLibrary(0);
    return RUN_ALL_TESTS();
}
