// korvanectl's waits over real UDP on 127.0.90.x: a burst of thousands of search answers is
// listed whole, and a stray datagram from elsewhere never passes for the unit's answer to an IP
// or MAC change. The stray datagrams come from a plain socket of the test's own, sent to
// korvanectl's port (which korvane-unitsim's --verbose log names) while korvanectl waits.
#include "process_fixture.h"

#include "message_format.h"
#include "resource_packs.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

QJsonObject Faults(std::initializer_list<std::pair<const char*, QJsonValue>> pairs)
{
    QJsonObject o;
    for (const auto& [k, v] : pairs)
        o[QLatin1String(k)] = v;
    return QJsonObject{{QStringLiteral("faults"), o}};
}

TEST(CtlSearchBurst, TwoThousandUnitsAnsweringAtOnce_AreAllListed)
{
    const QString at = QStringLiteral("127.0.90.20");
    QJsonArray units;
    for (int i = 0; i < 2000; ++i)
        units.append(Unit(u'%', QStringLiteral("02:4B:56:90:%1:%2").arg(i / 256, 2, 16, QLatin1Char('0'))
                                    .arg(i % 256, 2, 16, QLatin1Char('0')).toUpper(), at));
    UnitSim sim;
    ASSERT_TRUE(sim.start(units));
    Ctl ctl;
    const CtlRun r = ctl.run({QStringLiteral("--target"), at, QStringLiteral("search"), QStringLiteral("--format"),
                              QStringLiteral("csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // A header line, one line per unit, and the final newline.
    EXPECT_EQ(r.out.split(QLatin1Char('\n')).size(), 2000 + 2);
}

// korvane-unitsim whose --verbose log (stderr) is read: it tells when korvanectl's request
// arrived and from where.
class LoggedUnitSim {
public:
    LoggedUnitSim() { process_.setReadChannel(QProcess::StandardError); }
    LoggedUnitSim(const LoggedUnitSim&) = delete;
    LoggedUnitSim& operator=(const LoggedUnitSim&) = delete;
    ~LoggedUnitSim()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();  // by its own process id
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    ::testing::AssertionResult start(const QJsonArray& units)
    {
        const QString path = dir_.filePath(QStringLiteral("fleet.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "cannot write the fleet file";
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("units"), units}}).toJson());
        file.close();
        process_.start(UnitSimPath(), {QStringLiteral("--fleet"), path, QStringLiteral("--bind-each"),
                                       QStringLiteral("--max-seconds"), QStringLiteral("60"),
                                       QStringLiteral("--verbose")});
        QElapsedTimer timer;
        timer.start();
        QByteArray out;
        while (timer.elapsed() < 10000 && !out.contains("ready") && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(100);
            out += process_.readAllStandardOutput();
        }
        return out.contains("ready") ? ::testing::AssertionSuccess()
                                     : ::testing::AssertionFailure() << "korvane-unitsim never printed ready";
    }

    // Waits (at most timeoutMs) for the log line of a request with this command:
    // "... (command 0x41) from 127.0.0.1:40123 to ...". False when none came.
    bool waitForCommand(int command, int timeoutMs, QHostAddress& from, quint16& port)
    {
        const QByteArray wanted = "(command 0x" + QByteArray::number(command, 16).toUpper() + ")";
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (!process_.canReadLine()) {
                process_.waitForReadyRead(50);
                continue;
            }
            const QByteArray line = process_.readLine();
            if (!line.contains(wanted))
                continue;
            const int start = line.indexOf(" from ") + 6;
            const int colon = line.indexOf(':', start);
            const int end = line.indexOf(' ', colon);
            from = QHostAddress(QString::fromLatin1(line.mid(start, colon - start)));
            port = static_cast<quint16>(line.mid(colon + 1, end - colon - 1).toUInt());
            return port != 0;
        }
        return false;
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

struct StrayCase {
    const char* name;
    const char* command;  // "ip-set" or "mac-set"
    bool fromTheUnit;     // sent from the unit's own address (another port), or from 127.0.90.y
    QByteArray stray;
    int exitCode;
    int stringId;
};

class CtlStrayDatagram : public ::testing::TestWithParam<StrayCase> {};

// The unit is silent: only the stray datagram could end the wait.
TEST_P(CtlStrayDatagram, EndsTheWaitOnlyWhenItIsTheUnitsAnswer)
{
    const StrayCase& c = GetParam();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const int row = std::stoi(name.substr(name.rfind('_') + 1));  // each row has its own addresses
    const QString at = QStringLiteral("127.0.90.%1").arg(100 + 2 * row);
    const QString elsewhere = QStringLiteral("127.0.90.%1").arg(101 + 2 * row);
    const QString mac = QStringLiteral("02:4B:56:90:01:%1").arg(row + 10);
    LoggedUnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', mac, at,
                                Faults({{"silent", true}, {"commands", QJsonArray{0x41, 0x42}}}))}));

    Ctl ctl;
    QStringList args{QStringLiteral("--target"), at, QLatin1String(c.command), QStringLiteral("--mac"), mac};
    if (QLatin1String(c.command) == QLatin1String("ip-set"))
        args << QStringLiteral("--ip") << QStringLiteral("192.168.0.77") << QStringLiteral("--force");
    else
        args << QStringLiteral("--new-mac") << QStringLiteral("02:4B:56:90:01:99");
    QProcess ctlProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QFileInfo(ctl.workDir()).path());
    env.insert(QStringLiteral("KORVANE_PC_SUBNETS"), QStringLiteral("127.0.0.0/8"));
    ctlProcess.setProcessEnvironment(env);
    ctlProcess.setWorkingDirectory(ctl.workDir());
    ctlProcess.start(CtlPath(), args);
    ASSERT_TRUE(ctlProcess.waitForStarted(10000));

    const int command = QLatin1String(c.command) == QLatin1String("ip-set") ? 0x41 : 0x42;
    QHostAddress ctlAddress;
    quint16 ctlPort = 0;
    ASSERT_TRUE(sim.waitForCommand(command, 15000, ctlAddress, ctlPort)) << "korvanectl never sent its request";
    QUdpSocket stray;
    ASSERT_TRUE(stray.bind(QHostAddress(c.fromTheUnit ? at : elsewhere), 0));
    ASSERT_EQ(stray.writeDatagram(c.stray, ctlAddress, ctlPort), c.stray.size());

    ASSERT_TRUE(ctlProcess.waitForFinished(20000)) << "korvanectl did not finish";
    const QString out = QString::fromUtf8(ctlProcess.readAllStandardOutput());
    const QString err = QString::fromUtf8(ctlProcess.readAllStandardError());
    EXPECT_EQ(ctlProcess.exitCode(), c.exitCode) << out.toStdString() << err.toStdString();
    // A failure ends stderr (an IP change's warnings, gone past with --force, come first).
    if (c.exitCode == 0)
        EXPECT_EQ(out.trimmed(), ResourcePacks::string(c.stringId).trimmed());
    else
        EXPECT_TRUE(err.trimmed().endsWith(ResourcePacks::string(c.stringId).trimmed())) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CtlStrayDatagram,
    ::testing::Values(
        // From another host: never the answer, the wait times out.
        StrayCase{"MacSet_MarkerAloneFromAnotherHost", "mac-set", false, QByteArray("\x88", 1), 4, 10112},
        StrayCase{"IpSet_IpReplyFromAnotherHost", "ip-set", false, QByteArray("\x88\xC1\x00", 3), 4, 10112},
        StrayCase{"IpSet_AnotherPcsSearchRequest", "ip-set", false, QByteArray("\x88\x40\x00", 3), 4, 10112},
        // From the unit's own address: its reply counts, a fragment or a request does not.
        StrayCase{"IpSet_IpReplyFromTheUnit", "ip-set", true, QByteArray("\x88\xC1\x00", 3), 0, 10109},
        StrayCase{"MacSet_MarkerAloneFromTheUnit", "mac-set", true, QByteArray("\x88", 1), 4, 10112},
        StrayCase{"IpSet_SearchRequestFromTheUnit", "ip-set", true, QByteArray("\x88\x40\x00", 3), 4, 10112},
        StrayCase{"MacSet_ReplyFromTheUnit", "mac-set", true, QByteArray("\x88\xC2\x00", 3), 0, 10122}),
    [](const ::testing::TestParamInfo<StrayCase>& p) { return std::string(p.param.name) + "_" + std::to_string(p.index); });

} // namespace
} // namespace korvane::test
