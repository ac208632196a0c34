// The program end to end over real UDP against korvane-unitsim on loopback (each test's units on
// their own 127.0.17x.y addresses, one socket per unit address and per spare address): File >
// Import plan with its window, Stop between two rows, a plan refused whole, and the IP dialog's
// warning typed into with real key events. The program is the real one (CKorvaneApp, its menus,
// its list) on the offscreen platform; the PC's subnets are the test's, never this machine's.
#include "ipset_drive.h"
#include "unitsim_process.h"

#include "command_ids.h"
#include "command_router.h"
#include "korvane_app.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "message_format.h"
#include "plan_window.h"
#include "profile_store.h"
#include "string_ids.h"

#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace korvane;
using korvane::test::Ip;

namespace {

sim::SimUnit UnitAt(std::uint32_t address, std::uint32_t ip, std::uint8_t model, std::uint8_t macLast, const char* name)
{
    sim::SimUnit u;
    u.modelCode = model;
    u.mac = {0x02, 0x4B, 0x56, 0x70, static_cast<std::uint8_t>(ip >> 8), macLast};
    u.ip = ip;
    u.mask = Ip(255, 255, 255, 0);
    u.gateway = (ip & 0xFFFFFF00u) | 1u;
    u.name.assign(name, name + std::strlen(name));
    u.port1 = 8500;
    u.address = address;
    return u;
}

QString Mac(const sim::SimUnit& u)
{
    return QString::fromStdString(sim::FormatMacText(u.mac));
}

// The real program on the offscreen platform: its own profile, searching directed to `searchAt`
// (never a broadcast), on a clock ten times faster than the wall, with `subnets` as the PC's.
class Program {
public:
    Program(std::uint32_t searchAt, std::vector<Ipv4Subnet> subnets, test::FastClock& clock)
    {
        ProfileStore::useFolder(m_profile.path());
        ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
        ProfileStore::write(keys::kUseCheckFlag, 1);
        ProfileStore::write(keys::kSearchAddress, static_cast<int>(searchAt));
        AppOptions o;
        o.profileDir = m_profile.path();
        o.systemLocale = QLocale(QStringLiteral("en_US"));
        o.pcAddresses = [] { return QStringList{QStringLiteral("127.0.0.1")}; };
        o.pcSubnets = [subnets] { return subnets; };
        app = std::make_unique<CKorvaneApp>(o);
        ok = app->InitInstance();
        app->commandContext().clock = &clock;
    }
    ~Program() { app.reset(); }

    CommandContext& context() { return app->commandContext(); }
    CommandRouter& router() { return app->mainFrame()->router(); }

    // The File menu's action of a command (nullptr when the menu does not have it).
    QAction* fileMenuAction(int command)
    {
        QMenu* file = app->mainFrame()->menuBar()->actions().value(0)->menu();
        for (QAction* a : file->actions()) {
            if (CommandRouter::commandOf(a) == command)
                return a;
        }
        return nullptr;
    }

    std::unique_ptr<CKorvaneApp> app;
    bool ok = false;

private:
    QTemporaryDir m_profile;
};

QString Status(const CPlanWindow& w, int row)
{
    return w.table()->item(row, CPlanWindow::StatusColumn)->text();
}

QString Detail(const CPlanWindow& w, int row)
{
    return w.table()->item(row, CPlanWindow::DetailColumn)->text();
}

// What the unit with this MAC address reports when searched for at `at` (nullopt: no answer).
std::optional<UnitRecord> FoundAt(CommandContext& context, std::uint32_t at, const std::array<std::uint8_t, 6>& mac)
{
    CommandContext plain;
    plain.clock = context.clock;
    plain.linkSettings = [] { return LinkSettings{}; };
    return test::FindByMac(test::Search(plain, at), mac);
}

} // namespace

class TestPlanUdp : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;
    test::FastClock clock{10};
    QTemporaryDir dir;

    QString writePlan(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return path;
    }

private Q_SLOTS:
    void init() { fx.messages.clear(); }

    // Six rows, each ending its own way; the window shows each as it ends.
    void importPlan_fromTheFileMenu_runsEveryRowAndShowsItsStatus()
    {
        const std::uint32_t at = Ip(127, 0, 170, 2);
        const sim::SimUnit moves = UnitAt(at, Ip(127, 0, 170, 2), model::kCorvo, 1, "Press A");
        const sim::SimUnit staysBehind = UnitAt(at, Ip(127, 0, 170, 3), model::kCorvoH, 2, "Press B");
        const sim::SimUnit asked = UnitAt(at, Ip(127, 0, 170, 4), model::kPela, 3, "Robot");
        const sim::SimUnit holder = UnitAt(at, Ip(127, 0, 170, 5), model::kPela, 4, "Robot 2");
        const sim::SimUnit logger = UnitAt(at, Ip(127, 0, 170, 6), model::kSkein, 5, "Logger");
        sim::SimUnit wrongLogin = UnitAt(at, Ip(127, 0, 170, 7), model::kPela, 6, "Locked");
        wrongLogin.faults.commands = {cmd::kIpSetting};
        wrongLogin.faults.results = {2};
        sim::SimFleet fleet;
        fleet.units = {moves, staysBehind, asked, holder, logger, wrongLogin};
        fleet.spareAddresses = {Ip(127, 0, 170, 20)};
        test::UnitsimProcess unitsim;
        const QString failure = unitsim.start(fleet, dir.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString plan = writePlan(
            QStringLiteral("plant.csv"),
            "mac,name,ip,mask,gateway\r\n" + Mac(moves).toLatin1() + ",\"Press A, east\",127.0.170.20,,\r\n"
                + Mac(staysBehind).toLatin1() + ",,127.0.170.21,,\r\n" + Mac(asked).toLatin1() + ",,127.0.170.5,,\r\n"
                + "02:4B:56:70:AA:99,,127.0.170.30,,\r\n" + Mac(logger).toLatin1() + ",Renamed,,,\r\n"
                + Mac(wrongLogin).toLatin1() + ",,127.0.170.27,,\r\n");
        fx.messages.answers = {MessageAnswer::No};  // the change to Robot 2's address is not sent

        Program program(at, {{Ip(127, 0, 170, 1), Ip(255, 255, 255, 0)}}, clock);
        QVERIFY(program.ok);
        QString askedTitle;
        program.context().chooseOpenFile = [&](const QString& title, const QString&, const QString&) {
            askedTitle = title;
            return plan;
        };
        QStringList before, after;
        bool shown = false;
        program.context().runDialog = [&](QDialog& d) {
            auto* window = qobject_cast<CPlanWindow*>(&d);
            if (!window)
                return int(QDialog::Rejected);
            shown = true;
            window->show();
            for (int r = 0; r < window->table()->rowCount(); ++r)
                before << Status(*window, r);
            test::ClickButton(window->startButton());
            for (int r = 0; r < window->table()->rowCount(); ++r)
                after << Status(*window, r) + QLatin1Char('|') + Detail(*window, r);
            [&] {
                QVERIFY(!window->isRunning());
                QVERIFY(!window->startButton()->isEnabled());  // a plan runs once
                QVERIFY(window->closeButton()->isEnabled());
            }();
            test::ClickButton(window->closeButton());
            return window->result();
        };

        QAction* import = program.fileMenuAction(command::kImportPlan);
        QVERIFY2(import, "File > Import plan is not in the menu");
        QCOMPARE(import->text(), QStringLiteral("&Import Plan..."));
        import->trigger();

        QVERIFY(shown);
        QCOMPARE(askedTitle, QStringLiteral("Import Plan"));
        QCOMPARE(before, QStringList(6, QStringLiteral("waiting")));
        const QString answers = FormatString(text::kAnswersAtNewAddress, {QStringLiteral("127.0.170.20")});
        const QString noAnswer = FormatString(text::kNoAnswerAtNewAddress, {QStringLiteral("127.0.170.21"), 15LL});
        const QString inUse = FormatString(text::kIpAddressInUse, {QStringLiteral("127.0.170.5"), QStringLiteral("Robot 2"),
                                                                  Mac(holder)});
        QCOMPARE(after, (QStringList{
                            QStringLiteral("ok|") + answers,
                            QStringLiteral("ok|") + noAnswer,
                            QStringLiteral("refused|") + inUse,
                            QStringLiteral("skipped|") + FormatString(text::kPlanUnitNotFound),
                            QStringLiteral("refused|") + FormatString(text::kPlanValueNotChangeable, {QStringLiteral("name")}),
                            QStringLiteral("failed|") + FormatString(text::kBadCredentials)}));
        // One question, for the row whose address another unit has; no box per row's answer.
        QCOMPARE(fx.messages.ids(), QList<int>{text::kIpChangeQuestion});
        QVERIFY(fx.messages.shown.front().text.contains(inUse));

        // The units as they now are: Press A at its new address, Press B reporting its new one
        // where it was, Robot untouched.
        const auto a = FoundAt(program.context(), Ip(127, 0, 170, 20), moves.mac);
        QVERIFY(a);
        QCOMPARE(QString::fromStdString(NameText(*a, program.context().codePage)), QStringLiteral("Press A, east"));
        const auto b = FoundAt(program.context(), at, staysBehind.mac);
        QVERIFY(b);
        QCOMPARE(b->ipAddress, Ip(127, 0, 170, 21));
        const auto robot = FoundAt(program.context(), at, asked.mac);
        QVERIFY(robot);
        QCOMPARE(robot->ipAddress, Ip(127, 0, 170, 4));
    }

    // Stop pressed while a row runs takes effect before the next row: that row ends, the others
    // stay as they were, and nothing more is sent.
    void stop_whileARowRuns_endsTheRunBeforeTheNextRow()
    {
        const std::uint32_t at = Ip(127, 0, 171, 2);
        // The first unit says "still working" (7) before its success, so that the user can press
        // Stop while its row runs.
        sim::SimUnit first = UnitAt(at, Ip(127, 0, 171, 2), model::kCorvo, 1, "One");
        first.faults.commands = {cmd::kIpSetting};
        first.faults.results = {7, 0};
        const sim::SimUnit second = UnitAt(at, Ip(127, 0, 171, 3), model::kCorvo, 2, "Two");
        const sim::SimUnit third = UnitAt(at, Ip(127, 0, 171, 4), model::kCorvo, 3, "Three");
        sim::SimFleet fleet;
        fleet.units = {first, second, third};
        test::UnitsimProcess unitsim;
        const QString failure = unitsim.start(fleet, dir.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString plan = writePlan(QStringLiteral("rename.csv"),
                                       "mac,name\n" + Mac(first).toLatin1() + ",Uno\n" + Mac(second).toLatin1() + ",Due\n"
                                           + Mac(third).toLatin1() + ",Tre\n");

        Program program(at, {{Ip(127, 0, 171, 1), Ip(255, 255, 255, 0)}}, clock);
        QVERIFY(program.ok);
        program.context().chooseOpenFile = [&](const QString&, const QString&, const QString&) { return plan; };
        QStringList statuses;
        bool stopWasEnabled = false;
        program.context().runDialog = [&](QDialog& d) {
            auto* window = qobject_cast<CPlanWindow*>(&d);
            window->show();
            // While the first row waits for its unit, the user presses Stop.
            const auto idle = program.context().idle;
            bool pressed = false;
            program.context().idle = [&, idle] {
                if (!pressed && Status(*window, 0) == QLatin1String("running")) {
                    pressed = true;
                    stopWasEnabled = window->stopButton()->isEnabled();
                    test::ClickButton(window->stopButton());
                }
                if (idle)
                    idle();
            };
            test::ClickButton(window->startButton());
            program.context().idle = idle;
            for (int r = 0; r < 3; ++r)
                statuses << Status(*window, r);
            test::ClickButton(window->closeButton());
            return window->result();
        };
        QVERIFY(program.router().execute(command::kImportPlan));

        QVERIFY(stopWasEnabled);
        QCOMPARE(statuses, (QStringList{QStringLiteral("ok"), QStringLiteral("waiting"), QStringLiteral("waiting")}));
        const auto names = [&](const sim::SimUnit& u) {
            const auto found = FoundAt(program.context(), at, u.mac);
            return found ? QString::fromStdString(NameText(*found, program.context().codePage)) : QString();
        };
        QCOMPARE(names(first), QStringLiteral("Uno"));
        QCOMPARE(names(second), QStringLiteral("Two"));
        QCOMPARE(names(third), QStringLiteral("Three"));
    }

    // A plan with faults is refused whole, each fault named by its line: no window, no search.
    void brokenPlan_isRefusedWhole_beforeAnythingIsSent()
    {
        const QString plan = writePlan(QStringLiteral("broken.csv"),
                                       "mac,ip\n02:4B:56:00:00:01,10.0.0.300\n02:4B:56:00:00:02\n02:4B:56:00:00:01,10.0.0.5\n");
        Program program(Ip(127, 0, 172, 2), {}, clock);
        QVERIFY(program.ok);
        program.context().chooseOpenFile = [&](const QString&, const QString&, const QString&) { return plan; };
        bool windowShown = false;
        program.context().runDialog = [&](QDialog&) {
            windowShown = true;
            return int(QDialog::Rejected);
        };
        int searches = 0;
        program.context().progress = [&](int position) { searches += position == 0 ? 1 : 0; };
        QVERIFY(program.router().execute(command::kImportPlan));

        QVERIFY(!windowShown);
        QCOMPARE(searches, 0);
        QCOMPARE(fx.messages.ids(), QList<int>{text::kPlanRefused});
        const QString said = fx.messages.shown.front().text;
        QVERIFY2(said.contains(FormatString(text::kPlanBadValue, {2LL, QStringLiteral("ip"), QStringLiteral("10.0.0.300")})),
                 qPrintable(said));
        QVERIFY(said.contains(FormatString(text::kPlanBadRecord, {3LL})));
        QVERIFY(said.contains(FormatString(text::kPlanDuplicateMac, {4LL, QStringLiteral("02:4B:56:00:00:01"), 2LL})));
    }

    // The IP dialog from the list: a new address another listed unit has is asked about while
    // the dialog is open. No keeps the dialog with the entries as typed and sends nothing; Yes
    // sends, and the unit is then searched for at its new address.
    void ipDialog_addressOfAnotherUnit_askedFirst_thenFoundAtTheNewAddress()
    {
        const std::uint32_t at = Ip(127, 0, 173, 30);
        const sim::SimUnit a = UnitAt(at, Ip(127, 0, 173, 30), model::kCorvo, 1, "Press A");
        const sim::SimUnit b = UnitAt(at, Ip(127, 0, 173, 31), model::kCorvo, 2, "Press B");
        sim::SimFleet fleet;
        fleet.units = {a, b};
        fleet.spareAddresses = {Ip(127, 0, 173, 31)};
        test::UnitsimProcess unitsim;
        const QString failure = unitsim.start(fleet, dir.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        Program program(at, {{Ip(127, 0, 173, 1), Ip(255, 255, 255, 0)}}, clock);
        QVERIFY(program.ok);
        CKorvaneView* view = program.app->view();
        QVERIFY(program.router().execute(command::kBroadcastSearch));
        QCOMPARE(view->GetDocument()->GetUnitCount(), 2);
        const int rowOfA = view->GetDocument()->GetUnit(0)->macAddress == a.mac ? 0 : 1;
        view->SetSelectionMark(rowOfA);

        fx.messages.answers = {MessageAnswer::No, MessageAnswer::Yes};
        bool stayedOpen = false;
        std::uint32_t typed = 0;
        program.context().runDialog = [&](QDialog& d) {
            auto& dialog = static_cast<CKorvaneDialog&>(d);
            dialog.prepare();
            dialog.show();
            // The dialog takes the keyboard as on screen: the keys go to whichever field has the focus.
            QApplication::setActiveWindow(&dialog);
            if (!QTest::qWaitForWindowActive(&dialog))
                return int(QDialog::Rejected);
            auto* ip = dialog.control<CIpAddressCtrl>(1022);
            ip->field(0)->setFocus(Qt::TabFocusReason);
            for (const QChar ch : QStringLiteral("127.0.173.31"))
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            typed = ip->address();
            test::ClickButton(dialog.control<QAbstractButton>(1));  // asked: No
            stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted && ip->address() == typed
                && fx.messages.ids() == QList<int>{text::kIpChangeQuestion};
            test::ClickButton(dialog.control<QAbstractButton>(1));  // asked again: Yes
            return dialog.result();
        };
        QVERIFY(program.router().execute(command::kIpAddressSetting));

        QCOMPARE(typed, Ip(127, 0, 173, 31));
        QVERIFY(stayedOpen);
        QCOMPARE(fx.messages.ids(), (QList<int>{text::kIpChangeQuestion, text::kIpChangeQuestion, text::kIpSetDone,
                                                text::kAnswersAtNewAddress}));
        QVERIFY(fx.messages.shown.front().text.contains(
            FormatString(text::kIpAddressInUse, {QStringLiteral("127.0.173.31"), QStringLiteral("Press B"), Mac(b)})));
        QCOMPARE(fx.messages.shown.back().kind, MessageKind::Information);
        QVERIFY(fx.messages.shown.back().text.contains(QStringLiteral("127.0.173.31")));
        // A answers at its new address; B still where it was.
        const auto moved = FoundAt(program.context(), Ip(127, 0, 173, 31), a.mac);
        QVERIFY(moved);
        QCOMPARE(moved->ipAddress, Ip(127, 0, 173, 31));
        QVERIFY(FoundAt(program.context(), at, b.mac));
    }
};

QTEST_MAIN(TestPlanUdp)
#include "tst_plan_udp.moc"
