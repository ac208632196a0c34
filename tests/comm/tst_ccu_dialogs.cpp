// The CC-Link unit communication dialogs (180, 182, 188) driven offscreen through their controls
// by number, as a user would: the enabling rule follows the four combos, the accepted form
// writes the side it acts as into both the server and the client fields, the checks run in
// their order with their messages, and the option dialog's 20-row table carries addresses,
// ports, check boxes and the 'EE' use.
#include "comm_dialog_fixture.h"

#include "ccu_comm_ip_num_set_dlg.h"
#include "ccu_comm_option_dlg.h"
#include "ccu_comm_set_udp_dlg.h"
#include "message_format.h"
#include "model_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace korvane;
using korvane::test::Ids;
using korvane::test::Typed;
using korvane::test::TypeEntries;
using korvane::test::OnNextModal;
using korvane::test::DoubleClick;
using korvane::test::ChooseIndex;
using korvane::test::Ip;
using korvane::test::Open;
using korvane::test::Press;
using korvane::test::Text;
using korvane::test::Type;
using korvane::test::TypeAddress;

namespace {

// One model code serves as both the record's modelCode and the dialog's model argument in every
// form test.
constexpr std::uint8_t kCcu = model::kTalusCcu;

// A Talus CCR/CCU as a settings read fills it: TCP, TALVEX, server connection; every port and
// time its own value, so that a test sees which field went where.
CommRecord CcuRecord()
{
    CommRecord r;
    r.modelCode = kCcu;
    r.ipAddress = Ip(192, 168, 0, 30);
    r.modeByte = 0x00;
    r.connectionByte = 0x00;
    r.baudCode = 1;
    r.serverPort = 8000;
    r.serverIdleTimeout = 60;
    r.destinationIp = Ip(192, 168, 0, 40);
    r.destinationPort = 8100;
    r.sourcePort = 8200;
    r.clientIdleTimeout = 30;
    // 9095 is the tool port. Any form row that types 9095 into the listening or source port meets
    // it (61297, 61298), and the option dialog shows it in 1150.
    r.ch2ServerPort = 9095;
    r.ch2ServerIdleTimeout = 120;
    // endCode 1 selects index 1 of combo 1038 in the option dialog. noEndTime 40 shows as "40" in
    // 1043.
    r.endCode = 1;
    r.noEndTime = 40;
    return r;
}

// The record is taken by value, so the caller's copy is untouched. Both ints are narrowed to a
// byte; every value passed here fits.
CommRecord WithChoice(CommRecord r, int modeByte, int connectionByte)
{
    r.modeByte = static_cast<std::uint8_t>(modeByte);
    r.connectionByte = static_cast<std::uint8_t>(connectionByte);
    return r;
}

QTreeWidget* Table(CKorvaneDialog& dlg)
{
    // Control 1124 exists only in the option dialog (template 182); the other dialogs have no
    // table to return.
    return dlg.control<QTreeWidget>(1124);
}

// The enabled state of the form's parts, as one text: a failing case then shows every part.
QString EnabledParts(CKorvaneDialog& dlg)
{
    // Each digit is one control in the listed order, 1 for enabled. For example, TCP TALVEX server
    // reads "operation=1 headings=11111111 send=0 server=11 ip=0 client=000".
    QStringList parts;
    auto on = [&dlg](int id) { return dlg.controlWidget(id)->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"); };
    parts << QStringLiteral("operation=") + on(1029);
    QString headings;
    for (int id : {1128, 1130, 1131, 1132, 1133, 1127, 1134, 1129})
        headings += on(id);
    parts << QStringLiteral("headings=") + headings;
    parts << QStringLiteral("send=") + on(1037);
    parts << QStringLiteral("server=") + on(1052) + on(1155);
    parts << QStringLiteral("ip=") + on(1156);
    parts << QStringLiteral("client=") + on(1157) + on(1158) + on(1159);
    return parts.join(u' ');
}

} // namespace

class TestCcuDialogs : public QObject {
    Q_OBJECT
    test::CommDialogFixture fx;

private Q_SLOTS:
    // The Japanese library is loaded once for the whole run. FormatString comparisons below then
    // match whatever texts that library holds.
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    // QtTest runs init before every test function and every data row, so ids() holds only the
    // messages of the row being run.
    void init() { fx.messages.clear(); }

    void Opening_SelectsCombosFromTheRecordBits_data();
    void Opening_SelectsCombosFromTheRecordBits();
    void EnablingRule_FollowsTheRecordOnOpening_data();
    void EnablingRule_FollowsTheRecordOnOpening();
    void EnablingRule_FollowsEveryComboChange();
    void Accepted_WritesTheSideItActsAsIntoBothFields_data();
    void Accepted_WritesTheSideItActsAsIntoBothFields();
    void Form_ChecksInOrder_data();
    void Form_ChecksInOrder();
    void NumberFieldLeftEmpty_SaysNotANumberOnly();
    void OptionsButton_TakesTheWorkingBytes_OkBringsTheRecordBack_CancelKeepsIt();
    void OptionDialog_ShowsTheTwentyRows();
    void OptionDialog_TableAvailability_data();
    void OptionDialog_TableAvailability();
    void OptionDialog_ChecksInOrder_data();
    void OptionDialog_ChecksInOrder();
    void OptionDialog_Accepted_StoresItsPartOnly();
    void OptionDialog_TalusCpuWithoutTail_OpensWithTheRecordDefaults();
    void Entry_ShowsTheRowAndStoresIt();
    void Entry_Checks_data();
    void Entry_Checks();
    void DoubleClickOnRow_EditsTheEntry();
    void DoubleClickOnCheckBox_TogglesWithoutOpeningTheEntry();
    void EnglishPack_ShowsEnglishTexts();
};

// ---- the user-connection form -------------------------------------------------------------------

void TestCcuDialogs::Opening_SelectsCombosFromTheRecordBits_data()
{
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("connectionByte");
    // The list is in the same order as the loop that reads the combos back: protocol, mode,
    // operation, send.
    QTest::addColumn<QList<int>>("indexes");  // 1154, 1027, 1029, 1037
    QTest::newRow("TCP TALVEX server") << 0x00 << 0x00 << Ids({0, 0, 0, 0});
    QTest::newRow("TCP general client") << 0x01 << 0x01 << Ids({0, 1, 1, 0});
    // The rows show how the bits map. Mode bit 7 selects UDP and mode bit 0 selects general
    // purpose. Connection bit 0 selects client and connection bit 7 selects broadcast. So
    // 0x80/0x81 gives {1, 0, 1, 1}.
    QTest::newRow("UDP TALVEX client broadcast") << 0x80 << 0x81 << Ids({1, 0, 1, 1});
    QTest::newRow("UDP general server unicast") << 0x81 << 0x00 << Ids({1, 1, 0, 0});
}

void TestCcuDialogs::Opening_SelectsCombosFromTheRecordBits()
{
    QFETCH(int, modeByte);
    QFETCH(int, connectionByte);
    QFETCH(QList<int>, indexes);
    CTalusCCUCommSetUdpDlg dlg(WithChoice(CcuRecord(), modeByte, connectionByte), kCcu);
    Open(dlg);
    QList<int> shown;
    for (int id : {1154, 1027, 1029, 1037})
        shown << dlg.control<QComboBox>(id)->currentIndex();
    QCOMPARE(shown, indexes);
    // Item texts are compared with the loaded library's strings, not hard-coded, so a change to
    // the library text does not break the row.
    QCOMPARE(dlg.control<QComboBox>(1027)->itemText(0), FormatString(12009));
    QCOMPARE(dlg.control<QComboBox>(1027)->itemText(1), FormatString(12001));
    QCOMPARE(dlg.control<QComboBox>(1029)->itemText(1), FormatString(12003));
    // Every port and time in CcuRecord differs, so a field filled from the wrong record member
    // fails here.
    QCOMPARE(Text(dlg, 1052), QStringLiteral("8000"));
    QCOMPARE(Text(dlg, 1155), QStringLiteral("60"));
    QCOMPARE(Text(dlg, 1157), QStringLiteral("8100"));
    QCOMPARE(Text(dlg, 1158), QStringLiteral("8200"));
    QCOMPARE(Text(dlg, 1159), QStringLiteral("30"));
    QCOMPARE(dlg.control<CIpAddressCtrl>(1156)->address(), Ip(192, 168, 0, 40));
}

void TestCcuDialogs::EnablingRule_FollowsTheRecordOnOpening_data()
{
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("connectionByte");
    QTest::addColumn<QString>("parts");
    // A server enables 1052 and 1155. A client enables 1157–1159 and the address only when it is
    // not a broadcast. The send combo follows UDP alone.
    const QString server = QStringLiteral("operation=1 headings=11111111 send=%1 server=11 ip=0 client=000");
    const QString client = QStringLiteral("operation=1 headings=11111111 send=%1 server=00 ip=%2 client=111");
    QTest::newRow("TCP TALVEX server") << 0x00 << 0x00 << server.arg(0);
    QTest::newRow("TCP general server") << 0x01 << 0x00 << server.arg(0);
    QTest::newRow("TCP TALVEX client") << 0x00 << 0x01 << client.arg(0).arg(1);
    // On TCP the broadcast bit changes nothing: send stays greyed and the address stays enabled.
    QTest::newRow("TCP client, a broadcast bit TCP ignores") << 0x00 << 0x81 << client.arg(0).arg(1);
    QTest::newRow("UDP TALVEX server") << 0x80 << 0x00 << server.arg(1);
    QTest::newRow("UDP TALVEX client unicast") << 0x80 << 0x01 << client.arg(1).arg(1);
    QTest::newRow("UDP TALVEX client broadcast: no address") << 0x80 << 0x81 << client.arg(1).arg(0);
    // UDP general greys the operation combo and all eight headings. It enables the client side
    // although connection bit 0 says server.
    QTest::newRow("UDP general, combo on server: acts as client")
        << 0x81 << 0x00 << QStringLiteral("operation=0 headings=00000000 send=1 server=00 ip=1 client=111");
    QTest::newRow("UDP general broadcast")
        << 0x81 << 0x80 << QStringLiteral("operation=0 headings=00000000 send=1 server=00 ip=0 client=111");
}

void TestCcuDialogs::EnablingRule_FollowsTheRecordOnOpening()
{
    QFETCH(int, modeByte);
    QFETCH(int, connectionByte);
    QFETCH(QString, parts);
    CTalusCCUCommSetUdpDlg dlg(WithChoice(CcuRecord(), modeByte, connectionByte), kCcu);
    Open(dlg);
    QCOMPARE(EnabledParts(dlg), parts);
}

void TestCcuDialogs::EnablingRule_FollowsEveryComboChange()
{
    // Each step below changes one combo from the state the step before left. The rule is thus
    // checked on the way in both directions, not only on opening.
    CTalusCCUCommSetUdpDlg dlg(CcuRecord(), kCcu);
    Open(dlg);
    QCOMPARE(EnabledParts(dlg), QStringLiteral("operation=1 headings=11111111 send=0 server=11 ip=0 client=000"));
    ChooseIndex(dlg, 1029, 1);     // client
    QCOMPARE(EnabledParts(dlg), QStringLiteral("operation=1 headings=11111111 send=0 server=00 ip=1 client=111"));
    ChooseIndex(dlg, 1154, 1);     // UDP
    QCOMPARE(EnabledParts(dlg), QStringLiteral("operation=1 headings=11111111 send=1 server=00 ip=1 client=111"));
    ChooseIndex(dlg, 1037, 1);     // BROADCAST
    QCOMPARE(EnabledParts(dlg), QStringLiteral("operation=1 headings=11111111 send=1 server=00 ip=0 client=111"));
    ChooseIndex(dlg, 1029, 0);     // server
    QCOMPARE(EnabledParts(dlg), QStringLiteral("operation=1 headings=11111111 send=1 server=11 ip=0 client=000"));
    ChooseIndex(dlg, 1027, 1);     // general purpose: a client whatever the operation combo shows
    QCOMPARE(EnabledParts(dlg), QStringLiteral("operation=0 headings=00000000 send=1 server=00 ip=0 client=111"));
    // Going back to unicast re-enables the address, while the form still acts as a client.
    ChooseIndex(dlg, 1037, 0);
    QCOMPARE(EnabledParts(dlg), QStringLiteral("operation=0 headings=00000000 send=1 server=00 ip=1 client=111"));
    // TCP general with the operation combo still on server is a server again. The operation combo
    // and the headings come back.
    ChooseIndex(dlg, 1154, 0);     // TCP general, server
    QCOMPARE(EnabledParts(dlg), QStringLiteral("operation=1 headings=11111111 send=0 server=11 ip=0 client=000"));
}

void TestCcuDialogs::Accepted_WritesTheSideItActsAsIntoBothFields_data()
{
    QTest::addColumn<int>("modeByte");        // what the record opens with
    QTest::addColumn<int>("connectionByte");
    QTest::addColumn<int>("wantMode");
    QTest::addColumn<int>("wantConnection");
    QTest::addColumn<int>("port");            // into serverPort and sourcePort
    QTest::addColumn<int>("idle");            // into serverIdleTimeout and clientIdleTimeout
    // Typed: listening port 5001, server time 61, destination port 5002, source port 5003,
    // client time 62; destination address 10.1.2.3.
    QTest::newRow("TCP server: the server fields") << 0x00 << 0x00 << 0x00 << 0x00 << 5001 << 61;
    // 5003 is the source port typed into 1158. A client's source port and client time are written
    // into serverPort and serverIdleTimeout as well.
    QTest::newRow("TCP client: the client fields") << 0x00 << 0x01 << 0x00 << 0x01 << 5003 << 62;
    QTest::newRow("TCP general client") << 0x01 << 0x01 << 0x01 << 0x01 << 5003 << 62;
    // TCP drops the broadcast bit on the way out: 0x81 comes back as 0x01.
    QTest::newRow("TCP hands a broadcast bit back as unicast") << 0x00 << 0x81 << 0x00 << 0x01 << 5003 << 62;
    QTest::newRow("UDP TALVEX server broadcast") << 0x80 << 0x80 << 0x80 << 0x80 << 5001 << 61;
    QTest::newRow("UDP TALVEX client broadcast") << 0x80 << 0x81 << 0x80 << 0x81 << 5003 << 62;
    QTest::newRow("UDP general, combo on server: the client fields") << 0x81 << 0x00 << 0x81 << 0x00 << 5003 << 62;
}

void TestCcuDialogs::Accepted_WritesTheSideItActsAsIntoBothFields()
{
    QFETCH(int, modeByte);
    QFETCH(int, connectionByte);
    QFETCH(int, wantMode);
    QFETCH(int, wantConnection);
    QFETCH(int, port);
    QFETCH(int, idle);
    CommRecord record = WithChoice(CcuRecord(), modeByte, connectionByte);
    // Both are zeroed so that the checks below can only pass if the dialog itself writes kCcu and
    // 1 on acceptance.
    record.modelCode = 0;
    record.dialogSwitch = 0;
    CTalusCCUCommSetUdpDlg dlg(record, kCcu);
    Open(dlg);
    // Every field is typed, greyed ones too. Only the side the form acts as can then decide which
    // values reach the record.
    TypeEntries(dlg, Typed({"1052=5001", "1155=61", "1157=5002", "1158=5003", "1159=62"}));
    // The address control is enabled just for the typing and then given its state back, as
    // TypeEntries does for edits.
    const bool ipEnabled = dlg.controlWidget(1156)->isEnabled();
    dlg.controlWidget(1156)->setEnabled(true);
    TypeAddress(dlg, 1156, Ip(10, 1, 2, 3));
    dlg.controlWidget(1156)->setEnabled(ipEnabled);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const CommRecord& out = dlg.record();
    QCOMPARE(out.modeByte, std::uint8_t(wantMode));
    QCOMPARE(out.connectionByte, std::uint8_t(wantConnection));
    QCOMPARE(out.serverPort, std::uint16_t(port));
    QCOMPARE(out.sourcePort, std::uint16_t(port));
    QCOMPARE(out.serverIdleTimeout, std::uint16_t(idle));
    QCOMPARE(out.clientIdleTimeout, std::uint16_t(idle));
    QCOMPARE(out.destinationPort, std::uint16_t(5002));
    QCOMPARE(out.destinationIp, Ip(10, 1, 2, 3));
    // The record opened with baud code 1, but the accepted form stores 0.
    QCOMPARE(out.baudCode, std::uint8_t(0));
    QCOMPARE(out.modelCode, kCcu);
    QCOMPARE(out.dialogSwitch, 1);
    // Nothing else of the record moves.
    CommRecord rest = out;
    rest.modeByte = record.modeByte;
    rest.connectionByte = record.connectionByte;
    rest.serverPort = record.serverPort;
    rest.sourcePort = record.sourcePort;
    rest.serverIdleTimeout = record.serverIdleTimeout;
    rest.clientIdleTimeout = record.clientIdleTimeout;
    rest.destinationPort = record.destinationPort;
    rest.destinationIp = record.destinationIp;
    rest.baudCode = record.baudCode;
    rest.modelCode = record.modelCode;
    rest.dialogSwitch = record.dialogSwitch;
    QVERIFY(rest == record);
}

void TestCcuDialogs::Form_ChecksInOrder_data()
{
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("connectionByte");
    QTest::addColumn<QStringList>("typed");   // control=text pairs
    QTest::addColumn<quint32>("destination");
    QTest::addColumn<QList<int>>("messages");
    // The record's own destination address, which passes the address check.
    const quint32 good = Ip(192, 168, 0, 40);
    // The tool connection listens on 9095 in every case.
    QTest::newRow("server valid") << 0x00 << 0x00 << QStringList{} << good << QList<int>{};
    // Even with the address control greyed on the server side, an all-zero destination still
    // yields 61220.
    QTest::newRow("server: address checked though greyed") << 0x00 << 0x00 << QStringList{} << 0u << Ids({61220});
    QTest::newRow("address .255") << 0x00 << 0x01 << QStringList{} << Ip(192, 168, 0, 255) << Ids({61220});
    QTest::newRow("address .0") << 0x00 << 0x01 << QStringList{} << Ip(192, 168, 0, 0) << Ids({61220});
    QTest::newRow("address 255.*") << 0x00 << 0x01 << QStringList{} << Ip(255, 1, 2, 3) << Ids({61220});
    // The listening-port rows show the accepted range is 1–65534; 0 and 65535 both give 61292.
    QTest::newRow("server: listening port 0") << 0x00 << 0x00 << Typed({"1052=0"}) << good << Ids({61292});
    QTest::newRow("server: listening port 65535") << 0x00 << 0x00 << Typed({"1052=65535"}) << good << Ids({61292});
    // 99999 is above 16 bits. If it wrapped it would be 99999 − 65536 = 34463, a valid port; the
    // row expects the range message instead.
    QTest::newRow("server: listening port 99999 is not wrapped") << 0x00 << 0x00 << Typed({"1052=99999"}) << good << Ids({61292});
    QTest::newRow("server: listening port 65534") << 0x00 << 0x00 << Typed({"1052=65534"}) << good << QList<int>{};
    QTest::newRow("server: listening port 1") << 0x00 << 0x00 << Typed({"1052=1"}) << good << QList<int>{};
    // 9090 has its own message (61296), and the tool port 9095 has another (61297). Both are
    // checked apart from the range.
    QTest::newRow("server: listening port 9090") << 0x00 << 0x00 << Typed({"1052=9090"}) << good << Ids({61296});
    QTest::newRow("server: listening port is the tool port") << 0x00 << 0x00 << Typed({"1052=9095"}) << good << Ids({61297});
    QTest::newRow("server: time 1801") << 0x00 << 0x00 << Typed({"1155=1801"}) << good << Ids({61213});
    QTest::newRow("server: time 1800") << 0x00 << 0x00 << Typed({"1155=1800"}) << good << QList<int>{};
    QTest::newRow("server: the client fields are not checked")
        << 0x00 << 0x00 << Typed({"1157=0", "1158=9090", "1159=1801"}) << good << QList<int>{};
    // UDP TALVEX server with a bad address, port 9090 and time 2000 yields all three messages in
    // this order. Every check reports; none stops the rest.
    QTest::newRow("server: every check in order")
        << 0x80 << 0x00 << Typed({"1052=9090", "1155=2000"}) << 0u << Ids({61220, 61296, 61213});
    QTest::newRow("client valid") << 0x00 << 0x01 << QStringList{} << good << QList<int>{};
    QTest::newRow("client: destination port 0") << 0x00 << 0x01 << Typed({"1157=0"}) << good << Ids({61293});
    QTest::newRow("client: destination port 65535") << 0x00 << 0x01 << Typed({"1157=65535"}) << good << Ids({61293});
    QTest::newRow("client: destination port 9090 is allowed") << 0x00 << 0x01 << Typed({"1157=9090"}) << good << QList<int>{};
    // Source port 0 passes, while destination port 0 fails. The two ranges differ at their lower
    // end.
    QTest::newRow("client: source port 0 is allowed") << 0x00 << 0x01 << Typed({"1158=0"}) << good << QList<int>{};
    QTest::newRow("client: source port 65535") << 0x00 << 0x01 << Typed({"1158=65535"}) << good << Ids({61295});
    QTest::newRow("client: source port 9090") << 0x00 << 0x01 << Typed({"1158=9090"}) << good << Ids({61294});
    QTest::newRow("client: source port is the tool port") << 0x00 << 0x01 << Typed({"1158=9095"}) << good << Ids({61298});
    QTest::newRow("client: time 1801") << 0x00 << 0x01 << Typed({"1159=1801"}) << good << Ids({61216});
    QTest::newRow("client: the server fields are not checked")
        << 0x00 << 0x01 << Typed({"1052=9090", "1155=1801"}) << good << QList<int>{};
    QTest::newRow("UDP general, combo on server: checked as client")
        << 0x81 << 0x00 << Typed({"1052=9090", "1158=9090"}) << good << Ids({61294});
    QTest::newRow("client broadcast: ports still checked")
        << 0x80 << 0x81 << Typed({"1157=0"}) << good << Ids({61293});
    // 70000 is out of range for both ports. Together with address 0 and time 2000, the row fixes
    // the client side's order of four checks.
    QTest::newRow("client: every check in order")
        << 0x00 << 0x01 << Typed({"1157=70000", "1158=70000", "1159=2000"}) << Ip(0, 0, 0, 0)
        << Ids({61220, 61293, 61295, 61216});
    QTest::newRow("client: 9090 and the range, in order")
        << 0x00 << 0x01 << Typed({"1157=0", "1158=9090"}) << good << Ids({61293, 61294});
}

void TestCcuDialogs::Form_ChecksInOrder()
{
    QFETCH(int, modeByte);
    QFETCH(int, connectionByte);
    QFETCH(QStringList, typed);
    QFETCH(quint32, destination);
    QFETCH(QList<int>, messages);
    CTalusCCUCommSetUdpDlg dlg(WithChoice(CcuRecord(), modeByte, connectionByte), kCcu);
    Open(dlg);
    TypeEntries(dlg, typed);
    // setAddress sets the value without typing, whether or not the control is enabled.
    dlg.control<CIpAddressCtrl>(1156)->setAddress(destination);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), messages);
    // While any message is shown the dialog stays open and its result keeps QDialog's initial
    // Rejected.
    QCOMPARE(dlg.result(), messages.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dlg.isVisible(), !messages.isEmpty());
}

void TestCcuDialogs::NumberFieldLeftEmpty_SaysNotANumberOnly()
{
    CTalusCCUCommSetUdpDlg dlg(CcuRecord(), kCcu);
    Open(dlg);
    // An empty text makes Type press Backspace over the selection, which leaves the field empty.
    Type(dlg, 1155, QString());
    dlg.control<CIpAddressCtrl>(1156)->setAddress(0);   // would say 61220 if the checks ran
    Press(dlg, 1);
    // Only the empty-field message appears, and focus moves to that field. An empty number field
    // stops the form before the range and address checks run.
    QCOMPARE(fx.messages.ids(), Ids({61719}));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.focusWidget(), dlg.controlWidget(1155));
}

void TestCcuDialogs::OptionsButton_TakesTheWorkingBytes_OkBringsTheRecordBack_CancelKeepsIt()
{
    CTalusCCUCommSetUdpDlg form(CcuRecord(), kCcu);   // TCP TALVEX server: no table
    Open(form);
    // The opening record is a TCP TALVEX server, where the option table is unavailable. Switching
    // to client on screen is what makes 1120 enabled in the option dialog.
    ChooseIndex(form, 1029, 1);                         // client: the table is available
    bool tableAvailable = false;
    // The handler must be armed before the press, because the press runs the option dialog
    // modally. The timer then finds the dialog by polling.
    OnNextModal(&form, [&tableAvailable](CKorvaneDialog& options) {
        QCOMPARE(options.templateId(), 182);
        tableAvailable = options.controlWidget(1120)->isEnabled();
        // 8200 is also the form's source port from CcuRecord. That sets up the clash the form
        // reports further down.
        Type(options, 1150, QStringLiteral("8200"));    // the tool port becomes the source port
        Type(options, 1043, QStringLiteral("55"));
        Press(options, 1);
    });
    Press(form, 1025);
    QVERIFY(tableAvailable);
    QTRY_COMPARE(form.record().ch2ServerPort, std::uint16_t(8200));
    QCOMPARE(form.record().noEndTime, std::uint16_t(55));
    // The record handed back carries the client choice made on screen (0x01), not the record's
    // opening 0x00.
    QCOMPARE(form.record().connectionByte, std::uint8_t(0x01));

    OnNextModal(&form, [](CKorvaneDialog& options) {
        // Cancel discards this 7000; the record keeps the 8200 accepted before.
        Type(options, 1150, QStringLiteral("7000"));
        Press(options, 2);
    });
    Press(form, 1025);
    QCOMPARE(form.record().ch2ServerPort, std::uint16_t(8200));

    // The source port now meets the tool port edited a moment ago.
    Press(form, 1);
    QCOMPARE(fx.messages.ids(), Ids({61298}));
    fx.messages.clear();
    // A source port other than the tool port clears the clash, and the form then accepts.
    Type(form, 1158, QStringLiteral("8300"));
    Press(form, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.record().ch2ServerPort, std::uint16_t(8200));
    QCOMPARE(form.record().noEndTime, std::uint16_t(55));
    QCOMPARE(form.record().sourcePort, std::uint16_t(8300));
}

// ---- the option dialog -----------------------------------------------------------------------------

void TestCcuDialogs::OptionDialog_ShowsTheTwentyRows()
{
    // TCP TALVEX client is one of the choices on which the table is available.
    CommRecord record = WithChoice(CcuRecord(), 0x00, 0x01);
    record.unitIpEnabled = 1;
    record.unitIpTable[0] = Ip(10, 0, 0, 1);
    record.unitPortTable[0] = 502;
    record.unitIpTable[19] = Ip(10, 0, 0, 20);
    record.unitPortTable[19] = 65534;
    record.unitIpTable[20] = Ip(10, 0, 0, 21);   // beyond the table: not shown
    // Bit n of byte n/8 marks row n. 0x01 in byte 0 is row 0, and 0x08 in byte 2 is bit 2×8+3 =
    // 19. 0xF0 in byte 3 is bits 28–31.
    record.unitCheckBits = {0x01, 0x00, 0x08, 0xF0};   // rows 0 and 19 (and 28-31, no rows)
    record.unitEeBits = {0x00, 0x00, 0x08, 0x00};      // row 19
    CTalusCCUCommOptionDlg dlg(record);
    Open(dlg);
    QTreeWidget* table = Table(dlg);
    QVERIFY(table->isEnabled());
    QVERIFY(dlg.control<QCheckBox>(1120)->isChecked());
    QCOMPARE(table->columnCount(), 4);
    const QStringList headings{FormatString(61254), FormatString(10001), FormatString(61291), FormatString(61276)};
    // The expected widths of the four columns, in pixels, in heading order.
    const int widths[] = {80, 104, 98, 104};
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(table->headerItem()->text(column), headings[column]);
        QCOMPARE(table->columnWidth(column), widths[column]);
    }
    QCOMPARE(table->topLevelItemCount(), 20);
    for (int row = 0; row < 20; ++row) {
        const QTreeWidgetItem* item = table->topLevelItem(row);
        QCOMPARE(item->text(0), QString::number(row + 1));
        const bool set = row == 0 || row == 19;
        QCOMPARE(item->checkState(0), set ? Qt::Checked : Qt::Unchecked);
        // Row 19 has its 'EE' bit (byte 2, 0x08) and shows 61277. Every other row shows 61278.
        QCOMPARE(item->text(3), FormatString(row == 19 ? 61277 : 61278));
    }
    QCOMPARE(table->topLevelItem(0)->text(1), QStringLiteral("10.0.0.1"));
    QCOMPARE(table->topLevelItem(0)->text(2), QStringLiteral("502"));
    QCOMPARE(table->topLevelItem(19)->text(1), QStringLiteral("10.0.0.20"));
    QCOMPARE(table->topLevelItem(19)->text(2), QStringLiteral("65534"));
    QCOMPARE(table->topLevelItem(5)->text(1), QStringLiteral("0.0.0.0"));
    QCOMPARE(table->topLevelItem(5)->text(2), QStringLiteral("0"));
    // The tool connection's fixed form and its values.
    QCOMPARE(dlg.control<QComboBox>(1098)->count(), 1);
    QCOMPARE(dlg.control<QComboBox>(1098)->currentText(), FormatString(61324));
    QCOMPARE(dlg.control<QComboBox>(1101)->currentText(), QStringLiteral("TCP"));
    QCOMPARE(dlg.control<QComboBox>(1097)->currentText(), QStringLiteral("TALVEX"));
    QCOMPARE(Text(dlg, 1150), QStringLiteral("9095"));
    QCOMPARE(Text(dlg, 1151), QStringLiteral("120"));
    QCOMPARE(Text(dlg, 1043), QStringLiteral("40"));
    // Index 1 follows the record's endCode 1.
    QCOMPARE(dlg.control<QComboBox>(1038)->currentIndex(), 1);
    // 1120 switches the list, and says so in the record.
    Press(dlg, 1120);
    QVERIFY(!table->isEnabled());
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.record().unitIpEnabled, 0);
}

void TestCcuDialogs::OptionDialog_TableAvailability_data()
{
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("connectionByte");
    QTest::addColumn<bool>("available");
    // The table is available on the UDP choices except TALVEX server, and on TCP TALVEX client.
    // UDP general counts in either connection state.
    QTest::newRow("UDP general server") << 0x81 << 0x00 << true;
    QTest::newRow("UDP general client") << 0x81 << 0x01 << true;
    QTest::newRow("UDP TALVEX client") << 0x80 << 0x01 << true;
    QTest::newRow("UDP TALVEX client broadcast") << 0x80 << 0x81 << true;
    QTest::newRow("TCP TALVEX client") << 0x00 << 0x01 << true;
    QTest::newRow("UDP TALVEX server") << 0x80 << 0x00 << false;
    QTest::newRow("TCP TALVEX server") << 0x00 << 0x00 << false;
    QTest::newRow("TCP general client") << 0x01 << 0x01 << false;
    QTest::newRow("TCP general server") << 0x01 << 0x00 << false;
}

void TestCcuDialogs::OptionDialog_TableAvailability()
{
    QFETCH(int, modeByte);
    QFETCH(int, connectionByte);
    QFETCH(bool, available);
    CommRecord record = WithChoice(CcuRecord(), modeByte, connectionByte);
    record.unitIpEnabled = 1;
    CTalusCCUCommOptionDlg dlg(record);
    Open(dlg);
    QCOMPARE(dlg.controlWidget(1120)->isEnabled(), available);
    QCOMPARE(Table(dlg)->isEnabled(), available);
    // Greyed or not, the check box tells the record's state, and OK hands it back unchanged.
    QVERIFY(dlg.control<QCheckBox>(1120)->isChecked());
    Press(dlg, 1);
    QCOMPARE(dlg.record().unitIpEnabled, 1);
}

void TestCcuDialogs::OptionDialog_ChecksInOrder_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QList<int>>("messages");
    QTest::newRow("valid") << QStringList{} << QList<int>{};
    // The rows show the no-terminator time accepts 0–100.
    QTest::newRow("no-terminator time 100") << Typed({"1043=100"}) << QList<int>{};
    QTest::newRow("no-terminator time 0") << Typed({"1043=0"}) << QList<int>{};
    QTest::newRow("no-terminator time 101") << Typed({"1043=101"}) << Ids({61299});
    // In this dialog the tool port accepts 502–65534. 9090 gives 61270 here, not the form's 61296.
    QTest::newRow("tool port 501 (the text names 1-65534)") << Typed({"1150=501"}) << Ids({61292});
    QTest::newRow("tool port 502") << Typed({"1150=502"}) << QList<int>{};
    QTest::newRow("tool port 65534") << Typed({"1150=65534"}) << QList<int>{};
    QTest::newRow("tool port 65535") << Typed({"1150=65535"}) << Ids({61292});
    QTest::newRow("tool port 9090") << Typed({"1150=9090"}) << Ids({61270});
    QTest::newRow("tool time 1801") << Typed({"1151=1801"}) << Ids({61213});
    QTest::newRow("tool time 1800") << Typed({"1151=1800"}) << QList<int>{};
    // Three bad fields give three messages in field order: time, port, tool time.
    QTest::newRow("every check in order") << Typed({"1043=999", "1150=9090", "1151=9999"}) << Ids({61299, 61270, 61213});
    QTest::newRow("range before 9090, in order") << Typed({"1043=101", "1150=0"}) << Ids({61299, 61292});
    // The text after '=' is empty, so Type presses Backspace. An empty field gives only 61719.
    QTest::newRow("empty field") << Typed({"1150="}) << Ids({61719});
}

void TestCcuDialogs::OptionDialog_ChecksInOrder()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, messages);
    CTalusCCUCommOptionDlg dlg(CcuRecord());
    Open(dlg);
    TypeEntries(dlg, typed);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), messages);
    QCOMPARE(dlg.result(), messages.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dlg.isVisible(), !messages.isEmpty());
}

void TestCcuDialogs::OptionDialog_Accepted_StoresItsPartOnly()
{
    // UDP general server, where the table is available.
    CommRecord record = WithChoice(CcuRecord(), 0x81, 0x00);  // UDP general: the table is available
    record.unitIpEnabled = 1;
    // 0xF8 in byte 2 sets bits 3–7, that is rows 19–23. Byte 4 lies past the 20 rows.
    record.unitCheckBits = {0x02, 0x00, 0xF8, 0x00, 0x5A};    // row 1; bits of rows 19-23 and a byte past the table
    record.endCode = 2;
    CTalusCCUCommOptionDlg dlg(record);
    Open(dlg);
    QTreeWidget* table = Table(dlg);
    // A user's click on row 10's check box.
    table->scrollToItem(table->topLevelItem(10));
    const QRect rect = table->visualItemRect(table->topLevelItem(10));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 8, rect.center().y()));
    QCOMPARE(table->topLevelItem(10)->checkState(0), Qt::Checked);
    // Index 0 of 1038 stores endCode 0, replacing the record's 2.
    ChooseIndex(dlg, 1038, 0);
    Type(dlg, 1043, QStringLiteral("75"));
    Type(dlg, 1150, QStringLiteral("9200"));
    Type(dlg, 1151, QStringLiteral("300"));
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const CommRecord& out = dlg.record();
    QCOMPARE(out.endCode, std::uint8_t(0));
    QCOMPARE(out.noEndTime, std::uint16_t(75));
    QCOMPARE(out.ch2ServerPort, std::uint16_t(9200));
    QCOMPARE(out.ch2ServerIdleTimeout, std::uint16_t(300));
    // Bytes 0-3 come from the 20 rows (row 19 kept, rows 20-23 have no box and go); the rest of
    // the bitmap stays as it came.
    QCOMPARE(out.unitCheckBits, (std::array<std::uint8_t, 13>{0x02, 0x04, 0x08, 0x00, 0x5A}));
    CommRecord rest = out;
    rest.endCode = record.endCode;
    rest.noEndTime = record.noEndTime;
    rest.ch2ServerPort = record.ch2ServerPort;
    rest.ch2ServerIdleTimeout = record.ch2ServerIdleTimeout;
    rest.unitCheckBits = record.unitCheckBits;
    QVERIFY(rest == record);
}

void TestCcuDialogs::OptionDialog_TalusCpuWithoutTail_OpensWithTheRecordDefaults()
{
    // A Talus CPU read fills the record only up to baudCode.
    CommRecord record;
    // Only modelCode and modeByte are set, so every value shown below comes from a default-built
    // CommRecord.
    record.modelCode = model::kTalusCpu;
    record.modeByte = 0x81;
    CTalusCCUCommOptionDlg dlg(record);
    Open(dlg);
    // The tool port shows 9095 though the record never set it; 9095 is what a default-built
    // CommRecord holds.
    QCOMPARE(Text(dlg, 1150), QStringLiteral("9095"));
    QCOMPARE(Text(dlg, 1151), QStringLiteral("0"));
    QCOMPARE(Text(dlg, 1043), QStringLiteral("0"));
    QCOMPARE(Table(dlg)->topLevelItem(0)->text(1), QStringLiteral("0.0.0.0"));
    QCOMPARE(Table(dlg)->topLevelItem(0)->text(2), QStringLiteral("0"));
    // The defaults pass every check, and OK returns the record unchanged.
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.record(), record);
}

// ---- one entry of the table ---------------------------------------------------------------------------

void TestCcuDialogs::Entry_ShowsTheRowAndStoresIt()
{
    CommRecord record = CcuRecord();
    record.modelCode = model::kTalusLan;
    record.firmwareVersion = {0x01, 0x00};   // no firmware rule for 'EE' on these units
    record.unitIpTable[6] = Ip(10, 0, 0, 77);
    record.unitPortTable[6] = 8507;
    // 0x40 is bit 6 of byte 0, the bit for index 6. The label shows that index as unit 7.
    record.unitEeBits[0] = 0x40;             // unit 7 uses 'EE'
    CTalusCCUIpNumSetDlg dlg(record, 6);
    Open(dlg);
    // The label formats 61253 with the 1-based number, 6 + 1 = 7.
    QCOMPARE(dlg.control<QLabel>(1122)->text(), FormatString(61253, {7LL}));
    QCOMPARE(dlg.control<CIpAddressCtrl>(1126)->address(), Ip(10, 0, 0, 77));
    QCOMPARE(Text(dlg, 1153), QStringLiteral("8507"));
    auto* ee = dlg.control<QCheckBox>(1144);
    QVERIFY(ee->isEnabled());
    QVERIFY(ee->isChecked());
    // This press unchecks 'EE', so bit 6 is cleared and byte 0 becomes 0x00 on acceptance.
    Press(dlg, 1144);
    TypeAddress(dlg, 1126, Ip(10, 0, 0, 78));
    Type(dlg, 1153, QStringLiteral("8508"));
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    CommRecord want = record;
    want.unitIpTable[6] = Ip(10, 0, 0, 78);
    want.unitPortTable[6] = 8508;
    want.unitEeBits[0] = 0x00;
    QCOMPARE(dlg.record(), want);
}

void TestCcuDialogs::Entry_Checks_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QList<int>>("messages");
    const quint32 good = Ip(10, 0, 0, 5);
    QTest::newRow("valid") << good << QStringLiteral("502") << QList<int>{};
    QTest::newRow("port 65534") << good << QStringLiteral("65534") << QList<int>{};
    // The entry's port range is 502–65534; 501 and 65535 both give 61293.
    QTest::newRow("port 501") << good << QStringLiteral("501") << Ids({61293});
    QTest::newRow("port 65535") << good << QStringLiteral("65535") << Ids({61293});
    QTest::newRow("port empty") << good << QString() << Ids({61719});
    QTest::newRow("address .255") << Ip(10, 0, 0, 255) << QStringLiteral("8000") << Ids({61220});
    QTest::newRow("address 0.0.0.0") << 0u << QStringLiteral("8000") << Ids({61220});
    QTest::newRow("address 255.*") << Ip(255, 0, 0, 5) << QStringLiteral("8000") << Ids({61220});
    // Both the address and the port are bad, yet only 61220 appears. A bad address ends the checks
    // before the port is looked at.
    QTest::newRow("a bad address says only that") << Ip(10, 0, 0, 0) << QStringLiteral("1") << Ids({61220});
}

void TestCcuDialogs::Entry_Checks()
{
    QFETCH(quint32, address);
    QFETCH(QString, port);
    QFETCH(QList<int>, messages);
    const CommRecord record = CcuRecord();
    CTalusCCUIpNumSetDlg dlg(record, 0);
    Open(dlg);
    dlg.control<CIpAddressCtrl>(1126)->setAddress(address);
    Type(dlg, 1153, port);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), messages);
    QCOMPARE(dlg.isVisible(), !messages.isEmpty());
    // On a failed check the dialog's record stays as it came.
    if (!messages.isEmpty())
        QCOMPARE(dlg.record(), record);
}

void TestCcuDialogs::DoubleClickOnRow_EditsTheEntry()
{
    CommRecord record = WithChoice(CcuRecord(), 0x81, 0x00);
    record.unitIpEnabled = 1;
    // 0x02 is bit 1, so row 1 opens checked.
    record.unitCheckBits[0] = 0x02;   // row 1 checked
    CTalusCCUCommOptionDlg dlg(record);
    Open(dlg);
    QTreeWidget* table = Table(dlg);
    // Row 3's box, ticked by the user before the double-click: the rebuilt rows keep it.
    const QRect rect3 = table->visualItemRect(table->topLevelItem(3));
    // Clicking 8 pixels in from the left edge of row 3 ticks its box, bit 3.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(rect3.left() + 8, rect3.center().y()));
    OnNextModal(&dlg, [](CKorvaneDialog& entry) {
        // A double click on a row's text opens the entry dialog, template 188.
        QCOMPARE(entry.templateId(), 188);
        entry.control<CIpAddressCtrl>(1126)->setAddress(Ip(172, 16, 0, 9));
        Type(entry, 1153, QStringLiteral("8504"));
        // Row 4 starts without 'EE', so this press sets it.
        Press(entry, 1144);
        Press(entry, 1);
    });
    const QRect rect = table->visualItemRect(table->topLevelItem(4));
    // The double click lands 100 pixels in, on the address text rather than the check box.
    DoubleClick(table->viewport(), QPoint(rect.left() + 100, rect.center().y()));
    // QTRY_COMPARE waits until the table shows the row the entry dialog stored.
    QTRY_COMPARE(table->topLevelItem(4)->text(1), QStringLiteral("172.16.0.9"));
    QCOMPARE(table->topLevelItem(4)->text(2), QStringLiteral("8504"));
    QCOMPARE(table->topLevelItem(4)->text(3), FormatString(61277));
    QCOMPARE(table->topLevelItemCount(), 20);
    // Rows 1 and 3 stay checked after the rebuild, so the boxes are read back before the rows are
    // rebuilt.
    QCOMPARE(table->topLevelItem(1)->checkState(0), Qt::Checked);
    QCOMPARE(table->topLevelItem(3)->checkState(0), Qt::Checked);
    Press(dlg, 1);
    QCOMPARE(dlg.record().unitIpTable[4], Ip(172, 16, 0, 9));
    QCOMPARE(dlg.record().unitPortTable[4], 8504u);
    // Row 4's 'EE' bit is 1 << 4 = 0x10.
    QCOMPARE(dlg.record().unitEeBits[0], std::uint8_t(0x10));
    // Row 1 and row 3 give 0x02 | 0x08 = 0x0A.
    QCOMPARE(dlg.record().unitCheckBits[0], std::uint8_t(0x0A));
}

void TestCcuDialogs::DoubleClickOnCheckBox_TogglesWithoutOpeningTheEntry()
{
    CommRecord record = WithChoice(CcuRecord(), 0x00, 0x01);
    record.unitIpEnabled = 1;
    CTalusCCUCommOptionDlg dlg(record);
    Open(dlg);
    QTreeWidget* table = Table(dlg);
    bool opened = false;
    OnNextModal(&dlg, [&opened](CKorvaneDialog& entry) {
        opened = true;
        entry.reject();
    });
    const QRect rect = table->visualItemRect(table->topLevelItem(2));
    // The row is selected already (a click on its text), so only the check-box rule can keep
    // the entry dialog shut.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 100, rect.center().y()));
    QCOMPARE(table->selectedItems(), QList<QTreeWidgetItem*>{table->topLevelItem(2)});
    // The spy counts each check-state change of an item.
    QSignalSpy toggled(table, &QTreeWidget::itemChanged);
    DoubleClick(table->viewport(), QPoint(rect.left() + 8, rect.center().y()));
    // The wait gives the 10 ms poll of OnNextModal time to find an entry dialog, had one opened.
    QTest::qWait(100);
    QVERIFY(!opened);
    // The double click toggles twice, unchecked → checked → unchecked, and the row ends unchecked.
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(table->topLevelItem(2)->checkState(0), Qt::Unchecked);
}

void TestCcuDialogs::EnglishPack_ShowsEnglishTexts()
{
    // The English library replaces the Japanese one for this test only.
    QVERIFY(fx.loadEnglish());
    CTalusCCUCommSetUdpDlg form(CcuRecord(), kCcu);
    Open(form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Communication settings"));
    QCOMPARE(form.control<QComboBox>(1027)->itemText(0), QStringLiteral("TALVEX"));
    QCOMPARE(form.control<QComboBox>(1029)->itemText(1), QStringLiteral("Client connection"));
    CTalusCCUCommOptionDlg options(CcuRecord());
    Open(options);
    QCOMPARE(Table(options)->headerItem()->text(2), QStringLiteral("Port No."));
    QCOMPARE(options.control<QComboBox>(1098)->currentText(), QStringLiteral("Server operation"));
    // Japanese is loaded again so that the library state is what initTestCase set up.
    QVERIFY(fx.loadJapanese());
}

// QTEST_MAIN creates the application and runs the private slots in the order they are declared.
// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestCcuDialogs)
#include "tst_ccu_dialogs.moc"
