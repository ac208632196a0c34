// The plan run of the command layer over the in-process simulated LAN on a virtual clock: what
// each family lets a row change, rows that see the addresses earlier rows gave away, and a dry
// run that sends nothing. The units sit on 192.168.0.0/24, the PC's subnet.
#include "ipset_fixture.h"
#include "sim_unit_of.h"

#include "commissioning_plan.h"
#include "message_format.h"
#include "model_table.h"
#include "simulated_lan.h"
#include "string_ids.h"
#include "unit_protocol.h"
#include "virtual_clock.h"

#include <QtTest>

using namespace korvane;
using korvane::test::Ip;
using korvane::test::SimUnitOf;

// Declared so that plan rows and unit records can be QTest data columns.
Q_DECLARE_METATYPE(korvane::PlanRow)
Q_DECLARE_METATYPE(korvane::UnitRecord)

namespace {

// statusLow feeds the unit's status, which the ZM-Q2 row sets to 2 to stand for initialising; the
// firmware version is the same for every row.
UnitRecord Record(std::uint8_t model, std::uint8_t dhcp = 0, std::uint8_t statusLow = 0)
{
    UnitRecord u = test::MakeUnit(model, "Press 1", dhcp);
    u.statusLow = statusLow;
    u.firmwareVersion = {4, 0x40};
    return u;
}

PlanRow Row(std::optional<std::string> name, std::optional<bool> dhcp, std::optional<std::uint32_t> ip = {})
{
    PlanRow r;
    r.line = 2;
    r.name = std::move(name);
    r.dhcp = dhcp;
    r.ip = ip;
    return r;
}

// Finds the unit by its MAC alone and asks only for a new IP address; line is the plan line
// reported in the outcome.
PlanRow MoveTo(const sim::SimUnit& unit, std::uint32_t ip, int line)
{
    PlanRow r;
    r.line = line;
    r.mac = unit.mac;
    r.ip = ip;
    return r;
}

std::size_t IpSetRequests(const sim::SimulatedLan& lan)
{
    std::size_t n = 0;
    for (const sim::SentDatagram& d : lan.sent())
        n += d.datagram.size() > 1 && d.datagram[1] == cmd::kIpSetting ? 1 : 0;
    return n;
}

} // namespace

class TestPlanRun : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;
    VirtualClock clock;

    // The LAN, the context's sockets and its clock share the one virtual clock; the returned
    // pointer keeps the LAN alive so the test can read what was sent.
    std::shared_ptr<sim::SimulatedLan> startLan(std::vector<sim::SimUnit> units, CommandContext& context)
    {
        sim::SimFleet fleet;
        fleet.units = std::move(units);
        auto lan = std::make_shared<sim::SimulatedLan>(fleet, clock);
        context.sockets = sim::SimulatedSocketFactory(lan);
        context.clock = &clock;
        context.linkSettings = [] { return LinkSettings{}; };
        context.pcSubnets = [] { return std::vector<Ipv4Subnet>{{Ip(192, 168, 0, 2), Ip(255, 255, 255, 0)}}; };
        return lan;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    void init() { fx.messages.clear(); }

    void resolve_followsWhatTheFamilysDialogLetsChange_data()
    {
        QTest::addColumn<UnitRecord>("unit");
        QTest::addColumn<PlanRow>("row");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("argument");
        QTest::newRow("Corvo: name and address") << Record(model::kCorvo) << Row("Press 2", false, Ip(192, 168, 0, 20)) << 0 << QString();
        QTest::newRow("Lumo: no IP setting") << Record(model::kLumoA) << Row({}, {}, Ip(192, 168, 0, 20))
                                             << text::kPlanIpSetNotAvailable << QString();
        QTest::newRow("ZM-Q2 initialising: locked") << Record(model::kZmQ2, 0, 2) << Row({}, {}, Ip(192, 168, 0, 20))
                                                    << text::kPlanIpSetNotAvailable << QString();
        QTest::newRow("ZM-Q2 on a fixed address: no DHCP") << Record(model::kZmQ2) << Row({}, true)
                                                           << text::kPlanValueNotChangeable << QStringLiteral("dhcp");
        QTest::newRow("VXQ8: no DHCP choice") << Record(model::kVexaQ8) << Row({}, true) << text::kPlanValueNotChangeable
                                              << QStringLiteral("dhcp");
        QTest::newRow("Ferro9: fixed name") << Record(model::kFerro9) << Row("Feeder", {}) << text::kPlanValueNotChangeable
                                            << QStringLiteral("name");
        QTest::newRow("Skein: no name field") << Record(model::kSkein) << Row("Logger", {}) << text::kPlanValueNotChangeable
                                              << QStringLiteral("name");
        // Seventeen characters exceed Corvo's limit, and the refusal names the limit, 16.
        QTest::newRow("Corvo: 17 characters") << Record(model::kCorvo) << Row(std::string(17, 'n'), {})
                                              << text::kPlanNameTooLong << QStringLiteral("16");
        QTest::newRow("Amper-A: 64 characters") << Record(model::kAmperA) << Row(std::string(64, 'n'), {}) << 0 << QString();
        // Sixteen wide characters pass where seventeen narrow ones fail, so this limit does not
        // count the UTF-8 bytes of the text.
        QTest::newRow("Corvo: 16 wide characters") << Record(model::kCorvo) << Row("ああああああああああああああああ", {}) << 0
                                                   << QString();
        QTest::newRow("Corvo: the dialog's address rule") << Record(model::kCorvo) << Row({}, {}, Ip(192, 168, 0, 0))
                                                          << text::kIpRuleA << QString();
        QTest::newRow("VXSA: the unit's port goes back") << Record(model::kVexaSA) << Row({}, {}, Ip(192, 168, 0, 20)) << 0
                                                         << QString();
        QTest::newRow("Corvo-H to DHCP") << Record(model::kCorvoH) << Row({}, true) << 0 << QString();
    }
    void resolve_followsWhatTheFamilysDialogLetsChange()
    {
        QFETCH(UnitRecord, unit);
        QFETCH(PlanRow, row);
        QFETCH(int, message);
        QFETCH(QString, argument);
        CommandContext context;
        IpSetValues values;
        // An empty context is enough here, since resolving a row sends nothing; message 0 means
        // the row was accepted and values was filled.
        const Refusal refused = ResolvePlanRow(context, unit, row, values);
        QCOMPARE(refused.message, message);
        // The argument is compared through the formatted text, so it must match the value the
        // message shows.
        if (!argument.isEmpty())
            QCOMPARE(FormatString(refused.message, refused.args), FormatString(message, {argument}));
        if (message == 0) {
            // A value the row leaves unset falls back to off for DHCP and to the unit's current
            // address for the IP.
            QCOMPARE(values.dhcp, row.dhcp.value_or(false));
            QCOMPARE(values.ip, row.ip.value_or(unit.ipAddress));
            QCOMPARE(values.nameEdited, row.name.has_value());
            // Every accepted row gives port 8500, including the VXSA row.
            QCOMPARE(values.port, std::uint16_t(8500));
        }
    }

    // Row 2 moves A away; row 3 gives B A's old address (free now: no warning); row 4 gives C the
    // address A now has (a warning, not overridden: refused, not sent).
    void laterRows_seeTheAddressesEarlierRowsGaveAway()
    {
        const sim::SimUnit a = SimUnitOf(model::kCorvo, 10, "A");
        const sim::SimUnit b = SimUnitOf(model::kCorvo, 11, "B");
        const sim::SimUnit c = SimUnitOf(model::kCorvo, 12, "C");
        CommandContext context;
        const auto lan = startLan({a, b, c}, context);
        QStringList asked;
        PlanOptions options;
        // Collects each warning and declines to go on, so a row that raises a warning is refused.
        options.goOn = [&](const QString& warnings) {
            asked << warnings;
            return false;
        };
        PlanRun run(context, {MoveTo(a, Ip(192, 168, 0, 50), 2), MoveTo(b, Ip(192, 168, 0, 10), 3), MoveTo(c, Ip(192, 168, 0, 50), 4)},
                    options);
        // search() must succeed before any row runs, since rows find their units by MAC among its
        // results.
        QVERIFY(run.search());
        // Rows run in plan order; the third row sees .50 as taken only because the first row
        // already moved A there.
        for (std::size_t i = 0; i < run.size(); ++i)
            run.runRow(i);

        QCOMPARE(run.outcome(0).status, PlanStatus::Ok);
        QCOMPARE(run.outcome(0).moved, NewAddressAnswer::Answered);
        QCOMPARE(run.outcome(1).status, PlanStatus::Ok);
        QCOMPARE(run.outcome(1).moved, NewAddressAnswer::Answered);
        QCOMPARE(run.outcome(2).status, PlanStatus::Refused);
        QCOMPARE(asked.size(), 1);
        // The warning names the address, the unit that now holds it and that unit's MAC.
        QCOMPARE(asked.front(), FormatString(text::kIpAddressInUse, {QStringLiteral("192.168.0.50"), QStringLiteral("A"),
                                                                     QStringLiteral("02:4B:56:00:25:0A")}));
        QCOMPARE(run.outcome(2).detail, asked.front());
        // Only the first two rows sent a request; the refused row sent nothing.
        QCOMPARE(IpSetRequests(*lan), std::size_t(2));
        // C keeps its original address 192.168.0.12.
        QCOMPARE(lan->fleet().units[2].ip, Ip(192, 168, 0, 12));
        // Nothing was said in a box: each row's outcome is its detail.
        QVERIFY(fx.messages.shown.isEmpty());
    }

    void dryRun_checksEveryRowAndSendsNoChange()
    {
        const sim::SimUnit a = SimUnitOf(model::kCorvo, 10, "A");
        const sim::SimUnit b = SimUnitOf(model::kCorvo, 11, "B");
        // Each pass gets a fresh LAN and context, so nothing from the pass without force carries
        // into the pass with force.
        for (const bool force : {false, true}) {
            CommandContext context;
            const auto lan = startLan({a, b}, context);
            PlanOptions options;
            options.dryRun = true;
            options.force = force;
            bool asked = false;
            // A dry run must never ask; the flag records whether it did.
            options.goOn = [&](const QString&) { return asked = true; };
            PlanRun run(context, {MoveTo(a, Ip(192, 168, 0, 60), 2), MoveTo(b, Ip(192, 168, 0, 10), 3)}, options);
            QVERIFY(run.search());
            run.runRow(0);
            run.runRow(1);
            QCOMPARE(run.outcome(0).status, PlanStatus::Checked);
            // Nothing is sent, so the new address is never confirmed.
            QCOMPARE(run.outcome(0).moved, NewAddressAnswer::NotChecked);
            // A's address is still A's in a dry run: a warning, which only --force goes past.
            QCOMPARE(run.outcome(1).status, force ? PlanStatus::Checked : PlanStatus::Refused);
            QVERIFY(!run.outcome(1).detail.isEmpty());
            QVERIFY(!asked);
            // Neither pass sends a single IP-setting request.
            QCOMPARE(IpSetRequests(*lan), std::size_t(0));
        }
    }
};

QTEST_MAIN(TestPlanRun)
#include "tst_plan_run.moc"
