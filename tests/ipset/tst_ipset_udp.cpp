// The IP-setting command over real UDP sockets against korvane-unitsim, each simulated unit
// listening on its own loopback address (127.0.77.x:9090). Nothing leaves the loopback network.
#include "ipset_drive.h"
#include "ipset_fixture.h"
#include "unitsim_process.h"

#include "column_text.h"
#include "model_table.h"

#include <QtTest>

using namespace korvane;
using korvane::test::Ip;

namespace {

// Loopback addresses no other test of the project uses.
std::uint32_t UnitAddress(int n)
{
    return Ip(127, 0, 77, n);
}

// The address the unit reports (192.168.0.n) is kept apart from the loopback address it is reached
// on (127.0.77.n), so changing the former never cuts the test off from the unit.
sim::SimUnit UnitAt(int n, std::uint8_t modelCode, const char* name)
{
    sim::SimUnit u;
    u.modelCode = modelCode;
    // Only the last octet varies, as n, so every unit in the fleet has a distinct MAC; the tests
    // compare it before and after to confirm that the search found the same unit.
    u.mac = {0x02, 0x4B, 0x56, 0x77, 0x00, static_cast<std::uint8_t>(n)};
    u.ip = Ip(192, 168, 0, n);
    u.mask = Ip(255, 255, 255, 0);
    u.gateway = Ip(192, 168, 0, 1);
    u.name.assign(name, name + std::strlen(name));
    u.port1 = 8500;
    u.address = UnitAddress(n);
    return u;
}

// The faults apply only to the IP-setting command; results holds the answers the unit gives, and
// the rows below read {7, 0} as 7 first and then 0, while silent means the unit does not answer at
// all.
sim::SimFaults IpSetFaults(std::vector<std::uint8_t> results, bool silent = false)
{
    sim::SimFaults f;
    f.commands = {cmd::kIpSetting};
    f.results = std::move(results);
    f.silent = silent;
    return f;
}

} // namespace

class TestIpSetUdp : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;
    // The context's waits run on this clock, which initTestCase assigns to it.
    test::FastClock clock{10};
    // unitsim.start writes fleet.json into this folder, which goes away with the test object.
    QTemporaryDir dir;
    // One simulator process serves every row, so changes from one row persist into the next; each
    // row therefore uses a unit no other row touches.
    test::UnitsimProcess unitsim;
    // What the commands run on: real UDP, on the fast clock.
    CommandContext context;

    // One unit per row of the tests below.
    static sim::SimFleet Fleet()
    {
        sim::SimFleet fleet;
        fleet.units = {
            UnitAt(2, model::kCorvoH, "Press A"),
            UnitAt(3, model::kQuill, "Logger"),
            UnitAt(4, model::kVexaQ8, "Panel"),
            UnitAt(5, model::kRookB, "Gateway"),
            UnitAt(6, model::kAmperA, "Meter"),
        };
        // The four fault units share one model and differ only in how they answer the IP-setting
        // command.
        sim::SimUnit wrongLogin = UnitAt(10, model::kPela, "Bad login");
        wrongLogin.faults = IpSetFaults({2});
        sim::SimUnit busy = UnitAt(11, model::kPela, "Busy");
        busy.faults = IpSetFaults({3});
        sim::SimUnit slow = UnitAt(12, model::kPela, "Slow");
        slow.faults = IpSetFaults({7, 0});
        sim::SimUnit silent = UnitAt(13, model::kPela, "Silent");
        silent.faults = IpSetFaults({}, true);
        // They are appended after the five plain units.
        fleet.units.insert(fleet.units.end(), {wrongLogin, busy, slow, silent});
        return fleet;
    }

    UnitRecord listed(int n)
    {
        const auto found = test::Search(context, UnitAddress(n));
        // Anything other than exactly one answer gives an empty record, so the comparisons that
        // follow fail instead of reading a missing element.
        return found.size() == 1 ? found.front() : UnitRecord{};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fx.loadJapanese());
        context.sockets = MakeUdpSocket;
        context.clock = &clock;
        // A non-empty string is the reason the simulator did not report ready; QVERIFY2 prints it.
        const QString failure = unitsim.start(Fleet(), dir.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase()
    {
        unitsim.stop();
    }
    // Each row starts with no shown messages, so ids() holds only what that row caused.
    void init() { fx.messages.clear(); }

    void IpSetting_SeveralFamilies_SearchShowsTheNewAddress_data();
    void IpSetting_SeveralFamilies_SearchShowsTheNewAddress();
    void IpSetting_UnitAnswer_ShowsItsMessage_data();
    void IpSetting_UnitAnswer_ShowsItsMessage();
};

void TestIpSetUdp::IpSetting_SeveralFamilies_SearchShowsTheNewAddress_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<quint32>("newIp");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("Corvo-H") << 2 << Ip(10, 20, 0, 2) << QStringLiteral("Renamed");
    // For this family the entered name does not replace the name the search shows, so the unit
    // still appears as "Logger".
    QTest::newRow("Quill (user name, not unit name)") << 3 << Ip(10, 20, 0, 3) << QStringLiteral("Logger");
    QTest::newRow("VXQ8 (touch panel, directed)") << 4 << Ip(10, 20, 0, 4) << QStringLiteral("Renamed");
    QTest::newRow("Rook RKGB3") << 5 << Ip(10, 20, 0, 5) << QStringLiteral("Renamed");
    QTest::newRow("Amper-A") << 6 << Ip(10, 20, 0, 6) << QStringLiteral("Renamed");
}

void TestIpSetUdp::IpSetting_SeveralFamilies_SearchShowsTheNewAddress()
{
    QFETCH(int, unit);
    QFETCH(quint32, newIp);
    QFETCH(QString, expectedName);
    const UnitRecord before = listed(unit);
    // The unit must not have been changed yet; since rows share one simulator, this also catches a
    // unit being reused.
    QCOMPARE(before.ipAddress, Ip(192, 168, 0, unit));
    context.targetAddress = UnitAddress(unit);  // as a search at the unit's address leaves it

    test::IpEntry entry;
    entry.ip = newIp;
    entry.mask = Ip(255, 255, 0, 0);
    entry.gateway = Ip(10, 20, 0, 1);
    entry.name = QStringLiteral("Renamed");
    entry.dhcp = false;
    // The lambda captures entry by reference, so entry must outlive the script; both are locals of
    // this row.
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
    OnIpAddressSetting(context, &before, nullptr);

    QCOMPARE(fx.messages.ids(), QList<int>{10109});
    // The second search still reaches the unit at its loopback address while the unit now reports
    // newIp.
    const UnitRecord after = listed(unit);
    QCOMPARE(after.macAddress, before.macAddress);
    QCOMPARE(after.ipAddress, newIp);
    QCOMPARE(after.subnetMask, entry.mask);
    QCOMPARE(after.defaultGateway, entry.gateway);
    QCOMPARE(QString::fromStdString(NameText(after, context.codePage)), expectedName);
}

void TestIpSetUdp::IpSetting_UnitAnswer_ShowsItsMessage_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("message");
    QTest::addColumn<bool>("applied");
    QTest::newRow("2: wrong user name or password") << 10 << 10111 << false;
    QTest::newRow("3: running or another user") << 11 << 10117 << false;
    QTest::newRow("7 then 0: success") << 12 << 10109 << true;
    QTest::newRow("silent: time-out") << 13 << 10112 << false;
}

void TestIpSetUdp::IpSetting_UnitAnswer_ShowsItsMessage()
{
    QFETCH(int, unit);
    QFETCH(int, message);
    QFETCH(bool, applied);
    const UnitRecord before = listed(unit);
    QCOMPARE(before.ipAddress, Ip(192, 168, 0, unit));
    context.targetAddress = UnitAddress(unit);
    test::IpEntry entry;
    entry.ip = Ip(192, 168, 9, unit);
    entry.mask = Ip(255, 255, 255, 0);
    entry.gateway = Ip(192, 168, 9, 1);
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
    OnIpAddressSetting(context, &before, nullptr);

    QCOMPARE(fx.messages.ids(), QList<int>{message});
    // The unit's reported address changes only when the answer ends in success; a refusal or
    // time-out leaves the 192.168.0.n address in place.
    QCOMPARE(listed(unit).ipAddress, applied ? entry.ip : before.ipAddress);
}

QTEST_MAIN(TestIpSetUdp)
#include "tst_ipset_udp.moc"
