// korvanectl plan and the safe IP change of ip-set against korvane-unitsim over real UDP on
// loopback: each test's units listen on their own 127.0.17x.y addresses, several units on one
// address where a plan addresses them together, and spare addresses a unit moves to when it is
// given one. The PC's subnets are loopback (the fixture's KORVANE_PC_SUBNETS), so a confirming
// search can only go to the simulator.
#include "process_fixture.h"

#include "message_format.h"
#include "resource_packs.h"
#include "string_ids.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

QJsonObject At(const char* ip, const char* name)
{
    QJsonObject o;
    o[QStringLiteral("ip")] = QLatin1String(ip);
    o[QStringLiteral("name")] = QLatin1String(name);
    QString gateway = QLatin1String(ip);
    // lastIndexOf finds the final dot, so only the last octet is replaced. An address without a
    // dot would give -1, and left(-1) would keep the whole text.
    gateway = gateway.left(gateway.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".1");
    o[QStringLiteral("gateway")] = gateway;
    return o;
}

// Writes the plan text byte for byte to plan.csv in this Ctl's work folder and returns that path.
// WriteOnly truncates the file, so each call replaces the plan of the call before it. CR LF or LF
// line ends and quotes reach korvanectl exactly as written here.
QString WritePlan(const Ctl& ctl, const QByteArray& text)
{
    const QString path = QDir(ctl.workDir()).filePath(QStringLiteral("plan.csv"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// The table's row of plan line `line`: its cells split at runs of two spaces or more (an empty
// cell leaves no cell of its own).
QStringList TableRow(const QString& out, int line)
{
    // The table is matched on its first cell alone: a row whose first cell is the plan line number
    // wins. Splitting only at two or more spaces keeps a cell that has single spaces, such as "A,
    // east", in one piece.
    for (const QString& row : out.split(QLatin1Char('\n'))) {
        const QStringList cells = row.split(QRegularExpression(QStringLiteral("  +")));
        if (cells.value(0) == QString::number(line))
            return cells;
    }
    // An empty list means no row started with that number. The EXPECT_EQ comparisons then fail
    // with a readable diff instead of indexing past the end.
    return {};
}

// Returns the first JSON row whose "mac" text equals the given MAC, or an empty object. Looking up
// a key on the empty object gives an undefined value, so a missing unit shows up as an empty
// string in the checks.
QJsonObject Row(const QJsonArray& rows, const char* mac)
{
    for (const QJsonValue& v : rows) {
        if (v[QStringLiteral("mac")].toString() == QLatin1String(mac))
            return v.toObject();
    }
    return {};
}

// Forms the message exactly as korvanectl words it, from the string id in the library loaded by
// main. The expectations therefore follow that library's texts rather than literal English.
QString Said(int id, const QList<MessageArg>& args = {})
{
    return FormatString(id, args);
}

// ---- plan ------------------------------------------------------------------------------------

TEST(CtlPlan, RunsEveryRow_StatusTableAndTheUnitsAfterwards)
{
    // Four units answer at .2: one is moved to a spare address (it answers there), one to an
    // address nobody listens on (it does not), one to another unit's address (refused without
    // --force), and a row names a unit that is not there.
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:74:00:01"), QStringLiteral("127.0.174.2"), At("127.0.174.2", "A")),
                           Unit(u'f', QStringLiteral("02:4B:56:74:00:02"), QStringLiteral("127.0.174.2"), At("127.0.174.3", "B")),
                           Unit(u']', QStringLiteral("02:4B:56:74:00:03"), QStringLiteral("127.0.174.2"), At("127.0.174.4", "C")),
                           Unit(u']', QStringLiteral("02:4B:56:74:00:04"), QStringLiteral("127.0.174.2"), At("127.0.174.5", "D"))},
                          {}, 120, {QStringLiteral("127.0.174.20")}));
    Ctl ctl;
    const QString plan = WritePlan(ctl, "mac,name,ip\r\n"
                                        "02:4B:56:74:00:01,\"A, east\",127.0.174.20\r\n"
                                        "02:4B:56:74:00:02,,127.0.174.21\r\n"
                                        "02:4B:56:74:00:03,,127.0.174.5\r\n"
                                        "02:4B:56:74:00:09,,127.0.174.30\r\n");
    // --confirm-seconds 1 keeps the wait for the answer that never comes at .21 down to one
    // second.
    const CtlRun r = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.174.2"), QStringLiteral("plan"),
                              QStringLiteral("--file"), plan, QStringLiteral("--confirm-seconds"), QStringLiteral("1")});
    EXPECT_EQ(r.exitCode, 4) << Show(r);
    EXPECT_EQ(TableRow(r.out, 2),
              (QStringList{QStringLiteral("2"), QStringLiteral("02:4B:56:74:00:01"), QStringLiteral("A, east"),
                           QStringLiteral("127.0.174.20"), QStringLiteral("ok"), QStringLiteral("yes"),
                           Said(text::kAnswersAtNewAddress, {QStringLiteral("127.0.174.20")})}))
        << Show(r);
    EXPECT_EQ(TableRow(r.out, 3).mid(2), (QStringList{QStringLiteral("127.0.174.21"), QStringLiteral("ok"), QStringLiteral("no"),
                                                      Said(text::kNoAnswerAtNewAddress, {QStringLiteral("127.0.174.21"), 1LL})}))
        << Show(r);
    EXPECT_EQ(TableRow(r.out, 4).mid(2),
              (QStringList{QStringLiteral("127.0.174.5"), QStringLiteral("refused"), QStringLiteral("-"),
                           Said(text::kIpAddressInUse, {QStringLiteral("127.0.174.5"), QStringLiteral("D"),
                                                        QStringLiteral("02:4B:56:74:00:04")})}))
        << Show(r);
    // The unknown MAC's row also has an empty name, so mid(3) skips line, MAC and address to reach
    // status "skipped".
    EXPECT_EQ(TableRow(r.out, 5).mid(3), (QStringList{QStringLiteral("skipped"), QStringLiteral("-"), Said(text::kPlanUnitNotFound)}))
        << Show(r);

    // What the units now report: A at its new address, B reporting its new one where it was,
    // C as it was.
    const QJsonArray moved = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.174.20"), QStringLiteral("search"),
                                      QStringLiteral("--format"), QStringLiteral("json")}).json();
    // Only A answers at .20, because the simulator moved it to its spare address. The name from
    // the plan, comma included, reached the unit.
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0][QStringLiteral("name")].toString(), QStringLiteral("A, east"));
    const QJsonArray rest = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.174.2"), QStringLiteral("search"),
                                     QStringLiteral("--format"), QStringLiteral("json")}).json();
    // B, C and D still answer at .2. B took .21, but nobody listens there, so the simulator keeps
    // answering for it where it was.
    EXPECT_EQ(rest.size(), 3);
    EXPECT_EQ(Row(rest, "02:4B:56:74:00:02")[QStringLiteral("ip")].toString(), QStringLiteral("127.0.174.21"));
    // C's refused row was never sent, so it still reports .4.
    EXPECT_EQ(Row(rest, "02:4B:56:74:00:03")[QStringLiteral("ip")].toString(), QStringLiteral("127.0.174.4"));
}

TEST(CtlPlan, DryRun_ChecksEveryRowAndSendsNothing)
{
    UnitSim sim;
    // The second unit, of another family, is the data logger the refused row below refers to.
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:75:00:01"), QStringLiteral("127.0.175.2"), At("127.0.175.2", "A")),
                           Unit(u'$', QStringLiteral("02:4B:56:75:00:02"), QStringLiteral("127.0.175.2"), At("127.0.175.3", "Logger"))}));
    Ctl ctl;
    // Plain LF line ends, and both rows leave the dhcp cell empty.
    const QString plan = WritePlan(ctl, "mac,name,dhcp\n02:4B:56:75:00:01,Renamed,\n02:4B:56:75:00:02,Renamed,\n");
    const CtlRun r = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.175.2"), QStringLiteral("plan"),
                              QStringLiteral("--file"), plan, QStringLiteral("--dry-run"), QStringLiteral("--format"),
                              QStringLiteral("json")});
    // Exit 4 comes from the logger's refused row; a dry run still returns the same code for a
    // refused row.
    EXPECT_EQ(r.exitCode, 4) << Show(r);
    const QJsonObject a = Row(r.json(), "02:4B:56:75:00:01");
    // "checked" is the dry-run status for a row that passed every check. "moved" and "result" are
    // null because no request was sent.
    EXPECT_EQ(a[QStringLiteral("status")].toString(), QStringLiteral("checked")) << Show(r);
    EXPECT_TRUE(a[QStringLiteral("moved")].isNull());
    EXPECT_TRUE(a[QStringLiteral("result")].isNull());
    EXPECT_EQ(a[QStringLiteral("line")].toInt(), 2);
    // A data logger's dialog has no name field.
    const QJsonObject logger = Row(r.json(), "02:4B:56:75:00:02");
    // The row is refused because its plan sets a name, which the logger cannot take.
    EXPECT_EQ(logger[QStringLiteral("status")].toString(), QStringLiteral("refused"));
    EXPECT_EQ(logger[QStringLiteral("message")].toString(), Said(text::kPlanValueNotChangeable, {QStringLiteral("name")}));

    const QJsonArray after = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.175.2"), QStringLiteral("search"),
                                      QStringLiteral("--format"), QStringLiteral("json")}).json();
    // A still reports its old name: the dry run checked the row but sent nothing.
    EXPECT_EQ(Row(after, "02:4B:56:75:00:01")[QStringLiteral("name")].toString(), QStringLiteral("A"));
}

TEST(CtlPlan, Force_SendsAWarnedRow_AndAUnitNotFoundAtItsNewAddressExitsSix)
{
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u']', QStringLiteral("02:4B:56:76:00:01"), QStringLiteral("127.0.176.2"), At("127.0.176.4", "C")),
                           Unit(u']', QStringLiteral("02:4B:56:76:00:02"), QStringLiteral("127.0.176.2"), At("127.0.176.5", "D"))}));
    Ctl ctl;
    // This plan moves C onto D's reported address, which is refused unless --force is given.
    const QString plan = WritePlan(ctl, "mac,ip\n02:4B:56:76:00:01,127.0.176.5\n");
    const CtlRun r = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.176.2"), QStringLiteral("plan"),
                              QStringLiteral("--file"), plan, QStringLiteral("--force"), QStringLiteral("--confirm-seconds"),
                              QStringLiteral("1"), QStringLiteral("--format"), QStringLiteral("json")});
    // Exit 6: the unit accepted the change (result 0), but no unit answered at the new address
    // within the one confirm second.
    EXPECT_EQ(r.exitCode, 6) << Show(r);
    const QJsonObject c = Row(r.json(), "02:4B:56:76:00:01");
    EXPECT_EQ(c[QStringLiteral("status")].toString(), QStringLiteral("ok")) << Show(r);
    // "moved" is false rather than null, which tells a sent row that went unconfirmed apart from a
    // row never sent.
    EXPECT_EQ(c[QStringLiteral("moved")], QJsonValue(false));
    // The default of -1 keeps a missing "result" from passing as 0.
    EXPECT_EQ(c[QStringLiteral("result")].toInt(-1), 0);
    // The warning that --force went past, then what the search at the new address found.
    EXPECT_TRUE(c[QStringLiteral("message")].toString().startsWith(
        Said(text::kIpAddressInUse, {QStringLiteral("127.0.176.5"), QStringLiteral("D"), QStringLiteral("02:4B:56:76:00:02")})))
        << Show(r);
}

TEST(CtlPlan, FaultyFile_RefusedWholeWithEveryProblem_BeforeAnySearch)
{
    Ctl ctl;
    const QString plan = WritePlan(ctl, "mac,ip,port\n02:4B:56:00:00:01,10.0.0.1,80\n");
    CtlRun r = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.177.99"), QStringLiteral("plan"),
                        QStringLiteral("--file"), plan});
    // Exit 2 for a refused file, with nothing on stdout.
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.err.contains(Said(text::kPlanBadColumn, {1LL, QStringLiteral("port")}))) << Show(r);
    EXPECT_TRUE(r.out.isEmpty());
    // A search would take its whole 2000 ms window: the file is refused before anything is sent.
    EXPECT_LT(r.elapsedMs, 1900);

    const QString rows = WritePlan(ctl, "mac,dhcp,ip\n02:4B:56:00:00:0,1,\n02:4B:56:00:00:02,1,10.0.0.2\n\"02:4B\n");
    // Without --target the file is still refused before anything is sent.
    r = ctl.run({QStringLiteral("plan"), QStringLiteral("--file"), rows});
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    for (const QString& problem : {Said(text::kPlanBadValue, {2LL, QStringLiteral("mac"), QStringLiteral("02:4B:56:00:00:0")}),
                                   Said(text::kPlanBadValue, {3LL, QStringLiteral("dhcp"), QStringLiteral("1")}),
                                   Said(text::kPlanBadRecord, {4LL})})
        EXPECT_TRUE(r.err.contains(problem)) << problem.toStdString() << "\n" << Show(r);
    EXPECT_LT(r.elapsedMs, 1900);

    // A plan file that does not exist also exits 2.
    r = ctl.run({QStringLiteral("plan"), QStringLiteral("--file"), QDir(ctl.workDir()).filePath(QStringLiteral("none.csv"))});
    EXPECT_EQ(r.exitCode, 2) << Show(r);
}

// ---- ip-set: warnings before, the search at the new address after ------------------------------

TEST(CtlIpSetSafe, WarnedChangeNotSentWithoutForce_NewAddressSearchedAfter)
{
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:78:00:01"), QStringLiteral("127.0.178.2"), At("127.0.178.2", "A")),
                           Unit(u'%', QStringLiteral("02:4B:56:78:00:02"), QStringLiteral("127.0.178.2"), At("127.0.178.3", "B"))},
                          {}, 120, {QStringLiteral("127.0.178.20")}));
    Ctl ctl;
    // These are the common arguments for ip-set on unit A; each run below adds its own options.
    const QStringList a{QStringLiteral("--target"), QStringLiteral("127.0.178.2"), QStringLiteral("ip-set"),
                        QStringLiteral("--mac"), QStringLiteral("02:4B:56:78:00:01")};

    // B's address, a gateway outside the new subnet: said, and nothing sent.
    CtlRun r = ctl.run(a + QStringList{QStringLiteral("--ip"), QStringLiteral("127.0.178.3"), QStringLiteral("--gateway"),
                                       QStringLiteral("127.0.9.1")});
    // Two warnings at once, and without --force the change is not sent: exit 2.
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.err.contains(Said(text::kIpAddressInUse, {QStringLiteral("127.0.178.3"), QStringLiteral("B"),
                                                             QStringLiteral("02:4B:56:78:00:02")}))) << Show(r);
    EXPECT_TRUE(r.err.contains(Said(text::kGatewayOutsideSubnet, {QStringLiteral("127.0.9.1"), QStringLiteral("127.0.178.0"),
                                                                   QStringLiteral("255.255.255.0")}))) << Show(r);
    // The closing line tells the user that nothing went out and that --force would send it.
    EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was sent; --force"))) << Show(r);
    EXPECT_TRUE(r.out.isEmpty());
    const QJsonArray unchanged = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.178.2"), QStringLiteral("search"),
                                          QStringLiteral("--format"), QStringLiteral("json")}).json();
    // A still reports .2, which proves the warned request never reached it.
    EXPECT_EQ(Row(unchanged, "02:4B:56:78:00:01")[QStringLiteral("ip")].toString(), QStringLiteral("127.0.178.2"));

    // Outside the PC's subnets, sent with --force: nothing is searched for there.
    r = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.178.2"), QStringLiteral("ip-set"), QStringLiteral("--mac"),
                 QStringLiteral("02:4B:56:78:00:02"), QStringLiteral("--ip"), QStringLiteral("192.168.78.3"),
                 QStringLiteral("--gateway"), QStringLiteral("192.168.78.1"), QStringLiteral("--force")});
    // Exit 0: the address is outside the PC's loopback subnets, so no confirming search is made,
    // and its absence is no failure.
    EXPECT_EQ(r.exitCode, 0) << Show(r);
    EXPECT_TRUE(r.err.contains(Said(text::kIpOutsidePcSubnets, {QStringLiteral("192.168.78.3")}))) << Show(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("not searched for"))) << Show(r);
    // Stdout carries only the done message; the warnings and "not searched for" go to stderr.
    EXPECT_EQ(r.out.trimmed(), Said(text::kIpSetDone).trimmed());

    // A free address where the simulator listens: the unit answers there.
    r = ctl.run(a + QStringList{QStringLiteral("--ip"), QStringLiteral("127.0.178.20")});
    // .20 is the simulator's spare address, so the confirming search finds A there.
    EXPECT_EQ(r.exitCode, 0) << Show(r);
    // On success stdout has two lines: the done message, then the confirmation at the new address.
    EXPECT_EQ(r.out.trimmed(), Said(text::kIpSetDone).trimmed() + QLatin1Char('\n')
                                   + Said(text::kAnswersAtNewAddress, {QStringLiteral("127.0.178.20")}));

    // A free address nobody listens on: taken, but no answer there.
    r = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.178.20"), QStringLiteral("ip-set"), QStringLiteral("--mac"),
                 QStringLiteral("02:4B:56:78:00:01"), QStringLiteral("--ip"), QStringLiteral("127.0.178.21"),
                 QStringLiteral("--confirm-seconds"), QStringLiteral("1")});
    // A now answers at .20, hence the new target. Nothing listens at .21, so after one confirm
    // second the run exits 6.
    EXPECT_EQ(r.exitCode, 6) << Show(r);
    // The no-answer message is all of stderr; this change had no warnings.
    EXPECT_EQ(r.err.trimmed(), Said(text::kNoAnswerAtNewAddress, {QStringLiteral("127.0.178.21"), 1LL}));
}

TEST(CtlHelp, NamesThePlanItsColumnsAndExitSix)
{
    Ctl ctl;
    const CtlRun help = ctl.run({QStringLiteral("--help")});
    // Each text must appear in the help. "  6  " looks for exit code 6 set off by spaces, as in
    // the exit-code list.
    for (const char* text : {"plan --file PLAN.csv", "mac      the unit's MAC address", "ip, mask, gateway", "--dry-run", "--force",
                             "KORVANE_PC_SUBNETS", "  6  "})
        EXPECT_TRUE(help.out.contains(QLatin1String(text))) << text;
}

} // namespace
} // namespace korvane::test
