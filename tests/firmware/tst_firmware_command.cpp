// Command 32773 in the program: the dispatch by the unit's family, the file and credential
// dialogs (195 driven through its controls with typed keys), the remembered folder, and a whole
// FTP update through the dialogs against a real FTP server and the unit's UDP port on loopback
// (unit 127.0.36.31, link bound to 127.0.36.51).
#include "command_context.h"
#include "firmware_command.h"
#include "ftp_server_process.h"
#include "udp_unit_responder.h"
#include "user_password_dlg.h"

#include "access_text.h"
#include "message_service.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "udp_socket.h"
#include "unit_record.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvane;

namespace {

std::uint32_t Ip(int a, int b, int c, int d)
{
    // Builds a host-order IPv4 value, so Ip(127, 0, 36, 31) is 0x7F00241F.
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d);
}

UnitRecord UnitOf(std::uint8_t code)
{
    UnitRecord u;
    u.modelCode = code;
    u.ipAddress = Ip(127, 0, 36, 31);
    // These six bytes reappear right after the 88 43 00 header in the request checked by the
    // whole-update test.
    u.macAddress = {0x02, 0x4B, 0x56, 0x36, 0x00, 0x31};
    return u;
}

} // namespace

class TestFirmwareCommand : public QObject {
    Q_OBJECT
    QTemporaryDir profile;
    QTemporaryDir files;
    MessageRecorder messages;
    // init() replaces the context before each test, so callbacks set by one test never reach the
    // next.
    CommandContext context;
    QStringList fileDialogs;    // the folders the file dialog opened in
    QString chosenPath;         // what the file dialog answers (empty: cancel)
    // The default set in init() clicks button 1, which accepts. The cancel test clicks button 2
    // instead.
    std::function<int(CUserPasswordDlg&)> credentials;  // drives dialog 195
    // Counts every runDialog call, whatever the dialog type.
    int credentialDialogs = 0;

    QString makeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        // The path is returned even when the file could not be written.
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ProfileStore::useFolder(profile.path());
        ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
        QVERIFY(ResourcePacks::loadLibrary(0));
    }

    void init()
    {
        messages.clear();
        fileDialogs.clear();
        credentialDialogs = 0;
        chosenPath.clear();
        context = CommandContext{};
        // Both the context's folder and the stored profile value start at "/start/", so a test can
        // tell whether either of them moved.
        context.currentFolder = QStringLiteral("/start/");
        ProfileStore::write(keys::kCurrentFolder, QStringLiteral("/start/"));
        context.chooseOpenFile = [this](const QString& title, const QString& folder, const QString& filter) {
            fileDialogs << folder;
            // On failure QCOMPARE returns from the function it is in. The inner void lambda keeps
            // that return out of this QString-returning one.
            [&] {
                QCOMPARE(title, QStringLiteral("ファームウェア選択"));
                QCOMPARE(filter, QStringLiteral("Versionup firmware(*.bin)"));
            }();
            // An empty chosenPath stands for a cancelled file dialog.
            return chosenPath;
        };
        context.runDialog = [this](QDialog& d) {
            ++credentialDialogs;
            auto* dialog = qobject_cast<CUserPasswordDlg*>(&d);
            // Any dialog that is not dialog 195, or a test with no driver, is answered as
            // rejected.
            if (!dialog || !credentials)
                return int(QDialog::Rejected);
            dialog->prepare();
            return credentials(*dialog);
        };
        credentials = [](CUserPasswordDlg& d) {
            QTest::mouseClick(d.control<QPushButton>(1), Qt::LeftButton);
            return d.result();
        };
    }

    void NoSelection_Says10103()
    {
        OnFirmwareUpdate(context, nullptr, nullptr);
        QCOMPARE(messages.ids(), QList<int>{10103});
        QVERIFY(fileDialogs.isEmpty());
    }

    void Lumo_Refused_NeverReachesAFileDialog_data()
    {
        QTest::addColumn<int>("code");
        // arg(code, 2, 16) pads with spaces, but each listed code is at least 0x10, so labels such
        // as "0x27" have no padding. Each of these codes must give 10128 before a file dialog
        // opens.
        for (int code : {0x27, 0x28, 0x29, 0x2A, 0x2B, 0x56, 0x57})
            QTest::newRow(qPrintable(QStringLiteral("0x%1").arg(code, 2, 16))) << code;
    }
    void Lumo_Refused_NeverReachesAFileDialog()
    {
        QFETCH(int, code);
        const UnitRecord unit = UnitOf(static_cast<std::uint8_t>(code));
        OnFirmwareUpdate(context, &unit, nullptr);
        QCOMPARE(messages.ids(), QList<int>{10128});
        QVERIFY(fileDialogs.isEmpty());
    }

    void UnknownAndFtpCodes_TakeTheFtpPath_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("Corvo") << 0x25;
        QTest::newRow("not in the model table") << 0x7E;
    }
    void UnknownAndFtpCodes_TakeTheFtpPath()
    {
        QFETCH(int, code);
        const UnitRecord unit = UnitOf(static_cast<std::uint8_t>(code));
        // The first dialog opens in "/start/" and is cancelled because chosenPath is empty, so no
        // credential dialog opens and no message is shown.
        OnFirmwareUpdate(context, &unit, nullptr);  // the file dialog is cancelled
        QCOMPARE(fileDialogs, QStringList{QStringLiteral("/start/")});
        QCOMPARE(credentialDialogs, 0);
        QVERIFY(messages.shown.isEmpty());
    }

    void CredentialDialog_Editable_OpensWithAdminWhateverWasPassed()
    {
        // The constructor is given user "someone", password "qvz" and editable true. The test
        // expects the user field to show "admin" anyway.
        CUserPasswordDlg d(QStringLiteral("someone"), QStringLiteral("qvz"), true);
        QVERIFY(d.templateLoaded());
        d.prepare();
        auto* user = d.control<QLineEdit>(1010);
        auto* password = d.control<QLineEdit>(1011);
        QCOMPARE(user->text(), QStringLiteral("admin"));
        QVERIFY(user->isEnabled());
        QCOMPARE(password->text(), QStringLiteral("qvz"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(d.windowTitle(), QStringLiteral("ユニットへのアクセス情報を入力してください。"));
        // Typed keys, cut at 16 characters.
        user->clear();
        QTest::keyClicks(user, QStringLiteral("Admin"));
        password->clear();
        // 19 characters are typed, and only the first 16 end up in password().
        QTest::keyClicks(password, QStringLiteral("0123456789abcdefXYZ"));
        QTest::mouseClick(d.control<QPushButton>(1), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.user(), QStringLiteral("Admin"));
        QCOMPARE(d.password(), QStringLiteral("0123456789abcdef"));
    }

    void CredentialDialog_PasswordOnly_UserDisabledAndEmpty()
    {
        // With false, the user field is disabled and empty, and the password still comes from the
        // constructor.
        CUserPasswordDlg d(QString(), QStringLiteral("preset"), false);
        d.prepare();
        QCOMPARE(d.control<QLineEdit>(1010)->text(), QString());
        QVERIFY(!d.control<QLineEdit>(1010)->isEnabled());
        QCOMPARE(d.control<QLineEdit>(1011)->text(), QStringLiteral("preset"));
    }

    void CredentialsCancelled_FolderStaysWhereItWas()
    {
        chosenPath = makeFile(QStringLiteral("x.bin"), "x");
        credentials = [](CUserPasswordDlg& d) {
            // Cancelling the credential dialog after a file was chosen must leave both the context
            // folder and the stored folder at "/start/", and no message is shown.
            QTest::mouseClick(d.control<QPushButton>(2), Qt::LeftButton);
            return d.result();
        };
        const UnitRecord unit = UnitOf(0x25);
        OnFirmwareUpdate(context, &unit, nullptr);
        QCOMPARE(credentialDialogs, 1);
        QCOMPARE(context.currentFolder, QStringLiteral("/start/"));
        QCOMPARE(ProfileStore::read(keys::kCurrentFolder), QStringLiteral("/start/"));
        QVERIFY(messages.shown.isEmpty());
    }

    void ChosenFile_MovesTheFolder_NextDialogOpensThere()
    {
        chosenPath = makeFile(QStringLiteral("y.bin"), "y");
        FirmwareChoice choice;
        // The default driver accepts the dialog untouched, so the choice carries the file's name,
        // its full path, admin and qvz.
        QVERIFY(ChooseFirmwareWithLogin(context, nullptr, choice));
        QCOMPARE(choice.fileName, QStringLiteral("y.bin"));
        QCOMPARE(choice.filePath, chosenPath);
        QCOMPARE(choice.user, QStringLiteral("admin"));
        QCOMPARE(choice.password, QStringLiteral("qvz"));
        // The new folder is the chosen file's folder with a trailing slash. It is written both to
        // the context and to the profile.
        const QString folder = files.path() + QLatin1Char('/');
        QCOMPARE(context.currentFolder, folder);
        QCOMPARE(ProfileStore::read(keys::kCurrentFolder), folder);
        chosenPath.clear();
        // A cancelled second choice returns false, but its file dialog still opened in the folder
        // the first choice saved.
        QVERIFY(!ChooseFirmwareWithLogin(context, nullptr, choice));
        QCOMPARE(fileDialogs.last(), folder);
    }

    void FileGoneAfterTheDialogs_EndsSilently()
    {
        // This path names a file never made. The choice fails after the credential dialog without
        // showing a message.
        chosenPath = files.filePath(QStringLiteral("vanished.bin"));
        FirmwareChoice choice;
        QVERIFY(!ChooseFirmwareWithLogin(context, nullptr, choice));
        QCOMPARE(credentialDialogs, 1);
        QVERIFY(messages.shown.isEmpty());
    }

    void WholeUpdate_ThroughTheDialogs_FileUploadedThen0x43_Says10120()
    {
        test::FtpServerProcess server;
        // The server is started with the default user and "typed-pw". The dialog driver below
        // types the same password, so the login succeeds only if the typed text is what gets sent.
        const QString failure = server.start(QStringLiteral("127.0.36.31"),
                                             QString::fromUtf8(DefaultAccessText(AccessText::FtpUser).data()),
                                             QStringLiteral("typed-pw"));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        test::UdpUnitResponder responder;
        QVERIFY(responder.start(Ip(127, 0, 36, 31)));
        context.sockets = MakeUdpSocket;
        context.linkSettings = [] {
            LinkSettings s;
            s.ownIpCheck = 0;
            s.ownIp = "127.0.36.51";
            return s;
        };
        // The FTP host text carries the server's chosen port, because the server listens on a free
        // port rather than a fixed one.
        context.ftpHostText = [&server](const UnitRecord&) { return QStringLiteral("127.0.36.31:%1").arg(server.port()); };
        const QByteArray bytes(70000, '\x5A');
        chosenPath = makeFile(QStringLiteral("fw.bin"), bytes);
        credentials = [](CUserPasswordDlg& d) {
            auto* password = d.control<QLineEdit>(1011);
            // Selecting all first makes the typed text replace the preset password instead of
            // adding to it.
            password->selectAll();
            QTest::keyClicks(password, QStringLiteral("typed-pw"));
            QTest::mouseClick(d.control<QPushButton>(1), Qt::LeftButton);
            return d.result();
        };
        const UnitRecord unit = UnitOf(0x25);

        OnFirmwareUpdate(context, &unit, nullptr);

        QFile uploaded(server.uploaded(QStringLiteral("fw.bin")));
        QVERIFY(uploaded.open(QIODevice::ReadOnly));
        QVERIFY(uploaded.readAll() == bytes);
        const auto received = responder.received();
        // Exactly one request must reach the unit, and it must carry the file name only, not its
        // folder.
        QCOMPARE(received.size(), std::size_t{1});
        // 88 43 00 | MAC | 05 admin | 08 typed-pw | 06 fw.bin
        const std::vector<std::uint8_t> expected{0x88, 0x43, 0x00, 0x02, 0x4B, 0x56, 0x36, 0x00, 0x31,
                                                 0x05, 'a', 'd', 'm', 'i', 'n',
                                                 0x08, 't', 'y', 'p', 'e', 'd', '-', 'p', 'w',
                                                 0x06, 'f', 'w', '.', 'b', 'i', 'n'};
        QVERIFY(received[0] == expected);
        // Success is reported as 10120 only, after the upload and the unit's answer.
        QCOMPARE(messages.ids(), QList<int>{10120});
    }
};

QTEST_MAIN(TestFirmwareCommand)
#include "tst_firmware_command.moc"
