// The IP-setting and MAC-setting commands end to end over the in-process simulated LAN: the
// dialog of the unit's family, the request, the unit's answer as the user sees it, and a search
// afterwards that shows what the unit now reports.
#include "ipset_drive.h"
#include "ipset_fixture.h"
#include "sim_unit_of.h"

#include "column_text.h"
#include "mac_set.h"
#include "model_table.h"
#include "simulated_lan.h"
#include "text_codec.h"
#include "virtual_clock.h"

#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace korvane;
using korvane::test::Ip;
using korvane::test::SimUnitOf;
using Faults = korvane::sim::SimFaults;
// Registering SimFaults as a metatype lets it serve as a QTest data column, so the answer rows can
// carry whole fault sets through addColumn and QFETCH.
Q_DECLARE_METATYPE(korvane::sim::SimFaults)

class TestIpSetCommand : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;
    // The LAN's and the waits' time: the windows and time-outs pass without a real wait.
    VirtualClock clock;
    // The LAN is shared with the socket factory in the context, so the test can read what the
    // commands sent (sent, clearSent) and change faults on the same LAN they use; each startLan
    // replaces it.
    std::shared_ptr<sim::SimulatedLan> lan;
    // What the commands run on: the test's own, rebuilt by every startLan.
    CommandContext context;

    // A LAN of the unit under test and a neighbour that must stay as it is.
    void startLan(std::vector<sim::SimUnit> units, const CodePage& codePage = {})
    {
        sim::SimFleet fleet;
        fleet.units = std::move(units);
        lan = std::make_shared<sim::SimulatedLan>(fleet, clock);
        // The context is reset before it is filled, so nothing a command stored in it during an
        // earlier test carries into the next one.
        context = CommandContext{};
        context.sockets = sim::SimulatedSocketFactory(lan);
        context.clock = &clock;
        context.codePage = codePage;
    }
    UnitRecord listed(const sim::SimUnit& unit)
    {
        const auto found = test::FindByMac(test::Search(context, 0xFFFFFFFFu), unit.mac);
        return found.value_or(UnitRecord{});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fx.loadJapanese());
    }
    // Clearing the recorded messages before each test makes fx.messages.ids() hold only the
    // messages of that test's own commands.
    void init() { fx.messages.clear(); }

    void IpSetting_EveryFamily_UnitTakesTheNewAddress_data();
    void IpSetting_EveryFamily_UnitTakesTheNewAddress();
    void IpSetting_DataLoggerWithDhcp_KeepsItsAddressAndTurnsDhcpOn();
    void IpSetting_UnitAnswer_ShowsItsMessage_data();
    void IpSetting_UnitAnswer_ShowsItsMessage();
    void IpSetting_ChangedPasswordInTheProfile_IsSent();
    void IpSetting_NoSelection_AsksForAUnitAndSendsNothing();
    void IpSetting_Cancelled_SendsNothing();
    void IpSetting_SendRefusedBySystem_SaysWhyAndWaitsForNothing();
    void IpSetting_WithoutLanguageLibrary_CorvoCannotOpenAndNothingIsSent();
    void IpSetting_NameLeftAlone_UnitKeepsItsNameBytes_data();
    void IpSetting_NameLeftAlone_UnitKeepsItsNameBytes();
    void IpSetting_NameEdited_SendsTheTypedTextEncoded();
    void MacSetting_UnitTakesTheNewAddress();
    void MacSetting_AnotherListedUnitsAddress_AskedNoSendsNothing();
    void MacSetting_NoSelection_IsSilent();
};

void TestIpSetCommand::IpSetting_EveryFamily_UnitTakesTheNewAddress_data()
{
    QTest::addColumn<int>("model");
    // One row for each family constant plus the raw code 0x7A, each run through the same scripted
    // dialog and checks.
    const std::uint8_t models[] = {
        model::kCorvo, model::kBream, model::kAmperA, model::kAmperX, model::kConverter, model::kZmQ2,
        model::kTalusCpu, model::kFerro9, model::kTalusLan, model::kTalusCcu, model::kAmperNet, model::kPela,
        model::kCorvoH, model::kRookA, model::kRookB, model::kVexaQ8, model::kVexaSA, model::kVexaSB,
        model::kSkein, model::kQuill, model::kFerro1, 0x7A};
    for (std::uint8_t m : models)
        QTest::addRow("model 0x%02X", m) << int(m);
}

void TestIpSetCommand::IpSetting_EveryFamily_UnitTakesTheNewAddress()
{
    QFETCH(int, model);
    const auto code = static_cast<std::uint8_t>(model);
    const sim::SimUnit target = SimUnitOf(code, 20, "Line 1");
    const sim::SimUnit neighbour = SimUnitOf(model::kCorvoH, 21, "Line 2");
    startLan({target, neighbour});

    const UnitRecord selected = listed(target);
    QCOMPARE(selected.macAddress, target.mac);
    test::IpEntry entry;
    entry.ip = Ip(10, 9, 0, 20);
    entry.mask = Ip(255, 255, 0, 0);
    entry.gateway = Ip(10, 9, 0, 1);
    entry.name = QStringLiteral("Moved");
    entry.dhcp = false;
    // While the script lives, the dialog that OnIpAddressSetting opens is handed to the lambda,
    // which fills it from entry; the lambda's return value stands for the dialog's result.
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
    OnIpAddressSetting(context, &selected, nullptr);

    // A successful setting shows exactly one message, 10109, of kind Information; any extra
    // warning or error would lengthen the list.
    QCOMPARE(fx.messages.ids(), QList<int>{10109});
    QCOMPARE(fx.messages.shown.first().kind, MessageKind::Information);
    const UnitRecord after = listed(target);
    QCOMPARE(after.ipAddress, entry.ip);
    QCOMPARE(after.subnetMask, entry.mask);
    QCOMPARE(after.defaultGateway, entry.gateway);
    QCOMPARE(after.dhcp, std::uint8_t{0});
    const bool takesName = IpSetFamilyFor(code).secondText != SecondTextSource::Entered && !IpSetFamilyFor(code).nameReadOnly;
    QCOMPARE(NameText(after, context.codePage), std::string(takesName ? "Moved" : "Line 1"));
    // The neighbour's unchanged address shows that the request changed only the unit whose MAC it
    // carried.
    QCOMPARE(listed(neighbour).ipAddress, neighbour.ip);
}

void TestIpSetCommand::IpSetting_DataLoggerWithDhcp_KeepsItsAddressAndTurnsDhcpOn()
{
    const sim::SimUnit skein = SimUnitOf(model::kSkein, 30, "Logger");
    startLan({skein});
    const UnitRecord selected = listed(skein);
    test::IpEntry entry;
    // Only DHCP is set; the address fields are left as IpEntry makes them.
    entry.dhcp = true;
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
    OnIpAddressSetting(context, &selected, nullptr);

    QCOMPARE(fx.messages.ids(), QList<int>{10109});
    // The request ends at the DHCP byte: 88 41 00, MAC, 05 admin, 03 qvz, 01.
    const auto sent = lan->sent();
    // Nothing was cleared after listed(), so sent[0] is that search and sent[1] is the command's
    // request.
    QCOMPARE(sent.size(), std::size_t{2});  // the search, then the IP setting
    // The sum traced from the layout above: 3 + 6 + 1 + 5 + 1 + 3 + 1 = 20 bytes, the DHCP flag
    // being the last.
    QCOMPARE(sent[1].datagram.size(), std::size_t{3 + 6 + 1 + 5 + 1 + 3 + 1});
    QCOMPARE(sent[1].datagram.back(), std::uint8_t{1});
    QCOMPARE(sent[1].port, std::uint16_t{9090});
    QCOMPARE(sent[1].address, 0xFFFFFFFFu);
    const UnitRecord after = listed(skein);
    QCOMPARE(after.dhcp, std::uint8_t{1});
    QCOMPARE(after.ipAddress, skein.ip);
}

void TestIpSetCommand::IpSetting_UnitAnswer_ShowsItsMessage_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<QList<int>>("messages");
    QTest::addColumn<bool>("applied");
    // One Faults value is reused across the rows, so each row inherits whatever the rows above
    // set. The last row therefore still has resultGapMs 50 and an empty result list, and has only
    // silent turned back off.
    Faults f;
    f.commands = {cmd::kIpSetting};
    f.results = {2};
    QTest::newRow("2: wrong user or password") << f << QList<int>{10111} << false;
    f.results = {3};
    QTest::newRow("3: running or logged in") << f << QList<int>{10117} << false;
    f.results = {7, 0};
    // A first answer of 7 followed 50 ms later by 0 counts as success; 7 with nothing after it
    // ends in the time-out message 10112.
    f.resultGapMs = 50;
    QTest::newRow("7 then 0: success") << f << QList<int>{10109} << true;
    f.results = {7};
    QTest::newRow("7 alone: time-out") << f << QList<int>{10112} << false;
    f.results = {0x2A};
    QTest::newRow("undefined code") << f << QList<int>{10119} << false;
    f.results = {};
    f.silent = true;
    QTest::newRow("silent unit: time-out") << f << QList<int>{10112} << false;
    f.silent = false;
    // The unit answers with another command's reply code. Per the row's applied flag it has still
    // taken the change, while the user is shown the MAC error 10126.
    f.replyCode = 0xC3;
    QTest::newRow("answer to another command: MAC error") << f << QList<int>{10126} << true;
}

void TestIpSetCommand::IpSetting_UnitAnswer_ShowsItsMessage()
{
    QFETCH(Faults, faults);
    QFETCH(QList<int>, messages);
    QFETCH(bool, applied);
    sim::SimUnit unit = SimUnitOf(model::kTalusLan, 40, "Cell");
    unit.faults = faults;
    startLan({unit});
    const UnitRecord selected = listed(unit);
    test::IpEntry entry;
    entry.ip = Ip(192, 168, 5, 40);
    entry.mask = Ip(255, 255, 255, 0);
    entry.gateway = Ip(192, 168, 5, 1);
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
    OnIpAddressSetting(context, &selected, nullptr);

    QCOMPARE(fx.messages.ids(), messages);
    // For the undefined code the message must end with the code in hex as "0x2A(H)", so the
    // engineer can see the value the unit returned.
    if (messages.first() == 10119)
        QVERIFY(fx.messages.shown.first().text.endsWith(QStringLiteral("0x2A(H)")));
    // A unit applies the change only when it accepted it, whatever it then answered.
    QCOMPARE(listed(unit).ipAddress, applied ? entry.ip : unit.ip);
}

void TestIpSetCommand::IpSetting_ChangedPasswordInTheProfile_IsSent()
{
    sim::SimUnit unit = SimUnitOf(model::kCorvo, 50, "Press");
    const std::string changed = "K7PW";
    // The unit now expects "K7PW" instead of the factory access text, so a request carrying the
    // default is refused.
    unit.accessText = std::vector<std::uint8_t>(changed.begin(), changed.end());
    startLan({unit});
    const UnitRecord selected = listed(unit);
    test::IpEntry entry;
    entry.ip = Ip(192, 168, 0, 150);
    entry.mask = Ip(255, 255, 255, 0);
    entry.gateway = Ip(192, 168, 0, 1);
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });

    // The first attempt sends the factory password and gets result 2, shown as 10111, the wrong
    // user or password message.
    OnIpAddressSetting(context, &selected, nullptr);  // the factory password
    QCOMPARE(fx.messages.ids(), QList<int>{10111});

    fx.messages.clear();
    const QString section = QLatin1String(kAccessSection);
    const QString key = QLatin1String(AccessTextKey(AccessText::CorvoBream));
    ProfileStore::writeString(section, key, QString::fromStdString(changed));
    OnIpAddressSetting(context, &selected, nullptr);
    // The default access text is written back before the checks, because a failing QCOMPARE
    // returns at once and would otherwise leave "K7PW" in the profile for the tests that follow.
    ProfileStore::writeString(section, key, QString::fromUtf8(DefaultAccessText(AccessText::CorvoBream).data()));
    QCOMPARE(fx.messages.ids(), QList<int>{10109});
    QCOMPARE(listed(unit).ipAddress, entry.ip);
}

void TestIpSetCommand::IpSetting_NoSelection_AsksForAUnitAndSendsNothing()
{
    startLan({SimUnitOf(model::kCorvo, 60, "P")});
    bool dialogShown = false;
    test::DialogScript script(context, [&](CKorvaneDialog&) {
        dialogShown = true;
        return int(QDialog::Accepted);
    });
    // With no unit selected, the command asks for one (10103) before any dialog opens. No search
    // ran in this test either, so the LAN's sent list is empty with no clearSent.
    OnIpAddressSetting(context, nullptr, nullptr);
    QCOMPARE(fx.messages.ids(), QList<int>{10103});
    QVERIFY(!dialogShown);
    QVERIFY(lan->sent().empty());
}

void TestIpSetCommand::IpSetting_Cancelled_SendsNothing()
{
    const sim::SimUnit unit = SimUnitOf(model::kPela, 61, "P");
    startLan({unit});
    const UnitRecord selected = listed(unit);
    // The search datagram from listed() is dropped here, so the empty check below sees only what
    // the command sent.
    lan->clearSent();
    test::IpEntry entry;
    entry.ip = Ip(10, 0, 0, 61);
    entry.mask = Ip(255, 0, 0, 0);
    entry.gateway = Ip(10, 0, 0, 1);
    // The dialog is closed with button 2 instead of OK (1), and the command must then send nothing
    // and show nothing.
    entry.button = 2;
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
    OnIpAddressSetting(context, &selected, nullptr);
    QVERIFY(fx.messages.shown.isEmpty());
    QVERIFY(lan->sent().empty());
}

void TestIpSetCommand::IpSetting_SendRefusedBySystem_SaysWhyAndWaitsForNothing()
{
    const sim::SimUnit unit = SimUnitOf(model::kPela, 62, "P");
    startLan({unit});
    const UnitRecord selected = listed(unit);
    sim::SimulatedLanFaults faults;
    // Every send now fails with ENETUNREACH, as if the system refused it.
    faults.sendError = ENETUNREACH;
    lan->setFaults(faults);
    test::IpEntry entry;
    entry.ip = Ip(10, 0, 0, 62);
    entry.mask = Ip(255, 0, 0, 0);
    entry.gateway = Ip(10, 0, 0, 1);
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
    OnIpAddressSetting(context, &selected, nullptr);
    // The faults are cleared so the search in listed() below can reach the unit again.
    lan->setFaults({});

    // The engineer learns that the change never left the PC, and why; no time-out follows.
    QCOMPARE(fx.messages.ids(), QList<int>{20305});
    QCOMPARE(fx.messages.shown.first().kind, MessageKind::Error);
    // The error text includes the system's own wording for the errno, so the engineer sees why the
    // send failed.
    QVERIFY(fx.messages.shown.first().text.contains(QString::fromLocal8Bit(std::strerror(ENETUNREACH))));
    QCOMPARE(listed(unit).ipAddress, unit.ip);
}

void TestIpSetCommand::IpSetting_WithoutLanguageLibrary_CorvoCannotOpenAndNothingIsSent()
{
    const sim::SimUnit corvo = SimUnitOf(model::kCorvo, 62, "P");
    const sim::SimUnit zm = SimUnitOf(model::kZmQ2, 63, "Z");
    startLan({corvo, zm});
    const UnitRecord corvoRecord = listed(corvo);
    const UnitRecord zmRecord = listed(zm);
    lan->clearSent();
    // Releasing the language library leaves the Corvo dialog unable to open. The Corvo call must
    // then return quietly: no dialog run, no message, no datagram.
    ResourcePacks::releaseLibrary();

    // dialogsRun counts how often the script was handed a dialog, so it shows whether a dialog was
    // opened at all.
    int dialogsRun = 0;
    test::IpEntry entry;
    test::DialogScript script(context, [&](CKorvaneDialog& d) {
        ++dialogsRun;
        return test::FillIpDialog(d, entry);
    });
    OnIpAddressSetting(context, &corvoRecord, nullptr);
    QCOMPARE(dialogsRun, 0);
    QVERIFY(fx.messages.shown.isEmpty());
    QVERIFY(lan->sent().empty());

    // The built-in set has every other IP-setting dialog.
    OnIpAddressSetting(context, &zmRecord, nullptr);
    QCOMPARE(dialogsRun, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{10109});
    // The Japanese pack is loaded again so the tests after this one find their dialogs and message
    // texts.
    QVERIFY(fx.loadJapanese());
}

// The name field shows the unit's name as text; a name the user leaves alone goes back as the
// bytes the unit reported, whatever the text made of them.
using Bytes = std::vector<std::uint8_t>;

void TestIpSetCommand::IpSetting_NameLeftAlone_UnitKeepsItsNameBytes_data()
{
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<Bytes>("name");
    // The digits '0' to '9' cycle 25 full times plus '0' to '4', so the 255th byte is '4'; 255 is
    // also the largest count the one-byte length field can hold.
    Bytes long255;
    for (int i = 0; i < 255; ++i)
        long255.push_back(static_cast<std::uint8_t>('0' + i % 10));
    QTest::newRow("255 bytes, the list shows 100") << QStringLiteral("CP1252") << long255;
    // ライン, a byte CP932 does not define, 1
    QTest::newRow("CP932 with an undefined byte")
        << QStringLiteral("CP932") << Bytes{0x83, 0x89, 0x83, 0x43, 0x83, 0x93, 0x80, 0x31};
    QTest::newRow("zero byte inside") << QStringLiteral("CP1252") << Bytes{0x41, 0x00, 0x42};
}

void TestIpSetCommand::IpSetting_NameLeftAlone_UnitKeepsItsNameBytes()
{
    QFETCH(QString, codePage);
    QFETCH(Bytes, name);
    sim::SimUnit unit = SimUnitOf(model::kCorvo, 80, "");
    unit.name = name;
    // The code page is how the context turns name bytes into text; the rows use CP1252 and CP932.
    startLan({unit}, CodePage(codePage.toStdString()));
    const UnitRecord selected = listed(unit);
    lan->clearSent();
    test::IpEntry entry;  // a new address, the name field untouched
    entry.ip = Ip(192, 168, 0, 180);
    entry.mask = Ip(255, 255, 255, 0);
    entry.gateway = Ip(192, 168, 0, 1);
    test::DialogScript script(context, [&](CKorvaneDialog& d) { return test::FillIpDialog(d, entry); });
    OnIpAddressSetting(context, &selected, nullptr);

    QCOMPARE(fx.messages.ids(), QList<int>{10109});
    const auto sent = lan->sent();
    QCOMPARE(sent.size(), std::size_t{1});
    // 88 41 00 | MAC | N | name ...
    const Bytes& req = sent[0].datagram;
    QVERIFY(req.size() > 10 + name.size());
    // The length byte sits at offset 9, after the 3 header bytes and the 6 MAC bytes. For the long
    // row it must read 255, and the name's own bytes follow from offset 10.
    QCOMPARE(std::size_t{req[9]}, name.size());
    QCOMPARE(Bytes(req.begin() + 10, req.begin() + 10 + static_cast<std::ptrdiff_t>(name.size())), name);
    const UnitRecord after = listed(unit);
    QCOMPARE(after.ipAddress, entry.ip);
    // The unit reports back exactly the bytes it started with, including a zero byte or one the
    // code page does not define.
    QCOMPARE(Bytes(NameBytes(after).begin(), NameBytes(after).end()), name);
}

void TestIpSetCommand::IpSetting_NameEdited_SendsTheTypedTextEncoded()
{
    sim::SimUnit unit = SimUnitOf(model::kCorvo, 81, "");
    unit.name = {0x83, 0x89, 0x83, 0x43, 0x83, 0x93, 0x80, 0x31};  // ライン, undefined byte, 1
    startLan({unit}, CodePage("CP932"));
    const UnitRecord selected = listed(unit);
    lan->clearSent();
    test::DialogScript script(context, [&](CKorvaneDialog& d) {
        d.prepare();
        d.show();
        auto* name = d.control<QLineEdit>(1009);
        // Clicking, End and Backspace remove the name's last character, '1', and "2" is typed in
        // its place, so the field now counts as edited.
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, QStringLiteral("2"));
        test::ClickButton(d.control<QAbstractButton>(1));
        return d.result();
    });
    OnIpAddressSetting(context, &selected, nullptr);

    QCOMPARE(fx.messages.ids(), QList<int>{10109});
    const auto sent = lan->sent();
    QCOMPARE(sent.size(), std::size_t{1});
    // The edited text "ライン\uFFFD2" in CP932: the character the unit's byte showed as has no
    // CP932 form and goes out as '?'.
    const Bytes expected{0x08, 0x83, 0x89, 0x83, 0x43, 0x83, 0x93, 0x3F, 0x32};
    const Bytes& req = sent[0].datagram;
    QCOMPARE(Bytes(req.begin() + 9, req.begin() + 9 + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

void TestIpSetCommand::MacSetting_UnitTakesTheNewAddress()
{
    const sim::SimUnit unit = SimUnitOf(model::kSkein, 70, "Logger");
    startLan({unit});
    const UnitRecord selected = listed(unit);
    lan->clearSent();
    const std::array<std::uint8_t, 6> next{0x02, 0x4B, 0x56, 0x01, 0x99, 0xA0};
    test::DialogScript script(context, [&](CKorvaneDialog& d) {
        d.prepare();
        d.show();
        const QStringList texts{QStringLiteral("02"), QStringLiteral("4b"), QStringLiteral("56"),
                                QStringLiteral("1"), QStringLiteral("99"), QStringLiteral("A0")};
        for (int i = 0; i < 6; ++i)
            d.control<QLineEdit>(1012 + i)->setText(texts[i]);
        test::ClickButton(d.control<QAbstractButton>(1));
        return d.result();
    });
    OnMacAddressSetting(context, &selected, {}, nullptr);

    QCOMPARE(fx.messages.ids(), QList<int>{10122});
    QCOMPARE(fx.messages.shown.first().kind, MessageKind::Information);
    const auto sent = lan->sent();
    QCOMPARE(sent.size(), std::size_t{1});
    const std::vector<std::uint8_t>& req = sent[0].datagram;
    // The request is checked at the fixed MAC-setting size, with the current MAC at offset 3 and
    // the new one at offset 19.
    QCOMPARE(req.size(), kMacSetRequestSize);
    // The unit is named by the MAC of the last search; the new one follows the login.
    QVERIFY(std::equal(unit.mac.begin(), unit.mac.end(), req.begin() + 3));
    QVERIFY(std::equal(next.begin(), next.end(), req.begin() + 19));

    // Two fresh searches confirm that the unit now answers only under its new MAC.
    QVERIFY(!test::FindByMac(test::Search(context, 0xFFFFFFFFu), unit.mac));
    QVERIFY(test::FindByMac(test::Search(context, 0xFFFFFFFFu), next));
}

void TestIpSetCommand::MacSetting_AnotherListedUnitsAddress_AskedNoSendsNothing()
{
    const sim::SimUnit unit = SimUnitOf(model::kSkein, 72, "Logger");
    const sim::SimUnit neighbour = SimUnitOf(model::kSkein, 73, "Other");
    startLan({unit, neighbour});
    const UnitRecord selected = listed(unit);
    lan->clearSent();
    test::DialogScript script(context, [&](CKorvaneDialog& d) {
        d.prepare();
        d.show();
        for (int i = 0; i < 6; ++i)
            d.control<QLineEdit>(1012 + i)->setText(QStringLiteral("%1").arg(neighbour.mac[static_cast<std::size_t>(i)], 2, 16, QLatin1Char('0')));
        test::ClickButton(d.control<QAbstractButton>(1));
        return d.result();  // still open after No: the run ends as cancelled
    });
    // The answer is queued before the call because the question (10163) is asked while the command
    // runs; No must end it with nothing sent.
    fx.messages.answers = {MessageAnswer::No};
    OnMacAddressSetting(context, &selected, {neighbour.mac}, nullptr);

    QCOMPARE(fx.messages.ids(), QList<int>{10163});
    QVERIFY(lan->sent().empty());
    // The unit still answers under its old MAC, so No really did stop the change.
    QVERIFY(test::FindByMac(test::Search(context, 0xFFFFFFFFu), unit.mac));
}

void TestIpSetCommand::MacSetting_NoSelection_IsSilent()
{
    startLan({SimUnitOf(model::kSkein, 71, "L")});
    // Unlike the IP setting, which asks for a unit (10103), the MAC setting with no selection
    // shows nothing and sends nothing.
    OnMacAddressSetting(context, nullptr, {}, nullptr);
    QVERIFY(fx.messages.shown.isEmpty());
    QVERIFY(lan->sent().empty());
}

QTEST_MAIN(TestIpSetCommand)
#include "tst_ipset_command.moc"
