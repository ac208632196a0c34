// korvane: finds the units on the LAN and commissions them.
//
//   korvane                      the program
//   korvane --demo               against simulated demonstration units; sends no packet
//   korvane --profile-dir DIR    keeps the profile in DIR (also KORVANE_PROFILE_DIR)
#include "korvane_app.h"
#include "message_box_service.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.78.000"));
    QApplication::setDesktopFileName(QStringLiteral("korvane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Finds the units on the LAN and commissions them."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Run against simulated demonstration units; no packet is sent."));
    const QCommandLineOption profileDir(QStringLiteral("profile-dir"),
                                        QStringLiteral("Keep the profile in <dir> instead of the user's."),
                                        QStringLiteral("dir"));
    QCommandLineOption searchAtStart(QStringLiteral("search-at-start"), QStringLiteral("Search once the window is shown."));
    searchAtStart.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({demo, profileDir, searchAtStart});
    parser.process(qapp);

    korvane::AppOptions options;
    options.demo = parser.isSet(demo);
    options.profileDir = parser.isSet(profileDir) ? parser.value(profileDir) : qEnvironmentVariable("KORVANE_PROFILE_DIR");
    // A search at start-up only ever goes to the simulated units.
    options.searchAtStart = parser.isSet(searchAtStart) && options.demo;

    korvane::MessageBoxService boxes;
    korvane::MessageService::install(&boxes);

    int rc = 1;
    {
        korvane::CKorvaneApp app(options);
        if (app.InitInstance())
            rc = QApplication::exec();
        app.ExitInstance();
    }
    korvane::MessageService::install(nullptr);
    return rc;
}
