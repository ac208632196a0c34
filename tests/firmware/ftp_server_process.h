#pragma once
// A real FTP server for the firmware tests: tests/firmware/ftp_server.py (pyftpdlib) on a
// loopback address and a free port, serving a temporary root that holds tmp/ to one user, in
// active mode only. Started per test, stopped by its own process id; it also stops by itself
// after two minutes.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace korvane::test {

class FtpServerProcess {
public:
    ~FtpServerProcess() { stop(); }

    // Empty when the server said "ready"; otherwise why it did not. withTmp false leaves the
    // root without tmp/, so that entering "/tmp" fails.
    QString start(const QString& address, const QString& user, const QString& password, bool withTmp = true)
    {
        if (!root_.isValid())
            return QStringLiteral("no temporary folder");
        if (withTmp && !QDir(root_.path()).mkpath(QStringLiteral("tmp")))
            return QStringLiteral("cannot make tmp/");
        process_.setProgram(QStringLiteral(KORVANE_PYTHON3));
        process_.setArguments({QStringLiteral(KORVANE_FTP_SERVER_SCRIPT), QStringLiteral("--address"), address,
                               QStringLiteral("--root"), root_.path(), QStringLiteral("--user"), user,
                               QStringLiteral("--password"), password, QStringLiteral("--log"), logPath(),
                               QStringLiteral("--max-seconds"), QStringLiteral("120")});
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start();
        if (!process_.waitForStarted(5000))
            return process_.errorString();
        QByteArray out;
        QDeadlineTimer deadline(15000);
        while (!out.contains('\n') && !deadline.hasExpired() && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(200);
            out += process_.readAllStandardOutput();
        }
        const QList<QByteArray> words = out.trimmed().split(' ');
        if (words.size() != 2 || words[0] != "ready")
            return QStringLiteral("the FTP server did not start: ") + QString::fromUtf8(out);
        port_ = words[1].toUShort();
        return port_ != 0 ? QString() : QStringLiteral("no port in ") + QString::fromUtf8(out);
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(2000);
    }

    quint16 port() const { return port_; }
    QString uploaded(const QString& name) const { return QDir(root_.path()).filePath(QStringLiteral("tmp/") + name); }
    QString logPath() const { return logDir_.filePath(QStringLiteral("commands.log")); }
    // The commands the server received, one a line (the password shown as ****).
    QString commands() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir root_;
    QTemporaryDir logDir_;  // outside the served root
    QProcess process_;
    quint16 port_ = 0;
};

} // namespace korvane::test
