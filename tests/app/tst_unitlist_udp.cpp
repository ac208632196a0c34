// A search from the unit list over real UDP: the list searches the specified address
// 127.0.77.1, where korvane-unitsim answers for a whole fleet on one loopback socket. Nothing
// leaves loopback.
#include "app_fixture.h"

#include "command_router.h"
#include "environment_settings.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "udp_socket.h"
#include "unit_command.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace korvane;
using korvane::test::TempProfile;

namespace {

constexpr auto kSimAddress = "127.0.77.1";

QJsonObject Unit(const QString& code, const QString& mac, const QString& ip, QJsonObject more = {})
{
    more[QStringLiteral("modelCode")] = code;
    more[QStringLiteral("mac")] = mac;
    more[QStringLiteral("ip")] = ip;
    more[QStringLiteral("mask")] = QStringLiteral("255.255.255.0");
    more[QStringLiteral("gateway")] = QStringLiteral("192.168.0.1");
    more[QStringLiteral("port1")] = 8500;
    return more;
}

} // namespace

class UnitListUdpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void directedSearch_overLoopbackUdp_listsEveryAdmittedUnitOnce()
    {
        TempProfile profile;
        MessageRecorder messages;
        QVERIFY(ResourcePacks::loadLibrary(0));

        QTemporaryDir dir;
        const QJsonArray units{
            Unit(QStringLiteral("%"), QStringLiteral("02:4B:56:00:02:01"), QStringLiteral("192.168.0.21"),
                 {{QStringLiteral("name"), QStringLiteral("Press 1")},
                  {QStringLiteral("faults"), QJsonObject{{QStringLiteral("duplicates"), 2}}}}),
            Unit(QStringLiteral("T"), QStringLiteral("02:4B:56:00:02:02"), QStringLiteral("192.168.0.22"),
                 {{QStringLiteral("faults"), QJsonObject{{QStringLiteral("delayMs"), 400}}}}),
            Unit(QStringLiteral("R"), QStringLiteral("02:4B:56:00:02:03"), QStringLiteral("192.168.0.23")),
            Unit(QStringLiteral("@"), QStringLiteral("02:4B:56:00:02:04"), QStringLiteral("192.168.0.24"),
                 {{QStringLiteral("port2"), 9095}}),
        };
        QFile fleet(dir.filePath(QStringLiteral("fleet.json")));
        QVERIFY(fleet.open(QIODevice::WriteOnly));
        fleet.write(QJsonDocument(QJsonObject{{QStringLiteral("units"), units}}).toJson());
        fleet.close();

        QProcess sim;
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(QStringLiteral(KORVANE_UNITSIM_PATH),
                  {QStringLiteral("--fleet"), fleet.fileName(), QStringLiteral("--bind"), QLatin1String(kSimAddress),
                   QStringLiteral("--max-seconds"), QStringLiteral("60")});
        QVERIFY(sim.waitForStarted(10000));
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += sim.readAll()).contains("ready"), 10000);

        // The marker file is not in this folder: the Talus LAN unit stays out of the list.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        ProfileStore::write(keys::kUseCheckFlag, 1);
        ProfileStore::write(keys::kSearchAddress, static_cast<int>(test::Ipv4(127, 0, 77, 1)));
        CommandContext context;

        CKorvaneDoc doc;
        CommandRouter router;
        {
            CKorvaneView view(&doc, context);
            view.RegisterCommands(router);
            view.OnInitialUpdate();
            view.show();
            QVERIFY(router.execute(32779));
        }
        QVERIFY(QDir::setCurrent(previous));
        sim.terminate();
        QVERIFY(sim.waitForFinished(10000));

        QStringList macs;
        for (int r = 0; r < doc.GetUnitCount(); ++r)
            macs << doc.CellText(r, static_cast<int>(Column::MacAddress));
        macs.sort();
        QCOMPARE(macs, (QStringList{QStringLiteral("02:4B:56:00:02:01"), QStringLiteral("02:4B:56:00:02:02"),
                                    QStringLiteral("02:4B:56:00:02:04")}));
        QCOMPARE(context.targetAddress, test::Ipv4(127, 0, 77, 1));
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.value(0).text));
        ResourcePacks::releaseLibrary();
    }
};

QTEST_MAIN(UnitListUdpTest)
#include "tst_unitlist_udp.moc"
