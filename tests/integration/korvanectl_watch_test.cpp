// korvanectl search --watch against korvane-unitsim over real UDP on 127.0.186.1: the first
// search lists the fleet; the simulator then comes back with one unit gone and one added, and
// the next search reports the newcomer and the unit that stopped answering. Nothing leaves
// loopback; both processes are stopped by their process id and stop by themselves besides.
#include "profile_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Loopback address shared by both processes: the simulator binds to it and korvanectl targets it,
// so both sides meet on one address.
constexpr auto kAddress = "127.0.186.1";

// Every unit gets the same ip and mask, so units differ only by model code, MAC and name.
QJsonObject Unit(const QString& code, const QString& mac, const QString& name)
{
    return {{QStringLiteral("modelCode"), code}, {QStringLiteral("mac"), mac},
            {QStringLiteral("ip"), QStringLiteral("192.168.0.40")}, {QStringLiteral("mask"), QStringLiteral("255.255.255.0")},
            {QStringLiteral("name"), name}};
}

// Wraps one simulator process that can be started again after stop(); each start writes its own
// fleet file, and the destructor stops whatever is still running.
class Sim {
public:
    ~Sim() { stop(); }
    bool start(const QJsonArray& units, const QString& folder)
    {
        // The counter gives fleet1.json, then fleet2.json, so a restart never overwrites the file
        // the previous run was given.
        QFile fleet(QDir(folder).filePath(QStringLiteral("fleet%1.json").arg(++m_count)));
        if (!fleet.open(QIODevice::WriteOnly))
            return false;
        fleet.write(QJsonDocument(QJsonObject{{QStringLiteral("units"), units}}).toJson());
        fleet.close();
        // Simulator stderr goes straight to the test's output, while stdout stays captured for the
        // readiness check below.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KORVANE_UNITSIM_PATH), {QStringLiteral("--fleet"), fleet.fileName(), QStringLiteral("--bind"),
                                                              QLatin1String(kAddress), QStringLiteral("--max-seconds"),
                                                              QStringLiteral("60")});
        QByteArray out;
        // Polls at most 100 times at about 100 ms each, roughly 10 s in all, until "ready" shows
        // up; a failed launch ends the loop at once through waitForStarted.
        for (int i = 0; i < 100 && !out.contains("ready") && m_process.waitForStarted(5000); ++i) {
            m_process.waitForReadyRead(100);
            out += m_process.readAllStandardOutput();
        }
        // Output is accumulated across reads, so a "ready" split over two reads is still found.
        return out.contains("ready");
    }
    void stop()
    {
        // Returning early here makes a second stop(), such as the destructor's after an explicit
        // stop, do nothing.
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Asks politely first and kills only if the process is still alive after 5 s.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    int m_count = 0;
};

// The next line korvanectl prints, within the time given.
QJsonObject NextLine(QProcess& ctl, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Waits for a whole line within the total budget, but gives up early once korvanectl has
    // exited.
    while (!ctl.canReadLine() && timer.elapsed() < timeoutMs && ctl.state() == QProcess::Running)
        ctl.waitForReadyRead(100);
    // If no full line arrived, the text read does not parse as JSON and an empty object comes
    // back, so the expectations fail instead of the test hanging.
    return QJsonDocument::fromJson(ctl.readLine()).object();
}

TEST(CtlSearchWatch, ReportsTheListedThenTheNewAndTheStopped)
{
    // The temporary directory holds the fleet files and also stands in as the config home for
    // korvanectl.
    QTemporaryDir dir;
    Sim sim;
    const QJsonObject a = Unit(QStringLiteral("%"), QStringLiteral("02:4B:56:00:86:01"), QStringLiteral("Press A"));
    const QJsonObject b = Unit(QStringLiteral("%"), QStringLiteral("02:4B:56:00:86:02"), QStringLiteral("Press B"));
    const QJsonObject c = Unit(QStringLiteral("-"), QStringLiteral("02:4B:56:00:86:03"), QStringLiteral("Press C"));
    ASSERT_TRUE(sim.start({a, b}, dir.path()));

    QProcess ctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the config lookup into the temporary directory so the user's own settings are neither
    // read nor written.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    ctl.setProcessEnvironment(env);
    ctl.setWorkingDirectory(dir.path());
    // --watch 0 with --rounds 2 asks for exactly two searches and then a normal exit.
    ctl.start(QStringLiteral(KORVANE_CTL_PATH), {QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--target"),
                                                QLatin1String(kAddress), QStringLiteral("search"), QStringLiteral("--watch"),
                                                QStringLiteral("0"), QStringLiteral("--rounds"), QStringLiteral("2")});
    ASSERT_TRUE(ctl.waitForStarted(10000));
    QStringList listed;
    // The first search yields one "listed" line per unit in no fixed order, so names are sorted
    // before comparing.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject line = NextLine(ctl, 15000);
        EXPECT_EQ(line.value(QStringLiteral("event")).toString(), QStringLiteral("listed"));
        EXPECT_EQ(line.value(QStringLiteral("modelCode")).toInt(), 37);
        listed << line.value(QStringLiteral("name")).toString();
    }
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Press A"), QStringLiteral("Press B")}));

    // The second search starts at the earliest 3 s after the first one's window closed.
    sim.stop();
    // The restarted fleet drops A, keeps B and adds C, which should give one "new" and one
    // "stopped" event.
    ASSERT_TRUE(sim.start({b, c}, dir.path()));
    // A longer timeout covers the pause before the second search begins.
    const QJsonObject fresh = NextLine(ctl, 20000);
    EXPECT_EQ(fresh.value(QStringLiteral("event")).toString(), QStringLiteral("new"));
    EXPECT_EQ(fresh.value(QStringLiteral("mac")).toString(), QStringLiteral("02:4B:56:00:86:03"));
    const QJsonObject stopped = NextLine(ctl, 5000);
    EXPECT_EQ(stopped.value(QStringLiteral("event")).toString(), QStringLiteral("stopped"));
    EXPECT_EQ(stopped.value(QStringLiteral("name")).toString(), QStringLiteral("Press A"));
    EXPECT_FALSE(stopped.value(QStringLiteral("lastSeen")).toString().isEmpty());
    // The timestamps are compared as strings, so lastSeen must sort before the event time.
    EXPECT_LT(stopped.value(QStringLiteral("lastSeen")).toString(), stopped.value(QStringLiteral("time")).toString());

    ASSERT_TRUE(ctl.waitForFinished(15000));
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().constData();
    // B answered in both searches, so it must produce no line.
    EXPECT_TRUE(ctl.readAllStandardOutput().isEmpty());  // nothing else changed
}

// Each case must be refused with exit code 2: a non-numeric watch, CSV output with watch, zero
// rounds, and rounds without watch.
TEST(CtlSearchWatch, RefusesOtherFormsAndBadCounts)
{
    QTemporaryDir dir;
    for (const QStringList& args : {QStringList{QStringLiteral("--watch"), QStringLiteral("x")},
                                    QStringList{QStringLiteral("--watch"), QStringLiteral("5"), QStringLiteral("--format"), QStringLiteral("csv")},
                                    QStringList{QStringLiteral("--watch"), QStringLiteral("5"), QStringLiteral("--rounds"), QStringLiteral("0")},
                                    QStringList{QStringLiteral("--rounds"), QStringLiteral("2")}}) {
        QProcess ctl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        ctl.setProcessEnvironment(env);
        ctl.start(QStringLiteral(KORVANE_CTL_PATH), QStringList{QStringLiteral("--target"), QLatin1String(kAddress), QStringLiteral("search")} + args);
        ASSERT_TRUE(ctl.waitForFinished(10000));
        EXPECT_EQ(ctl.exitCode(), 2) << args.join(u' ').toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The application object exists for the whole test run, before any QProcess is created.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
