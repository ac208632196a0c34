// The firmware update's FTP path against a real FTP server (pyftpdlib on loopback, active mode
// only) and a unit's real UDP port on loopback: the file arrives byte-exact in /tmp under the
// login the "UnitAccess" settings give, and only then does the install request 0x43 go out.
// Each test has its own addresses among 127.0.36.1-40 (FTP server and unit) and binds the link
// to 127.0.36.41-60, so the tests may run side by side.
#include "firmware_ftp.h"

#include "access_text.h"
#include "ftp_server_process.h"
#include "message_service.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "udp_socket.h"
#include "udp_unit_responder.h"
#include "../protocol/hex_bytes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>

namespace korvane {
namespace {

// Packs four octets with the first in the top byte, for example Ip(127, 0, 36, 1) is 0x7F002401.
// ftpHostText below unpacks in the same order.
std::uint32_t Ip(int a, int b, int c, int d)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d);
}

using test::Hex;

// The server is started with this default login in most tests. An update that logs in successfully
// therefore used these substitutes rather than the typed "admin".
QString FtpUser()
{
    return QString::fromUtf8(DefaultAccessText(AccessText::FtpUser).data());
}
QString FtpPassword()
{
    return QString::fromUtf8(DefaultAccessText(AccessText::FtpPassword).data());
}

class FirmwareFtp : public testing::Test {
protected:
    // A fresh profile per test keeps the UnitAccess entries written by one test away from the
    // others.
    void SetUp() override
    {
        ASSERT_TRUE(profile.isValid());
        ProfileStore::useFolder(profile.path());
    }

    // The unit at 127.0.36.n (its FTP server there too), the link bound to 127.0.36.(40 + n).
    void prepare(int n)
    {
        // Only the address, the MAC and the callbacks matter for the FTP path.
        unit.modelCode = 0x25;  // a cassette; the code plays no part here
        unit.ipAddress = Ip(127, 0, 36, n);
        // The last MAC byte is n, so each test's request bytes end their MAC with its own number,
        // for example "00 01" for test 1.
        unit.macAddress = {0x02, 0x4B, 0x56, 0x36, 0x00, static_cast<std::uint8_t>(n)};
        context.sockets = MakeUdpSocket;
        const std::string own = "127.0.36." + std::to_string(40 + n);
        context.linkSettings = [own] {
            LinkSettings s;
            s.ownIpCheck = 0;
            s.ownIp = own;
            return s;
        };
        // Collects every (command, result) pair the update reports, so the tests can check the
        // single 0x43 answer.
        context.showResult = [this](std::uint8_t command, int result) { results.push_back({command, result}); };
        // Positions of the progress bar in order. The success test expects -1 last.
        context.progress = [this](int position) { progress.push_back(position); };
        context.idle = [this] { ++idles; };
        context.setBusy = [this](bool busy) { busyChanges.push_back(busy); };
        // Gives "a.b.c.d:port" with the test server's actual port. The no-server test clears it so
        // that the port-21 default applies.
        context.ftpHostText = [this](const UnitRecord& u) {
            return QStringLiteral("%1.%2.%3.%4:%5")
                .arg(u.ipAddress >> 24).arg((u.ipAddress >> 16) & 0xFF).arg((u.ipAddress >> 8) & 0xFF)
                .arg(u.ipAddress & 0xFF).arg(server.port());
        };
    }

    QString address(int n) const { return QStringLiteral("127.0.36.%1").arg(n); }

    // A firmware file of `size` bytes of noise in a folder of its own.
    QString makeFile(const QString& name, qsizetype size)
    {
        // Random bytes, so a byte-exact comparison would catch a dropped, reordered or
        // text-mode-altered block.
        QByteArray bytes(size, Qt::Uninitialized);
        for (auto& b : bytes)
            b = static_cast<char>(QRandomGenerator::global()->bounded(256));
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Keeps only the most recent file's bytes, which is why each test makes a single file.
        content = bytes;
        return path;
    }

    // Returns an empty array if the server holds no such upload, so the comparison fails instead
    // of erroring.
    QByteArray uploaded(const QString& name) const
    {
        QFile f(server.uploaded(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir profile;
    QTemporaryDir files;
    MessageRecorder messages;
    test::FtpServerProcess server;
    test::UdpUnitResponder responder;
    CommandContext context;
    UnitRecord unit;
    QByteArray content;
    std::vector<std::pair<int, int>> results;
    std::vector<int> progress;
    std::vector<bool> busyChanges;
    int idles = 0;
};

TEST_F(FirmwareFtp, Presets_LoginWithSubstitutes_FileInTmpByteExact_ThenRequestCarriesPresets)
{
    prepare(1);
    // start returns an empty text on success and the reason otherwise.
    const QString failure = server.start(address(1), FtpUser(), FtpPassword());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(responder.start(unit.ipAddress));
    // Large enough that the upload takes several steps of the connection's loop.
    const QString path = makeFile(QStringLiteral("kv-fw.bin"), 6 * 1024 * 1024);

    // The user enters "admin"/"qvz". Per the checks below, the login uses the substitutes while
    // the request keeps the typed texts.
    const FirmwareFtpResult r = RunFirmwareFtpUpdate(context, unit, {path, QStringLiteral("admin"), QStringLiteral("qvz")});

    EXPECT_EQ(r.outcome, FirmwareFtpOutcome::Answered) << r.detail.toStdString();
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(uploaded(QStringLiteral("kv-fw.bin")) == content) << "the file in /tmp differs from the one chosen";
    const QString commands = server.commands();
    // The USER line carries the substitute name, not "admin".
    EXPECT_TRUE(commands.contains(QStringLiteral("USER ") + FtpUser() + QLatin1Char('\n'))) << commands.toStdString();
    for (const char* expected : {"CWD /tmp\n", "TYPE I\n", "PORT 127,", "STOR kv-fw.bin\n"})
        EXPECT_TRUE(commands.contains(QLatin1String(expected))) << expected << " missing in\n" << commands.toStdString();
    // The server accepts active mode only, so any passive-mode command would mean a wrong data
    // path.
    EXPECT_FALSE(commands.contains(QLatin1String("PASV")) || commands.contains(QLatin1String("EPSV")));

    // 88 43 00 | MAC | 05 admin | 03 qvz | 09 kv-fw.bin : the texts as entered, not the login's.
    const auto received = responder.received();
    // Exactly one datagram: the install request is sent once and only after the upload.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], Hex("88 43 00 | 02 4B 56 36 00 01 | 05 61 64 6D 69 6E | 03 71 76 7A |"
                               "09 6B 76 2D 66 77 2E 62 69 6E"));
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{0x43, 0}}));

    // The window repainted while the file went, the bar moved through the file and went away,
    // the wait cursor came and went.
    EXPECT_GT(idles, 2);
    ASSERT_GE(progress.size(), 2u);
    // The final -1 takes the bar away after the transfer.
    EXPECT_EQ(progress.back(), -1);
    // Needs at least one position strictly between 0 and 2000, not only the boundary values.
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](int p) { return p > 0 && p < 2000; }))
        << "no position inside the file was shown";
    // The cursor was busy from the login on (the wait for the answer sets it again) and is not
    // left so.
    ASSERT_FALSE(busyChanges.empty());
    EXPECT_TRUE(busyChanges.front());
    EXPECT_FALSE(busyChanges.back());
    // A successful run shows no message box.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The server accepts only "Admin", so the login succeeds only if the capitalised name is not
// swapped for the substitute.
TEST_F(FirmwareFtp, CapitalAdmin_UsedUnchangedForTheLogin)
{
    prepare(2);
    const QString failure = server.start(address(2), QStringLiteral("Admin"), FtpPassword());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(responder.start(unit.ipAddress));
    const QString path = makeFile(QStringLiteral("a.bin"), 1000);

    const FirmwareFtpResult r = RunFirmwareFtpUpdate(context, unit, {path, QStringLiteral("Admin"), QStringLiteral("qvz")});

    EXPECT_EQ(r.outcome, FirmwareFtpOutcome::Answered) << r.detail.toStdString();
    EXPECT_TRUE(uploaded(QStringLiteral("a.bin")) == content);
    EXPECT_TRUE(server.commands().contains(QLatin1String("USER Admin\n")));
    const auto received = responder.received();
    ASSERT_EQ(received.size(), 1u);
    // Both the user text and the file name "a.bin" are five bytes long, hence the two 05 length
    // bytes.
    EXPECT_EQ(received[0], Hex("88 43 00 | 02 4B 56 36 00 02 | 05 41 64 6D 69 6E | 03 71 76 7A | 05 61 2E 62 69 6E"));
}

// The server accepts only svc/changed, so a successful login proves the UnitAccess values replaced
// the built-in defaults.
TEST_F(FirmwareFtp, UnitAccessProfile_GivesTheSubstitutes)
{
    prepare(3);
    ProfileStore::writeString(QStringLiteral("UnitAccess"), QStringLiteral("FtpUser"), QStringLiteral("svc"));
    ProfileStore::writeString(QStringLiteral("UnitAccess"), QStringLiteral("FtpPassword"), QStringLiteral("changed"));
    const QString failure = server.start(address(3), QStringLiteral("svc"), QStringLiteral("changed"));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(responder.start(unit.ipAddress));
    const QString path = makeFile(QStringLiteral("b.bin"), 2000);

    const FirmwareFtpResult r = RunFirmwareFtpUpdate(context, unit, {path, QStringLiteral("admin"), QStringLiteral("qvz")});

    EXPECT_EQ(r.outcome, FirmwareFtpOutcome::Answered) << r.detail.toStdString();
    EXPECT_TRUE(uploaded(QStringLiteral("b.bin")) == content);
}

TEST_F(FirmwareFtp, RefusedLogin_ShowsTheServersText_NoRequest)
{
    prepare(4);
    const QString failure = server.start(address(4), FtpUser(), FtpPassword());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(responder.start(unit.ipAddress));
    const QString path = makeFile(QStringLiteral("c.bin"), 100);

    // A changed password goes to the server as typed (the user name still becomes the substitute).
    const FirmwareFtpResult r = RunFirmwareFtpUpdate(context, unit, {path, QStringLiteral("admin"), QStringLiteral("wrong")});

    // A refused login ends the run before any transfer or request.
    EXPECT_EQ(r.outcome, FirmwareFtpOutcome::ConnectFailed);
    ASSERT_EQ(messages.shown.size(), 1);
    // The text is the server's reply rather than a numbered message, which is why stringId is -1.
    EXPECT_EQ(messages.shown[0].stringId, -1);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Error);
    // pyftpdlib's refusal, as the server said it.
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("530 Authentication failed."))) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(server.commands().contains(QStringLiteral("USER ") + FtpUser()));
    EXPECT_TRUE(responder.received().empty());
    EXPECT_TRUE(results.empty());
    // The busy cursor is set once and cleared once, with no second wait for an answer.
    EXPECT_EQ(busyChanges, (std::vector<bool>{true, false}));
}

TEST_F(FirmwareFtp, NoServer_ShowsTheLibrarysText_NoRequest)
{
    prepare(5);
    ASSERT_TRUE(responder.start(unit.ipAddress));
    // Nothing listens on 127.0.36.5:21.
    context.ftpHostText = {};
    const QString path = makeFile(QStringLiteral("d.bin"), 100);

    const FirmwareFtpResult r = RunFirmwareFtpUpdate(context, unit, {path, QStringLiteral("admin"), QStringLiteral("qvz")});

    EXPECT_EQ(r.outcome, FirmwareFtpOutcome::ConnectFailed);
    ASSERT_EQ(messages.shown.size(), 1);
    // The message names the host it tried.
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("127.0.36.5"))) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(responder.received().empty());
}

TEST_F(FirmwareFtp, NoTmpOnTheServer_Says10115_NoRequest)
{
    prepare(6);
    // The fourth argument false starts a server with no /tmp, so CWD /tmp fails after a successful
    // login.
    const QString failure = server.start(address(6), FtpUser(), FtpPassword(), false);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(responder.start(unit.ipAddress));
    const QString path = makeFile(QStringLiteral("e.bin"), 100);

    const FirmwareFtpResult r = RunFirmwareFtpUpdate(context, unit, {path, QStringLiteral("admin"), QStringLiteral("qvz")});

    EXPECT_EQ(r.outcome, FirmwareFtpOutcome::TransferFailed);
    // The failure is reported as message 10115 only, with no server text.
    EXPECT_EQ(messages.ids(), QList<int>{10115});
    EXPECT_TRUE(server.commands().contains(QLatin1String("CWD /tmp")));
    EXPECT_TRUE(responder.received().empty());
    EXPECT_TRUE(results.empty());
}

TEST_F(FirmwareFtp, UnitRefuses_ResultSaid)
{
    prepare(7);
    const QString failure = server.start(address(7), FtpUser(), FtpPassword());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The responder answers with result 2. The outcome is still Answered, and the refusal travels
    // as the result value.
    ASSERT_TRUE(responder.start(unit.ipAddress, 2));
    const QString path = makeFile(QStringLiteral("f.bin"), 100);

    const FirmwareFtpResult r = RunFirmwareFtpUpdate(context, unit, {path, QStringLiteral("admin"), QStringLiteral("qvz")});

    EXPECT_EQ(r.outcome, FirmwareFtpOutcome::Answered);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{0x43, 2}}));
}

TEST(FirmwareFolder, ChosenPath_FolderWithSeparatorRemembered_NameReturned)
{
    QTemporaryDir profile;
    ProfileStore::useFolder(profile.path());
    CommandContext context;
    // The path splits at the last separator. "/srv/fw/kv 5500.bin" yields the folder "/srv/fw/"
    // with its trailing slash and the name "kv 5500.bin", space included.
    EXPECT_EQ(RememberFirmwareFolder(context, QStringLiteral("/srv/fw/kv 5500.bin")), QStringLiteral("kv 5500.bin"));
    EXPECT_EQ(context.currentFolder, QStringLiteral("/srv/fw/"));
    // The folder is stored in the profile as well as in the context.
    EXPECT_EQ(ProfileStore::read(keys::kCurrentFolder), QStringLiteral("/srv/fw/"));
}

} // namespace
} // namespace korvane

int main(int argc, char** argv)
{
    // The application object is created before InitGoogleTest and lives for the whole run, so
    // every test's Qt calls have one.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
