// Launching from the unit list: what each unit starts and how (a recorder stands in for the
// process starter and the desktop opener), the messages of a failed start, the recent list after
// each launch and recall, the converter's COM tools, the hand-off file "Korvane.ini" byte for
// byte, and the manual by language. One test starts a real program with the real starter.
#include "app_fixture.h"

#include "command_router.h"
#include "environment_settings.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "launch.h"
#include "launch_command.h"
#include "model_table.h"
#include "unit_command.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace korvane;
using korvane::test::Ipv4;
using korvane::test::MakeUnit;
using korvane::test::TempProfile;

namespace {

// What the launcher was asked: "program <path> in <folder>" or "open <address>".
struct LaunchRecorder {
    QStringList calls;
    bool accept = true;

    // Both lambdas capture this recorder's address, so it must outlive the Launcher it returns.
    // The test keeps it as a member that init resets in place, and then hands the result to the
    // context.
    Launcher launcher()
    {
        Launcher l;
        // The folder is written exactly as the caller passes it. That is why the expected calls
        // carry a trailing '/' or, for the two named recent tools, nothing.
        l.startProgram = [this](const QString& program, const QString& folder) {
            calls << QStringLiteral("program %1 in %2").arg(program, folder);
            // Both starters answer with accept. Setting it to false makes every start or open
            // report a refusal, which drives the rows that expect 10107 or 10125 and the rows that
            // expect silence.
            return accept;
        };
        l.openUrl = [this](const QUrl& address) {
            // The address is recorded through QUrl::toString. A local manual therefore appears as
            // a file: URL and a set-up page as its http text.
            calls << QStringLiteral("open ") + address.toString();
            return accept;
        };
        return l;
    }
};

// Members are destroyed in reverse order, so the view, which holds &doc, goes before the document
// it points at.
struct ListFixture {
    CKorvaneDoc doc;
    CommandRouter router;
    std::unique_ptr<CKorvaneView> view;

    ListFixture(CommandContext& context, const LaunchPlaces& places)
    {
        view = std::make_unique<CKorvaneView>(&doc, context);
        // Registering with the router is what lets router.execute(id) reach the view's handlers.
        // Without it, execute would find no command.
        view->RegisterCommands(router);
        view->OnInitialUpdate();
        // The places are set after OnInitialUpdate. They are read when a command runs, and each
        // test may change m_places before building the fixture.
        view->launchPlaces = places;
    }
    // Commands act on the selected row, so each unit added through this helper becomes the
    // selection. With one unit that is row 0.
    void select(const UnitRecord& unit)
    {
        doc.AddUnit(unit);
        view->SetSelectionMark(doc.GetUnitCount() - 1);
    }
};

UnitRecord WithPort(UnitRecord u, int port)
{
    // The port is stored high byte first. For example, 8080 = 0x1F90 gives {31, 144}, and the
    // Amper-X row expects ":8080" in its address.
    u.listenPort = {static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port & 255)};
    return u;
}

// This makes the parent folders, so paths with fresh folders such as "Scriva Tools/scriva" can be
// written directly. A QVERIFY failure here ends only this helper, not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // The permissions are set after close. The owner-execute bits make the "#!/bin/sh" files
    // runnable tools for the real starter and for tests that need an existing executable.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An absent file reads as "<missing>", so it never equals any expected contents and the
    // failure message shows why.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The tool lambda in the launch test replaces "@tool" with m_toolPath and "@folder" with that
// file's absolute folder plus '/'.
const QString kTool = QStringLiteral("@tool");  // replaced by the test's executable tool

} // namespace

class LaunchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_profile = std::make_unique<TempProfile>();
        // The pack loaded here serves every test. The exact message texts compared for 10125 and
        // 10107 come from it.
        QVERIFY(ResourcePacks::loadLibrary(0));
    }
    void cleanupTestCase() { ResourcePacks::releaseLibrary(); }
    void init()
    {
        // Each test gets a fresh profile, replacing the one made in initTestCase, so recent lists,
        // language and "OpenApp" keys never carry over between tests.
        m_profile = std::make_unique<TempProfile>();
        m_messages = std::make_unique<MessageRecorder>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_context = std::make_unique<CommandContext>();
        m_context->environment = ReadEnvironment();
        // Assigning in place clears calls and resets accept to true before the launcher is built,
        // so the lambdas point at this reset member.
        m_recorder = LaunchRecorder{};
        m_context->launcher = m_recorder.launcher();
        m_places.programFolder = m_dir->filePath(QStringLiteral("bin"));
        m_places.configFolder = m_dir->filePath(QStringLiteral("config/korvane"));
        // Manuals are searched in the program folder and the share folder. The manual rows place
        // files in one or the other, and "bin" is the program folder.
        m_places.manualFolders = {m_places.programFolder, m_dir->filePath(QStringLiteral("share/korvane"))};
        QDir().mkpath(m_places.programFolder);
        // The folder name holds a space. Expected calls must therefore carry the path whole, not
        // split.
        m_toolPath = m_dir->filePath(QStringLiteral("Scriva Tools/scriva"));
        WriteFile(m_toolPath, "#!/bin/sh\n", true);
    }
    void cleanup()
    {
        // The context and the temporary folder go before the next init, which deletes the test's
        // files with the folder.
        m_messages.reset();
        m_context.reset();
        m_dir.reset();
    }

    // Each launch: what the launcher is asked, what is said, and the recent list after it.
    void launch_startsTheTargetAndKeepsTheRecentList_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("toolPath");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("recentBefore");
        QTest::addColumn<QString>("call");          // "" : nothing asked
        QTest::addColumn<int>("message");
        QTest::addColumn<QStringList>("recentAfter");

        // The recent list has five slots. This is four named entries and an empty fifth, and each
        // row's expected list also has five entries, which the key check after the menu relies on.
        const QStringList four{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QString()};
        // A Windows drive path names nothing on this system. The row expects message 10125 with no
        // call and an unchanged list.
        const QString drivePath = QStringLiteral("C:\\Program Files\\Ostrel\\Scriva\\Scriva.exe");
        const QString browser = QStringLiteral("http://default");

        QTest::newRow("Skein http://default opens its set-up page, list unchanged")
            << 0x24 << 0 << browser << true << four << QStringLiteral("open http://192.168.1.20/setup/") << 0 << four;
        QTest::newRow("a browser refusing the set-up page is not said")
            << 0x2C << 0 << browser << false << four << QStringLiteral("open http://192.168.1.20/setup/") << 0 << four;
        QTest::newRow("Amper-X page from address and port becomes entry 1")
            << 0x59 << 8080 << QString() << true << four << QStringLiteral("open http://10.0.0.7:8080/setup/index.htm") << 0
            << QStringList{QStringLiteral("http://10.0.0.7:8080/setup/index.htm"), QStringLiteral("a"), QStringLiteral("b"),
                           QStringLiteral("c"), QStringLiteral("d")};
        QTest::newRow("stored Windows path: 10125, nothing started, list kept")
            << 0x25 << 0 << drivePath << true << four << QString() << 10125 << four;
        QTest::newRow("missing path without a drive: 10107")
            << 0x25 << 0 << QStringLiteral("/nonexistent/scriva") << true << four << QString() << 10107 << four;
        QTest::newRow("refused program without a drive: 10107, list kept")
            << 0x25 << 0 << kTool << false << four << QStringLiteral("program @tool in @folder") << 10107 << four;
        QTest::newRow("program started in its folder, pushed in front, entry 5 dropped")
            << 0x25 << 0 << kTool << true
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}
            << QStringLiteral("program @tool in @folder") << 0
            << QStringList{kTool, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        QTest::newRow("the tool of entry 4 moves to entry 1")
            << 0x25 << 0 << kTool << true
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), kTool, QStringLiteral("e")}
            << QStringLiteral("program @tool in @folder") << 0
            << QStringList{kTool, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("e")};
        QTest::newRow("the tool of entry 1 changes nothing")
            << 0x25 << 0 << kTool << true << QStringList{kTool, QStringLiteral("a"), QString(), QString(), QString()}
            << QStringLiteral("program @tool in @folder") << 0
            << QStringList{kTool, QStringLiteral("a"), QString(), QString(), QString()};
        QTest::newRow("an address as tool path goes to the opener")
            << 0x26 << 0 << QStringLiteral("http://intranet/panel/") << true << four
            << QStringLiteral("open http://intranet/panel/") << 0
            << QStringList{QStringLiteral("http://intranet/panel/"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d")};
        QTest::newRow("http://default of a family without a page is handed over as it is")
            << 0x25 << 0 << browser << false << four << QStringLiteral("open http://default") << 10107 << four;
        QTest::newRow("empty tool path: 61237")
            << 0x25 << 0 << QString() << true << four << QString() << 61237 << four;
        // The converter's COM tool is chosen separately; see converterCom_choosesTheTool. Before
        // any choice, even a set kTool gives 61237 and no call.
        QTest::newRow("converter before any COM choice: 61237")
            << 0x40 << 0 << kTool << true << four << QString() << 61237 << four;
    }
    void launch_startsTheTargetAndKeepsTheRecentList()
    {
        QFETCH(int, model);
        QFETCH(int, port);
        QFETCH(QString, toolPath);
        QFETCH(bool, accepted);
        QFETCH(QStringList, recentBefore);
        QFETCH(QString, call);
        QFETCH(int, message);
        QFETCH(QStringList, recentAfter);
        // Example: "program @tool in @folder" becomes "program <tmp>/Scriva Tools/scriva in
        // <tmp>/Scriva Tools/". Expected calls and recent entries go through the same replacement.
        const auto tool = [this](QString s) {
            return s.replace(kTool, m_toolPath).replace(QStringLiteral("@folder"), QFileInfo(m_toolPath).absolutePath() + u'/');
        };
        const std::uint8_t code = static_cast<std::uint8_t>(model);
        // The model's launchPath selects the environment slot the launch reads. Writing the row's
        // path there is what the launch will use for this unit.
        m_context->environment.toolPath(ModelRowFor(code).launchPath) = tool(toolPath);
        // Entries are stored as OpenApp1..OpenApp5 under "OpenApp", the same keys read back after
        // the context menu.
        for (int i = 0; i < recentBefore.size(); ++i)
            ProfileStore::writeString(QStringLiteral("OpenApp"), QStringLiteral("OpenApp%1").arg(i + 1), tool(recentBefore[i]));
        m_recorder.accept = accepted;

        ListFixture f(*m_context, m_places);
        const bool amper = port != 0;
        f.select(WithPort(MakeUnit(code, "Unit", amper ? Ipv4(10, 0, 0, 7) : Ipv4(192, 168, 1, 20), 1), port));
        // execute must return true even when the launch fails. Failures show only in the calls,
        // messages and list checked next.
        QVERIFY(f.router.execute(32780));

        QCOMPARE(m_recorder.calls, call.isEmpty() ? QStringList{} : QStringList{tool(call)});
        QCOMPARE(m_messages->ids(), message ? QList<int>{message} : QList<int>{});
        // Every message a launch says is an error. The exact text is checked only for the two
        // Japanese messages.
        if (message)
            QCOMPARE(m_messages->shown.first().kind, MessageKind::Error);
        if (message == 10125)
            QCOMPARE(m_messages->shown.first().text, QStringLiteral("指定されたファイルを開くことができませんでした。"));
        if (message == 10107)
            QCOMPARE(m_messages->shown.first().text, QStringLiteral("指定されたURLでブラウザを開くことができませんでした。"));
        QStringList expected;
        for (const QString& e : recentAfter)
            expected << tool(e);
        QCOMPARE(f.view->RecentApplications(), expected);

        // Opening the context menu stores the list as it is now, all five keys.
        delete f.view->BuildContextMenu(f.view.get());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(ProfileStore::readString(QStringLiteral("OpenApp"), QStringLiteral("OpenApp%1").arg(i + 1), QStringLiteral("?")),
                     expected[i]);
    }

    // The same tool launched twice is one entry; a double click launches as the command does.
    void launchTwice_keepsOneEntry()
    {
        m_context->environment.toolPath(Family::Corvo) = m_toolPath;
        ListFixture f(*m_context, m_places);
        f.select(MakeUnit(0x25, "Press", Ipv4(10, 0, 0, 1), 1));
        QVERIFY(f.router.execute(32780));
        // The double click lands at the centre of row 0's cell, so a second launch follows the
        // command's first one.
        QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, f.view->visualRect(f.doc.index(0, 0)).center());
        QCOMPARE(m_recorder.calls.size(), 2);
        // Two launches of the same tool leave one entry, with the other four slots empty.
        QCOMPARE(f.view->RecentApplications(), (QStringList{m_toolPath, QString(), QString(), QString(), QString()}));
        QVERIFY(m_messages->shown.isEmpty());
    }

    // COM1/COM2 choose the converter's tool: an empty one says 61237 (the choice stays), a set
    // one is launched, and the launch command then follows the choice.
    void converterCom_choosesTheTool()
    {
        const QString com2 = m_dir->filePath(QStringLiteral("Com Tool/com2"));
        WriteFile(com2, "#!/bin/sh\n", true);
        // Slot 0 is left empty and slot 1 holds the COM2 tool, so the two choices can be told
        // apart by message versus call.
        m_context->environment.toolPath(Family::Converter, 0).clear();
        m_context->environment.toolPath(Family::Converter, 1) = com2;
        ListFixture f(*m_context, m_places);
        f.select(MakeUnit(0x40, "Conv", Ipv4(10, 0, 0, 3), 1));

        // Choosing the empty tool says 61237 and starts nothing. The launch that follows says
        // 61237 again, so the choice stayed.
        QVERIFY(f.router.execute(32817));
        QCOMPARE(m_messages->ids(), QList<int>{61237});
        QVERIFY(m_recorder.calls.isEmpty());
        QVERIFY(f.router.execute(32780));
        QCOMPARE(m_messages->ids(), (QList<int>{61237, 61237}));

        m_messages->clear();
        // Choosing the set tool starts it once. The following launch starts it again, giving two
        // identical calls in its folder with a trailing '/'.
        QVERIFY(f.router.execute(32818));
        QVERIFY(f.router.execute(32780));
        const QString call = QStringLiteral("program %1 in %2/").arg(com2, QFileInfo(com2).absolutePath());
        QCOMPARE(m_recorder.calls, (QStringList{call, call}));
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(f.view->launchState.currentTarget, com2);
    }

    // A recent entry starts again (the two named tools without a working folder), moves to the
    // front, and says nothing when it fails; an empty entry does nothing.
    void recentCommand_startsTheEntry_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("withFolder");
        QTest::newRow("Panelo.EXE without a working folder") << QStringLiteral("Panelo/Panelo.EXE") << false;
        QTest::newRow("Scriva.exe without a working folder") << QStringLiteral("Scriva/Scriva.exe") << false;
        QTest::newRow("other tools in their folder") << QStringLiteral("Other Tool/panelo.exe") << true;
    }
    void recentCommand_startsTheEntry()
    {
        QFETCH(QString, relative);
        QFETCH(bool, withFolder);
        const QString entry = m_dir->filePath(relative);
        WriteFile(entry, "#!/bin/sh\n", true);
        // Before the command, entry 1 holds an address, entry 2 is empty and entry 3 holds the
        // tool. After it, the tool is first, the address second and the three empties follow.
        ProfileStore::writeString(QStringLiteral("OpenApp"), QStringLiteral("OpenApp1"), QStringLiteral("http://first/"));
        ProfileStore::writeString(QStringLiteral("OpenApp"), QStringLiteral("OpenApp3"), entry);
        ListFixture f(*m_context, m_places);
        // A refused start from the recent list must stay silent. shown is checked empty below.
        m_recorder.accept = false;  // not said

        QVERIFY(f.router.execute(32811));
        const QString folder = withFolder ? QFileInfo(entry).absolutePath() + u'/' : QString();
        QCOMPARE(m_recorder.calls, QStringList{QStringLiteral("program %1 in %2").arg(entry, folder)});
        QCOMPARE(f.view->RecentApplications(), (QStringList{entry, QStringLiteral("http://first/"), QString(), QString(), QString()}));
        QCOMPARE(f.view->launchState.currentTarget, entry);
        QVERIFY(m_messages->shown.isEmpty());

        m_recorder.calls.clear();
        // The command for an empty entry returns false. OnRecentApplication called directly for an
        // empty entry makes no call and leaves the list's head as it was.
        QVERIFY(!f.router.execute(32813));  // disabled while empty, and nothing if reached
        OnRecentApplication(*m_context, f.view->launchState, 4);
        QVERIFY(m_recorder.calls.isEmpty());
        QCOMPARE(f.view->RecentApplications().first(), entry);
    }

    // A stored Windows entry names nothing here: it is not started and not said.
    void recentCommand_windowsPath_notStartedNotSaid()
    {
        const QString panelo = QStringLiteral("C:\\Program Files\\Ostrel Terminal\\Panelo\\Panelo.EXE");
        // Only entry 2 is written. Its command must neither start nor say anything, yet the entry
        // ends up first in the list.
        ProfileStore::writeString(QStringLiteral("OpenApp"), QStringLiteral("OpenApp2"), panelo);
        ListFixture f(*m_context, m_places);
        QVERIFY(f.router.execute(32810));
        QVERIFY(m_recorder.calls.isEmpty());
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(f.view->RecentApplications().first(), panelo);
    }

    void workingFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        // Expected rule, from these rows: split on backslashes, drop empty pieces and the last
        // piece, then join the rest with a backslash after each. For example, "\\srv\share\a.exe"
        // gives "srv\share\".
        QTest::newRow("drive, two folders, file") << QStringLiteral("C:\\Tools\\Scriva\\Scriva.exe") << QStringLiteral("C:\\Tools\\Scriva\\");
        QTest::newRow("empty pieces dropped") << QStringLiteral("C:\\\\Tools\\\\a.exe") << QStringLiteral("C:\\Tools\\");
        QTest::newRow("network path loses its backslashes") << QStringLiteral("\\\\srv\\share\\a.exe") << QStringLiteral("srv\\share\\");
        QTest::newRow("drive and file") << QStringLiteral("C:\\a.exe") << QStringLiteral("C:\\");
        QTest::newRow("no separator") << QStringLiteral("a.exe") << QString();
        // The only non-empty piece is "a.exe", so nothing is left before it and the folder is
        // empty.
        QTest::newRow("one piece") << QStringLiteral("\\a.exe\\") << QString();
        // A path with forward slashes keeps its leading root and gets a trailing '/'.
        QTest::newRow("absolute path here keeps its root") << QStringLiteral("/opt/scriva/scriva") << QStringLiteral("/opt/scriva/");
    }
    void workingFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(WorkingFolderOf(path), folder);
    }

    // A unit without a tool writes "Korvane.ini" beside the program and then says 61237; other
    // sections and keys of the file stay byte for byte.
    void handOff_writesTheFileBesideTheProgram_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Model is the code 0x28 written in decimal (40), IP is the unit's address and Mode equals
        // MakeUnit's last argument (2). A new file uses CRLF line ends.
        QTest::newRow("new file")
            << QByteArray() << QByteArray("[Application]\r\nModel=40\r\nIP=192.168.3.4\r\nMode=2\r\n");
        // Keys match regardless of case and keep their place, as in "model = 7" becoming
        // "Model=40". Missing keys go at the end of the section, before its blank line, and other
        // sections and comments stay as they were.
        QTest::newRow("other content kept, keys matched without case")
            << QByteArray("; tools\r\n[Other]\r\nIP=1.1.1.1\r\n\r\n[application]\r\nmodel = 7\r\nExtra=keep\r\n\r\n[Last]\r\nA=1\r\n")
            << QByteArray("; tools\r\n[Other]\r\nIP=1.1.1.1\r\n\r\n[application]\r\nModel=40\r\nExtra=keep\r\nIP=192.168.3.4\r\n"
                          "Mode=2\r\n\r\n[Last]\r\nA=1\r\n");
        // With no line end in the file, "\n" is used, and one is added after "A=1" before the new
        // section.
        QTest::newRow("no section, no final line end")
            << QByteArray("[Other]\nA=1") << QByteArray("[Other]\nA=1\n[Application]\nModel=40\nIP=192.168.3.4\nMode=2\n");
        QTest::newRow("section last, without final line end")
            << QByteArray("[Application]\nMode=9") << QByteArray("[Application]\nMode=2\nModel=40\nIP=192.168.3.4\n");
    }
    void handOff_writesTheFileBesideTheProgram()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString file = QDir(m_places.programFolder).filePath(QStringLiteral("Korvane.ini"));
        // An empty "before" means the file does not exist, which is the new-file row.
        if (!before.isEmpty())
            WriteFile(file, before);
        ListFixture f(*m_context, m_places);
        f.select(MakeUnit(0x28, "Checker", Ipv4(192, 168, 3, 4), 1, 2));
        QVERIFY(f.router.execute(32780));
        QCOMPARE(ReadFile(file), after);
        QCOMPARE(m_messages->ids(), QList<int>{61237});
        QVERIFY(m_recorder.calls.isEmpty());
        // A program folder that can be written must be used alone. The config folder copy must not
        // appear.
        QVERIFY(!QFile::exists(QDir(m_places.configFolder).filePath(QStringLiteral("Korvane.ini"))));
    }

    // A program folder that cannot take the file (here a file stands where the folder would be,
    // which holds even for root): the user's config folder gets it.
    void handOff_programFolderNotWritable_usesTheConfigFolder()
    {
        m_places.programFolder = m_dir->filePath(QStringLiteral("not-a-folder"));
        // A plain file at the folder's path makes creating the hand-off file there fail whatever
        // the user's rights.
        WriteFile(m_places.programFolder, "x");
        const UnitRecord unit = MakeUnit(0x5E, "Gateway", Ipv4(10, 1, 2, 3), 1, 0);
        const QString written = WriteHandOffFile(unit, m_places);
        QCOMPARE(written, QDir(m_places.configFolder).filePath(QStringLiteral("Korvane.ini")));
        // 0x5E is 94 in decimal, and Mode follows MakeUnit's last argument, 0.
        QCOMPARE(ReadFile(written), QByteArray("[Application]\r\nModel=94\r\nIP=10.1.2.3\r\nMode=0\r\n"));
    }

    // The manual of the language in the profile (not of this start), beside the program or in
    // the share folder; missing or refused: 10125.
    void userManual_byLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("placedIn");   // "bin", "share/korvane" or "" (nowhere)
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("opened");     // relative to the test folder
        QTest::addColumn<int>("message");
        QTest::newRow("Japanese beside the program") << 0 << QStringLiteral("bin") << true << QStringLiteral("bin/KVUMJ.pdf") << 0;
        QTest::newRow("English in the share folder")
            << 1 << QStringLiteral("share/korvane") << true << QStringLiteral("share/korvane/KVUME.pdf") << 0;
        QTest::newRow("missing: 10125") << 1 << QString() << true << QString() << 10125;
        QTest::newRow("refused: 10125") << 0 << QStringLiteral("bin") << false << QStringLiteral("bin/KVUMJ.pdf") << 10125;
    }
    void userManual_byLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, placedIn);
        QFETCH(bool, accepted);
        QFETCH(QString, opened);
        QFETCH(int, message);
        ProfileStore::writeInt(QStringLiteral("Enviroment"), QStringLiteral("Language"), language);
        // The start's language is set to the other value (1 - 0 = 1, 1 - 1 = 0). A manual chosen
        // by it would open the wrong file.
        m_context->environment.language = 1 - language;  // the start's language does not decide
        if (!placedIn.isEmpty()) {
            // Both manuals there: the language picks one.
            WriteFile(m_dir->filePath(placedIn + QStringLiteral("/KVUMJ.pdf")), "%PDF-1.4 J");
            WriteFile(m_dir->filePath(placedIn + QStringLiteral("/KVUME.pdf")), "%PDF-1.4 E");
        }
        m_recorder.accept = accepted;
        ListFixture f(*m_context, m_places);
        QVERIFY(f.router.execute(32819));
        // A refused open is still recorded as a call, so the "refused" row expects the file's URL
        // and also 10125.
        QCOMPARE(m_recorder.calls,
                 opened.isEmpty() ? QStringList{}
                                  : QStringList{QStringLiteral("open ") + QUrl::fromLocalFile(m_dir->filePath(opened)).toString()});
        QCOMPARE(m_messages->ids(), message ? QList<int>{message} : QList<int>{});
    }

    // The program's own starter: a program whose path holds spaces starts as one program (no
    // shell, nothing split) in the working folder it is given.
    void desktopLauncher_startsTheProgramInItsFolder()
    {
        const QString folder = m_dir->filePath(QStringLiteral("my tools"));
        const QString program = folder + QStringLiteral("/run tool");
        // The script writes its current folder into started.txt relative to that folder. The file
        // appearing in "my tools" therefore shows both the start and the working folder.
        WriteFile(program, "#!/bin/sh\npwd > started.txt\n", true);
        QVERIFY(DesktopLauncher().startProgram(program, folder));
        const QString marker = folder + QStringLiteral("/started.txt");
        // Waiting for the trailing newline avoids reading a half-written file. The start runs in
        // another process, up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && ReadFile(marker).endsWith('\n'), 10000);
        // The path is compared in canonical form, so a temporary folder reached through a link
        // still matches what pwd printed.
        QCOMPARE(QString::fromLocal8Bit(ReadFile(marker)).trimmed(), QFileInfo(folder).canonicalFilePath());
        // A program that does not exist must make the real starter return false.
        QVERIFY(!DesktopLauncher().startProgram(m_dir->filePath(QStringLiteral("absent")), folder));
    }

private:
    std::unique_ptr<TempProfile> m_profile;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CommandContext> m_context;
    // This is kept by value. The launcher lambdas in m_context point at this member, which lives
    // as long as the test object.
    LaunchRecorder m_recorder;
    LaunchPlaces m_places;
    QString m_toolPath;
};

QTEST_MAIN(LaunchTest)
#include "tst_launch.moc"
