// The program's IP and MAC commands over real UDP against a silent unit of korvane-unitsim on
// 127.0.90.x: a stray datagram sent to the program's port while it waits (from another host, or
// from the unit's own address but another port) ends the wait only when it is the unit's answer.
// The program's link is bound to 127.0.90.60:9090 (the PC-address setting), so the test knows
// where to send; nothing leaves the loopback network.
#include "ipset_drive.h"
#include "ipset_fixture.h"
#include "unitsim_process.h"

#include "model_table.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <QtTest>

using namespace korvane;
using korvane::test::Ip;

namespace {

// These are three loopback addresses. The program's link is set to the first in initTestCase, the
// simulated unit answers on the second, and the stray sender uses the third as "another host".
constexpr auto kPcAddress = "127.0.90.60";
constexpr auto kUnitAddress = "127.0.90.61";
constexpr auto kElsewhere = "127.0.90.62";

// The PELA unit answers the search but is silent for the IP and MAC setting commands. A command
// sent to it therefore keeps waiting until a datagram ends the wait or the wait runs out.
sim::SimUnit SilentUnit()
{
    sim::SimUnit u;
    u.modelCode = model::kPela;
    u.mac = {0x02, 0x4B, 0x56, 0x90, 0x00, 0x61};
    u.ip = Ip(192, 168, 0, 61);
    u.mask = Ip(255, 255, 255, 0);
    u.gateway = Ip(192, 168, 0, 1);
    u.name = {'P', '1'};
    u.address = Ip(127, 0, 90, 61);
    u.faults.silent = true;
    u.faults.commands = {cmd::kIpSetting, cmd::kMacSetting};
    return u;
}

} // namespace

class TestIpSetStray : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;
    test::FastClock clock{10};
    QTemporaryDir dir;
    test::UnitsimProcess unitsim;
    // What the commands run on: real UDP, on the fast clock.
    CommandContext context;

    // Runs `command` with the stray datagram sent once the wait has begun.
    void runWithStray(const std::function<void()>& command, const QByteArray& stray, const char* from)
    {
        // The stray socket binds the chosen source address with port 0, so the system picks a free
        // port. A datagram "from the unit" thus carries the unit's address but not its port.
        QUdpSocket strayer;
        QVERIFY(strayer.bind(QHostAddress(QLatin1String(from)), 0));
        bool sent = false;
        // The command calls context.idle while it waits. The stray is sent to the program's
        // address on kUnitPort. sent becomes true only when all its bytes were written, so a
        // failed write is tried again on the next idle call.
        context.idle = [&] {
            if (!sent)
                sent = strayer.writeDatagram(stray, QHostAddress(QLatin1String(kPcAddress)), kUnitPort) == stray.size();
        };
        command();
        // Clearing idle keeps later commands from sending the stray, and QVERIFY(sent) proves the
        // datagram went out during this wait.
        context.idle = nullptr;
        QVERIFY(sent);
    }

private Q_SLOTS:
    // The profile fixes the program's link address at kPcAddress, with the own-IP check setting
    // written as 0. The simulator starts once for all tests, with only the silent unit, working in
    // the temporary directory.
    void initTestCase()
    {
        QVERIFY(fx.loadJapanese());
        context.sockets = MakeUdpSocket;
        context.clock = &clock;
        ProfileStore::write(keys::kOwnIpCheck, 0);
        ProfileStore::write(keys::kOwnIp, QLatin1String(kPcAddress));
        sim::SimFleet fleet;
        fleet.units = {SilentUnit()};
        const QString failure = unitsim.start(fleet, dir.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase()
    {
        unitsim.stop();
    }
    void init() { fx.messages.clear(); }

    // Each row gives the stray bytes, their source address, and the one message id expected. Only
    // the full three-byte datagram from the unit's address gives 10109; a single byte from the
    // unit, or anything from another host, leaves the wait to end with 10112.
    void IpSetting_StrayDatagram_EndsTheWaitOnlyWhenItIsTheUnitsAnswer_data()
    {
        QTest::addColumn<QByteArray>("stray");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("message");
        QTest::newRow("88 C1 00 from another host") << QByteArray("\x88\xC1\x00", 3) << QString::fromLatin1(kElsewhere) << 10112;
        QTest::newRow("another PC's search request") << QByteArray("\x88\x40\x00", 3) << QString::fromLatin1(kElsewhere) << 10112;
        QTest::newRow("88 alone from the unit") << QByteArray("\x88", 1) << QString::fromLatin1(kUnitAddress) << 10112;
        QTest::newRow("88 C1 00 from the unit") << QByteArray("\x88\xC1\x00", 3) << QString::fromLatin1(kUnitAddress) << 10109;
    }
    void IpSetting_StrayDatagram_EndsTheWaitOnlyWhenItIsTheUnitsAnswer()
    {
        QFETCH(QByteArray, stray);
        QFETCH(QString, from);
        QFETCH(int, message);
        // The search gives the unit's record as the program sees it. Messages are cleared again
        // after it, so only the command's own messages are compared.
        const auto found = test::Search(context, Ip(127, 0, 90, 61));
        QCOMPARE(found.size(), std::size_t{1});
        const UnitRecord unit = found.front();
        context.targetAddress = Ip(127, 0, 90, 61);
        test::IpEntry entry;
        entry.ip = Ip(192, 168, 0, 71);
        entry.mask = Ip(255, 255, 255, 0);
        entry.gateway = Ip(192, 168, 0, 1);
        // The script answers the dialog the command opens by filling in the new address entry, so
        // no user is needed.
        test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
        fx.messages.clear();
        runWithStray([&] { OnIpAddressSetting(context, &unit, nullptr); }, stray, from.toLatin1().constData());
        QCOMPARE(fx.messages.ids(), QList<int>{message});
    }

    void MacSetting_StrayDatagram_EndsTheWaitOnlyWhenItIsTheUnitsAnswer_data()
    {
        QTest::addColumn<QByteArray>("stray");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("message");
        QTest::newRow("88 alone from another host") << QByteArray("\x88", 1) << QString::fromLatin1(kElsewhere) << 10112;
        QTest::newRow("88 C2 00 from another host") << QByteArray("\x88\xC2\x00", 3) << QString::fromLatin1(kElsewhere) << 10112;
        // As with the IP command, only the three-byte datagram from the unit's address gives
        // 10122, and the other rows end with 10112.
        QTest::newRow("88 C2 00 from the unit") << QByteArray("\x88\xC2\x00", 3) << QString::fromLatin1(kUnitAddress) << 10122;
    }
    void MacSetting_StrayDatagram_EndsTheWaitOnlyWhenItIsTheUnitsAnswer()
    {
        QFETCH(QByteArray, stray);
        QFETCH(QString, from);
        QFETCH(int, message);
        const auto found = test::Search(context, Ip(127, 0, 90, 61));
        QCOMPARE(found.size(), std::size_t{1});
        const UnitRecord unit = found.front();
        context.targetAddress = Ip(127, 0, 90, 61);
        // The script prepares and shows the MAC dialog, sets each of the six byte fields 1012 to
        // 1017 to "0A", presses Update, and returns the dialog's result to the command.
        test::DialogScript script(context, [&](CKorvaneDialog& d) {
            d.prepare();
            d.show();
            for (int i = 0; i < 6; ++i)
                d.control<QLineEdit>(1012 + i)->setText(QStringLiteral("0A"));
            test::ClickButton(d.control<QAbstractButton>(1));
            return d.result();
        });
        fx.messages.clear();
        runWithStray([&] { OnMacAddressSetting(context, &unit, {}, nullptr); }, stray, from.toLatin1().constData());
        QCOMPARE(fx.messages.ids(), QList<int>{message});
    }
};

QTEST_MAIN(TestIpSetStray)
#include "tst_ipset_stray.moc"
