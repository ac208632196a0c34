// A search from the unit list over real UDP: the list searches the specified address
// 127.0.77.1, where korvane-unitsim answers for a whole fleet on one loopback socket. Monitor
// mode and the export the same way on 127.0.185.1, the fleet changed by restarting the
// simulator with another fleet file. Nothing leaves loopback.
#include "app_fixture.h"

#include "command_router.h"
#include "environment_settings.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "list_monitor.h"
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

// Builds one fleet entry. The six standard fields are written last, so a key of the same name in
// `more` is overwritten, while its other keys (name, faults, port2) pass through unchanged.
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

// korvane-unitsim answering for `units` on one loopback address, stopped by its process id.
class Unitsim {
public:
    // Writes the fleet file, starts the simulator bound to `address` with a 90-second cap, and
    // waits for "ready" on its stdout. It returns an empty string on success, otherwise the file
    // error, the start error or the output read so far.
    QString start(const QJsonArray& units, const QString& folder, const char* address)
    {
        // The counter gives fleet-1.json, fleet-2.json and so on, so a restart never rewrites the
        // file the previous process was given.
        QFile fleet(QDir(folder).filePath(QStringLiteral("fleet-%1.json").arg(++m_started)));
        if (!fleet.open(QIODevice::WriteOnly))
            return fleet.errorString();
        fleet.write(QJsonDocument(QJsonObject{{QStringLiteral("units"), units}}).toJson());
        fleet.close();
        // Stderr goes straight to the test's stderr, which leaves stdout holding only the output
        // scanned for "ready".
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KORVANE_UNITSIM_PATH),
                        {QStringLiteral("--fleet"), fleet.fileName(), QStringLiteral("--bind"), QLatin1String(address),
                         QStringLiteral("--max-seconds"), QStringLiteral("90")});
        if (!m_process.waitForStarted(10000))
            return m_process.errorString();
        QByteArray out;
        // At most 100 waits of up to 100 ms each, about 10 seconds. The loop ends early once
        // "ready" has arrived or the process has exited.
        for (int i = 0; i < 100 && !out.contains("ready") && m_process.state() == QProcess::Running; ++i) {
            m_process.waitForReadyRead(100);
            out += m_process.readAllStandardOutput();
        }
        return out.contains("ready") ? QString() : QString::fromUtf8(out);
    }
    // Returns at once if nothing is running, so it is harmless to call after an earlier stop or
    // from the destructor.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Asks the process to end first and kills it only if it is still running after 10 seconds.
        // The final wait reaps it either way.
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    // A failing QVERIFY returns from the test early, and this destructor still stops the simulator
    // on that path.
    ~Unitsim() { stop(); }

private:
    QProcess m_process;
    int m_started = 0;
};

// The rows of a JSON export or of korvanectl's JSON, by MAC address.
QMap<QString, QJsonObject> RowsByMac(const QByteArray& json)
{
    QMap<QString, QJsonObject> out;
    // Invalid JSON or a non-array yields an empty map. Rows sharing a MAC keep only the last one,
    // so the size checks also catch duplicated MACs.
    for (const QJsonValue& v : QJsonDocument::fromJson(json).array())
        out.insert(v.toObject().value(QStringLiteral("mac")).toString(), v.toObject());
    return out;
}

} // namespace

// Each slot starts a real simulator process on its own loopback address and drives the unit list
// through command ids on a CommandRouter.
class UnitListUdpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Unit 02:01 answers three times (two duplicates) and unit 02:02 answers 400 ms late. The
    // expected list holds 02:01, 02:02 and 02:04 once each and leaves out 02:03.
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
        // The whole fleet goes into one file and is served by one process, so all four units
        // answer from the single address 127.0.77.1.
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
        // Output accumulates across retries because "ready" may arrive split over several reads.
        // The wait gives up after 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((out += sim.readAll()).contains("ready"), 10000);

        // The marker file is not in this folder: the Talus LAN unit stays out of the list.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // Both settings go into the temporary profile, and the search reads its target address
        // from there.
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
        // The simulator is stopped only after the view is gone, so it is still answering while the
        // search runs.
        sim.terminate();
        QVERIFY(sim.waitForFinished(10000));

        QStringList macs;
        for (int r = 0; r < doc.GetUnitCount(); ++r)
            macs << doc.CellText(r, static_cast<int>(Column::MacAddress));
        // Sorting makes the check independent of answer order, which the delayed and duplicated
        // answers shuffle.
        macs.sort();
        QCOMPARE(macs, (QStringList{QStringLiteral("02:4B:56:00:02:01"), QStringLiteral("02:4B:56:00:02:02"),
                                    QStringLiteral("02:4B:56:00:02:04")}));
        // The context records the address the search actually used.
        QCOMPARE(context.targetAddress, test::Ipv4(127, 0, 77, 1));
        // No message was shown. On failure the first message's text is printed, and value(0)
        // yields an empty default when the list is empty.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.value(0).text));
        ResourcePacks::releaseLibrary();
    }

    // Monitor mode over real UDP, its rounds started by its own timer on the system clock: the
    // first round lists the fleet; the simulator then comes back with one unit gone and one
    // added, and the next round greys the missing one and marks the newcomer, removing nothing.
    // The export of the first round holds what `korvanectl search --format json|csv` prints
    // for the same units.
    void monitorAndExport_overLoopbackUdp_matchKorvanectl()
    {
        constexpr auto kAddress = "127.0.185.1";
        TempProfile profile;
        MessageRecorder messages;
        QVERIFY(ResourcePacks::loadLibrary(0));
        QTemporaryDir dir;
        const QJsonObject formulaName{{QStringLiteral("name"), QStringLiteral("=HYPERLINK(\"x\")")}};
        const QJsonArray first{
            Unit(QStringLiteral("%"), QStringLiteral("02:4B:56:00:85:01"), QStringLiteral("192.168.0.31"),
                 {{QStringLiteral("name"), QStringLiteral("Press 1")}}),
            Unit(QStringLiteral("-"), QStringLiteral("02:4B:56:00:85:02"), QStringLiteral("192.168.0.32"), formulaName),
            Unit(QStringLiteral("T"), QStringLiteral("02:4B:56:00:85:03"), QStringLiteral("192.168.0.33")),
        };
        // The second fleet keeps units 01 and 03, drops 02 and adds 04.
        const QJsonArray second{first[0], first[2],
                                Unit(QStringLiteral("@"), QStringLiteral("02:4B:56:00:85:04"), QStringLiteral("192.168.0.34"))};
        Unitsim sim;
        QString started = sim.start(first, dir.path(), kAddress);
        QVERIFY2(started.isEmpty(), qPrintable(started));

        ProfileStore::write(keys::kUseCheckFlag, 1);
        ProfileStore::write(keys::kSearchAddress, static_cast<int>(test::Ipv4(127, 0, 185, 1)));
        // Flushed to disk so the korvanectl child process, pointed at this profile through
        // XDG_CONFIG_HOME, reads the same settings.
        ProfileStore::sync();
        CommandContext context;
        // Replaces the save dialog. A filter containing "json" saves to list.json, and any other
        // filter saves to list.csv.
        context.chooseSaveFile = [&dir](const QString&, const QString&, const QString& filter) {
            return dir.filePath(filter.contains(QStringLiteral("json")) ? QStringLiteral("list.json") : QStringLiteral("list.csv"));
        };
        CKorvaneDoc doc;
        CommandRouter router;
        CKorvaneView view(&doc, context);
        view.RegisterCommands(router);
        view.OnInitialUpdate();
        view.show();

        QVERIFY(router.execute(32852));
        // Rounds come from the monitor's own timer, so the test polls for up to 15 seconds instead
        // of triggering a round.
        QTRY_COMPARE_WITH_TIMEOUT(view.monitor().rounds(), 1, 15000);
        QCOMPARE(doc.GetUnitCount(), 3);
        // The two commands run one after the other. Between them they write list.json and list.csv
        // through chooseSaveFile.
        QVERIFY(router.execute(32851));
        QVERIFY(router.execute(32850));

        // korvanectl, on the same profile, searching the same address.
        const auto ctl = [&profile](const QString& format) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.path());
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("--lang"), QStringLiteral("jp"), QStringLiteral("--target"),
                                                      QLatin1String(kAddress), QStringLiteral("search"),
                                                      QStringLiteral("--format"), format});
            // Stdout is read whether or not the process finished within 30 seconds, so a hang
            // shows up as a mismatch, not a stall.
            p.waitForFinished(30000);
            return p.readAllStandardOutput();
        };
        const auto fileOf = [&dir](const char* name) {
            QFile f(dir.filePath(QLatin1String(name)));
            // An unreadable file becomes "<missing>", so the failure message shows it instead of
            // an empty array.
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        const QByteArray exported = fileOf("list.json");
        QCOMPARE(RowsByMac(exported).size(), 3);
        QCOMPARE(RowsByMac(exported), RowsByMac(ctl(QStringLiteral("json"))));
        // The CSV line by line (the rows' order is the answers' order in each).
        QList<QByteArray> exportedCsv = fileOf("list.csv").split('\n');
        QList<QByteArray> ctlCsv = ctl(QStringLiteral("csv")).split('\n');
        // The header is checked before sorting, because sorting moves it away from the first line.
        QCOMPARE(exportedCsv.value(0), QByteArray("name,ip,port,dhcp,model,mac,firmware,state,status,modelCode"));
        // Both lists are sorted the same way, including the empty piece after the final newline,
        // so only the set of lines is compared.
        std::sort(exportedCsv.begin(), exportedCsv.end());
        std::sort(ctlCsv.begin(), ctlCsv.end());
        QCOMPARE(exportedCsv, ctlCsv);
        // The name cell must be quoted, have its inner quotes doubled and carry a leading
        // apostrophe.
        QVERIFY(fileOf("list.csv").contains("\"'=HYPERLINK(\"\"x\"\")\""));

        // The fleet changes: unit 2 is gone, unit 4 has come.
        sim.stop();
        // The restart writes fleet-2.json on the same address, so the monitor keeps searching the
        // same target.
        started = sim.start(second, dir.path(), kAddress);
        QVERIFY2(started.isEmpty(), qPrintable(started));
        // Round 2 must fall after the restart. Up to 20 seconds are allowed for the timer to fire
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(view.monitor().rounds(), 2, 20000);
        QVERIFY(router.execute(32852));  // off again
        sim.stop();

        // Four rows: the three from round 1 plus the newcomer. The silent unit's row is kept.
        QCOMPARE(doc.GetUnitCount(), 4);
        QMap<QString, MonitorMark> marks;
        for (int r = 0; r < doc.GetUnitCount(); ++r)
            marks.insert(doc.CellText(r, static_cast<int>(Column::MacAddress)), doc.MonitorState(r).mark);
        QCOMPARE(marks.value(QStringLiteral("02:4B:56:00:85:01")), MonitorMark::Answering);
        QCOMPARE(marks.value(QStringLiteral("02:4B:56:00:85:02")), MonitorMark::Silent);
        QCOMPARE(marks.value(QStringLiteral("02:4B:56:00:85:03")), MonitorMark::Answering);
        QCOMPARE(marks.value(QStringLiteral("02:4B:56:00:85:04")), MonitorMark::New);
        // RowOfMac takes the six MAC bytes, not the text form.
        const int silentRow = doc.RowOfMac({0x02, 0x4B, 0x56, 0x00, 0x85, 0x02});
        // The silent row's Status text begins with the "no answer (last confirmed" label, followed
        // by a time.
        QVERIFY(doc.data(doc.index(silentRow, static_cast<int>(Column::Status))).toString().startsWith(QStringLiteral("応答なし（最終確認 ")));
        QCOMPARE(context.targetAddress, test::Ipv4(127, 0, 185, 1));
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.value(0).text));
        ResourcePacks::releaseLibrary();
    }
};

// QTEST_MAIN supplies main(), which runs every private slot in declaration order.
QTEST_MAIN(UnitListUdpTest)
#include "tst_unitlist_udp.moc"
