// The continuous-output command (32823) against the simulated LAN on the virtual clock: the
// request that toggles by the unit's listed state, the unit's answer, the refusal while the unit
// initialises, and the state the next search shows.
#include "comm_dialog_fixture.h"
#include "command_context.h"
#include "continuous_output_command.h"
#include "model_table.h"
#include "simulated_lan.h"
#include "string_ids.h"
#include "unit_search.h"
#include "virtual_clock.h"

#include <QtTest>

#include <memory>

using namespace korvane;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A ZM-Q2 with MAC 02:4B:56:00:54:<last>, address 192.168.0.<last>/24.
sim::SimUnit Sensor(std::uint8_t last, std::uint8_t state)
{
    sim::SimUnit u;
    u.modelCode = model::kZmQ2;
    // The last byte ends both the MAC and the address, so Sensor(21, ...) has a MAC ending 0x15
    // and answers at 192.168.0.21.
    u.mac = {0x02, 0x4B, 0x56, 0x00, 0x54, last};
    u.ip = test::Ip(192, 168, 0, last);
    u.mask = test::Ip(255, 255, 255, 0);
    u.name = {'G', 'a', 'u', 'g', 'e'};
    u.operatingState = state;
    return u;
}

} // namespace

class TestContinuousOutput : public QObject {
    Q_OBJECT

    test::CommDialogFixture fx;
    VirtualClock clock;
    std::shared_ptr<sim::SimulatedLan> lan;
    CommandContext context;

    void startLan(std::vector<sim::SimUnit> units)
    {
        sim::SimFleet fleet;
        fleet.units = std::move(units);
        // Each call builds a new LAN on the shared virtual clock and a new context, so no sockets
        // or fleet remain from an earlier test.
        lan = std::make_shared<sim::SimulatedLan>(fleet, clock);
        context = CommandContext{};
        context.sockets = sim::SimulatedSocketFactory(lan);
        context.clock = &clock;
    }
    // The unit as a search lists it now.
    UnitRecord listed(const sim::SimUnit& unit)
    {
        // Each call runs a full search, so the state read is the one after the command. A MAC that
        // is not found gives a default UnitRecord.
        for (const UnitRecord& r : RunUnitSearch(context).listed)
            if (r.macAddress == unit.mac)
                return r;
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    void init() { fx.messages.clear(); }

    void Toggle_SendsTheNewStateAndTheNextSearchShowsIt_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("asked");
        // From 0 the request asks for 9; from 9 or 1 it asks for 0.
        QTest::newRow("stopped: continuous output") << 0 << 9;
        QTest::newRow("continuous output: stopped") << 9 << 0;
        QTest::newRow("running: stopped") << 1 << 0;
    }
    void Toggle_SendsTheNewStateAndTheNextSearchShowsIt()
    {
        QFETCH(int, before);
        QFETCH(int, asked);
        // Another sensor on the LAN keeps its state: the request names the selected unit's MAC.
        startLan({Sensor(20, 0), Sensor(21, static_cast<std::uint8_t>(before))});
        const UnitRecord selected = listed(lan->fleet().units[1]);
        QCOMPARE(int{selected.operatingState}, before);
        // Dropping the search traffic leaves only the command's own datagram to count.
        lan->clearSent();

        OnContinuousOutput(context, &selected);

        const auto sent = lan->sent();
        QCOMPARE(sent.size(), std::size_t{1});
        // 88 66 00 | 02 4B 56 00 54 15 | new state
        const Bytes expected{0x88, 0x66, 0x00, 0x02, 0x4B, 0x56, 0x00, 0x54, 0x15, static_cast<std::uint8_t>(asked)};
        QCOMPARE(sent[0].datagram, expected);
        QCOMPARE(sent[0].address, 0xFFFFFFFFu);  // the destination the search left
        QCOMPARE(sent[0].port, std::uint16_t{9090});
        QCOMPARE(fx.messages.ids(), QList<int>{text::kStateChanged});
        QCOMPARE(fx.messages.shown.first().kind, MessageKind::Information);
        QCOMPARE(fx.messages.shown.first().text, QStringLiteral("※動作状態を更新しました。"));
        QCOMPARE(int{listed(lan->fleet().units[1]).operatingState}, asked);
        // units[0] is found by its own MAC and still shows 0, so the broadcast changed only the
        // named unit.
        QCOMPARE(int{listed(lan->fleet().units[0]).operatingState}, 0);
    }

    void Initialising_Refuses10131AndSendsNothing()
    {
        startLan({Sensor(22, 2)});
        const UnitRecord selected = listed(lan->fleet().units[0]);
        lan->clearSent();
        OnContinuousOutput(context, &selected);
        // State 2 stops the command before anything is sent, and the fleet's stored state stays 2.
        QVERIFY(lan->sent().empty());
        QCOMPARE(fx.messages.ids(), QList<int>{text::kOutputWhileInitialising});
        QCOMPARE(fx.messages.shown.first().kind, MessageKind::Error);
        QCOMPARE(fx.messages.shown.first().text, QStringLiteral("※初期化時には連続出力できません。"));
        QCOMPARE(int{lan->fleet().units[0].operatingState}, 2);
    }

    // The unit's error or its silence is said by its own message; the state stays.
    void UnitRefusesOrIsSilent_ItsMessage_StateUnchanged_data()
    {
        QTest::addColumn<int>("injected");  // -1: silent
        QTest::addColumn<int>("message");
        QTest::newRow("result 3") << 3 << text::kBusyOrLoggedIn;
        QTest::newRow("result 6") << 6 << text::kResponseBusy;
        QTest::newRow("result 0x20") << 0x20 << text::kResultCode;
        QTest::newRow("silent") << -1 << text::kNoAnswer;
    }
    void UnitRefusesOrIsSilent_ItsMessage_StateUnchanged()
    {
        QFETCH(int, injected);
        QFETCH(int, message);
        sim::SimUnit unit = Sensor(23, 0);
        // Faults apply to command 0x66, the same byte that follows 0x88 in the request.
        unit.faults.commands = {0x66};
        if (injected < 0)
            unit.faults.silent = true;
        else
            unit.faults.results = {static_cast<std::uint8_t>(injected)};
        startLan({unit});
        const UnitRecord selected = listed(lan->fleet().units[0]);
        lan->clearSent();
        OnContinuousOutput(context, &selected);
        // Exactly one datagram goes out even when the unit stays silent, so no resend follows the
        // silence.
        QCOMPARE(lan->sent().size(), std::size_t{1});
        QCOMPARE(fx.messages.ids(), QList<int>{message});
        QCOMPARE(fx.messages.shown.first().kind, MessageKind::Error);
        QCOMPARE(int{listed(lan->fleet().units[0]).operatingState}, 0);
    }

    void NoSelectionOrAnotherFamily_NothingHappens()
    {
        sim::SimUnit corvo = Sensor(24, 0);
        // The same sensor given the Corvo model code is skipped: no datagram and no message. A
        // null selection is skipped in the same way.
        corvo.modelCode = model::kCorvo;
        startLan({corvo});
        const UnitRecord selected = listed(lan->fleet().units[0]);
        lan->clearSent();
        OnContinuousOutput(context, nullptr);
        OnContinuousOutput(context, &selected);
        QVERIFY(lan->sent().empty());
        QVERIFY(fx.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestContinuousOutput)
#include "tst_continuous_output.moc"
