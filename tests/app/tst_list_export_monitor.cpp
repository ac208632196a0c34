// The unit list's export (CSV, JSON), its copy to the clipboard and monitor mode, with real
// widgets offscreen. Monitor rounds run on the in-process simulated LAN and a virtual clock, so
// every window and pause passes exactly; units come and go through the LAN's fleet and the
// units' fault switches.
#include "app_fixture.h"

#include "command_router.h"
#include "environment_settings.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "list_monitor.h"
#include "main_frame.h"
#include "message_format.h"
#include "simulated_lan.h"
#include "virtual_clock.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QtTest>

using namespace korvane;
using korvane::test::Ipv4;
using korvane::test::MakeUnit;
using korvane::test::TempProfile;

namespace {

constexpr int kStatusColumn = static_cast<int>(Column::Status);

struct ListFixture {
    CKorvaneDoc doc;
    CommandRouter router;
    std::unique_ptr<CKorvaneView> view;
    QStringList statusTexts;

    explicit ListFixture(CommandContext& context)
    {
        view = std::make_unique<CKorvaneView>(&doc, context);
        view->RegisterCommands(router);
        view->OnInitialUpdate();
        view->resize(1100, 400);
        view->show();
        view->showStatusText = [this](const QString& text) { statusTexts << text; };
    }
    int rowOf(std::uint8_t macLast) const
    {
        for (int r = 0; r < doc.GetUnitCount(); ++r)
            if (doc.GetUnit(r)->macAddress[5] == macLast)
                return r;
        return -1;
    }
    QVariant data(std::uint8_t macLast, int role, int column = 0) const
    {
        return doc.data(doc.index(rowOf(macLast), column), role);
    }
    MonitorMark mark(std::uint8_t macLast) const { return doc.MonitorState(rowOf(macLast)).mark; }
    bool bold(std::uint8_t macLast) const
    {
        const QVariant font = data(macLast, Qt::FontRole);
        return font.isValid() && font.value<QFont>().bold();
    }
    bool grey(std::uint8_t macLast) const { return data(macLast, Qt::ForegroundRole).isValid(); }
};

sim::SimUnit SimUnitOf(std::uint8_t macLast, std::uint8_t model = '%')
{
    sim::SimUnit u;
    u.modelCode = model;
    u.mac = {0x02, 0x4B, 0x56, 0x00, 0x07, macLast};
    u.ip = Ipv4(192, 168, 7, macLast);
    u.mask = Ipv4(255, 255, 255, 0);
    u.name = {'u', static_cast<std::uint8_t>('0' + macLast)};
    u.port1 = 8500;
    u.firmware = {0x01, 0x20, 0, 0};
    return u;
}

sim::SimFleet FleetOf(std::initializer_list<std::uint8_t> macLasts)
{
    sim::SimFleet fleet;
    for (const std::uint8_t m : macLasts)
        fleet.units.push_back(SimUnitOf(m));
    return fleet;
}

QString ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<not readable>");
    return QString::fromUtf8(f.readAll());
}

} // namespace

class ListExportMonitorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<TempProfile>();
        // A main window releases the library when it goes: every test loads it afresh.
        QVERIFY(ResourcePacks::loadLibrary(0));
        m_messages = std::make_unique<MessageRecorder>();
        m_context = std::make_unique<CommandContext>();
        m_context->environment = ReadEnvironment();
        // The local time moves with the virtual clock, from 10:00:00 on.
        m_context->localTime = [this] {
            return QDateTime(QDate::currentDate(), QTime(10, 0)).addMSecs(m_clock.tickCount() - m_clockStart);
        };
        m_clockStart = m_clock.tickCount();
    }
    void cleanup()
    {
        m_messages.reset();
        m_context.reset();
        ResourcePacks::releaseLibrary();
        m_profile.reset();
    }

    // ---- monitor ------------------------------------------------------------------------------

    // Round 1 on an empty list is the starting point; then one unit falls silent (its fault
    // switch) and another joins the fleet: the silent one stays, grey, "last seen" at its last
    // answer; the newcomer is bold until the next round; nothing is removed. A unit that answers
    // again after silence counts as appeared.
    void monitor_roundsKeepEveryRow_markNewAndSilent()
    {
        const auto lan = startLan(FleetOf({1, 2, 3}));
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32852));
        QVERIFY(f.view->monitor().isEnabled());
        const QString round1Answers = m_context->localTime().toString(QStringLiteral("HH:mm:ss"));
        f.view->monitor().poll();
        QCOMPARE(f.doc.GetUnitCount(), 3);
        for (const std::uint8_t m : {1, 2, 3}) {
            QCOMPARE(f.mark(m), MonitorMark::Answering);
            QVERIFY(!f.bold(m));
        }
        const QString round1Time = m_context->localTime().toString(QStringLiteral("HH:mm:ss"));
        QCOMPARE(f.statusTexts.last(), FormatString(20437, {3LL, 0LL, 0LL, round1Time}));

        sim::SimFleet changed = lan->fleet();
        changed.units[1].faults.silent = true;  // unit 2 stops answering
        changed.units.push_back(SimUnitOf(4));    // unit 4 joins
        lan->setFleet(changed);
        nextRound(f);

        QCOMPARE(f.doc.GetUnitCount(), 4);
        QCOMPARE(f.mark(2), MonitorMark::Silent);
        QVERIFY(f.grey(2));
        QVERIFY(!f.bold(2));
        const QString lastSeen = QStringLiteral("応答なし（最終確認 %1）").arg(round1Answers);
        QCOMPARE(f.data(2, Qt::DisplayRole, kStatusColumn).toString(), lastSeen);
        QCOMPARE(f.data(2, Qt::ToolTipRole, 1).toString(), lastSeen);
        // The unit's own texts stay what the sort and the export use.
        QCOMPARE(f.doc.CellText(f.rowOf(2), kStatusColumn), QStringLiteral("正常"));
        QCOMPARE(f.mark(4), MonitorMark::New);
        QVERIFY(f.bold(4));
        QVERIFY(!f.grey(4));
        QCOMPARE(f.rowOf(4), 3);  // added at the end
        QCOMPARE(f.mark(1), MonitorMark::Answering);
        QVERIFY(!f.bold(1) && !f.grey(1));
        QCOMPARE(f.statusTexts.last(),
                 FormatString(20437, {3LL, 1LL, 1LL, m_context->localTime().toString(QStringLiteral("HH:mm:ss"))}));

        // Still silent a round later: still listed, last seen unchanged. Unit 4 is no longer new.
        nextRound(f);
        QCOMPARE(f.doc.GetUnitCount(), 4);
        QCOMPARE(f.data(2, Qt::DisplayRole, kStatusColumn).toString(), lastSeen);
        QCOMPARE(f.mark(4), MonitorMark::Answering);
        QVERIFY(!f.bold(4));

        // Unit 2 is back, with a new address: its row is updated in place and marked as appeared.
        changed = lan->fleet();
        changed.units[1].faults.silent = false;
        changed.units[1].ip = Ipv4(192, 168, 7, 102);
        lan->setFleet(changed);
        nextRound(f);
        QCOMPARE(f.doc.GetUnitCount(), 4);
        QCOMPARE(f.rowOf(2), 1);
        QCOMPARE(f.mark(2), MonitorMark::New);
        QVERIFY(f.bold(2) && !f.grey(2));
        QCOMPARE(f.doc.CellText(1, static_cast<int>(Column::IpAddress)), QStringLiteral("192.168.7.102"));
        QCOMPARE(f.data(2, Qt::DisplayRole, kStatusColumn).toString(), QStringLiteral("正常"));

        // Only the user clears: the list empties and the next round starts from nothing again.
        QVERIFY(f.router.execute(32776));
        QCOMPARE(f.doc.GetUnitCount(), 0);
        nextRound(f);
        QCOMPARE(f.doc.GetUnitCount(), 4);
        for (const std::uint8_t m : {1, 2, 3, 4})
            QCOMPARE(f.mark(m), MonitorMark::Answering);
        QCOMPARE(lan->sent().size(), std::size_t(5));
        QVERIFY(m_messages->shown.isEmpty());
    }

    // The next request leaves no sooner than the pause after the previous round's window has
    // closed (the window itself runs 2000 ms past the last answer).
    void monitor_nextRequestOnlyAfterWindowPlusPause()
    {
        sim::SimFleet fleet = FleetOf({1});
        fleet.units[0].faults.delayMs = 700;
        const auto lan = startLan(fleet);
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32852));
        f.view->monitor().poll();
        const std::uint32_t roundEnd = m_clock.tickCount();
        QCOMPARE(lan->sent().size(), std::size_t(1));
        QVERIFY(roundEnd - lan->sent()[0].tick > 700 + 2000 - 10);

        f.view->monitor().poll();  // at once: nothing
        m_clock.sleepFor(kMonitorPauseMs - 1);
        f.view->monitor().poll();  // 1 ms short: nothing
        QCOMPARE(lan->sent().size(), std::size_t(1));
        QCOMPARE(f.view->monitor().waitMs(), 1u);
        m_clock.sleepFor(1);
        f.view->monitor().poll();
        QCOMPARE(lan->sent().size(), std::size_t(2));
        QCOMPARE(lan->sent()[1].tick - roundEnd, kMonitorPauseMs);

        // An ordinary search counts as well: the monitor pauses after it too.
        m_clock.sleepFor(kMonitorPauseMs);
        QVERIFY(f.router.execute(32779));
        const std::uint32_t searchEnd = m_clock.tickCount();
        f.view->monitor().poll();
        QCOMPARE(lan->sent().size(), std::size_t(3));
        m_clock.sleepFor(kMonitorPauseMs);
        f.view->monitor().poll();
        QCOMPARE(lan->sent().size(), std::size_t(4));
        QCOMPARE(lan->sent()[3].tick - searchEnd, kMonitorPauseMs);
    }

    // The menu item is checked while the monitor runs; its timer starts the first round by
    // itself. Unchecked, no further round starts.
    void monitor_menuItemChecked_timerStartsTheRound()
    {
        const auto lan = startLan(FleetOf({1}));
        ListFixture f(*m_context);
        QAction* item = f.router.action(32852);
        f.router.updateActions();
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(item->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(lan->sent().size(), std::size_t(1), 5000);
        QCOMPARE(f.doc.GetUnitCount(), 1);
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!f.view->monitor().isEnabled());
        m_clock.sleepFor(10 * kMonitorPauseMs);
        f.view->monitor().poll();
        QCOMPARE(lan->sent().size(), std::size_t(1));
    }

    // A round never starts while something else has the port or the user: a command that is
    // still running (its wait runs the event loop, where the timer fires), a modal dialog, a
    // popup menu. Once they are gone, the round starts.
    void monitor_waitsWhileACommandDialogOrMenuIsOpen()
    {
        const auto lan = startLan(FleetOf({1}));
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32852));
        std::size_t sentInside = 99;
        f.router.setHandler(1, [&] {
            f.view->monitor().poll();
            sentInside = lan->sent().size();
        });
        QVERIFY(f.router.execute(1));
        QCOMPARE(sentInside, std::size_t(0));

        {
            QDialog dialog(f.view.get());
            dialog.setModal(true);
            dialog.show();
            QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
            f.view->monitor().poll();
            QCOMPARE(lan->sent().size(), std::size_t(0));
        }
        {
            QMenu menu;
            menu.addAction(QStringLiteral("x"));
            menu.popup(QPoint(10, 10));
            QTRY_VERIFY(QApplication::activePopupWidget() == &menu);
            f.view->monitor().poll();
            QCOMPARE(lan->sent().size(), std::size_t(0));
            menu.close();
        }
        QTRY_VERIFY(!QApplication::activePopupWidget());
        f.view->monitor().poll();
        QCOMPARE(lan->sent().size(), std::size_t(1));
    }

    // Lost answers (the receive buffer overflowed) may have been anyone's: that round marks no
    // unit silent, and says so in the status bar rather than in a box every few seconds.
    void monitor_lostAnswers_marksNobodySilent()
    {
        const auto lan = startLan(FleetOf({1, 2}));
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32852));
        f.view->monitor().poll();
        sim::SimFleet changed = lan->fleet();
        changed.units[1].faults.silent = true;
        lan->setFleet(changed);
        sim::SimulatedLanFaults faults;
        faults.droppedDatagrams = 3;
        lan->setFaults(faults);
        nextRound(f);
        QCOMPARE(f.mark(2), MonitorMark::Answering);
        QVERIFY(!f.grey(2));
        QCOMPARE(f.statusTexts.last(), FormatString(10150, {3LL}));
        QVERIFY(m_messages->shown.isEmpty());
        // The next whole round does.
        lan->setFaults({});
        nextRound(f);
        QCOMPARE(f.mark(2), MonitorMark::Silent);
    }

    // A search that cannot go out is said once, and the monitor stops (its item unchecked) rather
    // than saying it again every few seconds. No unit is marked silent by it.
    void monitor_sendFails_saysItOnceAndStops()
    {
        const auto lan = startLan(FleetOf({1}));
        ListFixture f(*m_context);
        QVERIFY(f.router.execute(32852));
        f.view->monitor().poll();
        sim::SimulatedLanFaults faults;
        faults.sendError = ENETUNREACH;
        lan->setFaults(faults);
        nextRound(f);
        QCOMPARE(m_messages->ids(), QList<int>{20305});
        QVERIFY(!f.view->monitor().isEnabled());
        QVERIFY(!f.router.action(32852)->isChecked());
        QCOMPARE(f.mark(1), MonitorMark::Answering);
        m_clock.sleepFor(kMonitorPauseMs);
        f.view->monitor().poll();
        QCOMPARE(m_messages->shown.size(), 1);
    }

    // ---- export -------------------------------------------------------------------------------

    // Every row in the list's order (after a sort), every key whichever columns are hidden, the
    // texts korvanectl prints; a name typed without an extension gets the format's.
    void export_csvAndJson_rowsInListOrder()
    {
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('%', "Press 2", Ipv4(10, 0, 0, 10), 2));
        f.doc.AddUnit(MakeUnit('%', "=1+2", Ipv4(10, 0, 0, 9), 1));
        QVERIFY(f.router.execute(32783));  // the name column hidden: still exported
        f.view->OnColumnClick(1);  // IP ascending: 10.0.0.9 first
        QTemporaryDir dir;
        QStringList asked;
        m_context->chooseSaveFile = [&](const QString&, const QString&, const QString& filter) {
            asked << filter;
            return dir.filePath(QStringLiteral("units"));
        };

        QVERIFY(f.router.execute(32850));
        QCOMPARE(asked.last(), QStringLiteral("CSV ファイル (*.csv)"));
        QCOMPARE(ReadFile(dir.filePath(QStringLiteral("units.csv"))),
                 QStringLiteral("name,ip,port,dhcp,model,mac,firmware,state,status,modelCode\n"
                                "'=1+2,10.0.0.9,8500,OFF,Corvo ET5,02:4B:56:00:00:01,\"1.23 \",'---,正常,37\n"
                                "Press 2,10.0.0.10,8500,OFF,Corvo ET5,02:4B:56:00:00:02,\"1.23 \",'---,正常,37\n"));
        QCOMPARE(f.statusTexts.last(),
                 QStringLiteral("2 台のユニットを %1 に書き出しました。").arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("units.csv")))));

        QVERIFY(f.router.execute(32851));
        QCOMPARE(asked.last(), QStringLiteral("JSON ファイル (*.json)"));
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(ReadFile(dir.filePath(QStringLiteral("units.json"))).toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray rows = json.array();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("=1+2"));
        QCOMPARE(rows[1].toObject().value(QStringLiteral("ip")).toString(), QStringLiteral("10.0.0.10"));
        QStringList keys = rows[0].toObject().keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{QStringLiteral("dhcp"), QStringLiteral("firmware"), QStringLiteral("ip"),
                                    QStringLiteral("mac"), QStringLiteral("model"), QStringLiteral("modelCode"),
                                    QStringLiteral("name"), QStringLiteral("port"), QStringLiteral("state"),
                                    QStringLiteral("status")}));
        QVERIFY(m_messages->shown.isEmpty());
    }

    // A file that cannot be written is said with the system's reason, and a file already there
    // stays whole; a cancelled dialog writes nothing and says nothing.
    void export_failedOrCancelled_leavesFilesAlone()
    {
        ListFixture f(*m_context);
        f.doc.AddUnit(MakeUnit('%', "Press", Ipv4(10, 0, 0, 1), 1));
        QTemporaryDir dir;
        QString answer;
        m_context->chooseSaveFile = [&](const QString&, const QString&, const QString&) { return answer; };

        answer.clear();
        QVERIFY(f.router.execute(32850));
        QVERIFY(m_messages->shown.isEmpty());
        QVERIFY(f.statusTexts.isEmpty());

        answer = dir.filePath(QStringLiteral("missing/units.csv"));
        QVERIFY(f.router.execute(32850));
        QCOMPARE(m_messages->ids(), QList<int>{20432});
        QVERIFY(m_messages->shown[0].text.contains(QDir::toNativeSeparators(answer)));
        QVERIFY(!QFile::exists(answer));

        // A folder in the file's place: the write fails, nothing of the folder changes.
        answer = dir.filePath(QStringLiteral("taken.json"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.json")));
        QVERIFY(f.router.execute(32851));
        QCOMPARE(m_messages->ids(), (QList<int>{20432, 20432}));
        QVERIFY(QFileInfo(answer).isDir());
        QVERIFY(f.statusTexts.isEmpty());
    }

    void export_emptyList_disabled()
    {
        ListFixture f(*m_context);
        for (const int id : {32850, 32851})
            QVERIFY(!f.router.state(id).enabled);
        f.doc.AddUnit(MakeUnit('%', "Press", Ipv4(10, 0, 0, 1), 1));
        for (const int id : {32850, 32851})
            QVERIFY(f.router.state(id).enabled);
    }

    // ---- copy and the menus ---------------------------------------------------------------------

    // Ctrl+C in the main window: the selected row's shown columns, tab-separated, as a
    // spreadsheet must take them. Nothing selected: the command is disabled.
    void copy_ctrlC_selectedRowShownColumns()
    {
        CKorvaneDoc doc;
        CMainFrame frame(&doc, *m_context, FrameOptions{QLocale(QLocale::Japanese), [] { return QStringList(); }});
        CKorvaneView* view = frame.view();
        view->OnInitialUpdate();
        frame.show();
        doc.AddUnit(MakeUnit('%', "Press 1", Ipv4(10, 0, 0, 1), 1));
        doc.AddUnit(MakeUnit('%', "@SUM(A1)\tx", Ipv4(10, 0, 0, 2), 2));
        QVERIFY(!frame.router().state(57634).enabled);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        frame.router().execute(32787);  // MAC address hidden
        frame.router().execute(32791);  // port hidden
        view->SetSelectionMark(1);
        frame.router().updateActions();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("'@SUM(A1)\uFFFDx\t10.0.0.2\tOFF\tCorvo ET5\t1.23 \t'---\t正常\n"));

        // The same through the context menu's item.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        view->SetSelectionMark(0);
        std::unique_ptr<QMenu> menu(view->BuildContextMenu(view));
        QVERIFY(menu);
        QAction* copy = nullptr;
        for (QAction* a : menu->actions())
            if (CommandRouter::commandOf(a) == 57634)
                copy = a;
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("コピー(&C)\tCtrl+C"));
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Press 1\t10.0.0.1\tOFF\tCorvo ET5\t1.23 \t'---\t正常\n"));
    }

    // File holds the two exports before Exit, View the checkable monitor before Clear List.
    void menus_exportInFile_monitorInView()
    {
        CKorvaneDoc doc;
        CMainFrame frame(&doc, *m_context, FrameOptions{QLocale(QLocale::Japanese), [] { return QStringList(); }});
        const QList<QAction*> popups = frame.menuBar()->actions();
        const auto ids = [](QMenu* menu) {
            QList<int> out;
            for (QAction* a : menu->actions())
                out << (a->isSeparator() ? 0 : CommandRouter::commandOf(a));
            return out;
        };
        QCOMPARE(ids(popups.at(0)->menu()), (QList<int>{32840, 0, 32796, 32797, 32798, 0, 32850, 32851, 0, 57665}));
        const QList<int> view = ids(popups.at(3)->menu());
        QCOMPARE(view.mid(view.size() - 2), (QList<int>{32852, 32776}));
        QAction* monitor = frame.router().action(32852);
        QCOMPARE(monitor->text(), QStringLiteral("モニター(&M)"));
        QVERIFY(monitor->isCheckable());
    }

private:
    std::shared_ptr<sim::SimulatedLan> startLan(sim::SimFleet fleet)
    {
        auto lan = std::make_shared<sim::SimulatedLan>(std::move(fleet), m_clock);
        m_context->sockets = sim::SimulatedSocketFactory(lan);
        m_context->clock = &m_clock;
        return lan;
    }
    // The pause passes on the virtual clock, then the monitor's timer would look.
    void nextRound(ListFixture& f)
    {
        m_clock.sleepFor(kMonitorPauseMs);
        f.view->monitor().poll();
    }

    std::unique_ptr<TempProfile> m_profile;
    std::unique_ptr<MessageRecorder> m_messages;
    VirtualClock m_clock;
    std::uint32_t m_clockStart = 0;
    std::unique_ptr<CommandContext> m_context;
};

QTEST_MAIN(ListExportMonitorTest)
#include "tst_list_export_monitor.moc"
