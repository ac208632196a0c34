// The smaller families' communication dialogs driven offscreen through their controls by
// number, as a user would: the ZM-Q2's iQSS mode locks and fixes what it must, the AmperN-ET
// opens at TCP whatever the unit holds, the Amper web addresses follow the port as it is typed
// and reach the opener unchanged, the Amper-X alone has the customer page, the Rook's numbers
// are refused with their ranges, and every check speaks in its order.
#include "comm_dialog_fixture.h"

#include "amper_a_comm_set_dlg.h"
#include "model_table.h"
#include "rook_gate_commset_dlg.h"
#include "wattle_comm_set_udp_dlg.h"
#include "zmq2_comm_set_udp_dlg.h"

#include <QLabel>
#include <QtTest>

using namespace korvane;
using korvane::test::Ids;
using korvane::test::Typed;
using korvane::test::TypeEntries;
using korvane::test::ChooseIndex;
using korvane::test::Ip;
using korvane::test::Open;
using korvane::test::Press;
using korvane::test::Text;
using korvane::test::Type;

namespace {

// Reads a button's checked state by control id.
bool Checked(CKorvaneDialog& dlg, int id)
{
    return dlg.control<QAbstractButton>(id)->isChecked();
}

// A ZM-Q2 in standard mode sending TALVEX, as a read would have filled it.
SensorCommRecord SensorRecord()
{
    // Fields without a control, such as spareLong and sensorWord, carry distinct values so the
    // accepted test can see them come back as read.
    SensorCommRecord r;
    r.modelCode = model::kZmQ2;
    r.ipAddress = Ip(192, 168, 0, 30);
    r.modeByte = 0x80;
    r.serverPort = 5000;
    r.destinationIp = Ip(192, 168, 0, 40);
    r.destinationPort = 6000;
    r.sourcePort = 0;
    r.operationMode = 0;
    r.outputProtocol = 0;
    // Stored content 3 opens on the item labelled "4:", which is the combo's index 3.
    r.outputContent = 3;
    r.outputRegister = 200;
    r.stationNo = 5;
    r.outputInterval = 100;
    r.sensorResponseTimeout = 300;
    r.outputPrecision = 1;
    r.startupOutput = 0;
    r.spareLong = 0x01020304;
    r.sensorWord = 0xBEEF;
    return r;
}

CommRecord MeterRecord()
{
    CommRecord r;
    r.modelCode = model::kAmperNet;
    r.ipAddress = Ip(192, 168, 0, 50);
    r.modeByte = 0x81;              // UDP, ModbusTCP: the dialog still opens at TCP, TALVEX
    r.connectionByte = 0x80;        // server, broadcast
    r.serverPort = 9094;
    r.destinationIp = Ip(192, 168, 0, 60);
    r.destinationPort = 9094;
    r.sourcePort = 0;
    return r;
}

CommRecord AmperRecord(int port = 80)
{
    CommRecord r;
    r.ipAddress = Ip(10, 20, 30, 40);
    r.modeByte = 0;                 // web server on
    r.connectionByte = 2;           // system web on
    r.serverPort = static_cast<std::uint16_t>(port);
    return r;
}

} // namespace

class TestOtherCommDialogs : public QObject {
    Q_OBJECT
    test::CommDialogFixture fx;

private Q_SLOTS:
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    void init() { fx.messages.clear(); }

    void ZmQ2_OpensFromTheRecord();
    void ZmQ2_IqssLocksAndWritesStartupOnAndMcWhateverWasChosen();
    void ZmQ2_ChecksEveryFieldInOrder_data();
    void ZmQ2_ChecksEveryFieldInOrder();
    void ZmQ2_Accepted_HandsBackTheFormAndCarriesTheRest();
    void ZmQ2_NumberFieldLeftEmpty_SaysNotANumberOnly();
    void PowerMeter_OpensAtTcpAndWritesTheCombosBits();
    void PowerMeter_ChecksInOrder_data();
    void PowerMeter_ChecksInOrder();
    void Amper_AddressesFollowTheTypedPort_AndTheOpenerGetsThem_data();
    void Amper_AddressesFollowTheTypedPort_AndTheOpenerGetsThem();
    void Amper_WebServerCheckLocksSystemWeb_AndTheBytesFollow();
    void Amper_PortCheck_data();
    void Amper_PortCheck();
    void Rook_RangesSaidWith61714_data();
    void Rook_RangesSaidWith61714();
    void EnglishPack_ShowsEnglishTexts();
};

void TestOtherCommDialogs::ZmQ2_OpensFromTheRecord()
{
    // The model code comes from the constructor. The accepted test shows that this code, not the
    // record's, is the one written back.
    CZMQ2CommSetUdpDlg dlg(SensorRecord(), model::kZmQ2);
    Open(dlg);
    QCOMPARE(dlg.control<QComboBox>(1101)->currentText(), QStringLiteral("標準モード"));
    QCOMPARE(dlg.control<QComboBox>(1097)->currentText(), QStringLiteral("ZM-Q2 コマンド"));
    QCOMPARE(dlg.control<QComboBox>(1099)->currentText(), QStringLiteral("TALVEX"));
    QCOMPARE(dlg.control<QComboBox>(1100)->currentText(), QStringLiteral("4:OUT1/OUT2測定値"));
    // The register prefix label follows the protocol: "DT" for TALVEX as read, and "D" once
    // protocol index 0 is chosen.
    QCOMPARE(dlg.control<QLabel>(1148)->text(), QStringLiteral("DT"));
    QCOMPARE(Text(dlg, 1107), QStringLiteral("5000"));
    QCOMPARE(Text(dlg, 1152), QStringLiteral("5"));
    QCOMPARE(Text(dlg, 1109), QStringLiteral("300"));
    QCOMPARE(Text(dlg, 1151), QStringLiteral("200"));
    QCOMPARE(Text(dlg, 1110), QStringLiteral("100"));
    // Both checked states come from the read record. Clicking 1149 and 1146 in the accepted test
    // writes precision 0 and start-up 1.
    QVERIFY(Checked(dlg, 1150));
    QVERIFY(Checked(dlg, 1147));
    QCOMPARE(dlg.control<CIpAddressCtrl>(1106)->address(), Ip(192, 168, 0, 40));
    // The prefix follows the protocol as it is chosen.
    ChooseIndex(dlg, 1099, 0);
    QCOMPARE(dlg.control<QLabel>(1148)->text(), QStringLiteral("D"));
}

void TestOtherCommDialogs::ZmQ2_IqssLocksAndWritesStartupOnAndMcWhateverWasChosen()
{
    // The controls iQSS mode disables. Standard mode leaves them all enabled.
    const QList<int> locked{1097, 1099, 1107, 1147};
    CZMQ2CommSetUdpDlg dlg(SensorRecord(), model::kZmQ2);
    Open(dlg);
    for (int id : locked)
        QVERIFY2(dlg.controlWidget(id)->isEnabled(), qPrintable(QString::number(id)));
    // Choosing iQSS disables them, checks 1146 and moves the protocol combo to the MC protocol,
    // whose prefix is "D".
    ChooseIndex(dlg, 1101, 1);      // iQSS
    for (int id : locked)
        QVERIFY2(!dlg.controlWidget(id)->isEnabled(), qPrintable(QString::number(id)));
    QVERIFY(Checked(dlg, 1146));
    QCOMPARE(dlg.control<QComboBox>(1099)->currentText(), QStringLiteral("MCプロトコル"));
    QCOMPARE(dlg.control<QLabel>(1148)->text(), QStringLiteral("D"));
    ChooseIndex(dlg, 1101, 0);      // back to standard: unlocked, the fixed choices stay
    for (int id : locked)
        QVERIFY(dlg.controlWidget(id)->isEnabled());
    ChooseIndex(dlg, 1101, 1);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // operationMode 1 is iQSS. Start-up 1 and protocol 2 are the values iQSS forces.
    QCOMPARE(dlg.record().operationMode, std::uint8_t(1));
    QCOMPARE(dlg.record().startupOutput, std::uint8_t(1));
    QCOMPARE(dlg.record().outputProtocol, std::uint8_t(2));

    // A record already in iQSS mode but holding TALVEX and start-up off opens locked and
    // writes what iQSS needs.
    SensorCommRecord iqss = SensorRecord();
    // The record holds iQSS mode with TALVEX (0) and start-up 0.
    iqss.operationMode = 1;
    CZMQ2CommSetUdpDlg opened(iqss, model::kZmQ2);
    Open(opened);
    QVERIFY(!opened.controlWidget(1099)->isEnabled());
    Press(opened, 1);
    // These values are written even though the user never touched the locked controls.
    QCOMPARE(opened.record().startupOutput, std::uint8_t(1));
    QCOMPARE(opened.record().outputProtocol, std::uint8_t(2));
}

void TestOtherCommDialogs::ZmQ2_ChecksEveryFieldInOrder_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<quint32>("destination");
    QTest::addColumn<QList<int>>("messages");
    const quint32 good = Ip(192, 168, 0, 40);
    QTest::newRow("valid") << QStringList{} << good << QList<int>{};
    // A destination ending in .0 or beginning with 255 draws 61220.
    QTest::newRow("destination .0") << QStringList{} << Ip(192, 168, 0, 0) << Ids({61220});
    QTest::newRow("destination 255.x") << QStringList{} << Ip(255, 1, 1, 1) << Ids({61220});
    // Per these rows, 1023 and 65535 are out of range for the listening port and 1024 is accepted.
    // 9090 and 45237 draw a separate message, 61285.
    QTest::newRow("listening port 1023") << Typed({"1107=1023"}) << good << Ids({61282});
    QTest::newRow("listening port 65535") << Typed({"1107=65535"}) << good << Ids({61282});
    QTest::newRow("listening port 1024") << Typed({"1107=1024"}) << good << QList<int>{};
    QTest::newRow("listening port 9090") << Typed({"1107=9090"}) << good << Ids({61285});
    QTest::newRow("listening port 45237") << Typed({"1107=45237"}) << good << Ids({61285});
    // The destination port refuses 501 and accepts 502.
    QTest::newRow("destination port 501") << Typed({"1105=501"}) << good << Ids({61283});
    QTest::newRow("destination port 502") << Typed({"1105=502"}) << good << QList<int>{};
    // Source port 0 passes. 501 draws 61281, 45237 draws 61284, and a value equal to the listening
    // port (5000) draws 61290.
    QTest::newRow("source port 0") << Typed({"1104=0"}) << good << QList<int>{};
    QTest::newRow("source port 501") << Typed({"1104=501"}) << good << Ids({61281});
    QTest::newRow("source port 45237") << Typed({"1104=45237"}) << good << Ids({61284});
    QTest::newRow("source port equal to listening port") << Typed({"1104=5000"}) << good << Ids({61290});
    QTest::newRow("station 0") << Typed({"1152=0"}) << good << Ids({61286});
    QTest::newRow("station 99") << Typed({"1152=99"}) << good << QList<int>{};
    QTest::newRow("response time-out 10001") << Typed({"1109=10001"}) << good << Ids({61287});
    QTest::newRow("output interval 0") << Typed({"1110=0"}) << good << Ids({61288});
    QTest::newRow("output interval 15000") << Typed({"1110=15000"}) << good << QList<int>{};
    QTest::newRow("output register 9001") << Typed({"1151=9001"}) << good << Ids({61289});
    QTest::newRow("output register 0") << Typed({"1151=0"}) << good << QList<int>{};
    // The messages come in field order: address, listening port, destination port, source port,
    // station, response time-out, interval, register. Each field gives at most one, so listening
    // port 9090 draws 61285 and not 61282 as well.
    QTest::newRow("every field wrong, every message in order")
        << Typed({"1107=9090", "1105=1", "1104=45237", "1152=0", "1109=0", "1110=20000", "1151=9999"}) << 0u
        << Ids({61220, 61285, 61283, 61284, 61286, 61287, 61288, 61289});
    // One value can draw two messages: each port's own message, then the duplicate check last.
    QTest::newRow("45237 on both: range, forbidden, duplicate")
        << Typed({"1107=45237", "1104=45237"}) << good << Ids({61285, 61284, 61290});
}

void TestOtherCommDialogs::ZmQ2_ChecksEveryFieldInOrder()
{
    QFETCH(QStringList, typed);
    QFETCH(quint32, destination);
    QFETCH(QList<int>, messages);
    CZMQ2CommSetUdpDlg dlg(SensorRecord(), model::kZmQ2);
    Open(dlg);
    // Types each "id=text" entry first, then sets the destination straight on the address control.
    TypeEntries(dlg, typed);
    dlg.control<CIpAddressCtrl>(1106)->setAddress(destination);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), messages);
    QCOMPARE(dlg.result(), messages.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // A refusal keeps the dialog open; acceptance closes it.
    QCOMPARE(dlg.isVisible(), !messages.isEmpty());
}

void TestOtherCommDialogs::ZmQ2_Accepted_HandsBackTheFormAndCarriesTheRest()
{
    SensorCommRecord record = SensorRecord();
    record.modelCode = 0;
    CZMQ2CommSetUdpDlg dlg(record, model::kZmQ2);
    Open(dlg);
    Type(dlg, 1107, QStringLiteral("7000"));
    Type(dlg, 1104, QStringLiteral("7001"));
    Type(dlg, 1151, QStringLiteral("9000"));
    ChooseIndex(dlg, 1100, 7);
    // Protocol index 0 writes outputProtocol 2, the same value the iQSS test gets from the MC
    // protocol.
    ChooseIndex(dlg, 1099, 0);
    dlg.control<QAbstractButton>(1149)->click();
    dlg.control<QAbstractButton>(1146)->click();
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    const SensorCommRecord& out = dlg.record();
    // With these choices the read mode byte 0x80 comes back as 0x84, and the connection byte as 0.
    QCOMPARE(out.modeByte, std::uint8_t(0x84));
    QCOMPARE(out.connectionByte, std::uint8_t(0));
    QCOMPARE(out.modelCode, model::kZmQ2);
    QCOMPARE(out.serverPort, std::uint16_t(7000));
    QCOMPARE(out.sourcePort, std::uint16_t(7001));
    QCOMPARE(out.outputRegister, 9000u);
    QCOMPARE(out.outputContent, std::uint8_t(7));
    QCOMPARE(out.outputProtocol, std::uint8_t(2));
    QCOMPARE(out.outputPrecision, std::uint8_t(0));
    QCOMPARE(out.startupOutput, std::uint8_t(1));
    // The untouched response time-out returns as read.
    QCOMPARE(out.sensorResponseTimeout, std::uint16_t(300));
    // What the dialog does not show goes back as read.
    QCOMPARE(out.spareLong, record.spareLong);
    QCOMPARE(out.sensorWord, record.sensorWord);
    QCOMPARE(out.ipAddress, record.ipAddress);
}

void TestOtherCommDialogs::ZmQ2_NumberFieldLeftEmpty_SaysNotANumberOnly()
{
    CZMQ2CommSetUdpDlg dlg(SensorRecord(), model::kZmQ2);
    Open(dlg);
    // The empty response time-out stops the checks at once. Only 61719 is shown, focus goes to
    // that field, and the source port is never judged.
    Type(dlg, 1109, QString());
    Type(dlg, 1104, QStringLiteral("9090"));   // would be refused, but the exchange stops first
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), Ids({61719}));
    QCOMPARE(dlg.focusWidget(), dlg.controlWidget(1109));
}

void TestOtherCommDialogs::PowerMeter_OpensAtTcpAndWritesTheCombosBits()
{
    CWattleCommSetUdpDlg dlg(MeterRecord(), model::kAmperNet);
    Open(dlg);
    // The dialog opens on index 0 (TCP) with TALVEX even though the read mode byte is 0x81.
    QCOMPARE(dlg.control<QComboBox>(1101)->currentIndex(), 0);
    QCOMPARE(dlg.control<QComboBox>(1097)->currentText(), QStringLiteral("TALVEX"));
    QCOMPARE(dlg.control<QComboBox>(1098)->currentText(), QStringLiteral("サーバ接続"));
    QCOMPARE(dlg.control<QComboBox>(1037)->currentText(), QStringLiteral("BROADCAST"));
    // Control 1041 opens disabled and empty with these settings.
    QVERIFY(!dlg.controlWidget(1041)->isEnabled());
    QCOMPARE(Text(dlg, 1041), QString());
    QVERIFY(Checked(dlg, 1146));
    QCOMPARE(dlg.control<QComboBox>(1100)->currentIndex(), 0);

    ChooseIndex(dlg, 1101, 1);      // UDP
    ChooseIndex(dlg, 1097, 1);      // ModbusTCP
    Type(dlg, 1105, QStringLiteral("0"));
    Type(dlg, 1107, QStringLiteral("40000"));   // the listening port is not checked
    dlg.control<QAbstractButton>(1147)->click(); // the demand group is never written
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.record().modeByte, std::uint8_t(0x81));
    // The read connection byte was 0x80, yet these choices write 0.
    QCOMPARE(dlg.record().connectionByte, std::uint8_t(0));
    // Destination port 0 is accepted here, while the rows below refuse 5, 1024 and 32768 with
    // 61274.
    QCOMPARE(dlg.record().destinationPort, std::uint16_t(0));
    QCOMPARE(dlg.record().serverPort, std::uint16_t(40000));

    // Left at TCP, the transport bit goes back clear whatever the unit held.
    CWattleCommSetUdpDlg tcp(MeterRecord(), model::kAmperNet);
    Open(tcp);
    Press(tcp, 1);
    QCOMPARE(tcp.record().modeByte, std::uint8_t(0x00));
}

void TestOtherCommDialogs::PowerMeter_ChecksInOrder_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<quint32>("destination");
    QTest::addColumn<QList<int>>("messages");
    const quint32 good = Ip(192, 168, 0, 60);
    QTest::newRow("valid") << QStringList{} << good << QList<int>{};
    // 9090 draws 61271 only as a source port. As a destination port it passes.
    QTest::newRow("destination port 1024") << Typed({"1105=1024"}) << good << Ids({61274});
    QTest::newRow("destination port 32768") << Typed({"1105=32768"}) << good << Ids({61274});
    QTest::newRow("source port 1000") << Typed({"1104=1000"}) << good << Ids({61215});
    QTest::newRow("source port 9090") << Typed({"1104=9090"}) << good << Ids({61271});
    QTest::newRow("destination port 9090 is allowed") << Typed({"1105=9090"}) << good << QList<int>{};
    // The listening port has no range of its own, but 99999 draws the generic 61714 instead of
    // being cut to 16 bits (99999 − 65536 = 34463).
    QTest::newRow("listening port 99999 does not wrap") << Typed({"1107=99999"}) << good << Ids({61714});
    // The address ending in .255 is reported first, then the destination port, then the source
    // port.
    QTest::newRow("address, then the ports in order")
        << Typed({"1105=5", "1104=5"}) << Ip(10, 0, 0, 255) << Ids({61220, 61274, 61215});
}

void TestOtherCommDialogs::PowerMeter_ChecksInOrder()
{
    QFETCH(QStringList, typed);
    QFETCH(quint32, destination);
    QFETCH(QList<int>, messages);
    CWattleCommSetUdpDlg dlg(MeterRecord(), model::kAmperNet);
    Open(dlg);
    TypeEntries(dlg, typed);
    dlg.control<CIpAddressCtrl>(1106)->setAddress(destination);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), messages);
    QCOMPARE(dlg.result(), messages.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TestOtherCommDialogs::Amper_AddressesFollowTheTypedPort_AndTheOpenerGetsThem_data()
{
    QTest::addColumn<int>("modelCode");
    QTest::addColumn<bool>("customerRow");
    QTest::newRow("Amper-A") << int(model::kAmperA) << false;
    QTest::newRow("Amper-X") << int(model::kAmperX) << true;
}

void TestOtherCommDialogs::Amper_AddressesFollowTheTypedPort_AndTheOpenerGetsThem()
{
    QFETCH(int, modelCode);
    QFETCH(bool, customerRow);
    QList<QUrl> opened;
    // The dialog opens nothing itself. Each address goes to this callback, which records it for
    // the compare at the end.
    CAmperACommSetDlg dlg(AmperRecord(80), static_cast<std::uint8_t>(modelCode),
                          [&opened](const QUrl& url) { opened << url; });
    Open(dlg);
    QCOMPARE(Text(dlg, 1153), QStringLiteral("http://10.20.30.40:80/setup/index.htm"));
    // The customer row (1168, 1165, 1166) is visible only for the Amper-X.
    for (int id : {1168, 1165, 1166})
        QCOMPARE(dlg.controlWidget(id)->isVisible(), customerRow);

    auto* port = dlg.control<QLineEdit>(1052);
    // Focus and select-all let the first key replace "80", so the monitor address shows ":8" at
    // once.
    port->setFocus();
    port->selectAll();
    QTest::keyClick(port, Qt::Key_8);
    QCOMPARE(Text(dlg, 1154), QStringLiteral("http://10.20.30.40:8/monitor/index.htm"));
    // The addresses follow every keystroke with no range check while typing. That is why 80800
    // appears before Backspace brings the port to 8080.
    QTest::keyClicks(port, QStringLiteral("0800"));
    QCOMPARE(Text(dlg, 1153), QStringLiteral("http://10.20.30.40:80800/setup/index.htm"));
    QTest::keyClick(port, Qt::Key_Backspace);
    QCOMPARE(Text(dlg, 1153), QStringLiteral("http://10.20.30.40:8080/setup/index.htm"));
    QCOMPARE(Text(dlg, 1165), QStringLiteral("http://10.20.30.40:8080/cu/index.htm"));

    // 1025 and 1026 hand over the setup and monitor addresses with the typed port. On the Amper-X,
    // 1166 hands over the customer page as well.
    Press(dlg, 1025);
    Press(dlg, 1026);
    QList<QUrl> expected{QUrl(QStringLiteral("http://10.20.30.40:8080/setup/index.htm")),
                         QUrl(QStringLiteral("http://10.20.30.40:8080/monitor/index.htm"))};
    if (customerRow) {
        Press(dlg, 1166);
        expected << QUrl(QStringLiteral("http://10.20.30.40:8080/cu/index.htm"));
    }
    QCOMPARE(opened, expected);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QVERIFY(dlg.isVisible());       // opening a page does not close the dialog
}

void TestOtherCommDialogs::Amper_WebServerCheckLocksSystemWeb_AndTheBytesFollow()
{
    CAmperACommSetDlg dlg(AmperRecord(), model::kAmperA, [](const QUrl&) {});
    Open(dlg);
    // Web server and system web both open checked, from mode byte 0 and connection byte 2.
    QVERIFY(Checked(dlg, 1152));
    QVERIFY(Checked(dlg, 1155));
    QVERIFY(dlg.controlWidget(1155)->isEnabled());
    Press(dlg, 1152);               // web server off: system web off and locked
    QVERIFY(!Checked(dlg, 1155));
    QVERIFY(!dlg.controlWidget(1155)->isEnabled());
    Press(dlg, 1152);               // on again: unlocked, still off
    QVERIFY(dlg.controlWidget(1155)->isEnabled());
    QVERIFY(!Checked(dlg, 1155));
    Press(dlg, 1);
    // Web server on with system web off writes both bytes as 0.
    QCOMPARE(dlg.record().modeByte, std::uint8_t(0));
    QCOMPARE(dlg.record().connectionByte, std::uint8_t(0));

    CommRecord off = AmperRecord(1024);
    // Mode byte 8 opens with the web server unchecked and system web locked.
    off.modeByte = 8;
    off.connectionByte = 0;
    CAmperACommSetDlg closed(off, model::kAmperX, [](const QUrl&) {});
    Open(closed);
    QVERIFY(!Checked(closed, 1152));
    QVERIFY(!closed.controlWidget(1155)->isEnabled());
    Press(closed, 1);
    // Left untouched, the bytes go back as read, together with port 1024.
    QCOMPARE(closed.record().modeByte, std::uint8_t(8));
    QCOMPARE(closed.record().connectionByte, std::uint8_t(0));
    QCOMPARE(closed.record().serverPort, std::uint16_t(1024));
}

void TestOtherCommDialogs::Amper_PortCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // Only port 80 or ports from 1024 to 65535 are accepted. 81 and 1023 draw 61300.
    QTest::newRow("80") << QStringLiteral("80") << true;
    QTest::newRow("81") << QStringLiteral("81") << false;
    QTest::newRow("1023") << QStringLiteral("1023") << false;
    QTest::newRow("1024") << QStringLiteral("1024") << true;
    QTest::newRow("65535") << QStringLiteral("65535") << true;
    // 65536 would narrow to 0 and 65616 to 80 (65536 + 80). Both are refused, and an empty field
    // draws the same 61300 rather than 61719.
    QTest::newRow("65536 does not wrap to 0") << QStringLiteral("65536") << false;
    QTest::newRow("65616 does not wrap to 80") << QStringLiteral("65616") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestOtherCommDialogs::Amper_PortCheck()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    CAmperACommSetDlg dlg(AmperRecord(8080), model::kAmperA, [](const QUrl&) {});
    Open(dlg);
    Type(dlg, 1052, typed);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), accepted ? QList<int>{} : Ids({61300}));
    QCOMPARE(dlg.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (accepted)
        QCOMPARE(dlg.record().serverPort, std::uint16_t(typed.toUInt()));
}

void TestOtherCommDialogs::Rook_RangesSaidWith61714_data()
{
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<int>("message");      // 0: accepted
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("focus");
    // Network numbers 1 to 239 and vendor numbers 0 to 255 are accepted, ends included.
    QTest::newRow("1 and 0") << QStringLiteral("1") << QStringLiteral("0") << 0 << QString() << 0;
    QTest::newRow("239 and 255") << QStringLiteral("239") << QStringLiteral("255") << 0 << QString() << 0;
    QTest::newRow("network 0") << QStringLiteral("0") << QStringLiteral("0") << 61714
                               << QStringLiteral("1 から 239 までの整数を入力してください。") << 1164;
    QTest::newRow("network 240") << QStringLiteral("240") << QStringLiteral("0") << 61714
                                 << QStringLiteral("1 から 239 までの整数を入力してください。") << 1164;
    QTest::newRow("vendor 256") << QStringLiteral("1") << QStringLiteral("256") << 61714
                                << QStringLiteral("0 から 255 までの整数を入力してください。") << 1165;
    // Both fields are wrong but the check stops at the network number, showing only its range text
    // and focusing 1164.
    QTest::newRow("both wrong: the network's message only") << QStringLiteral("999") << QStringLiteral("999") << 61714
                                                            << QStringLiteral("1 から 239 までの整数を入力してください。") << 1164;
    // An empty vendor field draws 61719 with the "enter a positive integer" text instead of a
    // range.
    QTest::newRow("vendor empty") << QStringLiteral("5") << QString() << 61719
                                  << QStringLiteral("正の整数を入力してください。") << 1165;
}

void TestOtherCommDialogs::Rook_RangesSaidWith61714()
{
    QFETCH(QString, network);
    QFETCH(QString, vendor);
    QFETCH(int, message);
    QFETCH(QString, text);
    QFETCH(int, focus);
    GatewayCommRecord record;
    record.networkNumber = 7;
    record.vendorNumber = 9;
    // The MAC address has no control and must come back as read.
    record.macAddress = {0x00, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    CRookGateCommsetDlg dlg(record);
    Open(dlg);
    QCOMPARE(Text(dlg, 1164), QStringLiteral("7"));
    QCOMPARE(Text(dlg, 1165), QStringLiteral("9"));
    Type(dlg, 1164, network);
    Type(dlg, 1165, vendor);
    Press(dlg, 1);
    if (message == 0) {
        QCOMPARE(fx.messages.ids(), QList<int>{});
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.record().networkNumber, std::uint8_t(network.toUInt()));
        QCOMPARE(dlg.record().vendorNumber, std::uint8_t(vendor.toUInt()));
        QCOMPARE(dlg.record().macAddress, record.macAddress);
        return;
    }
    QCOMPARE(fx.messages.ids(), Ids({message}));
    QCOMPARE(fx.messages.shown.front().text, text);
    QVERIFY(dlg.isVisible());
    // A refusal keeps the dialog open, focuses the offending field and leaves the record
    // unchanged.
    QCOMPARE(dlg.focusWidget(), dlg.controlWidget(focus));
    QCOMPARE(dlg.record(), record);
}

void TestOtherCommDialogs::EnglishPack_ShowsEnglishTexts()
{
    // Both dialogs are built under the English pack. The Japanese pack is loaded back at the end
    // for any test that runs after this one.
    QVERIFY(fx.loadEnglish());
    CZMQ2CommSetUdpDlg zm(SensorRecord(), model::kZmQ2);
    Open(zm);
    QCOMPARE(zm.windowTitle(), QStringLiteral("Communication settings"));
    QCOMPARE(zm.control<QComboBox>(1101)->itemText(1), QStringLiteral("iQSS mode"));
    CAmperACommSetDlg amper(AmperRecord(), model::kAmperX, [](const QUrl&) {});
    Open(amper);
    QCOMPARE(amper.control<QAbstractButton>(1155)->text(), QStringLiteral("Enable the system web"));
    QVERIFY(fx.loadJapanese());
}

QTEST_MAIN(TestOtherCommDialogs)
#include "tst_other_comm_dialogs.moc"
