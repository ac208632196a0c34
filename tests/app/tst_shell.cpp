// The program's shell: language choice at start-up, window placement, the PC-address pane,
// the built-in pack when no language library is found, menus, toolbar and accelerators from
// the pack, the about box and the message boxes.
#include "app_fixture.h"

#include "about_dlg.h"
#include "command_router.h"
#include "korvane_app.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "language_choice.h"
#include "main_frame.h"
#include "message_box_service.h"
#include "status_pane.h"
#include "unit_command.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace korvane;
using korvane::test::TempProfile;

namespace {

// The profile section that holds Language, LangCheck and use_checkflg in the tests below. It is
// used exactly as spelled, so reads and writes meet in one section.
const QString kEnv = QStringLiteral("Enviroment");

// Gives options with a system locale and a fixed list of PC addresses, by default one address. The
// lambda captures the list by value, so it stays valid after this function returns.
AppOptions Options(const QString& locale, QStringList addresses = {QStringLiteral("192.168.0.5")})
{
    AppOptions o;
    o.systemLocale = QLocale(locale);
    o.pcAddresses = [addresses] { return addresses; };
    return o;
}

} // namespace

// Each slot gets a fresh profile and message recorder. cleanup releases no library, so the tests
// that load one by hand release it themselves.
class ShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<TempProfile>();
        m_messages = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        m_messages.reset();
        m_profile.reset();
    }

    void firstStart_followsSystemLanguage_data()
    {
        // Maps a system locale to the language index chosen and to the title that string 10000
        // then has. German gets 1, like English: only the Japanese row gives 0.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("columnTitle");
        QTest::newRow("Japanese system") << QStringLiteral("ja_JP") << 0 << QStringLiteral("ユニット名");
        QTest::newRow("English system") << QStringLiteral("en_US") << 1 << QStringLiteral("Unit name");
        QTest::newRow("German system") << QStringLiteral("de_DE") << 1 << QStringLiteral("Unit name");
    }
    void firstStart_followsSystemLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(int, language);
        QFETCH(QString, columnTitle);
        CKorvaneApp app(Options(locale));
        QVERIFY(app.InitInstance());
        QCOMPARE(app.mainFrame()->currentLanguage(), language);
        QVERIFY(app.mainFrame()->libraryLoaded());
        QCOMPARE(ResourcePacks::string(10000), columnTitle);
        // A first start stores the choice under both Language and LangCheck, and Version 320 under
        // Lang. The later-start test seeds these same keys.
        QCOMPARE(ProfileStore::readInt(kEnv, QStringLiteral("Language"), -1), language);
        QCOMPARE(ProfileStore::readInt(kEnv, QStringLiteral("LangCheck"), -1), language);
        QCOMPARE(ProfileStore::readInt(QStringLiteral("Lang"), QStringLiteral("Version"), -1), 320);
        // With a library loaded the frame has a status bar; the no-library test checks that it has
        // none.
        QVERIFY(app.mainFrame()->frameStatusBar());
    }

    void laterStart_usesStoredLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("language");
        // In each row the stored language wins over the system locale.
        QTest::newRow("English stored, Japanese system") << QStringLiteral("ja_JP") << 1 << 1;
        QTest::newRow("Japanese stored, English system") << QStringLiteral("en_US") << 0 << 0;
        // Only 0 and 1 name a library; anything else loads the language the program is built in.
        QTest::newRow("out of range stored") << QStringLiteral("en_US") << 7 << 0;
    }
    void laterStart_usesStoredLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(int, stored);
        QFETCH(int, language);
        // Version 320 and a LangCheck entry make this a later start. LangCheck 2 is checked
        // afterwards to show it is not rewritten.
        ProfileStore::writeInt(QStringLiteral("Lang"), QStringLiteral("Version"), 320);
        ProfileStore::writeInt(kEnv, QStringLiteral("Language"), stored);
        ProfileStore::writeInt(kEnv, QStringLiteral("LangCheck"), 2);
        CKorvaneApp app(Options(locale));
        QVERIFY(app.InitInstance());
        QCOMPARE(app.mainFrame()->currentLanguage(), language);
        // A later start writes nothing but the version.
        QCOMPARE(ProfileStore::readInt(kEnv, QStringLiteral("Language"), -1), stored);
        QCOMPARE(ProfileStore::readInt(kEnv, QStringLiteral("LangCheck"), -1), 2);
        QCOMPARE(ProfileStore::readInt(QStringLiteral("Lang"), QStringLiteral("Version"), -1), 320);
    }

    void placement_neverSaved_opensCentred()
    {
        CKorvaneApp app(Options(QStringLiteral("ja_JP")));
        QVERIFY(app.InitInstance());
        const QRect available = app.mainFrame()->screen()->availableGeometry();
        const QPoint d = app.mainFrame()->geometry().center() - available.center();
        // Centres may differ by up to 2 pixels in summed x and y distance, which allows for
        // rounding when sizes are odd.
        QVERIFY2(d.manhattanLength() <= 2, qPrintable(QStringLiteral("off centre by %1,%2").arg(d.x()).arg(d.y())));
        QVERIFY(!app.mainFrame()->isMaximized());
    }

    void placement_roundTrip()
    {
        // Left 60, top 50, width 640, height 420, so the stored right is 60+640=700 and bottom is
        // 50+420=470.
        const QRect placed(60, 50, 640, 420);
        {
            CKorvaneApp app(Options(QStringLiteral("ja_JP")));
            QVERIFY(app.InitInstance());
            app.mainFrame()->setGeometry(placed);
            // Closing the frame is what writes the placement. For a normal window, Length is 44
            // and showCmd is 1.
            QVERIFY(app.mainFrame()->close());
        }
        const QString s = QStringLiteral("WindowPlacement");
        QCOMPARE(ProfileStore::readInt(s, QStringLiteral("FrameWnd Length"), 0), 44);
        QCOMPARE(ProfileStore::readInt(s, QStringLiteral("FrameWnd showCmd"), 0), 1);
        QCOMPARE(ProfileStore::readInt(s, QStringLiteral("FrameWnd Normal left"), 0), 60);
        QCOMPARE(ProfileStore::readInt(s, QStringLiteral("FrameWnd Normal top"), 0), 50);
        QCOMPARE(ProfileStore::readInt(s, QStringLiteral("FrameWnd Normal right"), 0), 700);
        QCOMPARE(ProfileStore::readInt(s, QStringLiteral("FrameWnd Normal bottom"), 0), 470);
        // These keys must exist, but their values are not checked.
        for (const char* key : {"FrameWnd Flags", "FrameWnd MinPos X", "FrameWnd MinPos Y", "FrameWnd MaxPos X",
                                "FrameWnd MaxPos Y"})
            QVERIFY2(ProfileStore::contains(s, QLatin1String(key)), key);

        CKorvaneApp again(Options(QStringLiteral("ja_JP")));
        QVERIFY(again.InitInstance());
        QCOMPARE(again.mainFrame()->geometry(), placed);
    }

    void placement_maximisedWindowOpensMaximised()
    {
        {
            CKorvaneApp app(Options(QStringLiteral("ja_JP")));
            QVERIFY(app.InitInstance());
            app.mainFrame()->setGeometry(QRect(40, 30, 500, 300));
            // A maximised frame is stored with showCmd 3, and the next start opens it maximised.
            app.mainFrame()->showMaximized();
            QVERIFY(app.mainFrame()->close());
        }
        QCOMPARE(ProfileStore::readInt(QStringLiteral("WindowPlacement"), QStringLiteral("FrameWnd showCmd"), 0), 3);
        CKorvaneApp again(Options(QStringLiteral("ja_JP")));
        QVERIFY(again.InitInstance());
        QVERIFY(again.mainFrame()->isMaximized());
    }

    void placement_notSavedWithoutClose()
    {
        {
            CKorvaneApp app(Options(QStringLiteral("ja_JP")));
            QVERIFY(app.InitInstance());
        }
        // Destroying the app without closing the frame saves no placement.
        QVERIFY(!ProfileStore::contains(QStringLiteral("WindowPlacement"), QStringLiteral("FrameWnd Normal left")));
    }

    void ownAddressPane_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("ownIpCur");
        QTest::addColumn<int>("useCheckFlag");
        QTest::addColumn<QString>("text");
        const QStringList two{QStringLiteral("192.168.0.5"), QStringLiteral("10.1.2.3")};
        // In unicast mode, 59 spaces and "UnicastMode" follow the address.
        const QString unicast = QString(59, QLatin1Char(' ')) + QStringLiteral("UnicastMode");
        QTest::newRow("Japanese, first") << QStringLiteral("ja_JP") << two << 0 << 0 << QStringLiteral("コンピュータ : 192.168.0.5");
        QTest::newRow("English, second") << QStringLiteral("en_US") << two << 1 << 0 << QStringLiteral("Computer : 10.1.2.3");
        QTest::newRow("Japanese, unicast") << QStringLiteral("ja_JP") << two << 1 << 1
                                           << QStringLiteral("コンピュータ : 10.1.2.3") + unicast;
        QTest::newRow("English, unicast") << QStringLiteral("en_US") << two << 0 << 1
                                          << QStringLiteral("Computer : 192.168.0.5") + unicast;
        // An index past the end of the list shows dashes, as does an empty list.
        QTest::newRow("past the list") << QStringLiteral("ja_JP") << two << 2 << 0 << QStringLiteral("コンピュータ : --.--.--.--");
        QTest::newRow("no address, unicast") << QStringLiteral("en_US") << QStringList{} << 0 << 1
                                             << QStringLiteral("Computer : --.--.--.--") + unicast;
    }
    void ownAddressPane()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, addresses);
        QFETCH(int, ownIpCur);
        QFETCH(int, useCheckFlag);
        QFETCH(QString, text);
        CKorvaneApp app(Options(locale, addresses));
        QVERIFY(app.InitInstance());
        // The pane reads the profile afresh when idle: the PC-address dialog writes it while the
        // program runs.
        ProfileStore::writeInt(QStringLiteral("SetOwnIP"), QStringLiteral("OwnIPCur"), ownIpCur);
        ProfileStore::writeInt(kEnv, QStringLiteral("use_checkflg"), useCheckFlag);
        // The test calls the update directly instead of waiting for idle time.
        app.mainFrame()->UpdateOwnAddressPane();
        QLabel* pane = app.mainFrame()->ownAddressPane();
        QVERIFY(pane);
        QCOMPARE(pane->text(), text);
        // The pane keeps the fixed width kOwnAddressPaneWidth and has no frame.
        QCOMPARE(pane->width(), kOwnAddressPaneWidth);
        QCOMPARE(pane->frameShape(), QFrame::NoFrame);
    }

    void noLibrary_builtInPackAndNoStatusBar()
    {
        QTemporaryDir empty;
        // Only an empty folder is searched, so no library is found.
        ResourcePacks::setSearchFolders({empty.path()});
        CKorvaneApp app(Options(QStringLiteral("ja_JP")));
        QVERIFY(app.InitInstance());
        QVERIFY(!app.mainFrame()->libraryLoaded());
        QVERIFY(!app.mainFrame()->frameStatusBar());
        QVERIFY(!app.mainFrame()->findChild<QStatusBar*>());
        QCOMPARE(ResourcePacks::string(107), QStringLiteral("User Name"));
        QCOMPARE(ResourcePacks::string(108), QStringLiteral("Password"));
        QCOMPARE(ResourcePacks::string(11019), QStringLiteral("VXSA"));
        QCOMPARE(ResourcePacks::string(11022), QStringLiteral("VXSB"));
        QCOMPARE(ResourcePacks::string(20302), QStringLiteral("デモ"));
        QVERIFY(!ResourcePacks::string(20303).isEmpty());
        // String 20304 must carry a %1 placeholder.
        QVERIFY(ResourcePacks::string(20304).contains(QStringLiteral("%1")));
        // The built-in menu and toolbar serve, and the status-bar command has nothing to act on.
        QCOMPARE(app.mainFrame()->menuBar()->actions().size(), 7);
        QCOMPARE(app.mainFrame()->toolBar()->actions().size(), 5);
        QVERIFY(!app.mainFrame()->router().state(59393).enabled);
        // Nothing is reported.
        QVERIFY(m_messages->shown.isEmpty());
        // The library serves again once it is there.
        app.ExitInstance();
        // After ExitInstance the library is loaded by hand. Its strings then replace the built-in
        // ones for 107 and 11019, and it is released here because cleanup does not.
        ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
        QVERIFY(ResourcePacks::loadLibrary(0));
        QCOMPARE(ResourcePacks::string(107), QStringLiteral("ユーザ名"));
        QCOMPARE(ResourcePacks::string(11019), QStringLiteral("VexaSシリーズ"));
        ResourcePacks::releaseLibrary();
    }

    void menuToolbarAndAccelerators_fromThePack()
    {
        CKorvaneApp app(Options(QStringLiteral("ja_JP")));
        QVERIFY(app.InitInstance());
        CMainFrame* frame = app.mainFrame();
        const QList<QAction*> popups = frame->menuBar()->actions();
        QCOMPARE(popups.size(), 7);
        QCOMPARE(popups.first()->text(), QStringLiteral("ファイル(&F)"));
        // The untitled last popup holds 32806, which nothing serves.
        QVERIFY(popups.last()->text().isEmpty());
        // The last popup is untitled and hidden.
        QVERIFY(!popups.last()->isVisible());
        QCOMPARE(popups.last()->menu()->actions().size(), 1);
        QCOMPARE(CommandRouter::commandOf(popups.last()->menu()->actions().first()), 32806);
        QVERIFY(!frame->router().state(32806).enabled);

        // The column bar: ten check items in the menu's order; "found via" is off until shown.
        QMenu* view = popups.at(3)->menu();
        // The View popup is at index 3, and its first item's submenu holds the column commands.
        QMenu* columns = view->actions().first()->menu();
        QVERIFY(columns);
        QList<int> ids;
        for (QAction* a : columns->actions()) {
            ids << CommandRouter::commandOf(a);
            QVERIFY(a->isCheckable());
            // Every column item is checked except 32830.
            QCOMPARE(a->isChecked(), CommandRouter::commandOf(a) != 32830);
        }
        QCOMPARE(ids, (QList<int>{32783, 32784, 32791, 32786, 32785, 32787, 32788, 32789, 32790, 32830}));
        QCOMPARE(columns->actions().last()->text(), QStringLiteral("検出経路"));

        // Search: the broadcast search, and beside it the search on every interface.
        QList<int> searches;
        for (QAction* a : popups.at(1)->menu()->actions())
            searches << CommandRouter::commandOf(a);
        // The popup at index 1 holds exactly these two commands, in this order.
        QCOMPARE(searches, (QList<int>{32779, 32831}));
        QCOMPARE(frame->router().findAction(32831)->statusTip(),
                 QStringLiteral("すべてのネットワークインターフェイスから同時にユニットを検索します"));

        QAction* search = frame->router().findAction(32779);
        QVERIFY(search);
        QVERIFY(search->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F)));
        QCOMPARE(search->statusTip(), QStringLiteral("同一ネットワーク上のユニットを検索します"));
        QCOMPARE(search->toolTip(), QStringLiteral("ユニット検索"));
        QAction* copy = frame->router().findAction(57634);
        QVERIFY(copy);
        QCOMPARE(copy->shortcuts().size(), 2); // Ctrl+C and Ctrl+Insert

        QList<int> buttons;
        for (QAction* a : frame->toolBar()->actions())
            buttons << (a->isSeparator() ? 0 : CommandRouter::commandOf(a));
        // A separator is recorded as 0, so the list shows one separator after 32779.
        QCOMPARE(buttons, (QList<int>{32779, 0, 32772, 32773, 57664}));
        QCOMPARE(frame->toolBar()->iconSize(), QSize(32, 32));
        // The images are drawn from SVG: a missing SVG image plugin leaves blank buttons.
        for (QAction* a : frame->toolBar()->actions())
            QVERIFY(a->isSeparator() || !a->icon().pixmap(32, 32).isNull());
        QCOMPARE(frame->windowTitle(), QStringLiteral("Korvane"));
    }

    void englishLibrary_translatesTheMenus()
    {
        CKorvaneApp app(Options(QStringLiteral("en_US")));
        QVERIFY(app.InitInstance());
        QCOMPARE(app.mainFrame()->menuBar()->actions().first()->text(), QStringLiteral("&File"));
        QCOMPARE(app.mainFrame()->router().findAction(32779)->toolTip(), QStringLiteral("Search Units"));
        QCOMPARE(app.mainFrame()->router().findAction(32831)->text(), QStringLiteral("Search on &All Interfaces"));
        QCOMPARE(app.mainFrame()->router().findAction(32831)->toolTip(), QStringLiteral("Search All Interfaces"));
        QCOMPARE(app.mainFrame()->router().findAction(32830)->text(), QStringLiteral("Found via"));
        // The column header uses the same text as the 32830 menu item.
        QCOMPARE(app.document()->headerData(kFoundViaColumn, Qt::Horizontal).toString(), QStringLiteral("Found via"));
        QCOMPARE(app.mainFrame()->messagePane()->text(), QStringLiteral("Ready"));
    }

    // The demonstration's search on every interface goes out through its two simulated network
    // cards only; the PC's own interfaces are never listed, let alone used.
    void demo_searchOnEveryInterface_usesTheSimulatedCards()
    {
        AppOptions o = Options(QStringLiteral("en_US"));
        // With demo set, the search goes through the simulated cards.
        o.demo = true;
        CKorvaneApp app(o);
        QVERIFY(app.InitInstance());
        const auto cards = app.commandContext().searchInterfaces();
        // Exactly two cards, each shown by FoundViaText as name and address in parentheses.
        QCOMPARE(cards.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(FoundViaText(cards[0])), QStringLiteral("eth0 (192.168.0.2)"));
        QCOMPARE(QString::fromStdString(FoundViaText(cards[1])), QStringLiteral("eth1 (192.168.10.2)"));
        QVERIFY(app.mainFrame()->router().execute(32831));
        const CKorvaneDoc* doc = app.document();
        QVERIFY(doc->GetUnitCount() > 10);
        // More than ten units are listed, and every row's found-via cell names the first card.
        for (int row = 0; row < doc->GetUnitCount(); ++row)
            QCOMPARE(doc->CellText(row, kFoundViaColumn), QStringLiteral("eth0 (192.168.0.2)"));
        QVERIFY(m_messages->shown.isEmpty());
    }

    void ctrlN_doesNotResetTheDocument()
    {
        CKorvaneApp app(Options(QStringLiteral("ja_JP")));
        QVERIFY(app.InitInstance());
        app.document()->AddUnit(test::MakeUnit('%', "Press", test::Ipv4(192, 168, 0, 10), 1));
        // Executing 57600 leaves the one unit in place, and OnNewDocument itself returns false.
        QVERIFY(app.mainFrame()->router().execute(57600));
        QCOMPARE(app.document()->GetUnitCount(), 1);
        QVERIFY(!app.document()->OnNewDocument());
    }

    void aboutBox_showsVersion()
    {
        // This test uses no app. The library is loaded by hand, constructing the dialog loads its
        // template, and prepare fills in the title and the version label, control 1124.
        QVERIFY(ResourcePacks::loadLibrary(0));
        CAboutDlg about;
        QVERIFY(about.templateLoaded());
        about.prepare();
        QCOMPARE(about.windowTitle(), QStringLiteral("Korvaneのﾊﾞｰｼﾞｮﾝ情報"));
        QCOMPARE(about.control<QLabel>(1124)->text(), QStringLiteral("Ver 1.78.000"));
        ResourcePacks::releaseLibrary();
    }

    void aboutCommand_opensDialog100()
    {
        CKorvaneApp app(Options(QStringLiteral("en_US")));
        QVERIFY(app.InitInstance());
        QList<int> opened;
        QString title;
        // Every dialog the command runs comes here. Its template id is recorded, and it is
        // prepared so the title can be read, then accepted without a window.
        app.commandContext().runDialog = [&](QDialog& dialog) {
            auto& d = static_cast<CKorvaneDialog&>(dialog);
            opened << d.templateId();
            d.prepare();
            title = d.windowTitle();
            return int(QDialog::Accepted);
        };
        QVERIFY(app.mainFrame()->router().execute(57664));
        // The command opens exactly one dialog, template 100.
        QCOMPARE(opened, QList<int>{100});
        QCOMPARE(title, QStringLiteral("About Korvane"));
    }

    void demo_isMarkedInTitleAndStatusBar_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pane");
        QTest::newRow("Japanese demo") << QStringLiteral("ja_JP") << true << QStringLiteral("Korvane [デモ]")
                                       << QStringLiteral("デモ：一覧のユニットは模擬ユニットです（ネットワークには送信しません）");
        QTest::newRow("English demo") << QStringLiteral("en_US") << true << QStringLiteral("Korvane [demo]")
                                      << QStringLiteral("Demo: the units listed are simulated (nothing is sent to the network)");
        // Without demo there is no demo pane and the title is plain; the empty pane text is never
        // compared.
        QTest::newRow("real units") << QStringLiteral("en_US") << false << QStringLiteral("Korvane") << QString();
    }
    void demo_isMarkedInTitleAndStatusBar()
    {
        QFETCH(QString, locale);
        QFETCH(bool, demo);
        QFETCH(QString, title);
        QFETCH(QString, pane);
        AppOptions o = Options(locale);
        o.demo = demo;
        {
            CKorvaneApp app(o);
            QVERIFY(app.InitInstance());
            QCOMPARE(app.mainFrame()->windowTitle(), title);
            QLabel* mark = app.mainFrame()->demoPane();
            // The pane exists only in demo mode, is visible and sits in the frame's status bar.
            QCOMPARE(mark != nullptr, demo);
            if (mark) {
                QVERIFY(mark->isVisible());
                QCOMPARE(mark->text(), pane);
                QCOMPARE(mark->parentWidget(), app.mainFrame()->frameStatusBar());
            }
        }
    }

    void helpAndVersion_answerWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << QStringLiteral("--help") << QStringLiteral("--demo");
        QTest::newRow("-h") << QStringLiteral("-h") << QStringLiteral("--profile-dir <dir>");
        QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("Korvane 1.78.000");
    }
    void helpAndVersion_answerWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display settings left, a start that needed a display could not come up. --help
        // and --version must still answer on stdout with exit code 0.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        QProcess korvane;
        korvane.setProcessEnvironment(env);
        korvane.start(QStringLiteral(KORVANE_PATH), {option});
        QVERIFY(korvane.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(korvane.readAllStandardOutput());
        QCOMPARE(korvane.exitStatus(), QProcess::NormalExit);
        // stderr is shown if the exit code is not 0.
        QVERIFY2(korvane.exitCode() == 0, qPrintable(QString::fromLocal8Bit(korvane.readAllStandardError())));
        QVERIFY2(out.contains(expected), qPrintable(out));
    }

    void unwritableProfile_isReportedOncePerRun()
    {
        // A folder where nothing can be created, whoever runs the test: a path through a file.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppOptions o = Options(QStringLiteral("en_US"));
        // The profile folder would lie beneath a file, so it can never be created.
        o.profileDir = blocker.fileName() + QStringLiteral("/profile");
        {
            CKorvaneApp app(o);
            // Three writes fail in this block: the language choice at start-up, the placement on
            // close and the column layout when the app is destroyed.
            QVERIFY(app.InitInstance()); // the first start writes the language choice
            app.view()->setColumnWidth(1, 200);
            QVERIFY(app.mainFrame()->close()); // the window placement
        }                                      // the column layout
        // Only one message, 20304, is shown for all three failures; it is an error and names the
        // path.
        QCOMPARE(m_messages->ids(), QList<int>{20304});
        QCOMPARE(m_messages->shown.first().kind, MessageKind::Error);
        QVERIFY2(m_messages->shown.first().text.contains(QStringLiteral("not-a-folder")), qPrintable(m_messages->shown.first().text));

        // A store that takes the writes says nothing.
        m_messages->clear();
        TempProfile writable;
        ProfileStore::writeInt(kEnv, QStringLiteral("Language"), 1);
        QCOMPARE(ProfileStore::readInt(kEnv, QStringLiteral("Language"), -1), 1);
        QVERIFY(m_messages->shown.isEmpty());
    }

    void messageBoxes_haveTheirButtonsAndIcons_data()
    {
        // An error box has no icon and only Ok. A question box has Yes and No and is answered No
        // here.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("error") << int(MessageKind::Error) << int(QMessageBox::NoIcon) << int(QMessageBox::Ok)
                               << int(MessageAnswer::Ok);
        QTest::newRow("information") << int(MessageKind::Information) << int(QMessageBox::Information)
                                     << int(QMessageBox::Ok) << int(MessageAnswer::Ok);
        QTest::newRow("question") << int(MessageKind::Question) << int(QMessageBox::Question)
                                  << int(QMessageBox::Yes | QMessageBox::No) << int(MessageAnswer::No);
    }
    void messageBoxes_haveTheirButtonsAndIcons()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        MessageBoxService service;
        int seenIcon = -1, seenButtons = -1;
        QString seenTitle, seenText;
        // The box is modal: look at it and press its last button from inside its event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenIcon = box->icon();
            seenButtons = int(box->standardButtons());
            seenTitle = box->windowTitle();
            seenText = box->text();
            box->button(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok)->click();
        });
        // Every kind is shown with the title "Korvane" and the given text.
        const MessageAnswer a = service.show(MessageKind(kind), QStringLiteral("text"), 10103);
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenButtons, buttons);
        QCOMPARE(seenTitle, QStringLiteral("Korvane"));
        QCOMPARE(seenText, QStringLiteral("text"));
        QCOMPARE(int(a), answer);
    }

private:
    // Created in init and destroyed in cleanup for every row. m_messages records each message
    // shown, so tests compare ids, kinds and texts.
    std::unique_ptr<TempProfile> m_profile;
    std::unique_ptr<MessageRecorder> m_messages;
};

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
