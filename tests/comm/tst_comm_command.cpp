// The communication-settings command against the simulated LAN on the virtual clock: the read
// of the selected unit among others of its family, the question for a cassette of the first
// firmware, the cassette forms taking turns, the write and the unit's answer, the profile
// values a read leaves, and the families whose dialog is still to come.
#include "comm_command.h"
#include "comm_commands.h"
#include "comm_dialog_fixture.h"
#include "command_context.h"
#include "korvane_dialog.h"
#include "model_table.h"
#include "profile_store.h"
#include "simulated_lan.h"
#include "string_ids.h"
#include "unit_search.h"
#include "virtual_clock.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QtTest>

#include <memory>
#include <optional>

using namespace korvane;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kTcpProtocolCombo = 1101;
constexpr int kTcpServerPortEdit = 1028;
constexpr int kUdpServerPortEdit = 1107;

// A unit of one model: MAC 02:4B:56:00:<model>:<last>, address 192.168.0.<last>/24.
sim::SimUnit SimCommUnit(std::uint8_t model, std::uint8_t last, std::array<std::uint8_t, 4> firmware = {1, 0x35, 0, 0})
{
    sim::SimUnit u;
    u.modelCode = model;
    u.mac = {0x02, 0x4B, 0x56, 0x00, model, last};
    u.ip = test::Ip(192, 168, 0, last);
    u.mask = test::Ip(255, 255, 255, 0);
    u.gateway = test::Ip(192, 168, 0, 1);
    u.name = {'L', 'i', 'n', 'e'};
    u.port1 = 8500;
    u.firmware = firmware;
    return u;
}

} // namespace

class TestCommCommand : public QObject {
    Q_OBJECT

    test::CommDialogFixture fx;
    VirtualClock clock;
    std::shared_ptr<sim::SimulatedLan> lan;
    CommandContext context;

    void startLan(std::vector<sim::SimUnit> units)
    {
        sim::SimFleet fleet;
        fleet.units = std::move(units);
        lan = std::make_shared<sim::SimulatedLan>(fleet, clock);
        context = CommandContext{};
        context.sockets = sim::SimulatedSocketFactory(lan);
        context.clock = &clock;
        context.localTime = [] { return QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6)); };
    }
    // The unit as the list holds it after a search.
    UnitRecord listed(const sim::SimUnit& unit)
    {
        for (const UnitRecord& r : RunUnitSearch(context).listed)
            if (r.macAddress == unit.mac)
                return r;
        return {};
    }
    // The requests sent since the last clearSent, command bytes only.
    QList<int> sentCommands() const
    {
        QList<int> commands;
        for (const auto& d : lan->sent())
            commands << (d.datagram.size() > 1 ? d.datagram[1] : -1);
        return commands;
    }
    // Confirms whatever form opens after typing `port` into its server port.
    void confirmWithServerPort(const QString& port)
    {
        context.runDialog = [port](QDialog& d) {
            auto& dlg = static_cast<CKorvaneDialog&>(d);
            test::Open(dlg);
            const int edit = dlg.templateId() == 143 ? kTcpServerPortEdit : kUdpServerPortEdit;
            test::Type(dlg, edit, port);
            dlg.control<QAbstractButton>(1)->click();
            return dlg.result();
        };
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    void init() { fx.messages.clear(); }

    void NoSelectionOrAnotherFamily_AsksForASuitableUnitAndSendsNothing()
    {
        startLan({SimCommUnit(model::kSkein, 10)});
        const UnitRecord skein = listed(lan->fleet().units[0]);
        lan->clearSent();
        OnCommunicationSettings(context, nullptr, nullptr);
        OnCommunicationSettings(context, &skein, nullptr);
        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSelectCommSettingsUnit, text::kSelectCommSettingsUnit}));
        QVERIFY(lan->sent().empty());
    }

    // Two Bream ET5 answer the broadcast read; the selected one is edited and written, the
    // other keeps its settings.
    void Bream_ReadEditWrite_TheSelectedUnitTakesTheChange()
    {
        const sim::SimUnit first = SimCommUnit(model::kBream, 11);
        sim::SimUnit selectedUnit = SimCommUnit(model::kBream, 12);
        selectedUnit.comm.serverPort = 8001;
        startLan({first, selectedUnit});
        const UnitRecord selected = listed(selectedUnit);
        lan->clearSent();
        confirmWithServerPort(QStringLiteral("8123"));

        OnCommunicationSettings(context, &selected, nullptr);

        QCOMPARE(fx.messages.ids(), QList<int>{text::kCommSettingsDone});
        QCOMPARE(sentCommands(), (QList<int>{0x52, 0x53}));
        const auto units = lan->fleet().units;
        QCOMPARE(units[1].comm.serverPort, 8123u);
        QCOMPARE(units[0].comm.serverPort, 9094u);
        // Read again, the program sees what it wrote.
        const auto again = ReadCommSettings(context, selected);
        QVERIFY(again);
        QCOMPARE(std::get<CommRecord>(*again).serverPort, std::uint16_t{8123});
        QCOMPARE(std::get<CommRecord>(*again).firmwareVersion, selected.firmwareVersion);
    }

    // A Corvo ET5 on firmware 1.0: short read, the question first; No ends without a dialog,
    // Yes leads to the dialog and the 0x51 write of the legacy layout.
    void CorvoFirmware10_AsksFirst_ThenWritesTheLegacyLayout()
    {
        startLan({SimCommUnit(model::kCorvo, 13, {1, 0x00, 0, 0})});
        const UnitRecord selected = listed(lan->fleet().units[0]);
        int opened = 0;
        context.runDialog = [&opened](QDialog& d) {
            ++opened;
            auto& dlg = static_cast<CKorvaneDialog&>(d);
            test::Open(dlg);
            test::Type(dlg, kTcpServerPortEdit, QStringLiteral("8200"));
            dlg.control<QAbstractButton>(1)->click();
            return dlg.result();
        };

        lan->clearSent();
        fx.messages.answers = {MessageAnswer::No};
        OnCommunicationSettings(context, &selected, nullptr);
        QCOMPARE(fx.messages.ids(), QList<int>{text::kCommVersionMayBeUnsupported});
        QCOMPARE(opened, 0);
        QCOMPARE(sentCommands(), QList<int>{0x50});
        QCOMPARE(lan->sent()[0].datagram.size(), std::size_t{3});

        fx.messages.clear();
        lan->clearSent();
        fx.messages.answers = {MessageAnswer::Yes};
        OnCommunicationSettings(context, &selected, nullptr);
        QCOMPARE(fx.messages.ids(), (QList<int>{text::kCommVersionMayBeUnsupported, text::kCommSettingsDone}));
        QCOMPARE(opened, 1);
        QCOMPARE(sentCommands(), (QList<int>{0x50, 0x51}));
        QCOMPARE(lan->fleet().units[0].comm.serverPort, 8200u);
    }

    // The TCP form switched to UDP: the UDP form opens on what was typed and its OK writes a
    // UDP record.
    void Cassette_SwitchToUdp_TheOtherFormOpensAndItsRecordIsWritten()
    {
        startLan({SimCommUnit(model::kBream, 14)});
        const UnitRecord selected = listed(lan->fleet().units[0]);
        QList<int> forms;
        context.runDialog = [&forms](QDialog& d) {
            auto& dlg = static_cast<CKorvaneDialog&>(d);
            forms << dlg.templateId();
            test::Open(dlg);
            if (dlg.templateId() == 143) {
                dlg.control<QComboBox>(kTcpProtocolCombo)->setCurrentIndex(1);
                return dlg.result();
            }
            dlg.control<QAbstractButton>(1)->click();
            return dlg.result();
        };
        OnCommunicationSettings(context, &selected, nullptr);
        QCOMPARE(forms, (QList<int>{143, 160}));
        QCOMPARE(fx.messages.ids(), QList<int>{text::kCommSettingsDone});
        QVERIFY((lan->fleet().units[0].comm.modeByte & 0x80) != 0);
    }

    void Cancelled_NothingIsWritten()
    {
        startLan({SimCommUnit(model::kBream, 15)});
        const UnitRecord selected = listed(lan->fleet().units[0]);
        lan->clearSent();
        context.runDialog = [](QDialog&) { return int(QDialog::Rejected); };
        OnCommunicationSettings(context, &selected, nullptr);
        QVERIFY(fx.messages.ids().isEmpty());
        QCOMPARE(sentCommands(), QList<int>{0x52});
    }

    // The unit's own answer to the write is what the user is told.
    void UnitRefusesTheWrite_ItsMessageIsShown()
    {
        sim::SimUnit unit = SimCommUnit(model::kBream, 16);
        unit.faults.results = {3};
        unit.faults.commands = {0x53};
        startLan({unit});
        const UnitRecord selected = listed(unit);
        confirmWithServerPort(QStringLiteral("8300"));
        OnCommunicationSettings(context, &selected, nullptr);
        QCOMPARE(fx.messages.ids().size(), 1);
        QVERIFY(fx.messages.ids().first() != text::kCommSettingsDone);
        QCOMPARE(lan->fleet().units[0].comm.serverPort, 9094u);
    }

    // The unit has gone: the read window passes and the command ends without a word.
    void NoAnswer_EndsSilently()
    {
        startLan({SimCommUnit(model::kBream, 17)});
        UnitRecord gone = listed(lan->fleet().units[0]);
        gone.macAddress[5] ^= 0xFF;
        int opened = 0;
        context.runDialog = [&opened](QDialog&) { return ++opened, int(QDialog::Accepted); };
        OnCommunicationSettings(context, &gone, nullptr);
        QVERIFY(fx.messages.ids().isEmpty());
        QCOMPARE(opened, 0);
    }

    // Every read of the general decoder leaves "DireyCnt" (the converter's delay loop count, 0
    // for the others) and "SoftCtrl" by the unit's operating state.
    void Read_LeavesTheProfileValuesTheConverterDialogReads()
    {
        sim::SimUnit converter = SimCommUnit(model::kConverter, 18, {1, 0x30, 0, 0});
        converter.comm.ch2DelayValue = 7;
        converter.operatingState = 4;
        sim::SimUnit bream = SimCommUnit(model::kBream, 19);
        bream.operatingState = 3;
        startLan({converter, bream});
        ProfileStore::writeInt(QStringLiteral("Enviroment"), QStringLiteral("SoftCtrl"), 1);

        QVERIFY(ReadCommSettings(context, listed(converter)));
        QCOMPARE(ProfileStore::readInt(QStringLiteral("Enviroment"), QStringLiteral("DireyCnt"), -1), 7);
        QCOMPARE(ProfileStore::readInt(QStringLiteral("Enviroment"), QStringLiteral("SoftCtrl"), -1), 0);

        QVERIFY(ReadCommSettings(context, listed(bream)));
        QCOMPARE(ProfileStore::readInt(QStringLiteral("Enviroment"), QStringLiteral("DireyCnt"), -1), 0);
        QCOMPARE(ProfileStore::readInt(QStringLiteral("Enviroment"), QStringLiteral("SoftCtrl"), -1), 1);
    }

    // Every family reads and writes through the same flow: the record read back is the one
    // written, field for field (the command layer without a dialog).
    void EveryFamily_WriteThenRead_GivesTheRecordBack_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("firmwareMinor");
        for (const auto& [name, model, minor] : std::initializer_list<std::tuple<const char*, int, int>>{
                 {"Corvo ET5 1.0", model::kCorvo, 0x00}, {"Corvo ET5 1.35", model::kCorvo, 0x35},
                 {"Bream ET5", model::kBream, 0x35}, {"signal converter", model::kConverter, 0x30},
                 {"Talus CCR/CCU", model::kTalusCcu, 0x35}, {"Talus CPU", model::kTalusCpu, 0x35},
                 {"ZM-Q2", model::kZmQ2, 0x35},
                 {"AmperN-ET", model::kAmperNet, 0x35}, {"Amper-X", model::kAmperX, 0x35},
                 {"Rook", model::kRookA, 0x35}})
            QTest::newRow(name) << model << minor;
    }
    void EveryFamily_WriteThenRead_GivesTheRecordBack()
    {
        QFETCH(int, model);
        QFETCH(int, firmwareMinor);
        startLan({SimCommUnit(static_cast<std::uint8_t>(model), 20, {1, static_cast<std::uint8_t>(firmwareMinor), 0, 0})});
        // Not every family is listed by a search with the default filters (Rook, AmperN-ET): the
        // record a listing would hold.
        const sim::SimUnit unit = lan->fleet().units[0];
        UnitRecord selected;
        selected.modelCode = unit.modelCode;
        selected.macAddress = unit.mac;
        selected.ipAddress = unit.ip;
        selected.firmwareVersion = {unit.firmware[0], unit.firmware[1]};
        auto read = ReadCommSettings(context, selected);
        QVERIFY(read);
        std::visit([](auto& r) {
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, GatewayCommRecord>) {
                r.networkNumber = 42;
            } else {
                r.serverPort = 8400;
                r.destinationIp = test::Ip(10, 1, 2, 3);
            }
        }, *read);
        QCOMPARE(WriteCommSettings(context, selected, *read), 0);
        QCOMPARE(fx.messages.ids(), QList<int>{text::kCommSettingsDone});
        const auto again = ReadCommSettings(context, selected);
        QVERIFY(again);
        if (model == model::kTalusCpu) { // the reply ends after baudCode
            QCOMPARE(std::get<CommRecord>(*again).serverPort, std::uint16_t{8400});
            QCOMPARE(std::get<CommRecord>(*again).destinationIp, test::Ip(10, 1, 2, 3));
            return;
        }
        QVERIFY(*again == *read);
    }

    // Each family's read opens its own dialog; a cancel writes nothing.
    void EveryFamily_OpensItsDialog_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("dialog");
        QTest::newRow("Corvo ET5") << int(model::kCorvo) << 143;
        QTest::newRow("signal converter") << int(model::kConverter) << 153;
        QTest::newRow("Talus CCR/CCU") << int(model::kTalusCcu) << 180;
        QTest::newRow("Talus LAN") << int(model::kTalusLan) << 180;
        QTest::newRow("ZM-Q2") << int(model::kZmQ2) << 175;
        QTest::newRow("AmperN-ET") << int(model::kAmperNet) << 187;
        QTest::newRow("Amper-A") << int(model::kAmperA) << 189;
        QTest::newRow("Rook") << int(model::kRookB) << 193;
    }
    void EveryFamily_OpensItsDialog()
    {
        QFETCH(int, model);
        QFETCH(int, dialog);
        startLan({SimCommUnit(static_cast<std::uint8_t>(model), 22)});
        const sim::SimUnit unit = lan->fleet().units[0];
        UnitRecord selected;
        selected.modelCode = unit.modelCode;
        selected.macAddress = unit.mac;
        selected.ipAddress = unit.ip;
        selected.firmwareVersion = {unit.firmware[0], unit.firmware[1]};
        QList<int> opened;
        context.runDialog = [&opened](QDialog& d) {
            auto& dlg = static_cast<CKorvaneDialog&>(d);
            opened << dlg.templateId();
            test::Open(dlg);
            return int(QDialog::Rejected);
        };
        lan->clearSent();
        OnCommunicationSettings(context, &selected, nullptr);
        QCOMPARE(opened, QList<int>{dialog});
        QVERIFY(fx.messages.ids().isEmpty());
        QCOMPARE(sentCommands().size(), 1);  // the read only
    }

    // The converter's dialog compares the version's first two digits with 1.3.
    void ConverterVersionByte_IsTheFirstTwoDigits()
    {
        QCOMPARE(ConverterVersionByte({0x01, 0x30}), std::uint8_t{0x13});
        QCOMPARE(ConverterVersionByte({0x01, 0x29}), std::uint8_t{0x12});
        QCOMPARE(ConverterVersionByte({0x02, 0x05}), std::uint8_t{0x20});
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestCommCommand test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_comm_command.moc"
