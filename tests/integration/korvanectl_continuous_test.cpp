// korvanectl output on|off against korvane-unitsim over real UDP on loopback. Each test's unit
// listens on an address of its own (127.0.34.1 to .40), so the tests may run side by side; the
// searches and the request are directed there.
//
// Where nothing may be sent, the unit answers every state change with an error (result 3): a
// request that went out anyway would show as exit 4 and the unit's message.
#include "process_fixture.h"

#include "message_format.h"
#include "resource_packs.h"
#include "string_ids.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using namespace Qt::StringLiterals;

QString At(int n)
{
    return u"127.0.34.%1"_s.arg(n);
}

QString MacOf(int n)
{
    return u"02:4B:56:34:54:%1"_s.arg(n, 2, 16, QChar(u'0')).toUpper();
}

QJsonObject Sensor(int n, int state, const QJsonObject& faults = {})
{
    QJsonObject more{{u"operatingState"_s, state}, {u"name"_s, u"Gauge"_s}};
    if (!faults.isEmpty())
        more[u"faults"_s] = faults;
    return Unit(u'T', MacOf(n), At(n), more);
}

// Every state change answered with result 3.
QJsonObject RefusesStateChanges()
{
    return {{u"results"_s, QJsonArray{3}}, {u"commands"_s, QJsonArray{0x66}}};
}

CtlRun Output(const Ctl& ctl, int n, const QString& onOff)
{
    return ctl.run({u"--target"_s, At(n), u"output"_s, onOff, u"--mac"_s, MacOf(n)});
}

// The state column of the unit in a directed search.
QString StateColumn(const Ctl& ctl, int n)
{
    const CtlRun r = ctl.run({u"--target"_s, At(n), u"search"_s, u"--format"_s, u"json"_s});
    for (const QJsonValue& row : r.json()) {
        if (row.toObject()[u"mac"_s].toString() == MacOf(n))
            return row.toObject()[u"state"_s].toString();
    }
    return u"<not listed>"_s;
}

QString ContinuousText()
{
    return ResourcePacks::string(text::kContinuousOutput);
}

// ---- the request is sent: the unit answers, and the next search shows the new state --------------

struct SwitchCase {
    const char* title;
    int state;
    const char* onOff;
    bool continuousAfter;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.title; }

class CtlOutputSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CtlOutputSwitch, SendsTheToggle_SaysTheUnitsAnswer_NextSearchShowsIt)
{
    const SwitchCase& c = GetParam();
    const int n = 1 + ParamIndex();
    UnitSim sim;
    ASSERT_TRUE(sim.start({Sensor(n, c.state)}));
    Ctl ctl;
    const CtlRun r = Output(ctl, n, QLatin1String(c.onOff));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    EXPECT_EQ(r.out.trimmed(), FormatString(text::kStateChanged).trimmed()) << Show(r);
    const QString after = StateColumn(ctl, n);
    EXPECT_EQ(after == ContinuousText(), c.continuousAfter) << after.toStdString();
    EXPECT_NE(after, u"<not listed>"_s);
}

INSTANTIATE_TEST_SUITE_P(
    States, CtlOutputSwitch,
    ::testing::Values(SwitchCase{"stopped, on", 0, "on", true},
                      SwitchCase{"in continuous output, off", 9, "off", false}));

// ---- nothing to send, or nothing that may be sent -------------------------------------------------

struct NoSendCase {
    const char* title;
    int state;
    const char* onOff;
    int exitCode;
    bool initialisingMessage;  // 10131 on stderr
};

void PrintTo(const NoSendCase& c, std::ostream* os) { *os << c.title; }

class CtlOutputNoSend : public ::testing::TestWithParam<NoSendCase> {};

TEST_P(CtlOutputNoSend, SendsNothing)
{
    const NoSendCase& c = GetParam();
    const int n = 11 + ParamIndex();
    UnitSim sim;
    ASSERT_TRUE(sim.start({Sensor(n, c.state, RefusesStateChanges())}));
    Ctl ctl;
    const CtlRun r = Output(ctl, n, QLatin1String(c.onOff));
    EXPECT_EQ(r.exitCode, c.exitCode) << Show(r);
    // The unit's refusal (10117) would say that a request went out.
    EXPECT_FALSE(r.err.contains(FormatString(text::kBusyOrLoggedIn).trimmed())) << Show(r);
    EXPECT_FALSE(r.out.contains(FormatString(text::kStateChanged).trimmed())) << Show(r);
    if (c.initialisingMessage)
        EXPECT_EQ(r.err.trimmed(), FormatString(text::kOutputWhileInitialising).trimmed()) << Show(r);
    else if (c.exitCode == 0)
        EXPECT_TRUE(r.out.contains(u"nothing was sent"_s)) << Show(r);
    else
        EXPECT_TRUE(r.err.contains(u"Nothing was sent"_s)) << Show(r);
}

INSTANTIATE_TEST_SUITE_P(
    States, CtlOutputNoSend,
    ::testing::Values(NoSendCase{"already on", 9, "on", 0, false},
                      NoSendCase{"stopped, off", 0, "off", 0, false},
                      NoSendCase{"running, off", 1, "off", 0, false},
                      NoSendCase{"running, on: the request would stop it", 1, "on", 2, false},
                      NoSendCase{"initialising, on", 2, "on", 2, true},
                      NoSendCase{"initialising, off", 2, "off", 2, true}));

// ---- the unit's answer and the other refusals -----------------------------------------------------

TEST(CtlOutput, UnitAnswersWithAnError_ExitsFour_StateUnchanged)
{
    const int n = 31;
    UnitSim sim;
    ASSERT_TRUE(sim.start({Sensor(n, 0, {{u"results"_s, QJsonArray{6}}, {u"commands"_s, QJsonArray{0x66}}})}));
    Ctl ctl;
    const CtlRun r = Output(ctl, n, u"on"_s);
    EXPECT_EQ(r.exitCode, 4) << Show(r);
    EXPECT_EQ(r.err.trimmed(), FormatString(text::kResponseBusy).trimmed()) << Show(r);
    EXPECT_NE(StateColumn(ctl, n), ContinuousText());
}

TEST(CtlOutput, AnotherFamilyOrBadArguments_Exit2)
{
    const int n = 32;
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', MacOf(n), At(n))}));
    Ctl ctl;
    const CtlRun corvo = Output(ctl, n, u"on"_s);
    EXPECT_EQ(corvo.exitCode, 2) << Show(corvo);
    EXPECT_TRUE(corvo.err.contains(u"ZM-Q2"_s)) << Show(corvo);
    EXPECT_EQ(Output(ctl, n, u"toggle"_s).exitCode, 2);
    EXPECT_EQ(ctl.run({u"--target"_s, At(n), u"output"_s, u"on"_s}).exitCode, 2);
}

TEST(CtlOutput, NoUnitWithThatMac_Exit3)
{
    const int n = 33;
    UnitSim sim;
    ASSERT_TRUE(sim.start({Sensor(n, 0)}));
    Ctl ctl;
    const CtlRun r = ctl.run({u"--target"_s, At(n), u"output"_s, u"on"_s, u"--mac"_s, MacOf(34)});
    EXPECT_EQ(r.exitCode, 3) << Show(r);
}

} // namespace
} // namespace korvane::test

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir profile;
    korvane::ProfileStore::useFolder(profile.path());
    korvane::ResourcePacks::loadLibrary(0);
    return RUN_ALL_TESTS();
}
