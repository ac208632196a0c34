// The Ethernet cassette's communication dialogs driven offscreen through their controls by
// number, as a user would: the TCP/UDP alternation keeps what was typed, the checks run in their
// order with their messages, a never-set option block opens with the unit's defaults, the area
// labels follow the typed start number, and the 'EE' use follows the firmware.
#include "comm_dialog_fixture.h"

#include "cassette_settings.h"
#include "corvo_comm_option_dlg.h"
#include "corvo_comm_set_dlg.h"
#include "corvo_comm_set_udp_dlg.h"
#include "ip_num_set_dlg.h"
#include "message_format.h"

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
using korvane::test::OnNextModal;
using korvane::test::DoubleClick;
using korvane::test::CassetteRecord;
using korvane::test::ChooseIndex;
using korvane::test::Ip;
using korvane::test::Open;
using korvane::test::Press;
using korvane::test::Text;
using korvane::test::Type;
using korvane::test::TypeAddress;

namespace {

constexpr std::uint8_t kCorvo = 0x25;
constexpr std::uint8_t kBream = 0x2D;

QTreeWidget* Table(CKorvaneDialog& dlg)
{
    return dlg.control<QTreeWidget>(1124);
}

QString Label(CKorvaneDialog& dlg, int id)
{
    return dlg.control<QLabel>(id)->text();
}

} // namespace

class TestCommDialogs : public QObject {
    Q_OBJECT
    test::CommDialogFixture fx;

private Q_SLOTS:
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    void init() { fx.messages.clear(); }

    void TcpToUdpAndBack_KeepsTypedValuesAndTheTcpOnlyOnes();
    void TcpForm_ChecksEveryFieldInOrder_data();
    void TcpForm_ChecksEveryFieldInOrder();
    void UdpForm_ChecksEveryFieldInOrder_data();
    void UdpForm_ChecksEveryFieldInOrder();
    void NumberFieldLeftEmpty_SaysNotANumberOnly();
    void TcpForm_Accepted_HandsBackTheRecord();
    void Firmware10_NoUdpNoOptions_ClientOnlyInGeneralPurpose();
    void UdpForm_EnablingFollowsModeAndSendMethod();
    void OptionBlockNeverSet_OpensWithDefaults_data();
    void OptionBlockNeverSet_OpensWithDefaults();
    void AreaStart2999_TurnsLabelsToUnknown_ThenIsRefused();
    void OptionDialog_ChecksInOrder();
    void OptionDialog_Accepted_StoresEndCodeAndRowChecks();
    void UnitEntry_EeUseFollowsFirmware_data();
    void UnitEntry_EeUseFollowsFirmware();
    void UnitEntry_RefusesBadAddress();
    void DoubleClickOnCheckBox_TogglesWithoutOpeningTheEntry();
    void DoubleClickOnRow_EditsTheEntry();
    void OptionsButton_OkBringsTheOptionPartBack_CancelKeepsIt();
    void EnglishPack_ShowsEnglishTexts();
};

// Walks one record from TCP to UDP and back. Choosing the other protocol at 1101 closes the form
// as Rejected with switchedForm set, and the record it hands back is what the next form is built
// from. MakeCorvoCommForm gives template 143 for a modeByte without bit 0x80 and 160 with it.
void TestCommDialogs::TcpToUdpAndBack_KeepsTypedValuesAndTheTcpOnlyOnes()
{
    CommRecord record = CassetteRecord();
    auto tcp = MakeCorvoCommForm(record, kCorvo);
    QCOMPARE(tcp->templateId(), 143);
    Open(*tcp);
    Type(*tcp, 1028, QStringLiteral("5001"));
    ChooseIndex(*tcp, 1029, 1);        // client connection opens the client fields
    TypeAddress(*tcp, 1034, Ip(10, 1, 2, 3));
    Type(*tcp, 1032, QStringLiteral("6000"));
    Type(*tcp, 1041, QStringLiteral("7000"));
    Type(*tcp, 1033, QStringLiteral("120"));
    Type(*tcp, 1042, QStringLiteral("15"));
    ChooseIndex(*tcp, 1037, 1);        // 115200 bps
    // The switch raises no check messages, so the typed values go into the record unchecked and
    // may still be out of range when the other form opens.
    ChooseIndex(*tcp, 1101, 1);        // UDP
    QCOMPARE(tcp->result(), int(QDialog::Rejected));
    QVERIFY(tcp->switchedForm());
    QCOMPARE(fx.messages.ids(), QList<int>{});
    record = tcp->record();
    QCOMPARE(record.modeByte, std::uint8_t(0x80));
    // Index 1 of 1037 is stored as baud code 0, so the combo's index and the stored code are
    // different numbers.
    QCOMPARE(record.baudCode, std::uint8_t(0));

    auto udp = MakeCorvoCommForm(record, kCorvo);
    QCOMPARE(udp->templateId(), 160);
    Open(*udp);
    // The UDP form shows the same record fields under its own numbers: the listening port typed at
    // 1028 appears at 1107, the destination port from 1032 at 1105, the source port from 1041 at
    // 1104, and the address from 1034 at 1106.
    QCOMPARE(Text(*udp, 1107), QStringLiteral("5001"));
    QCOMPARE(Text(*udp, 1105), QStringLiteral("6000"));
    QCOMPARE(Text(*udp, 1104), QStringLiteral("7000"));
    QCOMPARE(udp->control<CIpAddressCtrl>(1106)->address(), Ip(10, 1, 2, 3));
    QCOMPARE(udp->control<QComboBox>(1099)->currentIndex(), 1);
    QCOMPARE(udp->control<QComboBox>(1098)->currentIndex(), 1);
    // The TCP-only fields are shown disabled and empty.
    for (int id : {1041, 1042}) {
        QVERIFY(!udp->controlWidget(id)->isEnabled());
        QCOMPARE(Text(*udp, id), QString());
    }
    // Only the destination port is edited in UDP, so the return trip can show that edits made
    // there reach the TCP form.
    Type(*udp, 1105, QStringLiteral("6100"));
    ChooseIndex(*udp, 1101, 0);        // back to TCP
    QVERIFY(udp->switchedForm());
    record = udp->record();
    // Only bit 0x80 is checked here; the low mode bits the UDP form writes are left as they are.
    QCOMPARE(record.modeByte & 0x80, 0);

    // The reopened TCP form still shows 1033 and 1042 from the first pass, although the UDP form
    // showed them empty. The record therefore kept them through the UDP round, while 1032 shows
    // 6100, the value edited in UDP.
    auto back = MakeCorvoCommForm(record, kCorvo);
    QCOMPARE(back->templateId(), 143);
    Open(*back);
    QVERIFY(!back->switchedForm());
    QCOMPARE(Text(*back, 1028), QStringLiteral("5001"));
    QCOMPARE(Text(*back, 1032), QStringLiteral("6100"));
    QCOMPARE(Text(*back, 1041), QStringLiteral("7000"));
    QCOMPARE(Text(*back, 1033), QStringLiteral("120"));
    QCOMPARE(Text(*back, 1042), QStringLiteral("15"));
    QCOMPARE(back->control<CIpAddressCtrl>(1034)->address(), Ip(10, 1, 2, 3));
    // A cancel now ends the command: no switch.
    Press(*back, 2);
    QVERIFY(!back->switchedForm());
    // dialogSwitch is 1, the same value an accepted TCP form hands back in
    // TcpForm_Accepted_HandsBackTheRecord.
    QCOMPARE(back->record().dialogSwitch, 1);
}

void TestCommDialogs::TcpForm_ChecksEveryFieldInOrder_data()
{
    // An empty messages list means the form accepts and closes; otherwise the ids must appear in
    // exactly this order.
    QTest::addColumn<QStringList>("typed");  // control=text pairs
    QTest::addColumn<quint32>("destination");
    QTest::addColumn<QList<int>>("messages");
    const quint32 good = Ip(192, 168, 0, 20);
    QTest::newRow("valid") << QStringList{} << good << QList<int>{};
    QTest::newRow("listening port 1024") << Typed({"1028=1024"}) << good << Ids({61212});
    // 9090 gets 61270 alone and not 61212 as well, so the 9090 rule takes the place of the range
    // message instead of adding to it.
    QTest::newRow("listening port 9090 only says 9090") << Typed({"1028=9090"}) << good << Ids({61270});
    QTest::newRow("listening port 40000") << Typed({"1028=40000"}) << good << Ids({61212});
    // 99999 does not fit in 16 bits. The row proves it is refused as out of range, not cut down to
    // 34464 (99999 - 65536), which would be a port that passes.
    QTest::newRow("listening port 99999 is not wrapped") << Typed({"1028=99999"}) << good << Ids({61212});
    QTest::newRow("server idle 1801") << Typed({"1030=1801"}) << good << Ids({61213});
    QTest::newRow("destination port 80") << Typed({"1032=80"}) << good << Ids({61214});
    // The destination port has no 9090 rule, unlike the listening and source ports.
    QTest::newRow("destination port 9090 is allowed") << Typed({"1032=9090"}) << good << QList<int>{};
    QTest::newRow("source port 1000") << Typed({"1041=1000"}) << good << Ids({61215});
    QTest::newRow("source port 9090") << Typed({"1041=9090"}) << good << Ids({61271});
    QTest::newRow("client idle 1801") << Typed({"1033=1801"}) << good << Ids({61216});
    QTest::newRow("retry 1801") << Typed({"1042=1801"}) << good << Ids({61217});
    QTest::newRow("destination .255") << QStringList{} << Ip(192, 168, 0, 255) << Ids({61220});
    QTest::newRow("destination 0.0.0.0") << QStringList{} << 0u << Ids({61220});
    // Every failing field is reported in one press, not only the first. The order is listening,
    // server idle, destination, source, client idle, retry, with the address last.
    QTest::newRow("every field wrong, every message in order")
        << Typed({"1028=9090", "1030=2000", "1032=1", "1041=9090", "1033=2000", "1042=2000"}) << 0u
        << Ids({61270, 61213, 61214, 61271, 61216, 61217, 61220});
}

void TestCommDialogs::TcpForm_ChecksEveryFieldInOrder()
{
    QFETCH(QStringList, typed);
    QFETCH(quint32, destination);
    QFETCH(QList<int>, messages);
    // Server connection: the client fields are disabled, and still checked.
    CCorvoCommSetDlg dlg(CassetteRecord(), kCorvo);
    Open(dlg);
    QVERIFY(!dlg.controlWidget(1032)->isEnabled());
    // Typed into whatever is disabled too: enable for typing, as the record could hold it.
    for (const QString& entry : typed) {
        // The entry is split at '=', so "1028=99999" gives id 1028 and the text "99999".
        const int id = entry.section(u'=', 0, 0).toInt();
        const bool enabled = dlg.controlWidget(id)->isEnabled();
        dlg.controlWidget(id)->setEnabled(true);
        Type(dlg, id, entry.section(u'=', 1));
        // The earlier enabled state is put back at once, so the check runs against the form's own
        // enabling and not the test's.
        dlg.controlWidget(id)->setEnabled(enabled);
    }
    dlg.control<CIpAddressCtrl>(1034)->setAddress(destination);
    // Control 1 is OK. On a refusal the dialog stays open and result keeps its starting Rejected
    // value.
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), messages);
    QCOMPARE(dlg.result(), messages.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dlg.isVisible(), !messages.isEmpty());
}

void TestCommDialogs::UdpForm_ChecksEveryFieldInOrder_data()
{
    // Mode goes into the low bit of modeByte next to 0x80, so mode 1 gives 0x81, UDP general
    // purpose; operation becomes connectionByte as it is.
    QTest::addColumn<int>("mode");       // 0 computer link, 1 general purpose
    QTest::addColumn<int>("operation");  // 0 server, 1 client
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<quint32>("destination");
    QTest::addColumn<QList<int>>("messages");
    const quint32 good = Ip(192, 168, 0, 20);
    QTest::newRow("valid server") << 0 << 0 << QStringList{} << good << QList<int>{};
    QTest::newRow("listening port 9090 only says 9090") << 0 << 0 << Typed({"1107=9090"}) << good << Ids({61270});
    QTest::newRow("listening port 80") << 0 << 0 << Typed({"1107=80"}) << good << Ids({61212});
    QTest::newRow("link client: destination port 0 refused") << 0 << 1 << Typed({"1105=0"}) << good << Ids({61214});
    // Port 0 is taken as a destination in general purpose but refused for a computer-link client.
    // General purpose also reports a bad destination port with 61274 instead of 61214.
    QTest::newRow("general: destination port 0 taken") << 1 << 0 << Typed({"1105=0"}) << good << QList<int>{};
    QTest::newRow("general: destination port 80") << 1 << 0 << Typed({"1105=80"}) << good << Ids({61274});
    QTest::newRow("source port 9090") << 1 << 0 << Typed({"1104=9090"}) << good << Ids({61271});
    QTest::newRow("source port 5") << 1 << 0 << Typed({"1104=5"}) << good << Ids({61215});
    // In the UDP form the address message comes first, ahead of the port messages; the TCP form
    // puts it last.
    QTest::newRow("address first, then the ports in order")
        << 0 << 1 << Typed({"1107=9090", "1105=1", "1104=1"}) << Ip(255, 1, 2, 3) << Ids({61220, 61270, 61214, 61215});
}

void TestCommDialogs::UdpForm_ChecksEveryFieldInOrder()
{
    QFETCH(int, mode);
    QFETCH(int, operation);
    QFETCH(QStringList, typed);
    QFETCH(quint32, destination);
    QFETCH(QList<int>, messages);
    CommRecord record = CassetteRecord();
    record.modeByte = static_cast<std::uint8_t>(0x80 | mode);
    record.connectionByte = static_cast<std::uint8_t>(operation);
    CCorvoCommSetUdpDlg dlg(record, kCorvo);
    Open(dlg);
    for (const QString& entry : typed) {
        const int id = entry.section(u'=', 0, 0).toInt();
        const bool enabled = dlg.controlWidget(id)->isEnabled();
        dlg.controlWidget(id)->setEnabled(true);
        Type(dlg, id, entry.section(u'=', 1));
        dlg.controlWidget(id)->setEnabled(enabled);
    }
    dlg.control<CIpAddressCtrl>(1106)->setAddress(destination);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), messages);
    // Only on acceptance are the record's bytes compared: the mode and operation the form was
    // opened with come back unchanged.
    if (messages.isEmpty()) {
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.record().modeByte, std::uint8_t(0x80 | mode));
        QCOMPARE(dlg.record().connectionByte, std::uint8_t(operation));
        // The TCP-only values are the record's own.
        QCOMPARE(dlg.record().serverIdleTimeout, record.serverIdleTimeout);
        QCOMPARE(dlg.record().clientIdleTimeout, record.clientIdleTimeout);
        QCOMPARE(dlg.record().retryInterval, record.retryInterval);
    }
}

void TestCommDialogs::NumberFieldLeftEmpty_SaysNotANumberOnly()
{
    CCorvoCommSetDlg dlg(CassetteRecord(), kCorvo);
    Open(dlg);
    // Clearing the server idle field makes it empty, not zero.
    Type(dlg, 1030, QString());
    Press(dlg, 1);
    // An empty number field gives only 61719 and not the field's range message as well. Focus goes
    // to that field so the user can type again at once.
    QCOMPARE(fx.messages.ids(), Ids({61719}));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.focusWidget(), dlg.controlWidget(1030));
}

void TestCommDialogs::TcpForm_Accepted_HandsBackTheRecord()
{
    CommRecord record = CassetteRecord();
    record.connectionByte = 0x80;   // the flag TCP does not show goes back as it came
    record.modelCode = 0;
    CCorvoCommSetDlg dlg(record, kCorvo);
    Open(dlg);
    ChooseIndex(dlg, 1027, 1);      // general purpose
    ChooseIndex(dlg, 1029, 1);      // client connection
    Type(dlg, 1032, QStringLiteral("8000"));
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const CommRecord& out = dlg.record();
    // 0x01 is general purpose without 0x80 (TCP). 0x81 is the client value 0x01 joined with the
    // 0x80 flag the record came with.
    QCOMPARE(out.modeByte, std::uint8_t(0x01));
    QCOMPARE(out.connectionByte, std::uint8_t(0x81));
    QCOMPARE(out.destinationPort, std::uint16_t(8000));
    // baudCode 1 is CassetteRecord's value, untouched because 1037 was not changed.
    QCOMPARE(out.baudCode, std::uint8_t(1));
    // The record's modelCode 0 comes back as kCorvo, the model given to the constructor.
    QCOMPARE(out.modelCode, kCorvo);
    QCOMPARE(out.dialogSwitch, 1);
}

void TestCommDialogs::Firmware10_NoUdpNoOptions_ClientOnlyInGeneralPurpose()
{
    CommRecord record = CassetteRecord();
    // Firmware 1.00 with extendedFormat 0 turns off the UDP switch 1101 and the Options button
    // 1025.
    record.firmwareVersion = {0x01, 0x00};
    record.extendedFormat = 0;
    record.connectionByte = 0x01;   // client, which computer link cannot offer here
    CCorvoCommSetDlg dlg(record, kCorvo);
    Open(dlg);
    QVERIFY(!dlg.controlWidget(1101)->isEnabled());
    QVERIFY(!dlg.controlWidget(1025)->isEnabled());
    auto* operation = dlg.control<QComboBox>(1029);
    // In computer link the operation combo offers only one entry, so the record's client byte
    // opens at index 0.
    QCOMPARE(operation->count(), 1);
    QCOMPARE(operation->currentIndex(), 0);
    QVERIFY(dlg.controlWidget(1028)->isEnabled());
    ChooseIndex(dlg, 1027, 1);
    // General purpose (1027 index 1) adds the second entry, with text 12003.
    QCOMPARE(operation->count(), 2);
    QCOMPARE(operation->itemText(1), FormatString(12003));
    ChooseIndex(dlg, 1029, 1);
    // Choosing client turns off the listening port 1028, turns on the address 1034, and leaves
    // 1036 hidden.
    QVERIFY(!dlg.controlWidget(1028)->isEnabled());
    QVERIFY(dlg.controlWidget(1034)->isEnabled());
    QVERIFY(!dlg.controlWidget(1036)->isVisible());
}

void TestCommDialogs::UdpForm_EnablingFollowsModeAndSendMethod()
{
    CommRecord record = CassetteRecord();
    record.modeByte = 0x80;
    CCorvoCommSetUdpDlg dlg(record, kCorvo);
    Open(dlg);
    auto enabled = [&dlg](int id) { return dlg.controlWidget(id)->isEnabled(); };
    // computer link, server
    QVERIFY(enabled(1107) && !enabled(1104) && !enabled(1105) && !enabled(1106));
    QVERIFY(enabled(1128) && enabled(1098));
    // The 1137 label follows the mode: 61273 in computer link, 61272 after switching to general
    // purpose.
    QCOMPARE(Label(dlg, 1137), FormatString(61273));
    // computer link, client, broadcast: no destination address
    ChooseIndex(dlg, 1098, 1);
    ChooseIndex(dlg, 1037, 1);
    QVERIFY(!enabled(1107) && enabled(1104) && enabled(1105) && !enabled(1106));
    // Going back to index 0 of 1037 brings the destination address 1106 back.
    ChooseIndex(dlg, 1037, 0);
    QVERIFY(enabled(1106));
    // general purpose
    ChooseIndex(dlg, 1097, 1);
    // General purpose turns off the link-only controls, including the server/client choice 1098
    // and the listening port 1107.
    QVERIFY(!enabled(1128) && !enabled(1129) && !enabled(1127) && !enabled(1098) && !enabled(1107));
    QVERIFY(enabled(1037) && enabled(1104) && enabled(1105) && enabled(1106));
    QCOMPARE(Label(dlg, 1137), FormatString(61272));
}

void TestCommDialogs::OptionBlockNeverSet_OpensWithDefaults_data()
{
    // All rows expect the same shown defaults; only the end-code index changes, 0 for TCP computer
    // link and 2 for either general-purpose mode.
    QTest::addColumn<int>("noEndTimeout");
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("endCodeIndex");
    // The last row leaves noEndTimeout at 0 while the other fields stay 0xFFFF, and still gets the
    // defaults.
    QTest::newRow("0xFFFF, TCP computer link: CR") << 0xFFFF << 0x00 << 0;
    QTest::newRow("0xFFFF, UDP general: NONE") << 0xFFFF << 0x81 << 2;
    QTest::newRow("0, TCP general: NONE") << 0 << 0x01 << 2;
}

void TestCommDialogs::OptionBlockNeverSet_OpensWithDefaults()
{
    QFETCH(int, noEndTimeout);
    QFETCH(int, modeByte);
    QFETCH(int, endCodeIndex);
    CommRecord record = CassetteRecord();
    record.modeByte = static_cast<std::uint8_t>(modeByte);
    record.connectionByte = 0x01;
    record.destinationIp = Ip(10, 0, 0, 7);
    record.noEndTimeout = static_cast<std::uint16_t>(noEndTimeout);
    record.responseTimeout = 0xFFFF;
    record.infoAreaStart = 0xFFFF;
    record.checkAreaWords = 0xFFFF;
    record.infoNotify = 1;
    record.unitIpTable.fill(0xFFFFFFFFu);
    record.unitIpTable[4] = Ip(10, 0, 0, 50);
    record.unitCheckBits.fill(0xFF);
    record.unitEeBits.fill(0xFF);
    CCorvoCommOptionDLG dlg(record, record);
    Open(dlg);
    QCOMPARE(Text(dlg, 1108), QStringLiteral("5000"));
    QCOMPARE(Text(dlg, 1043), QStringLiteral("40"));
    QCOMPARE(Text(dlg, 1126), QStringLiteral("10000"));
    QCOMPARE(Text(dlg, 1129), QStringLiteral("10"));
    QCOMPARE(dlg.control<QComboBox>(1038)->currentIndex(), endCodeIndex);
    for (int id : {1127, 1128, 1130, 1110})
        QVERIFY2(!dlg.control<QCheckBox>(id)->isChecked(), qPrintable(QString::number(id)));
    QVERIFY(!dlg.controlWidget(1120)->isEnabled());
    QVERIFY(!dlg.controlWidget(1124)->isEnabled());
    QTreeWidget* table = Table(dlg);
    QCOMPARE(table->topLevelItemCount(), 99);
    // These widths hold while the table is unusable; with the table usable, column 0 is 80 wide
    // (see OptionDialog_Accepted_StoresEndCodeAndRowChecks).
    QCOMPARE(table->columnWidth(0), 50);
    QCOMPARE(table->columnWidth(1), 140);
    QCOMPARE(table->columnWidth(2), 114);
    for (int row = 0; row < 99; ++row) {
        const QTreeWidgetItem* item = table->topLevelItem(row);
        QCOMPARE(item->text(0), QString::number(row + 1));
        QCOMPARE(item->text(1), row == 4 ? QStringLiteral("10.0.0.50") : QStringLiteral("10.0.0.7"));
        QCOMPARE(item->text(2), QString());
        QCOMPARE(item->checkState(0), Qt::Unchecked);
    }
    // A start of 10000 with 10 check words gives the notification area 10000 to 10009, then the
    // check area from 10010 for 10 words, ending at 10019.
    QCOMPARE(Label(dlg, 1135), FormatString(61266, {10000LL, 10009LL}));
    QCOMPARE(Label(dlg, 1136), FormatString(61267, {10010LL, 10019LL}));
    // Confirmed as shown, the defaults are what the unit gets.
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    const CommRecord& out = dlg.optionPart();
    QCOMPARE(out.responseTimeout, std::uint16_t(5000));
    QCOMPARE(out.noEndTimeout, std::uint16_t(40));
    QCOMPARE(out.infoAreaStart, std::uint16_t(10000));
    QCOMPARE(out.checkAreaWords, 10u);
    // The record's infoNotify 1 comes back 0, row 0 gets the shown address instead of 0xFFFFFFFF,
    // and check bytes of 0xFF become all zero.
    QCOMPARE(out.infoNotify, 0);
    QCOMPARE(out.unitIpTable[0], Ip(10, 0, 0, 7));
    QCOMPARE(out.unitCheckBits, (std::array<std::uint8_t, 13>{}));
}

void TestCommDialogs::AreaStart2999_TurnsLabelsToUnknown_ThenIsRefused()
{
    CommRecord record = CassetteRecord();
    record.noEndTimeout = 20;
    record.infoAreaStart = 5000;
    record.checkAreaWords = 30;
    CCorvoCommOptionDLG dlg(record, record);
    Open(dlg);
    // Opening: the notification and check areas, and the network-check label with the
    // notification range under the check text.
    QCOMPARE(Label(dlg, 1135), FormatString(61266, {5000LL, 5009LL}));
    QCOMPARE(Label(dlg, 1136), FormatString(61267, {5010LL, 5039LL}));
    QCOMPARE(Label(dlg, 1137), FormatString(61267, {5000LL, 5009LL}));
    // The labels follow each typed change before OK. 2999 turns all three into 61268, and OK then
    // refuses it with 61261.
    Type(dlg, 1126, QStringLiteral("2999"));
    const QString unknown = FormatString(61268);
    QCOMPARE(Label(dlg, 1135), unknown);
    QCOMPARE(Label(dlg, 1136), unknown);
    QCOMPARE(Label(dlg, 1137), unknown);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), Ids({61261}));
    QVERIFY(dlg.isVisible());
    fx.messages.clear();
    // 3000 is accepted: the notification area is 3000 to 3009 and the 30 check words run 3010 to
    // 3039.
    Type(dlg, 1126, QStringLiteral("3000"));
    QCOMPARE(Label(dlg, 1135), FormatString(61266, {3000LL, 3009LL}));
    QCOMPARE(Label(dlg, 1136), FormatString(61267, {3010LL, 3039LL}));
    QCOMPARE(Label(dlg, 1137), FormatString(61266, {3000LL, 3009LL}));
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.optionPart().infoAreaStart, std::uint16_t(3000));
}

void TestCommDialogs::OptionDialog_ChecksInOrder()
{
    CommRecord record = CassetteRecord();
    CCorvoCommOptionDLG dlg(record, record);
    Open(dlg);
    Type(dlg, 1108, QStringLiteral("9"));
    Type(dlg, 1043, QStringLiteral("60001"));
    Type(dlg, 1126, QStringLiteral("12001"));
    Press(dlg, 1);
    // One press reports all three fields in order: response time-out 1108, then 1043, then area
    // start 1126. A start of 12001 is refused, while the default 10000 passes.
    QCOMPARE(fx.messages.ids(), Ids({61240, 61239, 61261}));
    QVERIFY(dlg.isVisible());
}

void TestCommDialogs::OptionDialog_Accepted_StoresEndCodeAndRowChecks()
{
    CommRecord record = CassetteRecord();
    record.modeByte = 0x80;         // UDP computer link, client: the table may be used
    record.connectionByte = 0x01;
    record.unitIpEnabled = 1;
    // Row r sits at byte r/8, bit r%8. Row 8 is byte 1, bit 0 (0x01), and row 98 further down is
    // byte 12, bit 2 (0x04).
    record.unitCheckBits[1] = 0x01; // row 8 (unit 9)
    // Unit 3 is row 2, which is byte 0, bit 2 (0x04). Row 2 then shows 61277 in column 2, and row
    // 3, without the bit, shows 61278.
    record.unitEeBits[0] = 0x04;    // unit 3
    record.endCodeGeneral = 2;
    CCorvoCommOptionDLG dlg(record, record);
    Open(dlg);
    QTreeWidget* table = Table(dlg);
    QVERIFY(table->isEnabled());
    QCOMPARE(table->columnWidth(0), 80);
    QCOMPARE(table->topLevelItem(8)->checkState(0), Qt::Checked);
    QCOMPARE(table->topLevelItem(2)->text(2), FormatString(61277));
    QCOMPARE(table->topLevelItem(3)->text(2), FormatString(61278));
    // 1120 switches the list.
    Press(dlg, 1120);
    QVERIFY(!table->isEnabled());
    Press(dlg, 1120);
    QVERIFY(table->isEnabled());
    // A user's click on row 98's check box.
    table->scrollToItem(table->topLevelItem(98));
    const QRect rect = table->visualItemRect(table->topLevelItem(98));
    // A point 8 px from the row's left edge falls on the check box, so the click sets row 98's
    // check.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 8, rect.center().y()));
    QCOMPARE(table->topLevelItem(98)->checkState(0), Qt::Checked);
    // Mode 0x80 is computer link, so the chosen end code goes to endCodeLink, while endCodeGeneral
    // keeps the record's 2.
    ChooseIndex(dlg, 1038, 1);
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    const CommRecord& out = dlg.optionPart();
    QCOMPARE(out.endCodeLink, std::uint8_t(1));
    QCOMPARE(out.endCodeGeneral, std::uint8_t(2));
    QCOMPARE(out.unitCheckBits[1], std::uint8_t(0x01));
    QCOMPARE(out.unitCheckBits[12], std::uint8_t(0x04));
    // The option dialog hands the 'EE' bits back as they came; only the unit entry dialog changes
    // them.
    QCOMPARE(out.unitEeBits, record.unitEeBits);
}

void TestCommDialogs::UnitEntry_EeUseFollowsFirmware_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("canUseEe");
    // Corvo allows 'EE' at 1.11 and 1.35 but not at 1.10 or 2.00. Bream allows it at both versions
    // shown.
    QTest::newRow("Corvo 1.11") << int(kCorvo) << 0x01 << 0x11 << true;
    QTest::newRow("Corvo 1.35") << int(kCorvo) << 0x01 << 0x35 << true;
    QTest::newRow("Corvo 1.10") << int(kCorvo) << 0x01 << 0x10 << false;
    QTest::newRow("Corvo 2.00") << int(kCorvo) << 0x02 << 0x00 << false;
    QTest::newRow("Bream 1.00") << int(kBream) << 0x01 << 0x00 << true;
    QTest::newRow("Bream 0.05") << int(kBream) << 0x00 << 0x05 << true;
}

void TestCommDialogs::UnitEntry_EeUseFollowsFirmware()
{
    QFETCH(int, model);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, canUseEe);
    CommRecord record = CassetteRecord(static_cast<std::uint8_t>(model));
    record.firmwareVersion = {static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor)};
    record.unitIpTable[6] = Ip(10, 0, 0, 77);
    // Unit 7 is index 6, which is byte 0, bit 6 (0x40).
    record.unitEeBits[0] = 0x40;    // unit 7 uses 'EE'
    CIpNumSetDlg dlg(record, record, 6);
    Open(dlg);
    // The label shows the unit number 7, one above the index 6 the dialog was given.
    QCOMPARE(Label(dlg, 1122), FormatString(61253, {7LL}));
    QCOMPARE(dlg.control<CIpAddressCtrl>(1126)->address(), Ip(10, 0, 0, 77));
    auto* ee = dlg.control<QCheckBox>(1144);
    QCOMPARE(ee->isEnabled(), canUseEe);
    // The check box is on and enabled only when the firmware allows 'EE'; otherwise the set bit is
    // neither shown nor offered.
    QCOMPARE(ee->isChecked(), canUseEe);
    if (canUseEe)
        Press(dlg, 1144);   // the user switches it off
    TypeAddress(dlg, 1126, Ip(10, 0, 0, 78));
    Press(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.optionPart().unitIpTable[6], Ip(10, 0, 0, 78));
    // The bit ends up 0 either way: cleared by the user's click, or, where the firmware does not
    // allow it, dropped on OK.
    QCOMPARE(dlg.optionPart().unitEeBits[0], std::uint8_t(0));
}

void TestCommDialogs::UnitEntry_RefusesBadAddress()
{
    const CommRecord record = CassetteRecord();
    CIpNumSetDlg dlg(record, record, 0);
    Open(dlg);
    TypeAddress(dlg, 1126, Ip(10, 0, 0, 255));
    Press(dlg, 1);
    // The entry dialog refuses a .255 address with the same 61220 as the forms and stays open.
    QCOMPARE(fx.messages.ids(), Ids({61220}));
    QVERIFY(dlg.isVisible());
}

void TestCommDialogs::DoubleClickOnCheckBox_TogglesWithoutOpeningTheEntry()
{
    CommRecord record = CassetteRecord();
    record.modeByte = 0x81;         // UDP general purpose: the table may be used
    record.unitIpEnabled = 1;
    CCorvoCommOptionDLG dlg(record, record);
    Open(dlg);
    QTreeWidget* table = Table(dlg);
    QVERIFY(table->isEnabled());
    bool opened = false;
    // OnNextModal handles the next modal dialog opened from dlg; rejecting it there keeps a
    // wrongly opened entry from blocking the test.
    OnNextModal(&dlg, [&opened](CKorvaneDialog& entry) {
        opened = true;
        entry.reject();
    });
    const QRect rect = table->visualItemRect(table->topLevelItem(2));
    const QPoint onCheckBox(rect.left() + 8, rect.center().y());
    // The row is selected already (a click on its text), so only the check-box rule can keep
    // the entry dialog shut.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 100, rect.center().y()));
    // The first click, 100 px in, lands on the row's text and selects row 2 without touching its
    // check.
    QCOMPARE(table->selectedItems(), QList<QTreeWidgetItem*>{table->topLevelItem(2)});
    const Qt::CheckState before = table->topLevelItem(2)->checkState(0);
    QSignalSpy toggled(table, &QTreeWidget::itemChanged);
    DoubleClick(table->viewport(), onCheckBox);
    // The wait gives a wrongly opened entry dialog time to appear before the checks below.
    QTest::qWait(100);
    QVERIFY(!opened);
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &dlg);
    // Both clicks of the double-click reached the check box, as any click on it does.
    QCOMPARE(toggled.count(), 2);
    // Two toggles bring the check back to where it started.
    QCOMPARE(table->topLevelItem(2)->checkState(0), before);
}

void TestCommDialogs::DoubleClickOnRow_EditsTheEntry()
{
    CommRecord record = CassetteRecord();
    record.modeByte = 0x81;
    record.unitIpEnabled = 1;
    record.unitCheckBits[0] = 0x02; // row 1 checked
    CCorvoCommOptionDLG dlg(record, record);
    Open(dlg);
    QTreeWidget* table = Table(dlg);
    // Template 166 is the unit entry dialog; its OK writes the new address back into the row.
    OnNextModal(&dlg, [](CKorvaneDialog& entry) {
        QCOMPARE(entry.templateId(), 166);
        entry.control<CIpAddressCtrl>(1126)->setAddress(Ip(172, 16, 0, 9));
        Press(entry, 1);
    });
    const QRect rect = table->visualItemRect(table->topLevelItem(4));
    // A double-click 100 px in lands on the row's text, not its check box, so the entry dialog
    // opens for row 4.
    DoubleClick(table->viewport(), QPoint(rect.left() + 100, rect.center().y()));
    // QTRY_COMPARE waits, because the row's text changes only after the modal entry dialog has
    // closed.
    QTRY_COMPARE(table->topLevelItem(4)->text(1), QStringLiteral("172.16.0.9"));
    QCOMPARE(table->topLevelItemCount(), 99);
    // Editing row 4 adds no rows and leaves row 1's check, from bit 0x02, in place.
    QCOMPARE(table->topLevelItem(1)->checkState(0), Qt::Checked);
    Press(dlg, 1);
    QCOMPARE(dlg.optionPart().unitIpTable[4], Ip(172, 16, 0, 9));
    QCOMPARE(dlg.optionPart().unitCheckBits[0], std::uint8_t(0x02));
}

void TestCommDialogs::OptionsButton_OkBringsTheOptionPartBack_CancelKeepsIt()
{
    CommRecord record = CassetteRecord();
    record.modeByte = 0x81;         // UDP, general purpose: the response time-out is locked
    CCorvoCommSetUdpDlg form(record, kCorvo);
    Open(form);
    bool locked = false;
    OnNextModal(&form, [&locked](CKorvaneDialog& options) {
        QCOMPARE(options.templateId(), 163);
        // Template 163 is the option dialog. Its response time-out 1108 is checked while the
        // dialog is still open.
        locked = !options.controlWidget(1108)->isEnabled();
        Type(options, 1043, QStringLiteral("250"));
        Press(options, 1);
    });
    Press(form, 1025);
    QVERIFY(locked);
    // OK on the options copies its noEndTimeout into the form's record; QTRY_COMPARE waits for the
    // modal to finish.
    QTRY_COMPARE(form.record().noEndTimeout, std::uint16_t(250));
    OnNextModal(&form, [](CKorvaneDialog& options) {
        Type(options, 1043, QStringLiteral("333"));
        Press(options, 2);
    });
    // Cancel throws away the typed 333, so the record keeps 250.
    Press(form, 1025);
    QCOMPARE(form.record().noEndTimeout, std::uint16_t(250));
    Press(form, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.record().noEndTimeout, std::uint16_t(250));
    // Bringing the option part back leaves the form's mode byte alone.
    QCOMPARE(form.record().modeByte, std::uint8_t(0x81));
}

void TestCommDialogs::EnglishPack_ShowsEnglishTexts()
{
    // The texts come from the loaded language pack. Japanese is loaded again at the end so tests
    // that run later see the same texts.
    QVERIFY(fx.loadEnglish());
    CCorvoCommSetDlg dlg(CassetteRecord(), kCorvo);
    Open(dlg);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Communication settings"));
    QCOMPARE(dlg.control<QComboBox>(1027)->itemText(0), QStringLiteral("Computer link"));
    QCOMPARE(dlg.control<QAbstractButton>(1025)->text(), QStringLiteral("Options"));
    QVERIFY(fx.loadJapanese());
}

QTEST_MAIN(TestCommDialogs)
#include "tst_comm_dialogs.moc"
