#pragma once
// Real processes for the end-to-end tests: korvane-unitsim answering on its own loopback
// addresses, and korvanectl run with a private profile folder and working directory.
#include "profile_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace korvane::test {

inline QString UnitSimPath() { return QStringLiteral(KORVANE_UNITSIM_PATH); }
inline QString CtlPath() { return QStringLiteral(KORVANE_CTL_PATH); }

// A unit of a fleet file: model code, MAC, loopback address and any further keys.
inline QJsonObject Unit(char16_t code, const QString& mac, const QString& address, QJsonObject more = {})
{
    more[QStringLiteral("modelCode")] = QString(QChar(code));
    more[QStringLiteral("mac")] = mac;
    more[QStringLiteral("address")] = address;
    if (!more.contains(QStringLiteral("ip")))
        more[QStringLiteral("ip")] = QStringLiteral("192.168.0.10");
    if (!more.contains(QStringLiteral("mask")))
        more[QStringLiteral("mask")] = QStringLiteral("255.255.255.0");
    if (!more.contains(QStringLiteral("gateway")))
        more[QStringLiteral("gateway")] = QStringLiteral("192.168.0.1");
    return more;
}

// korvane-unitsim, stopped by its process id (SIGTERM) when the object ends. It also stops by
// itself after --max-seconds.
class UnitSim {
public:
    UnitSim() = default;
    UnitSim(const UnitSim&) = delete;
    UnitSim& operator=(const UnitSim&) = delete;
    ~UnitSim() { stop(); }

    // Starts on the units' own addresses (and on the spare addresses units may move to) and
    // returns once it printed "ready".
    ::testing::AssertionResult start(const QJsonArray& units, const QString& codePage = {}, int maxSeconds = 120,
                                     const QStringList& spareAddresses = {})
    {
        if (!dir_.isValid())
            return ::testing::AssertionFailure() << "no temporary folder";
        const QString path = dir_.filePath(QStringLiteral("fleet.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "cannot write the fleet file";
        QJsonObject root;
        root[QStringLiteral("units")] = units;
        if (!codePage.isEmpty())
            root[QStringLiteral("codePage")] = codePage;
        if (!spareAddresses.isEmpty())
            root[QStringLiteral("spareAddresses")] = QJsonArray::fromStringList(spareAddresses);
        file.write(QJsonDocument(root).toJson());
        file.close();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(UnitSimPath(), {QStringLiteral("--fleet"), path, QStringLiteral("--bind-each"),
                                       QStringLiteral("--max-seconds"), QString::number(maxSeconds),
                                       QStringLiteral("--verbose")});
        if (!process_.waitForStarted(10000))
            return ::testing::AssertionFailure() << "korvane-unitsim did not start";
        QElapsedTimer timer;
        timer.start();
        QByteArray seen;
        while (timer.elapsed() < 10000) {
            if (process_.canReadLine() || process_.waitForReadyRead(200)) {
                seen += process_.readLine();
                if (seen.contains("ready\n"))
                    return ::testing::AssertionSuccess();
            }
            if (process_.state() != QProcess::Running)
                break;
        }
        return ::testing::AssertionFailure() << "korvane-unitsim never printed ready: " << seen.constData();
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

struct CtlRun {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 elapsedMs = 0;

    QJsonArray json() const { return QJsonDocument::fromJson(out.toUtf8()).array(); }
};

// korvanectl with its own profile folder (XDG_CONFIG_HOME) and working directory.
class Ctl {
public:
    Ctl() { ProfileStore::useFolder(dir_.path()); }

    void setProfile(const char* section, const char* key, int value)
    {
        ProfileStore::useFolder(dir_.path());
        ProfileStore::writeInt(QLatin1String(section), QLatin1String(key), value);
        ProfileStore::sync();
    }
    void setProfile(const char* section, const char* key, const QString& value)
    {
        ProfileStore::useFolder(dir_.path());
        ProfileStore::writeString(QLatin1String(section), QLatin1String(key), value);
        ProfileStore::sync();
    }
    void createMarkerFile()
    {
        QFile f(QDir(workDir()).filePath(QStringLiteral("kv1374.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString workDir() const
    {
        QDir(dir_.path()).mkpath(QStringLiteral("work"));
        return dir_.filePath(QStringLiteral("work"));
    }

    CtlRun run(const QStringList& args, int timeoutMs = 30000) const { return start(CtlPath(), args, {}, timeoutMs); }

    // With `input` on its standard input (then closed).
    CtlRun runWithInput(const QStringList& args, const QByteArray& input) const
    {
        return start(CtlPath(), args, input, 30000);
    }

    // In a user and network namespace of its own (unshare -rn): its only interface is a loopback
    // that is down, so every send fails and nothing can reach any network.
    CtlRun runWithoutNetwork(const QStringList& args) const
    {
        return start(QStringLiteral("unshare"), QStringList{QStringLiteral("-rn"), CtlPath()} + args, {}, 30000);
    }

    // Whether this machine lets an ordinary user make such namespaces.
    static bool canRunWithoutNetwork()
    {
        QProcess p;
        p.start(QStringLiteral("unshare"), {QStringLiteral("-rn"), QStringLiteral("true")});
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    CtlRun start(const QString& program, const QStringList& args, const QByteArray& input, int timeoutMs) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path());
        // A system locale that is not Japanese: names travel in CP1252 unless the profile says else.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        // The PC's subnets an IP change is checked against: loopback only, whatever this machine's
        // interfaces are, so a confirming search can only ever go to the simulator.
        env.insert(QStringLiteral("KORVANE_PC_SUBNETS"), QStringLiteral("127.0.0.0/8"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workDir());
        QElapsedTimer timer;
        timer.start();
        p.start(program, args);
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        CtlRun r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished(5000);
            r.err = QStringLiteral("korvanectl did not finish in time");
            return r;
        }
        r.elapsedMs = timer.elapsed();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QTemporaryDir dir_;
};

// A JSON object from key/value pairs: the fields a test sets.
inline QJsonObject Keys(std::initializer_list<std::pair<const char*, QJsonValue>> pairs)
{
    QJsonObject o;
    for (const auto& [k, v] : pairs)
        o[QLatin1String(k)] = v;
    return o;
}

// The row number of a parameterised test ("Suite/Test/3" -> 3): each row gets its own address.
inline int ParamIndex()
{
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::stoi(name.substr(name.rfind('/') + 1));
}

inline std::string Show(const CtlRun& r)
{
    return "exit " + std::to_string(r.exitCode) + "\nstdout:\n" + r.out.toStdString() + "\nstderr:\n"
        + r.err.toStdString();
}

} // namespace korvane::test
