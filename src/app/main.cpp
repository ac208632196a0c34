// korvane: finds the units on the LAN and commissions them.
//
//   korvane                      the program
//   korvane --demo               against simulated demonstration units; sends no packet
//   korvane --profile-dir DIR    keeps the profile in DIR (also KORVANE_PROFILE_DIR)
#include "korvane_app.h"
#include "message_box_service.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

struct Options {
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("Run against simulated demonstration units; no packet is sent.")};
    QCommandLineOption profileDir{QStringLiteral("profile-dir"),
                                  QStringLiteral("Keep the profile in <dir> instead of the user's."),
                                  QStringLiteral("dir")};
    QCommandLineOption searchAtStart{QStringLiteral("search-at-start"), QStringLiteral("Search once the window is shown.")};

    explicit Options(QCommandLineParser& parser)
    {
        parser.setApplicationDescription(QStringLiteral("Finds the units on the LAN and commissions them."));
        parser.addHelpOption();
        parser.addVersionOption();
        searchAtStart.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOptions({demo, profileDir, searchAtStart});
    }
};

void SetApplicationNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.78.000"));
}

// --help and --version are answered before the window system is needed: a QApplication ends the
// program when there is no display, and a terminal without one must still get its answer.
// Anything else (including options only QApplication knows, such as -platform) is left to the
// full parse below.
void AnswerHelpOrVersion(int argc, char** argv)
{
    QCoreApplication core(argc, argv);
    SetApplicationNames();
    QCommandLineParser parser;
    const Options options(parser);
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
}

} // namespace

int main(int argc, char** argv)
{
    AnswerHelpOrVersion(argc, argv);

    QApplication qapp(argc, argv);
    SetApplicationNames();
    // The desktop entry's name (packaging/), by which a desktop matches the window to its entry.
    QApplication::setDesktopFileName(QStringLiteral(KORVANE_APP_ID));

    QCommandLineParser parser;
    const Options cli(parser);
    parser.process(qapp);

    korvane::AppOptions options;
    options.demo = parser.isSet(cli.demo);
    options.profileDir = parser.isSet(cli.profileDir) ? parser.value(cli.profileDir) : qEnvironmentVariable("KORVANE_PROFILE_DIR");
    // A search at start-up only ever goes to the simulated units.
    options.searchAtStart = parser.isSet(cli.searchAtStart) && options.demo;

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
