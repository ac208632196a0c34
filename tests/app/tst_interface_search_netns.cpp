// The program's search on every interface over real UDP: run by netns_all_interfaces_test.sh in
// the PC namespace it builds (two veth interfaces on two private LANs, korvane-unitsim units on
// each and one unit on both). The script passes what the list must show:
//   KVIF_NET1, KVIF_NET2: the two LANs' first three octets ("10.214.7")
//   KVIF_VIA1, KVIF_VIA2: the "found via" texts of the two interfaces ("kvifpc1-123 (10.214.7.1)")
// Run on its own (without them) it skips: outside that namespace it would search the host's LANs.
#include "app_fixture.h"

#include "comm_commands.h"
#include "command_router.h"
#include "korvane_app.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "main_frame.h"

#include <QAction>
#include <QHeaderView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace korvane;
using korvane::test::TempProfile;

class InterfaceSearchNetnsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menuItemBesideSearch_listsEveryUnitOnce_withTheInterfaceItAnsweredOn()
    {
        const QString net1 = qEnvironmentVariable("KVIF_NET1");
        const QString net2 = qEnvironmentVariable("KVIF_NET2");
        const QString via1 = qEnvironmentVariable("KVIF_VIA1");
        const QString via2 = qEnvironmentVariable("KVIF_VIA2");
        if (net1.isEmpty() || net2.isEmpty() || via1.isEmpty() || via2.isEmpty())
            QSKIP("run by netns_all_interfaces_test.sh inside its PC namespace");

        TempProfile profile;
        MessageRecorder messages;
        AppOptions options;
        options.systemLocale = QLocale(QStringLiteral("ja_JP"));
        CKorvaneApp app(options);
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();

        // The item stands right after the broadcast search in the Search menu.
        QMenu* search = frame->menuBar()->actions().at(1)->menu();
        QVERIFY(search);
        const QList<QAction*> items = search->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(CommandRouter::commandOf(items.at(0)), 32779);
        QCOMPARE(CommandRouter::commandOf(items.at(1)), 32831);
        QCOMPARE(items.at(1)->text(), QStringLiteral("全インターフェイス検索(&A)"));
        QVERIFY(items.at(1)->isEnabled());

        items.at(1)->trigger();

        const CKorvaneDoc* doc = app.document();
        QMap<QString, QString> viaOfMac;
        QMap<QString, QString> ipOfMac;
        for (int row = 0; row < doc->GetUnitCount(); ++row) {
            const QString mac = doc->CellText(row, 5);
            QVERIFY2(!viaOfMac.contains(mac), qPrintable(mac + QStringLiteral(" listed twice")));
            viaOfMac[mac] = doc->CellText(row, kFoundViaColumn);
            ipOfMac[mac] = doc->CellText(row, 1);
        }
        QCOMPARE(viaOfMac.size(), 5);
        QCOMPARE(viaOfMac.value(QStringLiteral("02:4B:56:00:71:01")), via1);
        QCOMPARE(viaOfMac.value(QStringLiteral("02:4B:56:00:71:02")), via1);
        QCOMPARE(viaOfMac.value(QStringLiteral("02:4B:56:00:72:03")), via2);
        QCOMPARE(viaOfMac.value(QStringLiteral("02:4B:56:00:72:04")), via2);
        const QString both = viaOfMac.value(QStringLiteral("02:4B:56:00:73:05"));
        QVERIFY2(both == via1 || both == via2, qPrintable(both));
        QCOMPARE(ipOfMac.value(QStringLiteral("02:4B:56:00:72:03")), net2 + QStringLiteral(".10"));
        QCOMPARE(ipOfMac.value(QStringLiteral("02:4B:56:00:71:01")), net1 + QStringLiteral(".10"));
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.value(0).text));

        // A unit found through the second interface is read through it (the PC namespace has no
        // default route: a read along it would not leave at all).
        int cellRow = -1;
        for (int row = 0; row < doc->GetUnitCount(); ++row) {
            if (doc->CellText(row, 5) == QStringLiteral("02:4B:56:00:72:03"))
                cellRow = row;
        }
        QVERIFY(cellRow >= 0);
        const std::optional<AnyCommRecord> record = ReadCommSettings(app.commandContext(), *doc->GetUnit(cellRow));
        QVERIFY(record.has_value());
        QCOMPARE(CommRecordMac(*record), doc->GetUnit(cellRow)->macAddress);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.shown.value(0).text));

        // The column is hidden until the user shows it from the View menu's column bar.
        CKorvaneView* view = app.view();
        QVERIFY(view->isColumnHidden(kFoundViaColumn));
        QCOMPARE(frame->router().state(32830).check, 0);
        QVERIFY(frame->router().execute(32830));
        QVERIFY(!view->isColumnHidden(kFoundViaColumn));
        QCOMPARE(doc->headerData(kFoundViaColumn, Qt::Horizontal).toString(), QStringLiteral("検出経路"));
        app.ExitInstance();
    }
};

QTEST_MAIN(InterfaceSearchNetnsTest)
#include "tst_interface_search_netns.moc"
