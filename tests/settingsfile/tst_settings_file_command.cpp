// The settings data file commands (32796 save, 32797 write back) against the in-process
// simulated LAN on the virtual clock: the file each family's unit leaves (compared with files
// typed from the layouts), the write-back of each family and the Corvo ET5's firmware
// conversions, the Talus CCR/CCU sequence with its pause, the files that send nothing, and the
// commands reached through the unit list's router with real widgets.
#include "command_context.h"
#include "command_router.h"
#include "comm_dialog_fixture.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "model_table.h"
#include "settings_file_command.h"
#include "settings_file_commands.h"
#include "settings_file_golden.h"
#include "simulated_lan.h"
#include "string_ids.h"
#include "unit_search.h"
#include "virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace korvane;

namespace {

using Bytes = std::vector<std::uint8_t>;
using test::Ip;

// The MAC is 02:4B:56:00:model:macLast, so units of one family differ only by macLast; the address
// is 192.168.0.ipLast/24 with gateway .1, and the name is copied without a terminating zero.
sim::SimUnit BaseUnit(std::uint8_t model, std::uint8_t macLast, std::uint8_t ipLast, const char* name,
                      std::array<std::uint8_t, 4> firmware)
{
    sim::SimUnit u;
    u.modelCode = model;
    u.mac = {0x02, 0x4B, 0x56, 0x00, model, macLast};
    u.ip = Ip(192, 168, 0, ipLast);
    u.mask = Ip(255, 255, 255, 0);
    u.gateway = Ip(192, 168, 0, 1);
    u.name.assign(name, name + std::strlen(name));
    u.firmware = firmware;
    return u;
}

// The string's bytes without the terminating zero, in the form the simulated unit keeps names and
// access texts.
std::vector<std::uint8_t> Text(const char* text)
{
    return {text, text + std::strlen(text)};
}

// The units the golden files were saved from (settings_file_golden.h).
sim::SimUnit ConverterUnit()
{
    sim::SimUnit u = BaseUnit(model::kConverter, 0x01, 10, "Conv", {1, 0x30, 0, 0});
    sim::SimComm& c = u.comm;
    c.modeByte = 0x80;
    c.connectionByte = 1;
    c.serverPort = 502;
    c.serverIdleTimeout = 60;
    c.retryInterval = 5;
    c.baudCode = 4;
    c.noEndTime = 10;
    c.endCode = 1;
    c.flowControl = 2;
    c.ch2DelayValue = 7;
    return u;
}

// The option block shared by the Bream and the Corvo 1.23; the Corvo 1.0 unit has none.
void CassetteOptions(sim::SimComm& c)
{
    c.secondText = Text("MWRDZ");
    c.responseTimeout = 3000;
    c.endCodeGeneral = 1;
    c.infoNotify = 1;
    c.unitIpEnabled = 1;
    c.unitIpTable[0] = Ip(10, 0, 0, 1);
    c.unitIpTable[1] = Ip(10, 0, 0, 2);
    c.unitCheckBits[0] = 3;
    c.unitEeBits[0] = 2;
}

sim::SimUnit BreamUnit()
{
    // Options first, then serverPort and destinationIp set over them.
    sim::SimUnit u = BaseUnit(model::kBream, 0x01, 11, "Bream1", {1, 0x23, 0, 0});
    CassetteOptions(u.comm);
    u.comm.serverPort = 8000;
    u.comm.destinationIp = Ip(10, 1, 2, 3);
    return u;
}

sim::SimUnit CorvoUnit()
{
    sim::SimUnit u = BaseUnit(model::kCorvo, 0x01, 12, "Corvo1", {1, 0x23, 0, 0});
    CassetteOptions(u.comm);
    u.comm.modeByte = 0x81;
    return u;
}

sim::SimUnit Corvo10Unit()
{
    // Same model as CorvoUnit but MAC ending 0x02 and firmware 1.0, so both can sit in one LAN.
    sim::SimUnit u = BaseUnit(model::kCorvo, 0x02, 13, "Corvo0", {1, 0x00, 0, 0});
    sim::SimComm& c = u.comm;
    c.secondText = Text("MWRDZ");
    c.modeByte = 0x01;
    c.connectionByte = 0x01;
    c.serverPort = 9000;
    c.serverIdleTimeout = 30;
    c.destinationIp = Ip(192, 168, 0, 99);
    c.destinationPort = 9000;
    c.sourcePort = 0;
    c.clientIdleTimeout = 60;
    c.retryInterval = 10;
    c.baudCode = 0;
    return u;
}

sim::SimUnit TalusUnit()
{
    // The unit's present name, IP and access text are what the Talus write-back checks against
    // later.
    sim::SimUnit u = BaseUnit(model::kTalusCcu, 0x01, 13, "CCU-A", {1, 0x05, 0, 0});
    sim::SimComm& c = u.comm;
    c.secondText = Text("ZN9QW");
    c.unitIpEnabled = 1;
    c.unitIpTable[0] = Ip(192, 168, 0, 100);
    c.unitPortTable[0] = 9094;
    c.unitCheckBits[0] = 1;
    return u;
}

// Empty result when the file cannot be opened, which a comparison with a golden file then reports.
Bytes ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    return Bytes(data.begin(), data.end());
}

// False if the file cannot be opened or fewer bytes than given were written.
bool WriteAll(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
        == static_cast<qint64>(bytes.size());
}

} // namespace

class TestSettingsFileCommand : public QObject {
    Q_OBJECT

    test::CommDialogFixture fx;
    // Drives every timeout and pause, so waits of thousands of ms cost no real time.
    VirtualClock clock;
    // Shared with the socket factory in context; replaced whole by each startLan.
    std::shared_ptr<sim::SimulatedLan> lan;
    // Rebuilt by startLan, so hooks a test sets, such as idle, last only until the next startLan.
    CommandContext context;
    // Current folder for the dialogs and home of every file the tests write.
    QTemporaryDir files;
    // Dialog call counts, reset by init before each test function.
    int saveDialogs = 0;
    int openDialogs = 0;
    QString savePath;   // what the save dialog answers
    QString openPath;   // what the open dialog answers

    // Builds a fresh LAN from the units and a fresh context wired to it, replacing any earlier
    // LAN.
    void startLan(std::vector<sim::SimUnit> units)
    {
        sim::SimFleet fleet;
        fleet.units = std::move(units);
        lan = std::make_shared<sim::SimulatedLan>(fleet, clock);
        context = CommandContext{};
        context.sockets = sim::SimulatedSocketFactory(lan);
        context.clock = &clock;
        // A fixed local time keeps the save time in a Talus file the same on every run, so the
        // golden comparison holds.
        context.localTime = [] { return QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6)); };
        context.currentFolder = files.path();
        context.chooseSaveFile = [this](const QString&, const QString& folder, const QString& filter) {
            ++saveDialogs;
            lastFolder = folder;
            lastFilter = filter;
            return savePath;
        };
        context.chooseOpenFile = [this](const QString&, const QString& folder, const QString& filter) {
            ++openDialogs;
            lastFolder = folder;
            lastFilter = filter;
            return openPath;
        };
    }
    // The unit as the list holds it after a search.
    UnitRecord listed(const sim::SimUnit& unit)
    {
        for (const UnitRecord& r : RunUnitSearch(context).listed)
            if (r.macAddress == unit.mac)
                return r;
        return {};
    }
    // Takes the second byte of each sent datagram as its command code, so "88 41 00 ..." counts as
    // 0x41; datagrams of one byte or less count as -1.
    QList<int> sentCommands() const
    {
        QList<int> commands;
        for (const auto& d : lan->sent())
            commands << (d.datagram.size() > 1 ? d.datagram[1] : -1);
        return commands;
    }
    QString filePath(const QString& name) const { return QDir(files.path()).filePath(name); }
    // Saves the unit's settings into `name` and returns the file's bytes.
    Bytes save(const sim::SimUnit& unit, const QString& name)
    {
        const UnitRecord selected = listed(unit);
        savePath = filePath(name);
        OnSaveSettingsData(context, &selected, nullptr);
        return ReadAll(filePath(name));
    }
    // The unit in the LAN now.
    sim::SimUnit unitNow(std::size_t i = 0) const { return lan->fleet().units.at(i); }
    // The fleet is copied, changed and set back whole, the only way the LAN's units change here.
    void replaceUnit(std::size_t i, const sim::SimUnit& unit)
    {
        sim::SimFleet fleet = lan->fleet();
        fleet.units.at(i) = unit;
        lan->setFleet(fleet);
    }

public:
    // Written by the dialog lambdas and read by the tests.
    QString lastFolder;
    QString lastFilter;

private Q_SLOTS:
    // The expected question and filter texts are Japanese, so the Japanese strings must load
    // first.
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    // Clears messages, preset answers, dialog counts and answered paths so no test sees another's.
    void init()
    {
        fx.messages.clear();
        fx.messages.answers.clear();
        saveDialogs = openDialogs = 0;
        savePath.clear();
        openPath.clear();
    }

    // ---- save -------------------------------------------------------------------------------

    void Save_EachFamily_LeavesTheTypedFile_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("signal converter") << 0;
        QTest::newRow("Bream ET5, 491 bytes") << 1;
        QTest::newRow("Corvo ET5 1.23") << 2;
        QTest::newRow("Corvo ET5 1.0") << 3;
        QTest::newRow("Talus CCR/CCU") << 4;
    }
    void Save_EachFamily_LeavesTheTypedFile()
    {
        QFETCH(int, which);
        // Both arrays are indexed by the row's number, so their order must follow the data rows.
        const sim::SimUnit units[] = {ConverterUnit(), BreamUnit(), CorvoUnit(), Corvo10Unit(), TalusUnit()};
        const Bytes goldenFiles[] = {golden::ConverterFile(), golden::BreamFile(), golden::CorvoFile(),
                                     golden::Corvo10File(), golden::TalusFile()};
        startLan({units[which]});
        const UnitRecord selected = listed(units[which]);
        // Cleared after the search so only the save's datagrams are counted.
        lan->clearSent();
        // A name without an extension gets the dialog's default extension.
        savePath = filePath(QStringLiteral("unit"));
        OnSaveSettingsData(context, &selected, nullptr);
        QVERIFY(fx.messages.ids().isEmpty());
        QCOMPARE(saveDialogs, 1);
        QCOMPARE(lastFolder, files.path());
        QCOMPARE(lastFilter, QStringLiteral("通信設定ファイル (*.cfg)"));
        // Only unit.cfg exists, so the extension came from the filter.
        QVERIFY(!QFile::exists(filePath(QStringLiteral("unit"))));
        QCOMPARE(ReadAll(filePath(QStringLiteral("unit.cfg"))), goldenFiles[which]);
        // Only the read went out.
        QCOMPARE(sentCommands().size(), 1);
        // The read command depends on the family, so either code is accepted.
        QVERIFY(sentCommands().first() == 0x50 || sentCommands().first() == 0x52);
    }

    void Save_NoSelectionOrAnotherFamily_SaysSoAndReadsNothing()
    {
        // A model with no settings file, used for the other-family refusals.
        startLan({BaseUnit(model::kZmQ2, 1, 20, "Gauge", {1, 0x10, 0, 0})});
        const UnitRecord zm = listed(unitNow());
        lan->clearSent();
        // The four calls' messages arrive in call order: no selection, then other family, for save
        // and then write.
        OnSaveSettingsData(context, nullptr, nullptr);
        OnSaveSettingsData(context, &zm, nullptr);
        OnWriteSettingsData(context, nullptr, nullptr);
        OnWriteSettingsData(context, &zm, nullptr);
        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSelectUnit, text::kSelectCommSettingsUnit, text::kSelectUnit,
                                                text::kSelectCommSettingsUnit}));
        // Both refusals come before any datagram or dialog.
        QVERIFY(lan->sent().empty());
        QCOMPARE(saveDialogs + openDialogs, 0);
    }

    // The unit does not answer the read: no dialog, no file, no word.
    void Save_UnitSilent_EndsWithoutAWord()
    {
        startLan({BreamUnit()});
        UnitRecord gone = listed(unitNow());
        // Flipping the last MAC byte, 0x01 to 0xFE, names a unit that is not in the LAN, so the
        // read goes unanswered.
        gone.macAddress[5] ^= 0xFF;
        savePath = filePath(QStringLiteral("gone.cfg"));
        OnSaveSettingsData(context, &gone, nullptr);
        QVERIFY(fx.messages.ids().isEmpty());
        QCOMPARE(saveDialogs, 0);
        QVERIFY(!QFile::exists(savePath));
    }

    void Save_Cancelled_NoFile()
    {
        startLan({ConverterUnit()});
        const UnitRecord selected = listed(unitNow());
        // Listing taken before, so an unchanged listing shows a cancelled dialog wrote nothing.
        const QStringList before = QDir(files.path()).entryList(QDir::Files);
        savePath.clear();
        OnSaveSettingsData(context, &selected, nullptr);
        QCOMPARE(saveDialogs, 1);
        QCOMPARE(QDir(files.path()).entryList(QDir::Files), before);
        QVERIFY(fx.messages.ids().isEmpty());
    }

    // Saving again to the same name replaces the file whole.
    void Save_SecondTimeToTheSameName_ReplacesTheFile()
    {
        startLan({BreamUnit()});
        // A 2000-byte file, longer than any golden file, so a save that did not truncate would
        // leave bytes behind.
        QVERIFY(WriteAll(filePath(QStringLiteral("again.cfg")), Bytes(2000, 0x55)));
        QCOMPARE(save(unitNow(), QStringLiteral("again.cfg")), golden::BreamFile());
        sim::SimUnit changed = unitNow();
        changed.comm.serverPort = 8123;
        replaceUnit(0, changed);
        const Bytes second = save(changed, QStringLiteral("again.cfg"));
        QCOMPARE(second.size(), golden::BreamFile().size());
        // serverPort (request offset a + 15, a = 22) is now 8123 = 1F BB.
        QCOMPARE(second[7 + 5 + 22 + 15], std::uint8_t{0x1F});
        QCOMPARE(second[7 + 5 + 22 + 16], std::uint8_t{0xBB});
    }

    // A file that cannot be created ends the program's command without a word.
    void Save_CannotCreate_Silent()
    {
        startLan({ConverterUnit()});
        const UnitRecord selected = listed(unitNow());
        savePath = filePath(QStringLiteral("no-such-folder/unit.cfg"));
        // Called directly to see the status and detail the menu handler keeps to itself.
        const SettingsFileOutcome outcome = SaveSettingsFile(context, selected, [this] { return savePath; });
        QCOMPARE(outcome.status, SettingsFileStatus::CannotCreate);
        QVERIFY(!outcome.detail.isEmpty());
        OnSaveSettingsData(context, &selected, nullptr);
        QVERIFY(fx.messages.ids().isEmpty());
    }

    // A request the file cannot hold (names of 40 bytes make a 520-byte cassette request) is
    // refused before a name is asked for.
    void Save_RequestOver512Bytes_RefusedWithAMessage()
    {
        sim::SimUnit unit = BreamUnit();
        // A 40-byte name pushes the request past what the file may hold.
        unit.name = Bytes(40, 'N');
        startLan({unit});
        const UnitRecord selected = listed(unit);
        savePath = filePath(QStringLiteral("long.cfg"));
        OnSaveSettingsData(context, &selected, nullptr);
        QCOMPARE(fx.messages.ids(), QList<int>{text::kSettingsFileTooLong});
        QCOMPARE(saveDialogs, 0);
        QVERIFY(!QFile::exists(savePath));
    }

    // ---- write back ---------------------------------------------------------------------------

    // Saved, changed, written back: the unit holds the saved settings again.
    void WriteBack_EachFamily_TheUnitTakesTheSavedSettings_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("command");
        QTest::newRow("signal converter") << 0 << 0x51;
        QTest::newRow("Bream ET5") << 1 << 0x53;
        QTest::newRow("Corvo ET5 1.23") << 2 << 0x53;
        QTest::newRow("Corvo ET5 1.0") << 3 << 0x51;
    }
    // Changes serverPort and destinationIp after saving; a write back must bring comm back to the
    // saved unit's exactly.
    void WriteBack_EachFamily_TheUnitTakesTheSavedSettings()
    {
        QFETCH(int, which);
        QFETCH(int, command);
        const sim::SimUnit units[] = {ConverterUnit(), BreamUnit(), CorvoUnit(), Corvo10Unit()};
        startLan({units[which]});
        save(units[which], QStringLiteral("w.cfg"));
        sim::SimUnit changed = unitNow();
        changed.comm.serverPort = 8111;
        changed.comm.destinationIp = Ip(10, 9, 9, 9);
        replaceUnit(0, changed);
        const UnitRecord selected = listed(changed);
        lan->clearSent();
        openPath = filePath(QStringLiteral("w.cfg"));

        OnWriteSettingsData(context, &selected, nullptr);

        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSettingsFileUpload, text::kCommSettingsDone}));
        QCOMPARE(fx.messages.shown.first().kind, MessageKind::Question);
        QCOMPARE(fx.messages.shown.first().text, QStringLiteral("※アップロードを行いますか？"));
        // Only the write went out, with the family's write command: 0x51 for the converter and
        // Corvo 1.0, 0x53 for the cassettes.
        QCOMPARE(sentCommands(), QList<int>{command});
        QCOMPARE(lan->fleet().units[0].comm, units[which].comm);
    }

    // A file saved from a Corvo ET5 on firmware 1.0 goes to a later unit (of another MAC) as
    // 0x53 with a zero option block; the question shows both versions.
    void WriteBack_Corvo10FileToALaterUnit()
    {
        sim::SimUnit later = CorvoUnit();
        // Another MAC than Corvo10Unit's 0x02 ending, so the file's source and the target differ.
        later.mac[5] = 0x09;
        startLan({Corvo10Unit(), later});
        save(Corvo10Unit(), QStringLiteral("old.cfg"));
        const UnitRecord selected = listed(later);
        lan->clearSent();
        openPath = filePath(QStringLiteral("old.cfg"));

        OnWriteSettingsData(context, &selected, nullptr);

        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSettingsFileCorvoFile10, text::kCommSettingsDone}));
        QCOMPARE(fx.messages.shown.first().text,
                 QStringLiteral("※設定ファイル ユニットバージョン 1.0\n接続 ユニットバージョン 1.230\n"
                                "バージョンが異なりますが、アップロードを行いますか？"));
        QCOMPARE(sentCommands(), QList<int>{0x53});
        const Bytes sent = lan->sent()[0].datagram;
        QCOMPARE(sent.size(), std::size_t{491});
        // Datagram bytes 3 to 8 carry the selected unit's MAC, not the MAC of the unit the file
        // came from.
        QCOMPARE(Bytes(sent.begin() + 3, sent.begin() + 9), Bytes(later.mac.begin(), later.mac.end()));
        const sim::SimComm& now = lan->fleet().units[1].comm;
        QCOMPARE(now.serverPort, 9000u);
        QCOMPARE(now.destinationIp, Ip(192, 168, 0, 99));
        QCOMPARE(now.responseTimeout, 0u);  // the option block arrives as zeros
        QCOMPARE(now.unitIpTable[0], 0u);
        // The 1.0 unit the file came from is untouched.
        QCOMPARE(lan->fleet().units[0].comm, Corvo10Unit().comm);
    }

    // A file of a later unit goes to a Corvo ET5 on firmware 1.0 as 0x51 in the 1.0 layout with
    // both mode bytes lowered by 0x80.
    void WriteBack_LaterFileToACorvo10()
    {
        sim::SimUnit old = Corvo10Unit();
        // The 1.23 unit comes first so save's search finds it at index 0 and the 1.0 unit at index
        // 1.
        startLan({CorvoUnit(), old});
        save(CorvoUnit(), QStringLiteral("new.cfg"));
        const UnitRecord selected = listed(old);
        lan->clearSent();
        openPath = filePath(QStringLiteral("new.cfg"));

        OnWriteSettingsData(context, &selected, nullptr);

        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSettingsFileCorvoUnit10, text::kCommSettingsDone}));
        QVERIFY(fx.messages.shown.first().text.startsWith(
            QStringLiteral("※設定ファイル ユニットバージョン 1.230\n接続 ユニットバージョン 1.0\n")));
        QCOMPARE(sentCommands(), QList<int>{0x51});
        QCOMPARE(lan->sent()[0].datagram.size(), std::size_t{55});
        const sim::SimComm& now = lan->fleet().units[1].comm;
        QCOMPARE(now.modeByte, 0x01u);        // 0x81 - 0x80
        QCOMPARE(now.connectionByte, 0x80u);  // 0x00 - 0x80, modulo 256
        QCOMPARE(now.serverPort, 9094u);
    }

    // Bream and converter requests keep the MAC of the unit they were saved from: written with
    // another converter selected, the saved unit takes them and the selected one does not.
    void WriteBack_ConverterFileOnAnotherConverter_OnlyTheSavedUnitTakesIt()
    {
        sim::SimUnit other = ConverterUnit();
        // Same family and firmware as the saved converter; only the MAC and IP differ.
        other.mac[5] = 0x02;
        other.ip = Ip(192, 168, 0, 30);
        startLan({ConverterUnit(), other});
        save(ConverterUnit(), QStringLiteral("c.cfg"));
        // Both converters move off the saved 502, so a write that reached either would show.
        for (std::size_t i : {std::size_t{0}, std::size_t{1}}) {
            sim::SimUnit changed = unitNow(i);
            changed.comm.serverPort = 8111;
            replaceUnit(i, changed);
        }
        const UnitRecord selected = listed(other);
        lan->clearSent();
        openPath = filePath(QStringLiteral("c.cfg"));
        OnWriteSettingsData(context, &selected, nullptr);
        QCOMPARE(fx.messages.ids().value(0), text::kSettingsFileUpload);
        QCOMPARE(sentCommands(), QList<int>{0x51});
        // Byte 8 is the last MAC byte; 0x01 is the saved converter's, not the selected one's 0x02.
        QCOMPARE(lan->sent()[0].datagram[8], std::uint8_t{0x01});
        QCOMPARE(lan->fleet().units[0].comm.serverPort, 502u);
        QCOMPARE(lan->fleet().units[1].comm.serverPort, 8111u);
    }

    // The Talus CCR/CCU: the settings go under the unit's present name and addresses with the
    // access text; after 7000 ms on the clock the IP setting brings the file's identity.
    void WriteBack_Talus_SettingsThenPauseThenTheStoredIdentity()
    {
        startLan({TalusUnit()});
        save(TalusUnit(), QStringLiteral("ccu.cfg"));
        sim::SimUnit moved = unitNow();
        moved.name = Text("CCU-B");
        moved.ip = Ip(192, 168, 0, 20);
        // DHCP, port and firmware also change; the firmware 1.06 makes the question show both
        // versions.
        moved.dhcp = 1;
        moved.comm.serverPort = 8222;
        moved.firmware = {1, 0x06, 0, 0};
        replaceUnit(0, moved);
        const UnitRecord selected = listed(moved);
        lan->clearSent();
        openPath = filePath(QStringLiteral("ccu.cfg"));
        int idles = 0;
        QList<bool> busy;
        // These hooks count the idle calls and busy toggles made during the pause.
        context.idle = [&idles] { ++idles; };
        context.setBusy = [&busy](bool on) { busy << on; };

        OnWriteSettingsData(context, &selected, nullptr);

        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSettingsFileTalusVersions, text::kCommSettingsDone}));
        QVERIFY(fx.messages.shown.first().text.startsWith(
            QStringLiteral("※設定ファイル ユニットバージョン 1.05\n接続 ユニットバージョン 1.06\n")));
        const auto sent = lan->sent();
        QCOMPARE(sentCommands(), (QList<int>{0x51, 0x41}));
        // The settings write carries the present identity and "ZN9QW".
        const Bytes& settings = sent[0].datagram;
        // The 25 bytes from offset 9 hold the identity the unit has now, so the settings write
        // reaches it under its present name and addresses.
        QCOMPARE(Bytes(settings.begin() + 9, settings.begin() + 34),
                 golden::Hex("05 43 43 55 2D 42 | 05 5A 4E 39 51 57 | 01 C0 A8 00 14 FF FF FF 00 C0 A8 00 01"));
        // The IP setting, 7000 ms later, carries the file's.
        QVERIFY(sent[1].tick - sent[0].tick >= 7000);
        // The whole IP-setting datagram is compared, with the saved MAC and the file's name and
        // addresses.
        QCOMPARE(sent[1].datagram, golden::Hex("88 41 00 | 02 4B 56 00 53 01 | 05 43 43 55 2D 41 | 05 5A 4E 39 51 57"
                                               "| 00 C0 A8 00 0D FF FF FF 00 C0 A8 00 01"));
        const sim::SimUnit now = unitNow();
        QCOMPARE(now.name, Text("CCU-A"));
        QCOMPARE(now.ip, Ip(192, 168, 0, 13));
        QCOMPARE(now.dhcp, std::uint8_t{0});
        QCOMPARE(now.comm.serverPort, 9094u);
        // The pause kept the window painting under the wait cursor.
        QVERIFY(idles >= 70);
        // Every busy-on is matched by a busy-off, so the wait cursor is not left on.
        QVERIFY(!busy.isEmpty() && busy.count(true) == busy.count(false));
    }

    // The IP setting unanswered: three attempts 2000 ms apart, only the third says so.
    void WriteBack_Talus_IpSettingUnanswered_ThreeAttemptsOneMessage()
    {
        sim::SimUnit unit = TalusUnit();
        startLan({unit});
        save(unit, QStringLiteral("ccu.cfg"));
        // Silent only to 0x41, so the settings write is still answered and the IP setting is
        // retried.
        unit.faults.silent = true;
        unit.faults.commands = {0x41};
        replaceUnit(0, unit);
        const UnitRecord selected = listed(unit);
        lan->clearSent();
        openPath = filePath(QStringLiteral("ccu.cfg"));

        OnWriteSettingsData(context, &selected, nullptr);

        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSettingsFileUpload, text::kNoAnswer}));
        // One settings write, then the IP setting sent three times before kNoAnswer appears.
        QCOMPARE(sentCommands(), (QList<int>{0x51, 0x41, 0x41, 0x41}));
        const auto sent = lan->sent();
        QVERIFY(sent[2].tick - sent[1].tick > 2000);
        QVERIFY(sent[3].tick - sent[2].tick > 2000);
    }

    // The settings refused: its error is said and no IP setting follows.
    void WriteBack_Talus_SettingsRefused_NoIpSetting()
    {
        sim::SimUnit unit = TalusUnit();
        startLan({unit});
        save(unit, QStringLiteral("ccu.cfg"));
        // A result of 3 on 0x51 is shown as kBusyOrLoggedIn, and the IP setting is never sent.
        unit.faults.results = {3};
        unit.faults.commands = {0x51};
        replaceUnit(0, unit);
        const UnitRecord selected = listed(unit);
        lan->clearSent();
        openPath = filePath(QStringLiteral("ccu.cfg"));
        OnWriteSettingsData(context, &selected, nullptr);
        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSettingsFileUpload, text::kBusyOrLoggedIn}));
        QCOMPARE(sentCommands(), QList<int>{0x51});
    }

    // Files that cannot go back send nothing: a cut-short or malformed one says so, another
    // family's file, a missing file and a No end without a word.
    void WriteBack_FilesThatSendNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QList<int>>("messages");
        // 0 keeps the default answer; any other value presets the question's answer.
        QTest::addColumn<int>("openAnswer");
        const auto bytes = [](const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), b.size()); };
        Bytes cut = golden::BreamFile();
        cut.resize(cut.size() - 1);
        Bytes trailing = golden::BreamFile();
        trailing.push_back(0);
        QTest::newRow("cut short") << bytes(cut) << true << QList<int>{text::kSettingsFileCutShort} << 0;
        QTest::newRow("a byte after the request") << bytes(trailing) << true << QList<int>{text::kSettingsFileMalformed} << 0;
        QTest::newRow("a converter file") << bytes(golden::ConverterFile()) << true << QList<int>{} << 0;
        QTest::newRow("no such file") << QByteArray() << false << QList<int>{} << 0;
        QTest::newRow("answered No") << bytes(golden::BreamFile()) << true << QList<int>{text::kSettingsFileUpload}
                                     << int(MessageAnswer::No);
    }
    void WriteBack_FilesThatSendNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, exists);
        QFETCH(QList<int>, messages);
        QFETCH(int, openAnswer);
        sim::SimUnit unit = BreamUnit();
        startLan({unit});
        const UnitRecord selected = listed(unit);
        openPath = filePath(QStringLiteral("bad.cfg"));
        // Removed first so the "no such file" row finds no file left by an earlier row.
        QFile::remove(openPath);
        if (exists)
            QVERIFY(WriteAll(openPath, Bytes(file.begin(), file.end())));
        if (openAnswer != 0)
            fx.messages.answers = {static_cast<MessageAnswer>(openAnswer)};
        lan->clearSent();
        OnWriteSettingsData(context, &selected, nullptr);
        QCOMPARE(fx.messages.ids(), messages);
        QVERIFY(lan->sent().empty());
        // The unit's comm is unchanged as well as nothing sent.
        QCOMPARE(lan->fleet().units[0].comm, unit.comm);
    }

    void WriteBack_OpenDialogCancelled_NothingHappens()
    {
        // openPath is empty after init, so the open dialog acts as cancelled.
        startLan({BreamUnit()});
        const UnitRecord selected = listed(unitNow());
        lan->clearSent();
        OnWriteSettingsData(context, &selected, nullptr);
        QCOMPARE(openDialogs, 1);
        QVERIFY(fx.messages.ids().isEmpty());
        QVERIFY(lan->sent().empty());
    }

    // Label and pattern pairs separated by '|' become "label (patterns)" joined by ";;", with ';'
    // between patterns turned into a space.
    void Filter_FromTheStringTable()
    {
        QCOMPARE(QtFileFilter(QStringLiteral("通信設定ファイル (*.cfg)|*.cfg|")), QStringLiteral("通信設定ファイル (*.cfg)"));
        QCOMPARE(QtFileFilter(QStringLiteral("Settings|*.cfg;*.bak|All|*.*|")),
                 QStringLiteral("Settings (*.cfg *.bak);;All (*.*)"));
    }

    // ---- through the unit list -----------------------------------------------------------------

    // The list's commands with real widgets: search, select, save, write back.
    void UnitList_SaveThenWriteBack_ThroughTheRouter()
    {
        // Bream and Talus in one LAN, so the second half can select a unit of another family.
        startLan({BreamUnit(), TalusUnit()});
        CKorvaneDoc doc;
        CommandRouter router;
        CKorvaneView view(&doc, context);
        view.RegisterCommands(router);
        view.OnInitialUpdate();
        view.resize(900, 300);
        view.show();
        // Executing 32779 fills the document with both answering units.
        QVERIFY(router.execute(32779));
        QCOMPARE(doc.GetUnitCount(), 2);
        // Search order is not fixed, so the Bream's row is found by its model.
        int bream = doc.GetUnit(0)->modelCode == model::kBream ? 0 : 1;
        view.SetSelectionMark(bream);
        QVERIFY(router.state(32796).enabled);
        QVERIFY(router.state(32797).enabled);

        savePath = filePath(QStringLiteral("list.cfg"));
        QVERIFY(router.execute(32796));
        QCOMPARE(ReadAll(savePath), golden::BreamFile());

        sim::SimUnit changed = unitNow(0);
        // responseTimeout changed to 100; the write back must restore the saved 3000.
        changed.comm.responseTimeout = 100;
        replaceUnit(0, changed);
        openPath = savePath;
        QVERIFY(router.execute(32797));
        QCOMPARE(fx.messages.ids(), (QList<int>{text::kSettingsFileUpload, text::kCommSettingsDone}));
        QCOMPARE(lan->fleet().units[0].comm.responseTimeout, 3000u);
        // The Bream's file is not the Talus's: nothing is sent, nothing is said.
        fx.messages.clear();
        // openPath still names the Bream file, which the Talus write refuses without a message or
        // a datagram.
        view.SetSelectionMark(1 - bream);
        lan->clearSent();
        QVERIFY(router.execute(32797));
        QVERIFY(fx.messages.ids().isEmpty());
        QVERIFY(lan->sent().empty());
    }
};

// Creates the application and runs every private slot as a test function.
QTEST_MAIN(TestSettingsFileCommand)
#include "tst_settings_file_command.moc"
