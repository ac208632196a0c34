// The unit list and korvanectl run the same commands: the list through its view and dialogs,
// korvanectl through the command layer with its values from options. Over the in-process
// simulated LAN on a virtual clock, both paths must list the same units and put the same bytes
// on the wire; a rule copied into one front end and changed there shows up here.
#include "ipset_drive.h"
#include "ipset_fixture.h"
#include "sim_unit_of.h"

#include "address_commands.h"
#include "command_ids.h"
#include "command_router.h"
#include "environment_settings.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "model_table.h"
#include "simulated_lan.h"
#include "unit_search.h"
#include "virtual_clock.h"

#include <QDir>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace korvane;
using korvane::test::Ip;
using korvane::test::SimUnitOf;

namespace {

QStringList MacsOf(const std::vector<UnitRecord>& units)
{
    QStringList out;
    for (const UnitRecord& u : units)
        out << QString::fromStdString(FormatMac(u.macAddress));
    return out;
}

// The datagrams the PC sent after the search, in order.
std::vector<std::vector<std::uint8_t>> RequestsAfterSearch(const sim::SimulatedLan& lan)
{
    std::vector<std::vector<std::uint8_t>> out;
    for (const sim::SentDatagram& d : lan.sent()) {
        if (d.datagram.size() >= 2 && d.datagram[1] != 0x40)
            out.push_back(d.datagram);
    }
    return out;
}

} // namespace

class TestCommandPaths : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;
    VirtualClock clock;
    QTemporaryDir folder;  // the current directory: no "kv1374.ini" in it
    QString previousFolder;

    // A fresh LAN of `units` and a context over it, as the program and korvanectl each own one.
    std::shared_ptr<sim::SimulatedLan> startLan(std::vector<sim::SimUnit> units, CommandContext& context,
                                                std::uint64_t dropped = 0)
    {
        sim::SimFleet fleet;
        fleet.units = std::move(units);
        auto lan = std::make_shared<sim::SimulatedLan>(fleet, clock);
        sim::SimulatedLanFaults faults;
        faults.droppedDatagrams = dropped;
        lan->setFaults(faults);
        context.sockets = sim::SimulatedSocketFactory(lan);
        context.clock = &clock;
        return lan;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fx.loadJapanese());
        previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(previousFolder); }
    void init() { fx.messages.clear(); }

    // A unit answering twice, a second unit on the first one's MAC address, a family that stays
    // out without the marker file, and answers the socket could not hold.
    void Search_ListAndCommandLayer_AdmitTheSameUnitsInTheSameOrder()
    {
        sim::SimUnit twice = SimUnitOf(model::kCorvoH, 11, "Twice");
        twice.faults.duplicates = 1;
        twice.faults.delayMs = 10;
        sim::SimUnit sameMac = SimUnitOf(model::kCorvoH, 12, "Same MAC");
        sameMac.mac = twice.mac;
        sameMac.faults.delayMs = 20;
        sim::SimUnit filtered = SimUnitOf(model::kTalusLan, 13, "Marker only");
        sim::SimUnit last = SimUnitOf(model::kQuill, 14, "Last");
        last.faults.delayMs = 30;
        const std::vector<sim::SimUnit> fleet{last, filtered, sameMac, twice};
        const QStringList expected{QStringLiteral("02:4B:56:00:%1:0B").arg(model::kCorvoH, 2, 16, QLatin1Char('0')).toUpper(),
                                   QStringLiteral("02:4B:56:00:%1:0E").arg(model::kQuill, 2, 16, QLatin1Char('0')).toUpper()};

        // The unit list: rows as they are admitted, the lost answers said.
        CommandContext listContext;
        startLan(fleet, listContext, 3);
        CKorvaneDoc doc;
        CommandRouter router;
        QStringList statusTexts;
        {
            CKorvaneView view(&doc, listContext);
            view.RegisterCommands(router);
            view.showStatusText = [&statusTexts](const QString& text) { statusTexts << text; };
            QVERIFY(router.execute(command::kBroadcastSearch));
        }
        QStringList listed;
        for (int r = 0; r < doc.GetUnitCount(); ++r)
            listed << doc.CellText(r, static_cast<int>(Column::MacAddress));
        QCOMPARE(listed, expected);
        QCOMPARE(statusTexts.size(), 1);
        QCOMPARE(fx.messages.ids(), QList<int>{10151});

        // korvanectl's path: the command layer alone, collecting.
        CommandContext ctlContext;
        startLan(fleet, ctlContext, 3);
        std::vector<UnitRecord> seen;
        const SearchOutcome outcome = RunUnitSearch(ctlContext, [&seen](const UnitRecord& u) { seen.push_back(u); });
        QVERIFY(outcome.sent);
        QCOMPARE(MacsOf(outcome.listed), expected);
        QCOMPARE(MacsOf(seen), expected);
        QCOMPARE(outcome.lost, std::uint64_t{3});
        QCOMPARE(ctlContext.targetAddress, 0xFFFFFFFFu);
        QCOMPARE(listContext.targetAddress, ctlContext.targetAddress);
    }

    // The dialog's OK and korvanectl's options give the same values, checks, request and answer.
    void IpSet_DialogAndCommandLayer_SendTheSameRequest_data()
    {
        QTest::addColumn<int>("model");
        for (std::uint8_t m : {model::kCorvoH, model::kPela, model::kVexaQ8, model::kQuill, model::kZmQ2, model::kSkein})
            QTest::addRow("model 0x%02X", m) << int(m);
    }
    void IpSet_DialogAndCommandLayer_SendTheSameRequest()
    {
        QFETCH(int, model);
        const sim::SimUnit unit = SimUnitOf(static_cast<std::uint8_t>(model), 20, "Line 1");
        test::IpEntry entry;
        entry.ip = Ip(10, 9, 0, 20);
        entry.mask = Ip(255, 255, 0, 0);
        entry.gateway = Ip(10, 9, 0, 1);
        entry.name = QStringLiteral("Moved");
        entry.dhcp = false;

        CommandContext listContext;
        const auto listLan = startLan({unit}, listContext);
        std::vector<UnitRecord> found = RunUnitSearch(listContext).listed;
        QCOMPARE(found.size(), std::size_t{1});
        {
            test::DialogScript script(listContext, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
            OnIpAddressSetting(listContext, &found.front(), nullptr);
        }
        const QList<int> listMessages = fx.messages.ids();
        fx.messages.clear();

        CommandContext ctlContext;
        const auto ctlLan = startLan({unit}, ctlContext);
        found = RunUnitSearch(ctlContext).listed;
        QCOMPARE(found.size(), std::size_t{1});
        const UnitRecord& record = found.front();
        const IpSetEditable editable = IpSetEditableFor(record);
        QVERIFY(editable.available && !editable.locked);
        IpSetValues values = IpSetInitialValues(ctlContext, record);
        values.ip = entry.ip;
        values.mask = entry.mask;
        values.gateway = entry.gateway;
        values.dhcp = false;
        if (editable.name) {
            values.firstText = entry.name.toStdString();
            values.nameEdited = true;
        }
        std::optional<std::string> portText;
        if (editable.port)
            portText = std::to_string(values.port);
        QVERIFY(!CheckIpSetEntry(record, values, portText));
        QCOMPARE(SendIpSet(ctlContext, record, values), 0);

        QCOMPARE(fx.messages.ids(), listMessages);
        QCOMPARE(listMessages, QList<int>{10109});
        const auto listRequests = RequestsAfterSearch(*listLan);
        QCOMPARE(listRequests.size(), std::size_t{1});
        QCOMPARE(RequestsAfterSearch(*ctlLan), listRequests);
    }

    // A touch panel (ports 1025-32767) with a bad gateway and a bad port: the dialog and korvanectl refuse with the
    // same message first (the addresses before the port).
    void IpSet_CheckOrder_AddressesBeforeThePort()
    {
        UnitRecord panel;
        panel.modelCode = model::kVexaQ8;
        panel.ipAddress = Ip(192, 168, 0, 5);
        IpSetValues values = IpSetInitialValues(CommandContext{}, panel);
        values.ip = Ip(192, 168, 0, 5);
        values.mask = Ip(255, 255, 255, 0);
        values.gateway = Ip(192, 168, 0, 255);  // a gateway may not end in 255
        const Refusal addresses = CheckIpSetEntry(panel, values, std::string("1"));
        QCOMPARE(addresses.message, text::kGateway);
        QVERIFY(addresses.args.isEmpty());
        values.gateway = Ip(192, 168, 0, 1);
        const Refusal port = CheckIpSetEntry(panel, values, std::string("1"));
        QCOMPARE(port.message, text::kOutOfRange);
        QCOMPARE(port.args.size(), 2);
    }
};

QTEST_MAIN(TestCommandPaths)
#include "tst_command_paths.moc"
