// The unit list's monitor marks and its export and view menus, for a look under a real X server
// (xvfb-run): the program as --demo runs it (simulated units in the process, no packet sent),
// monitor mode on, then one demonstration unit falls silent and a new one joins before the
// next round. Saves a screenshot of the whole screen (open menus included). "plan" instead runs
// a commissioning plan of five rows on the demonstration units and shows its window at the end.
//
//   korvane-list-preview monitor|file|view|plan jp|en picture.png
#include "command_ids.h"
#include "command_router.h"
#include "plan_window.h"
#include "korvane_app.h"
#include "korvane_view.h"
#include "list_monitor.h"
#include "message_box_service.h"
#include "simulated_lan.h"
#include "fleet_json.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace korvane;

namespace {

// Runs the event loop until `done` or 30 s have passed.
bool WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 300 && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: korvane-list-preview monitor|file|view|plan jp|en picture.png\n");
        return 2;
    }
    const QString what = args[1];
    QTemporaryDir profile;
    MessageBoxService boxes;
    MessageService::install(&boxes);

    AppOptions options;
    options.demo = true;
    options.profileDir = profile.path();
    options.systemLocale = QLocale(args[2] == QLatin1String("en") ? QLocale::English : QLocale::Japanese);
    options.pcAddresses = [] { return QStringList{QStringLiteral("192.168.0.2")}; };
    int rc = 1;
    {
        CKorvaneApp app(options);
        if (!app.InitInstance())
            return 1;
        CMainFrame* frame = app.mainFrame();
        frame->resize(1280, 860);
        frame->move(0, 0);
        // The demonstration LAN, kept here so that the preview can change its fleet.
        auto lan = std::make_shared<sim::SimulatedLan>(sim::DemoFleet(), *app.commandContext().clock);
        app.commandContext().sockets = sim::SimulatedSocketFactory(lan);

        if (what == QLatin1String("plan")) {
            // A change, a rename, an address another unit has (refused before sending), a unit
            // that is not there, and a row left for Stop.
            const QString csv = profile.filePath(QStringLiteral("line3.csv"));
            QFile file(csv);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            file.write("mac,name,dhcp,ip,mask,gateway\n"
                       "02:4B:56:00:10:0A,,,192.168.0.110,255.255.255.0,192.168.0.1\n"
                       "02:4B:56:00:10:0B,Press Line 1 east,,,,\n"
                       "02:4B:56:00:10:13,,,192.168.0.21,,\n"
                       "02:4B:56:00:10:99,Spare,,192.168.0.120,,\n"
                       "02:4B:56:00:10:14,,yes,,,\n");
            file.close();
            // The question about the address another unit has is answered No, as a careful user
            // would; the window shows the row refused.
            static MessageRecorder answers;
            answers.answers = {MessageAnswer::No};
            MessageService::install(&answers);
            CommandContext& context = app.commandContext();
            context.chooseOpenFile = [csv](const QString&, const QString&, const QString&) { return csv; };
            context.runDialog = [&](QDialog& dialog) {
                auto& window = static_cast<CPlanWindow&>(dialog);
                window.resize(1100, 330);
                window.move(60, 120);
                window.show();
                window.startButton()->click();
                WaitFor([&window] { return window.run() && !window.isRunning(); });
                QEventLoop loop;
                QTimer::singleShot(700, &loop, &QEventLoop::quit);
                loop.exec();
                const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1280, 900);
                rc = shot.save(args[3]) ? 0 : 1;
                return 0;
            };
            frame->router().execute(32840);
            app.ExitInstance();
            MessageService::install(nullptr);
            return rc;
        }

        CKorvaneView* view = app.view();
        // Room for the Status column's "not answering (last seen ...)".
        view->setColumnWidth(static_cast<int>(Column::Status), 250);
        frame->router().execute(command::kMonitor);
        if (!WaitFor([view] { return view->monitor().rounds() >= 1; }))
            return 1;
        sim::SimFleet fleet = lan->fleet();
        fleet.units[2].faults.silent = true;
        fleet.units[5].faults.silent = true;
        sim::SimUnit joined = fleet.units[0];
        joined.mac[5] = 0x40;
        joined.ip = 0xC0A80040u;
        const std::string name = "Press 7 (new)";
        joined.name.assign(name.begin(), name.end());
        fleet.units.push_back(joined);
        lan->setFleet(fleet);
        if (!WaitFor([view] { return view->monitor().rounds() >= 2; }))
            return 1;

        QMenu* menu = nullptr;
        if (what == QLatin1String("file") || what == QLatin1String("view")) {
            const int index = what == QLatin1String("file") ? 0 : 3;
            QAction* popup = frame->menuBar()->actions().at(index);
            menu = popup->menu();
            frame->router().updateActions();
            menu->popup(frame->menuBar()->mapToGlobal(frame->menuBar()->actionGeometry(popup).bottomLeft()));
        }
        // Time to paint.
        QEventLoop loop;
        QTimer::singleShot(700, &loop, &QEventLoop::quit);
        loop.exec();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1280, 900);
        rc = shot.save(args[3]) ? 0 : 1;
        if (menu)
            menu->close();
        frame->router().execute(command::kMonitor);
        app.ExitInstance();
    }
    MessageService::install(nullptr);
    return rc;
}
