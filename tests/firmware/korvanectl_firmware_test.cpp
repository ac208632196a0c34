// korvanectl firmware against korvane-unitsim (real UDP) and a real FTP server on loopback.
// Each test has its own unit address among 127.0.36.21-30, so they may run side by side.
#include "../integration/process_fixture.h"
#include "ftp_server_process.h"

#include "access_text.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>

namespace korvane::test {
namespace {

// Each test gets its own last octet (21 to 26 here), and the unit and its FTP server share that
// address, so tests never collide on a port.
QString Address(int n)
{
    return QStringLiteral("127.0.36.%1").arg(n);
}
QString Mac(int n)
{
    // The number goes in as two decimal digits, so Mac(21) is "02:4B:56:36:00:21" and Mac(5) would
    // end in "05".
    return QStringLiteral("02:4B:56:36:00:%1").arg(n, 2, 10, QLatin1Char('0'));
}

// One unit of the model at 127.0.36.n; its FTP server is there too.
QJsonObject UnitAt(int n, char16_t code, QJsonObject more = {})
{
    // The "ip" entry of the extra fields is set to the same address after the caller's fields, so
    // it replaces any "ip" passed in more.
    more[QStringLiteral("ip")] = Address(n);
    return Unit(code, Mac(n), Address(n), more);
}

QString FtpUser()
{
    // The FTP server is started with these default texts, which the tests expect korvanectl to log
    // in with when no --password-file is given.
    return QString::fromUtf8(DefaultAccessText(AccessText::FtpUser).data());
}
QString FtpPassword()
{
    return QString::fromUtf8(DefaultAccessText(AccessText::FtpPassword).data());
}

class KorvanectlFirmware : public testing::Test {
protected:
    // Fills content with the repeating pattern (i*7+3)&0xFF, giving bytes 3, 10, 17, …, and keeps
    // it so uploaded() can be compared byte for byte. Each call replaces content, so a test can
    // compare only its last file.
    QString makeFile(const QString& name, int size)
    {
        content.resize(size);
        for (int i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 7 + 3) & 0xFF);
        const QString path = files.filePath(name);
        QFile f(path);
        // This is EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QByteArray uploaded(const QString& name) const
    {
        QFile f(ftp.uploaded(name));
        // A file that was never uploaded reads as an empty array, so the comparison with content
        // fails instead of erroring.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList args(int n, const QString& file, QStringList more = {}) const
    {
        // port() stays 0 until start() succeeds. Port 1 is passed in that case so the option
        // always has a nonzero value. Extra options are appended after the fixed ones.
        return QStringList{QStringLiteral("--target"), Address(n), QStringLiteral("firmware"), QStringLiteral("--mac"),
                           Mac(n), QStringLiteral("--file"), file, QStringLiteral("--ftp-port"),
                           QString::number(ftp.port() ? ftp.port() : 1)} + more;
    }

    QTemporaryDir files;
    QByteArray content;
    // Members are destroyed in reverse order: ctl, then ftp (its destructor stops the server),
    // then sim.
    UnitSim sim;
    FtpServerProcess ftp;
    Ctl ctl;
};

TEST_F(KorvanectlFirmware, FtpUnit_FileInTmp_ThenInstallAccepted_Exit0)
{
    ASSERT_TRUE(sim.start(QJsonArray{UnitAt(21, u'%')}));
    const QString failure = ftp.start(Address(21), FtpUser(), FtpPassword());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString file = makeFile(QStringLiteral("kv-5500.bin"), 200000);

    const CtlRun r = ctl.run(args(21, file));

    EXPECT_EQ(r.exitCode, 0) << Show(r);
    EXPECT_TRUE(uploaded(QStringLiteral("kv-5500.bin")) == content);
    // Exit 0 requires the uploaded file to match content exactly, and the success text must be
    // printed on stdout.
    EXPECT_TRUE(r.out.contains(QLatin1String("ERROR LED"))) << Show(r);  // 10120
    // Not a terminal: no progress bar.
    EXPECT_FALSE(r.err.contains(QLatin1String("firmware ["))) << Show(r);
}

TEST_F(KorvanectlFirmware, PasswordFileRefusedByTheServer_Exit1WithItsText)
{
    ASSERT_TRUE(sim.start(QJsonArray{UnitAt(22, u'%')}));
    const QString failure = ftp.start(Address(22), FtpUser(), FtpPassword());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString file = makeFile(QStringLiteral("a.bin"), 100);
    // The password file holds a password the server was not started with, so the login must fail
    // with the server's 530 reply.
    const QString passwordFile = files.filePath(QStringLiteral("pw"));
    QFile pw(passwordFile);
    ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
    pw.write("not-the-one\n");
    pw.close();

    const CtlRun r = ctl.run(args(22, file, {QStringLiteral("--password-file"), passwordFile}));

    EXPECT_EQ(r.exitCode, 1) << Show(r);
    EXPECT_TRUE(r.err.contains(QLatin1String("530"))) << Show(r);
    EXPECT_FALSE(r.err.contains(QLatin1String("not-the-one"))) << "the password was printed";
    EXPECT_FALSE(QFile::exists(ftp.uploaded(QStringLiteral("a.bin"))));
}

TEST_F(KorvanectlFirmware, UnitRefusesTheInstall_Exit4)
{
    // The unit answers command 0x43 with result 2. The file is still uploaded first, as the
    // content check below shows, and only then does korvanectl exit with 4.
    QJsonObject faults{{QStringLiteral("results"), QJsonArray{2}}, {QStringLiteral("commands"), QJsonArray{0x43}}};
    ASSERT_TRUE(sim.start(QJsonArray{UnitAt(23, u'%', {{QStringLiteral("faults"), faults}})}));
    const QString failure = ftp.start(Address(23), FtpUser(), FtpPassword());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString file = makeFile(QStringLiteral("b.bin"), 100);

    const CtlRun r = ctl.run(args(23, file));

    EXPECT_EQ(r.exitCode, 4) << Show(r);
    EXPECT_TRUE(uploaded(QStringLiteral("b.bin")) == content);
}

TEST_F(KorvanectlFirmware, LumoRefused_Exit2_NothingUploaded)
{
    // This model code is refused by korvanectl before any FTP step, so the server's command log
    // stays empty.
    ASSERT_TRUE(sim.start(QJsonArray{UnitAt(24, u'\'')}));
    const QString failure = ftp.start(Address(24), FtpUser(), FtpPassword());
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString file = makeFile(QStringLiteral("c.bin"), 100);

    const CtlRun r = ctl.run(args(24, file));

    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.err.contains(QLatin1String("Lumo"))) << Show(r);  // 10128
    EXPECT_TRUE(ftp.commands().isEmpty()) << ftp.commands().toStdString();
}

TEST_F(KorvanectlFirmware, UnreadableFile_Exit2BeforeAnySearch)
{
    // Neither the simulator nor an FTP server is started here. The missing file alone must end the
    // run with exit 2, and the message must name the file.
    const CtlRun r = ctl.run(args(25, files.filePath(QStringLiteral("missing.bin"))));
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.err.contains(QLatin1String("missing.bin"))) << Show(r);
}

TEST_F(KorvanectlFirmware, NoFtpServer_Exit1)
{
    // The FTP server is never started, so args() passes port 1.
    ASSERT_TRUE(sim.start(QJsonArray{UnitAt(26, u'%')}));
    const QString file = makeFile(QStringLiteral("d.bin"), 100);
    // Nothing listens on 127.0.36.26 port 1.
    const CtlRun r = ctl.run(args(26, file));
    EXPECT_EQ(r.exitCode, 1) << Show(r);
}

} // namespace
} // namespace korvane::test

int main(int argc, char** argv)
{
    // The application object is created before InitGoogleTest and lives through every test, so the
    // Qt classes used by the fixtures have one.
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
