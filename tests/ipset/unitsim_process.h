#pragma once
// korvane-unitsim for the real-UDP tests of this folder: the fleet written to a file, one socket
// per simulated unit (--bind-each), started beside the test binary and stopped by its own
// process id; it also stops by itself after two minutes.
#include "fleet.h"
#include "fleet_json.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

namespace korvane::test {

class UnitsimProcess {
public:
    ~UnitsimProcess() { stop(); }

    // Empty when the simulator said "ready"; otherwise why it did not.
    QString start(const sim::SimFleet& fleet, const QString& folder)
    {
        const QString fleetPath = QDir(folder).filePath(QStringLiteral("fleet.json"));
        QFile file(fleetPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(sim::FleetToJson(fleet)) < 0)
            return QStringLiteral("cannot write ") + fleetPath;
        file.close();
        process_.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/korvane-unitsim"));
        process_.setArguments({QStringLiteral("--fleet"), fleetPath, QStringLiteral("--bind-each"),
                               QStringLiteral("--max-seconds"), QStringLiteral("120")});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(5000))
            return process_.errorString();
        QByteArray out;
        QDeadlineTimer deadline(10000);
        while (!out.contains("ready") && !deadline.hasExpired() && process_.state() == QProcess::Running) {
            process_.waitForReadyRead(200);
            out += process_.readAllStandardOutput();
        }
        return out.contains("ready") ? QString() : QString::fromUtf8(out);
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }

private:
    QProcess process_;
};

} // namespace korvane::test
