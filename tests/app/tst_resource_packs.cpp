// The resource packs fail loudly: every template of every pack opens with the dialog class that
// uses it and has every control that class declares; a broken language library is named with
// its file and fault and the built-in pack serves instead; a template that lacks a declared
// control does not open and says which; the pack generator refuses a broken source.
//
// Broken packs are copies of the Japanese library as built, with one fault put in, compiled
// with Qt's rcc into a temporary folder.
#include "dialog_factory.h"

#include "command_router.h"
#include "korvane_app.h"
#include "korvane_view.h"
#include "main_frame.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStatusBar>
#include <QtTest>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>

using namespace korvane;
using korvane::test::TempProfile;
using korvane::test::EveryTemplateNumber;
using korvane::test::kTemplatesWithoutClass;
using korvane::test::OpenWithItsClass;

namespace {

// What a pack deliberately lacks: the built-in pack has no dialog 142 (the Corvo family's
// dialog comes with the language libraries only).
bool DeliberatelyMissing(const QString& pack, int templateId)
{
    // This is the only gap allowed. The template-list test and the per-template test both consult
    // it, so a new deliberate gap added only to a pack makes both fail.
    return pack == QLatin1String("builtin") && templateId == 142;
}

// Turns UTF-8 literals into a QStringList so a data row can list the parts a message must contain;
// Texts({"169", "1143"}) gives two entries.
QStringList Texts(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Points the pack lookup at the test binary's folder first, because several tests below point it
// at temporary folders that are gone by then. "builtin" drops any loaded library and succeeds only
// if none stays loaded. Any other name loads a library by index: 1 for "en", 0 for anything else,
// so "jp" loads library 0.
bool UsePack(const QString& pack)
{
    ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
    if (pack == QLatin1String("builtin")) {
        ResourcePacks::releaseLibrary();
        return !ResourcePacks::libraryLoaded();
    }
    return ResourcePacks::loadLibrary(pack == QLatin1String("en") ? 1 : 0);
}

// Copies the Japanese library's laid-out sources into folder, applies the changes (a file's new
// contents, or std::nullopt to leave it out) and compiles folder/korvanelangjp.rcc.
// Returns what went wrong, or an empty text.
QString BuildPack(const QString& folder, const std::map<QString, std::optional<QByteArray>>& changes)
{
    const QDir source(QStringLiteral(KORVANE_JP_PACK_DIR));
    const QDir out(folder + QStringLiteral("/pack"));
    QStringList files;
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = source.relativeFilePath(it.next());
        // Every file named in changes is skipped here, whether it is replaced or dropped.
        // Replacements are written by the second loop, and a std::nullopt change is left out of
        // both the copy and the .qrc.
        if (changes.count(rel))
            continue;
        // mkpath creates the subfolder that a nested file such as dialog/169.ui needs before the
        // copy or write into it.
        out.mkpath(QFileInfo(out.filePath(rel)).path());
        if (!QFile::copy(source.filePath(rel), out.filePath(rel)))
            return QStringLiteral("cannot copy ") + rel;
        files << rel;
    }
    for (const auto& [rel, contents] : changes) {
        // A std::nullopt entry is not written and not listed, so the compiled pack lacks that file
        // entirely.
        if (!contents)
            continue;
        out.mkpath(QFileInfo(out.filePath(rel)).path());
        QFile f(out.filePath(rel));
        if (!f.open(QIODevice::WriteOnly) || f.write(*contents) != contents->size())
            return QStringLiteral("cannot write ") + rel;
        files << rel;
    }
    // Each kept file gets an entry whose alias is its relative path under prefix "/". That keeps
    // its path in the resource the same as in the source tree, while the element text points at
    // the copy on disk.
    QByteArray qrc = "<RCC><qresource prefix=\"/\">\n";
    for (const QString& rel : files)
        qrc += "<file alias=\"" + rel.toUtf8() + "\">" + out.filePath(rel).toUtf8() + "</file>\n";
    qrc += "</qresource></RCC>\n";
    QFile q(folder + QStringLiteral("/pack.qrc"));
    if (!q.open(QIODevice::WriteOnly) || q.write(qrc) != qrc.size())
        return QStringLiteral("cannot write the .qrc");
    // Closing flushes the .qrc before rcc reads it.
    q.close();
    QProcess rcc;
    // --binary makes rcc write a standalone resource file. It is named korvanelangjp.rcc, the file
    // that loading library 0 finds, as the tests below check.
    rcc.start(QStringLiteral(KORVANE_RCC_PATH), {QStringLiteral("--binary"), QStringLiteral("-o"),
                                                 folder + QStringLiteral("/korvanelangjp.rcc"), q.fileName()});
    // A run past 60 seconds or a non-zero exit returns rcc's stderr. An empty return is the only
    // sign of success, which callers check with built.isEmpty().
    if (!rcc.waitForFinished(60000) || rcc.exitCode() != 0)
        return QStringLiteral("rcc: ") + QString::fromLocal8Bit(rcc.readAllStandardError());
    return {};
}

// Template 169 or 165 with one control taken out or replaced: the real template's text with
// one object name or class changed.
QByteArray RealTemplate(int id)
{
    // Returns an empty array when the file cannot be read. Callers then fail their contains(from)
    // check instead of building a pack from nothing.
    QFile f(QStringLiteral(KORVANE_JP_PACK_DIR "/dialog/%1.ui").arg(id));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each slot, and each data row of a data-driven slot, runs between init and cleanup, so every row
// gets its own profile and message recorder.
class ResourcePacksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<TempProfile>();
        m_messages = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        // The library is released before the recorder and profile go, so no library stays loaded
        // into the next row whichever test loaded it.
        ResourcePacks::releaseLibrary();
        m_messages.reset();
        m_profile.reset();
    }

    void everyPack_hasExactlyTheTemplatesItShould_data()
    {
        // One row per pack, named by the same strings UsePack understands.
        QTest::addColumn<QString>("pack");
        for (const char* pack : {"jp", "en", "builtin"})
            QTest::newRow(pack) << QString::fromLatin1(pack);
    }
    // A template added to a pack gets a row in this test's table (and a class that declares its
    // controls); one that disappears is noticed.
    void everyPack_hasExactlyTheTemplatesItShould()
    {
        QFETCH(QString, pack);
        QVERIFY(UsePack(pack));
        // Template 100 is only used to find the folder the templates sit in. Every file there is
        // then read as a number by base name, so "169.ui" gives 169. A non-numeric name becomes 0
        // and shows up as an extra entry.
        const QString any = ResourcePacks::dialogPath(100);
        QVERIFY(!any.isEmpty());
        std::set<int> inPack;
        for (const QString& name : QDir(QFileInfo(any).path()).entryList(QDir::Files))
            inPack.insert(QFileInfo(name).completeBaseName().toInt());
        std::set<int> expected;
        for (int id : EveryTemplateNumber())
            if (!DeliberatelyMissing(pack, id))
                expected.insert(id);
        // Both sets are sorted, so comparing them as lists shows missing and extra numbers in one
        // diff.
        QCOMPARE(QList<int>(inPack.begin(), inPack.end()), QList<int>(expected.begin(), expected.end()));
    }

    void everyTemplate_opensWithItsClassAndEveryDeclaredControl_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<int>("templateId");
        for (const char* pack : {"jp", "en", "builtin"})
            for (int id : EveryTemplateNumber())
                QTest::addRow("%s dialog %d", pack, id) << QString::fromLatin1(pack) << id;
    }
    void everyTemplate_opensWithItsClassAndEveryDeclaredControl()
    {
        QFETCH(QString, pack);
        QFETCH(int, templateId);
        QVERIFY(UsePack(pack));
        RequiredControls required;
        const std::unique_ptr<CKorvaneDialog> dialog = OpenWithItsClass(templateId, required);
        // A template left out by design must fail quietly: nothing loaded, exec rejected and no
        // message shown.
        if (DeliberatelyMissing(pack, templateId)) {
            QVERIFY(!dialog->templateLoaded());
            QCOMPARE(dialog->exec(), int(QDialog::Rejected));
            QVERIFY2(m_messages->shown.isEmpty(), "a template missing by design says nothing");
            return;
        }
        // The dialog's load error becomes the failure text.
        QVERIFY2(dialog->templateLoaded(), qPrintable(dialog->loadError()));
        // Templates whose number is in kTemplatesWithoutClass may declare nothing. Every other one
        // must declare at least one control, so an empty list cannot pass the loop below without
        // checking anything.
        if (!kTemplatesWithoutClass.count(templateId))
            QVERIFY(!required.isEmpty());
        for (const RequiredControl& control : required) {
            const QWidget* w = dialog->controlWidget(control.id);
            QVERIFY2(w, qPrintable(QStringLiteral("control %1").arg(control.id)));
            // inherits also accepts a subclass of the declared type. A different class fails, with
            // the class found put in the message.
            QVERIFY2(w->metaObject()->inherits(control.type),
                     qPrintable(QStringLiteral("control %1 is a %2").arg(control.id).arg(QLatin1String(w->metaObject()->className()))));
        }
        // Running the dialog's preparation must show no message at all; the recorder has to hold
        // no ids afterwards.
        dialog->prepare();
        QCOMPARE(m_messages->ids(), QList<int>{});
    }

    void brokenLibrary_isNamedWithItsFileAndFault_andTheBuiltInPackServes_data()
    {
        // Each row names the library file to break, the bytes to put in it and the fault text the
        // error must contain. Empty contents mean the file is left out of the pack.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("fault");
        QTest::newRow("string table not JSON") << "strings.json" << QByteArray("{\"10100\": \"検索中\",}") << "not valid JSON";
        QTest::newRow("string key not a number") << "strings.json" << QByteArray("{\"10100\": \"a\", \"l0101\": \"b\"}")
                                                 << "key \"l0101\" is not a number";
        QTest::newRow("string table an array") << "strings.json" << QByteArray("[\"a\"]") << "not a JSON object";
        QTest::newRow("menu key not a number") << "menus.json" << QByteArray("{\"main\": []}") << "key \"main\" is not a number";
        QTest::newRow("menu table cut short") << "menus.json" << QByteArray("{\"128\": [") << "not valid JSON";
        QTest::newRow("toolbar key signed") << "toolbars.json" << QByteArray("{\"+128\": {}}") << "key \"+128\" is not a number";
        QTest::newRow("accelerators not JSON") << "accelerators.json" << QByteArray("Ctrl+F 32779") << "not valid JSON";
        // Empty contents become std::nullopt in the test, so accelerators.json is absent and the
        // loader can only report that it cannot be opened.
        QTest::newRow("accelerator table left out") << "accelerators.json" << QByteArray() << "accelerators.json: cannot be opened";
    }
    void brokenLibrary_isNamedWithItsFileAndFault_andTheBuiltInPackServes()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, fault);
        QTemporaryDir folder;
        std::optional<QByteArray> change;
        // Only non-empty contents become a change to write; otherwise change stays std::nullopt,
        // which BuildPack reads as "leave the file out".
        if (!contents.isEmpty())
            change = contents;
        const QString built = BuildPack(folder.path(), {{file, change}});
        QVERIFY2(built.isEmpty(), qPrintable(built));
        // Only the temporary folder is searched, so the broken library is the one found.
        ResourcePacks::setSearchFolders({folder.path()});

        QString error;
        // The error must carry three parts: the library's path with native separators, the file
        // inside it followed by ": ", and the fault.
        QVERIFY(!ResourcePacks::loadLibrary(0, &error));
        QVERIFY(!ResourcePacks::libraryLoaded());
        QVERIFY2(error.contains(QDir::toNativeSeparators(folder.path() + QStringLiteral("/korvanelangjp.rcc"))), qPrintable(error));
        QVERIFY2(error.contains(file + QStringLiteral(": ")), qPrintable(error));
        QVERIFY2(error.contains(fault), qPrintable(error));
        // The built-in pack serves, as when no library is there.
        QCOMPARE(ResourcePacks::string(107), QStringLiteral("User Name"));
        // String 107 and a seven-entry menu 128 are what the built-in pack answers, so these show
        // the failed load left it in place.
        QCOMPARE(ResourcePacks::menu(128).size(), 7);
    }

    void libraryThatIsNoResourceFile_isNamed()
    {
        QTemporaryDir folder;
        // A file named as library 1 that holds plain text, not rcc output.
        QFile f(folder.filePath(QStringLiteral("korvanelangen.rcc")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a resource file");
        f.close();
        ResourcePacks::setSearchFolders({folder.path()});
        QString error;
        QVERIFY(!ResourcePacks::loadLibrary(1, &error));
        QVERIFY2(error.contains(QStringLiteral("korvanelangen.rcc: cannot be opened")), qPrintable(error));
        // A library that is not there is not a fault.
        QVERIFY(!ResourcePacks::loadLibrary(0, &error));
        // The earlier failure text is gone, so loadLibrary empties error on a load that finds
        // nothing rather than leaving the old message there.
        QVERIFY(error.isEmpty());
    }

    void program_brokenLibrary_saysSoAndRunsOnTheBuiltInPack()
    {
        QTemporaryDir folder;
        // The object lacks its closing brace, so strings.json is not valid JSON.
        const QString built = BuildPack(folder.path(), {{QStringLiteral("strings.json"), QByteArray("{\"57345\": \"ﾚﾃﾞｨ\"")}});
        QVERIFY2(built.isEmpty(), qPrintable(built));
        ResourcePacks::setSearchFolders({folder.path()});
        AppOptions options;
        // A Japanese system locale makes a first start choose library 0, the one broken here. The
        // fixed address list keeps the app off the machine's own addresses.
        options.systemLocale = QLocale(QStringLiteral("ja_JP"));
        options.pcAddresses = [] { return QStringList{QStringLiteral("192.168.0.5")}; };
        CKorvaneApp app(options);
        QVERIFY(app.InitInstance());
        // Start-up still succeeds. Exactly one message, 20310, is shown, and it is an error naming
        // the library file, the JSON file and the fault. The frame runs without a library and with
        // no status bar.
        QCOMPARE(m_messages->ids(), QList<int>{20310});
        const QString text = m_messages->shown.first().text;
        QVERIFY2(text.startsWith(QStringLiteral("言語ライブラリを使用できません。")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("korvanelangjp.rcc: strings.json: not valid JSON")), qPrintable(text));
        QVERIFY(m_messages->shown.first().kind == MessageKind::Error);
        QVERIFY(!app.mainFrame()->libraryLoaded());
        QVERIFY(!app.mainFrame()->findChild<QStatusBar*>());
        app.ExitInstance();
    }

    void korvanectl_brokenLibrary_saysSoOnStderr()
    {
        // korvanectl looks for its libraries beside itself: a copy of it beside a broken one.
        QTemporaryDir folder;
        // A word as a menu key is a fault the loader reports with the key quoted.
        const QString built = BuildPack(folder.path(), {{QStringLiteral("menus.json"), QByteArray("{\"menu\": []}")}});
        QVERIFY2(built.isEmpty(), qPrintable(built));
        const QString ctl = folder.filePath(QStringLiteral("korvanectl"));
        QVERIFY(QFile::copy(QStringLiteral(KORVANECTL_PATH), ctl));
        // Owner read, write and execute are set so the copy can be started.
        QVERIFY(QFile::setPermissions(ctl, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // XDG_CONFIG_HOME sends anything the child writes to its configuration into the test's
        // temporary profile.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_profile->path());
        p.setProcessEnvironment(env);
        // An unknown command: the library is loaded, then the command is refused; nothing is sent.
        p.start(ctl, {QStringLiteral("--lang"), QStringLiteral("jp"), QStringLiteral("no-such-command")});
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // The library fault reaches stderr before the unknown command is refused, and the refusal
        // gives a non-zero exit.
        QVERIFY2(err.contains(QStringLiteral("korvanelangjp.rcc: menus.json: key \"menu\" is not a number")), qPrintable(err));
        QVERIFY(p.exitCode() != 0);
    }

    void templateWithoutADeclaredControl_doesNotOpenAndNamesIt_data()
    {
        // Each row gives the template, the text to find, its replacement, the expected message id,
        // the start of the load error and the pieces the shown message must contain.
        QTest::addColumn<int>("templateId");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("inMessage");
        // Renaming c1143 to x1143 leaves the template with no control 1143, as the row's error
        // text states.
        QTest::newRow("169 without 1143") << 169 << QByteArray("name=\"c1143\"") << QByteArray("name=\"x1143\"")
                                          << text::kControlMissing << "dialog 169: control 1143 is missing"
                                          << Texts({"169", "1143"});
        QTest::newRow("169 with 1141 a plain edit") << 169 << QByteArray("class=\"CIpAddressCtrl\" name=\"c1141\"")
                                                    << QByteArray("class=\"QLineEdit\" name=\"c1141\"")
                                                    << text::kControlWrongClass
                                                    << "dialog 169: control 1141 is a QLineEdit, not a korvane::CIpAddressCtrl"
                                                    << Texts({"169", "1141", "QLineEdit"});
        // Doubling the opening "<ui" makes the file invalid XML. Only the prefix "dialog 169: " is
        // checked, since the parser's own text follows it.
        QTest::newRow("169 not XML") << 169 << QByteArray("<ui") << QByteArray("<<ui")
                                     << text::kNotReadable << "dialog 169: " << Texts({"169"});
    }
    void templateWithoutADeclaredControl_doesNotOpenAndNamesIt()
    {
        QFETCH(int, templateId);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, message);
        QFETCH(QString, error);
        QFETCH(QStringList, inMessage);
        // The test starts from the real template so the only fault is the one replacement. The
        // contains check proves the replacement actually changes something.
        QByteArray ui = RealTemplate(templateId);
        QVERIFY(ui.contains(from));
        ui.replace(from, to);
        QTemporaryDir folder;
        const QString built = BuildPack(folder.path(), {{QStringLiteral("dialog/%1.ui").arg(templateId), ui}});
        QVERIFY2(built.isEmpty(), qPrintable(built));
        ResourcePacks::setSearchFolders({folder.path()});
        QVERIFY(ResourcePacks::loadLibrary(0));

        // Constructing the dialog is enough to load the template and show the message; both are
        // checked before prepare is called.
        CSearchIpset dialog;
        QVERIFY(!dialog.templateLoaded());
        QVERIFY2(dialog.loadError().startsWith(error), qPrintable(dialog.loadError()));
        QCOMPARE(m_messages->ids(), QList<int>{message});
        for (const QString& part : inMessage)
            QVERIFY2(m_messages->shown.first().text.contains(part), qPrintable(m_messages->shown.first().text));
        // prepare and exec still run on the failed dialog, and exec returns Rejected.
        dialog.prepare();
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    // Through the command: the PC-address dialog (165) without its address list says so and the
    // command ends as if cancelled, with the profile untouched.
    void command_templateWithoutADeclaredControl_endsAsCancelled()
    {
        QByteArray ui = RealTemplate(165);
        QVERIFY(ui.contains("name=\"c1037\""));
        // The address-list control loses its object name, so the template no longer has control
        // 1037.
        ui.replace("name=\"c1037\"", "name=\"list\"");
        QTemporaryDir folder;
        const QString built = BuildPack(folder.path(), {{QStringLiteral("dialog/165.ui"), ui}});
        QVERIFY2(built.isEmpty(), qPrintable(built));
        ResourcePacks::setSearchFolders({folder.path()});
        AppOptions options;
        options.systemLocale = QLocale(QStringLiteral("ja_JP"));
        options.pcAddresses = [] { return QStringList{QStringLiteral("192.168.0.5")}; };
        CKorvaneApp app(options);
        QVERIFY(app.InitInstance());
        QVERIFY(app.mainFrame()->libraryLoaded());
        int opened = 0;
        // Any dialog the command opens would be counted and accepted without a window. opened
        // staying 0 shows the dialog never got that far.
        app.commandContext().runDialog = [&opened](QDialog&) {
            ++opened;
            return int(QDialog::Accepted);
        };
        // execute still returns true: the command is handled and ends as if cancelled, after one
        // kControlMissing message.
        QVERIFY(app.mainFrame()->router().execute(32821));
        QCOMPARE(opened, 0);
        QCOMPARE(m_messages->ids(), QList<int>{text::kControlMissing});
        QCOMPARE(m_messages->shown.first().text,
                 QStringLiteral("ダイアログ 165 のテンプレートにコントロール 1037 がありません。ダイアログを開けません。"));
        // The fresh profile still lacks SetOwnIP/OwnIP, so nothing was saved.
        QVERIFY(!ProfileStore::contains(QStringLiteral("SetOwnIP"), QStringLiteral("OwnIP")));
        app.ExitInstance();
    }

    void packgen_refusesABrokenSource_data()
    {
        // Each row writes one file into an otherwise empty source tree laid out as strings/,
        // menus/, toolbars/, accelerators/ and dialogs/.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("fault");
        QTest::newRow("string table not JSON") << "strings/shell.json" << QByteArray("{\"1\": \"a\" \"2\": \"b\"}") << "not valid JSON";
        QTest::newRow("string key a word") << "strings/shell.json" << QByteArray("{\"ready\": \"a\"}") << "key \"ready\" is not a number";
        QTest::newRow("string a number") << "strings/shell.json" << QByteArray("{\"57345\": 1}") << "the value of key 57345 is not a text";
        QTest::newRow("menu key spaced") << "menus/main.json" << QByteArray("{\" 128\": []}") << "key \" 128\" is not a number";
        QTest::newRow("toolbar an array") << "toolbars/main.json" << QByteArray("{\"128\": []}") << "the value of key 128 is not an object";
        QTest::newRow("accelerator key hex") << "accelerators/main.json" << QByteArray("{\"0x80\": []}") << "key \"0x80\" is not a number";
        // The XML is valid; the file is refused only for its name.
        QTest::newRow("template named by a word") << "dialogs/about.ui" << QByteArray("<ui version=\"4.0\"/>")
                                                  << "a dialog template is named by its number";
    }
    void packgen_refusesABrokenSource()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, fault);
        QTemporaryDir folder;
        const QDir src(folder.filePath(QStringLiteral("src")));
        // mkpath creates the subfolder the broken file sits in, such as src/strings.
        QVERIFY(src.mkpath(QFileInfo(src.filePath(file)).path()));
        QFile f(src.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
        f.close();
        QProcess gen;
        // packgen is given the source tree, the resource prefix, an output folder and the path of
        // the .qrc to write.
        gen.start(QStringLiteral(KORVANE_PACKGEN_PATH),
                  {QStringLiteral("--source"), src.path(), QStringLiteral("--prefix"), QStringLiteral("/"),
                   QStringLiteral("--out"), folder.filePath(QStringLiteral("out")),
                   QStringLiteral("--qrc"), folder.filePath(QStringLiteral("out.qrc"))});
        QVERIFY(gen.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(gen.readAllStandardError());
        // The exit code must be exactly 1, the message must name the full path of the broken file
        // and its fault, and no .qrc may exist, so a refused source leaves nothing for rcc to
        // compile.
        QCOMPARE(gen.exitCode(), 1);
        QVERIFY2(err.contains(src.filePath(file)), qPrintable(err));
        QVERIFY2(err.contains(fault), qPrintable(err));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("out.qrc"))));
    }

private:
    // Created in init and destroyed in cleanup for every row. m_messages collects the messages
    // shown, compared by id and text.
    std::unique_ptr<TempProfile> m_profile;
    std::unique_ptr<MessageRecorder> m_messages;
};

QTEST_MAIN(ResourcePacksTest)
#include "tst_resource_packs.moc"
