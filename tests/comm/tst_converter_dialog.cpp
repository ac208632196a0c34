// The signal converter's communication dialog (153) driven offscreen through its controls by
// number, as a user would: each port keeps its values across the tabs, the speed table, the
// seconds form of the receive time-out, the Modbus framing rule and its hint, the firmware and
// hardware-setting locks, the delay-loop row, and every check's message in order.
#include "comm_dialog_fixture.h"

#include "color_static.h"
#include "converter_comm_dlg.h"
#include "converter_settings.h"
#include "message_format.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

using namespace korvane;
using korvane::test::Ids;
using korvane::test::ChooseIndex;
using korvane::test::Ip;
using korvane::test::Open;
using korvane::test::Press;
using korvane::test::Text;
using korvane::test::Type;

namespace {

// Control ids the tests reach through control<T>() and controlWidget(). Both tabs share one set of
// ids, so reading kPort after ShowTab gives the shown port's page: 8001 on tab 0 and 8002 on tab
// 1.
constexpr int kTabs = 1084;
constexpr int kProtocol = 1062;
constexpr int kRtu = 1138;
constexpr int kAscii = 1139;
constexpr int kPort = 1071;
constexpr int kIdle = 1072;
constexpr int kSpeed = 1063;
constexpr int kDataLength = 1065;
constexpr int kParity = 1066;
constexpr int kStopBits = 1067;
constexpr int kEndCode = 1069;
constexpr int kRxTimeout = 1070;
constexpr int kSeconds = 1093;
constexpr int kRxRange = 1094;
constexpr int kRxUnit = 1095;
constexpr int kHint = 1140;
constexpr int kDelay = 1073;

// Default firmware byte passed by Make. The Firmware rows show that 0x13 and 0x20 leave the
// protocol combo enabled, while 0x12 and 0x10 lock it.
constexpr std::uint8_t kFirmware13 = 0x13;

// A converter as a settings read fills it, with every field of both ports distinct: COM1 plain
// TCP at 9600 bps, 8N1, CR, 1000 ms; COM2 plain TCP at 19200 bps, 8E2, CR+LF, 180 s.
CommRecord ConverterRecord()
{
    // The tests trace the serial format as stop-bits index + 2 × parity index + 8. For example,
    // COM2's 0x0D opens as parity index 2 and stop index 1, giving 1 + 2×2 + 8 = 13. COM1's 0x08
    // opens with both indexes at 0.
    CommRecord r;
    r.modelCode = 0x40;
    r.firmwareVersion = {0x01, 0x03};
    r.ipAddress = Ip(192, 168, 0, 40);
    r.modeByte = 0x00;
    r.connectionByte = 0x00;
    r.baudCode = 1;
    r.serverPort = 8001;
    r.serverIdleTimeout = 60;
    r.destinationIp = Ip(10, 0, 0, 1);
    r.destinationPort = 7001;
    r.sourcePort = 7002;
    r.clientIdleTimeout = 11;
    r.retryInterval = 12;
    // The no-terminator times have no visible control, so the Checks rows reach their messages
    // only by changing these two fields before the dialog opens.
    r.noEndTime = 20;
    r.serialFormat = 0x08;
    r.serialFormatHigh = 0x5A;
    r.endCode = 0;
    r.flowControl = 2;
    // 1000 opens COM1 in milliseconds with the seconds box clear, while COM2's 60120 below opens
    // in seconds.
    r.rxTimeout = 1000;
    r.ch2ModeByte = 0x00;
    r.ch2ConnectionByte = 0x00;
    r.ch2BaudCode = 4;
    r.ch2ServerPort = 8002;
    r.ch2ServerIdleTimeout = 120;
    r.ch2DestinationIp = Ip(10, 0, 0, 2);
    r.ch2DestinationPort = 7003;
    r.ch2SourcePort = 7004;
    r.ch2ClientIdleTimeout = 13;
    r.ch2RetryInterval = 14;
    r.ch2NoEndTime = 30;
    r.ch2SerialFormat = 0x0D;
    r.ch2SerialFormatHigh = 0xA5;
    r.ch2EndCode = 1;
    r.ch2FlowControl = 1;
    r.ch2RxTimeout = 60120;
    // The dialog writes Options::delay or the typed delay into ch2DelayValue, not this field.
    // OkUnchanged's whole-record comparison holds only because Options::delay also defaults to 7.
    r.ch2DelayValue = 7;
    return r;
}

// Constructor arguments besides the record, in the order Make passes them. The defaults give a
// firmware that allows the protocol choice, software serial control and a visible delay row.
struct Options {
    std::uint8_t version = kFirmware13;
    // Nonzero (1 in HardwareSetting) locks speed, data length, parity and stop bits on both tabs.
    int softCtrl = 0;
    int delay = 7;
    // When false, the delay row's three controls are hidden and the constructor's delay is written
    // as given.
    bool delayRow = true;
};

// Builds the dialog from the record and options, then opens it offscreen through the fixture. The
// unique_ptr lets a test destroy the dialog before it reloads a language pack.
std::unique_ptr<CChangeCommsetDlg> Make(const CommRecord& r, Options o = {})
{
    auto dlg = std::make_unique<CChangeCommsetDlg>(r, o.version, o.softCtrl, o.delay, o.delayRow);
    Open(*dlg);
    return dlg;
}

void ShowTab(CKorvaneDialog& dlg, int index)
{
    // Clicks the centre of the tab's rectangle so the change goes through the bar's own mouse
    // handling. That is the path where the dialog can refuse to leave a page, as FieldNotANumber
    // shows.
    auto* tabs = dlg.control<QTabBar>(kTabs);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

int Index(CKorvaneDialog& dlg, int id)
{
    return dlg.control<QComboBox>(id)->currentIndex();
}

bool Enabled(CKorvaneDialog& dlg, int id)
{
    return dlg.controlWidget(id)->isEnabled();
}

QString Label(CKorvaneDialog& dlg, int id)
{
    return dlg.control<QLabel>(id)->text();
}

} // namespace

class TestConverterDialog : public QObject {
    Q_OBJECT
    test::CommDialogFixture fx;

private Q_SLOTS:
    // The expected texts below are in Japanese, so the pack is loaded once before any test runs.
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    // Clears the recorded messages so each test compares only the message ids it raised itself.
    void init() { fx.messages.clear(); }

    void OkUnchanged_HandsBackTheRecordAsRead();
    void BothPorts_KeepTheirValuesAcrossTabs();
    void SpeedTable_OpensOnTheCodesIndexAndWritesItsCode_data();
    void SpeedTable_OpensOnTheCodesIndexAndWritesItsCode();
    void SpeedIndexOutsideTheList_WritesCode2();
    void RxTimeout60120_OpensAs180Seconds_AndWritesItBack();
    void RxTimeout61Seconds_IsWrittenAs60001();
    void SecondsCheck_SwitchesTheLabels();
    void ModbusRtuAndAscii_FixTheEndCode_TcpFreesIt();
    void ModbusRule_RunsOnEachTabWithThatPortsFraming();
    void Firmware_ProtocolChoiceNeeds13_data();
    void Firmware_ProtocolChoiceNeeds13();
    void HardwareSetting_LocksSerialFormat_AndHandsItBackAsRead();
    void DelayRowHidden_ProfileValueStillWritten();
    void DelayRowShown_TypedValueWritten();
    void Checks_RefuseInOrder_data();
    void Checks_RefuseInOrder();
    void FieldNotANumber_KeepsTheTab();
    void EnglishPack_ShowsEnglishTexts();
};

// Pressing control 1 with nothing changed must accept with no message. It must also hand back a
// record equal field by field, including the values the dialog only shows.
void TestConverterDialog::OkUnchanged_HandsBackTheRecordAsRead()
{
    const CommRecord read = ConverterRecord();
    auto dlg = Make(read);
    Press(*dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(dlg->record() == read);
}

void TestConverterDialog::BothPorts_KeepTheirValuesAcrossTabs()
{
    auto dlg = Make(ConverterRecord());
    QCOMPARE(Text(*dlg, kPort), QStringLiteral("8001"));
    Type(*dlg, kPort, QStringLiteral("5001"));
    Type(*dlg, kIdle, QStringLiteral("300"));
    Type(*dlg, kRxTimeout, QStringLiteral("2500"));
    // Changes on COM1 must survive a round trip to COM2 and back, and COM2's edits must be taken
    // even though the dialog is confirmed while COM2 is still shown.
    ChooseIndex(*dlg, kSpeed, 6);       // 115200 bps
    ChooseIndex(*dlg, kParity, 1);      // odd
    ChooseIndex(*dlg, kStopBits, 1);    // 2 bits
    ChooseIndex(*dlg, kEndCode, 2);     // none

    ShowTab(*dlg, 1);
    QCOMPARE(Text(*dlg, kPort), QStringLiteral("8002"));
    QCOMPARE(Text(*dlg, kIdle), QStringLiteral("120"));
    QCOMPARE(Text(*dlg, kRxTimeout), QStringLiteral("180"));
    QVERIFY(dlg->control<QCheckBox>(kSeconds)->isChecked());
    QCOMPARE(Index(*dlg, kSpeed), 3);   // 19200 bps
    QCOMPARE(Index(*dlg, kParity), 2);
    QCOMPARE(Index(*dlg, kStopBits), 1);
    QCOMPARE(Index(*dlg, kEndCode), 1);
    Type(*dlg, kPort, QStringLiteral("5002"));
    ChooseIndex(*dlg, kParity, 0);

    ShowTab(*dlg, 0);
    QCOMPARE(Text(*dlg, kPort), QStringLiteral("5001"));
    QCOMPARE(Text(*dlg, kIdle), QStringLiteral("300"));
    QCOMPARE(Text(*dlg, kRxTimeout), QStringLiteral("2500"));
    QVERIFY(!dlg->control<QCheckBox>(kSeconds)->isChecked());
    QCOMPARE(Index(*dlg, kSpeed), 6);
    QCOMPARE(Index(*dlg, kParity), 1);
    QCOMPARE(Index(*dlg, kEndCode), 2);
    QVERIFY(Enabled(*dlg, 1076));       // the no-terminator time follows end code "none"

    ShowTab(*dlg, 1);
    QCOMPARE(Text(*dlg, kPort), QStringLiteral("5002"));
    QCOMPARE(Index(*dlg, kParity), 0);
    Press(*dlg, 1);                     // confirmed on the COM2 tab: its page is taken too
    QCOMPARE(fx.messages.ids(), QList<int>{});
    const CommRecord r = dlg->record();
    QCOMPARE(r.serverPort, std::uint16_t(5001));
    QCOMPARE(r.serverIdleTimeout, std::uint16_t(300));
    QCOMPARE(r.rxTimeout, std::uint16_t(2500));
    // Speed index 6 (115200 bps) writes baud code 0.
    QCOMPARE(r.baudCode, std::uint8_t(0));
    // Stop index 1 + 2 × parity index 1 (odd) + 8 = 11. On COM2 parity index 0 gives 1 + 0 + 8 =
    // 9.
    QCOMPARE(r.serialFormat, std::uint16_t(1 + 1 * 2 + 8));
    QCOMPARE(r.endCode, std::uint8_t(2));
    QCOMPARE(r.ch2ServerPort, std::uint16_t(5002));
    QCOMPARE(r.ch2SerialFormat, std::uint16_t(1 + 0 * 2 + 8));
    // COM2's time-out was never edited, so the seconds form round-trips to the same 60120 that was
    // read.
    QCOMPARE(r.ch2RxTimeout, std::uint16_t(60120));
    QCOMPARE(r.ch2BaudCode, std::uint8_t(4));
}

// Columns: the code read into both ports, the index and text it opens on, the index then chosen on
// COM1, and the code that choice writes.
void TestConverterDialog::SpeedTable_OpensOnTheCodesIndexAndWritesItsCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("written");
    QTest::newRow("code 0 115200") << 0 << 6 << "115200 bps" << 0 << 2;
    QTest::newRow("code 1 9600") << 1 << 2 << "9600 bps" << 1 << 3;
    QTest::newRow("code 2 2400") << 2 << 0 << "2400 bps" << 2 << 1;
    QTest::newRow("code 3 4800") << 3 << 1 << "4800 bps" << 3 << 4;
    QTest::newRow("code 4 19200") << 4 << 3 << "19200 bps" << 4 << 5;
    QTest::newRow("code 5 38400") << 5 << 4 << "38400 bps" << 5 << 6;
    QTest::newRow("code 6 57600") << 6 << 5 << "57600 bps" << 6 << 0;
    // An unknown code opens on index 6, so re-choosing 6 writes 0 and the read value 7 is lost.
    QTest::newRow("unknown code 7 opens on 115200") << 7 << 6 << "115200 bps" << 6 << 0;
    // Choosing index 2 (9600 bps) writes code 1.
    QTest::newRow("unknown code 255 opens on 115200") << 255 << 6 << "115200 bps" << 2 << 1;
}

void TestConverterDialog::SpeedTable_OpensOnTheCodesIndexAndWritesItsCode()
{
    QFETCH(int, code);
    QFETCH(int, shown);
    QFETCH(QString, shownText);
    QFETCH(int, chosen);
    QFETCH(int, written);
    CommRecord read = ConverterRecord();
    read.baudCode = static_cast<std::uint8_t>(code);
    // Both ports get the same code so the COM2 tab checks the opening mapping too.
    read.ch2BaudCode = static_cast<std::uint8_t>(code);
    auto dlg = Make(read);
    QCOMPARE(Index(*dlg, kSpeed), shown);
    QCOMPARE(dlg->control<QComboBox>(kSpeed)->currentText(), shownText);
    ChooseIndex(*dlg, kSpeed, chosen);
    ShowTab(*dlg, 1);
    QCOMPARE(Index(*dlg, kSpeed), shown);
    Press(*dlg, 1);
    QCOMPARE(dlg->record().baudCode, std::uint8_t(written));
    // COM2 is never touched, so it writes the code of its shown index. For read codes 7 and 255
    // that is 0, not the value read.
    QCOMPARE(dlg->record().ch2BaudCode, converter::BaudCodeOfSpeedIndex(shown));
}

void TestConverterDialog::SpeedIndexOutsideTheList_WritesCode2()
{
    // Any index outside 0 to 6 falls back to code 2, the code that index 0 (2400 bps) writes.
    for (int index : {-1, 7, 100})
        QCOMPARE(converter::BaudCodeOfSpeedIndex(index), std::uint8_t(2));
}

void TestConverterDialog::RxTimeout60120_OpensAs180Seconds_AndWritesItBack()
{
    CommRecord read = ConverterRecord();
    // A time-out in seconds is stored as 60000 + (s − 60). So 60120 shows as 180 seconds.
    read.rxTimeout = 60120;
    auto dlg = Make(read);
    QCOMPARE(Text(*dlg, kRxTimeout), QStringLiteral("180"));
    QVERIFY(dlg->control<QCheckBox>(kSeconds)->isChecked());
    QCOMPARE(Label(*dlg, kRxRange), QStringLiteral("(61-300sec)"));
    QCOMPARE(Label(*dlg, kRxUnit), QStringLiteral("s"));
    Press(*dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg->record().rxTimeout, std::uint16_t(60120));
}

void TestConverterDialog::RxTimeout61Seconds_IsWrittenAs60001()
{
    auto dlg = Make(ConverterRecord());
    // COM1 opens in milliseconds, so pressing the box switches it to seconds. Then 61 is stored as
    // 60000 + 61 − 60 = 60001.
    Press(*dlg, kSeconds);
    Type(*dlg, kRxTimeout, QStringLiteral("61"));
    Press(*dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg->record().rxTimeout, std::uint16_t(60001));
}

void TestConverterDialog::SecondsCheck_SwitchesTheLabels()
{
    auto dlg = Make(ConverterRecord());
    QCOMPARE(Label(*dlg, kRxRange), QStringLiteral("(10-60000ms)"));
    QCOMPARE(Label(*dlg, kRxUnit), QStringLiteral("ms"));
    Press(*dlg, kSeconds);
    QCOMPARE(Label(*dlg, kRxRange), QStringLiteral("(61-300sec)"));
    QCOMPARE(Label(*dlg, kRxUnit), QStringLiteral("s"));
    QCOMPARE(Text(*dlg, kRxTimeout), QStringLiteral("1000"));   // the number is the user's to change
    Press(*dlg, kSeconds);
    QCOMPARE(Label(*dlg, kRxRange), QStringLiteral("(10-60000ms)"));
}

void TestConverterDialog::ModbusRtuAndAscii_FixTheEndCode_TcpFreesIt()
{
    auto dlg = Make(ConverterRecord());
    auto* hint = dlg->control<CColorStatic>(kHint);
    // Plain TCP shows no hint, keeps the framing buttons disabled and leaves the end code free.
    QCOMPARE(hint->text(), QString());
    QVERIFY(!Enabled(*dlg, kRtu) && !Enabled(*dlg, kAscii));
    QVERIFY(Enabled(*dlg, kEndCode));

    ChooseIndex(*dlg, kProtocol, 1);    // Modbus TCP, RTU framing (the port's ASCII flag is clear)
    QCOMPARE(hint->text(), FormatString(text::kConverterModbusPortHint));
    QCOMPARE(hint->text(), QStringLiteral("※　Modbus/TCP推奨ポート：502"));
    // The hint is drawn in red whenever a Modbus protocol is chosen.
    QCOMPARE(hint->textColor(), QColor(255, 0, 0));
    QVERIFY(Enabled(*dlg, kRtu) && Enabled(*dlg, kAscii));
    QVERIFY(dlg->control<QRadioButton>(kRtu)->isChecked());
    // RTU framing forces end code index 2 ("none") and locks the combo.
    QCOMPARE(Index(*dlg, kEndCode), 2);
    QVERIFY(!Enabled(*dlg, kEndCode));

    Press(*dlg, kAscii);
    // ASCII framing forces index 1 (CR+LF) and keeps the combo locked.
    QCOMPARE(Index(*dlg, kEndCode), 1);
    QVERIFY(!Enabled(*dlg, kEndCode));
    Press(*dlg, kRtu);
    QCOMPARE(Index(*dlg, kEndCode), 2);

    ChooseIndex(*dlg, kProtocol, 0);    // back to plain TCP: unlocked, "none" kept
    QVERIFY(Enabled(*dlg, kEndCode));
    QCOMPARE(Index(*dlg, kEndCode), 2);
    QCOMPARE(hint->text(), QString());
    QVERIFY(!Enabled(*dlg, kRtu) && !Enabled(*dlg, kAscii));

    ChooseIndex(*dlg, kProtocol, 1);
    Press(*dlg, kAscii);
    Press(*dlg, 1);
    QCOMPARE(dlg->record().modeByte, std::uint8_t(0x81));
    QCOMPARE(dlg->record().endCode, std::uint8_t(1));
    // COM2 was never shown, so its mode byte goes back as read.
    QCOMPARE(dlg->record().ch2ModeByte, std::uint8_t(0x00));
}

void TestConverterDialog::ModbusRule_RunsOnEachTabWithThatPortsFraming()
{
    CommRecord read = ConverterRecord();
    read.ch2ModeByte = 0x81;            // COM2 on Modbus TCP, ASCII framing, end code CR as read
    read.ch2EndCode = 0;
    auto dlg = Make(read);
    QCOMPARE(dlg->control<CColorStatic>(kHint)->text(), QString());
    ShowTab(*dlg, 1);
    QCOMPARE(Index(*dlg, kProtocol), 1);
    QVERIFY(dlg->control<QRadioButton>(kAscii)->isChecked());
    // The end code was read as CR (0) yet opens as CR+LF and locked, so the rule runs when the tab
    // is shown, not only when the protocol changes.
    QCOMPARE(Index(*dlg, kEndCode), 1);
    QVERIFY(!Enabled(*dlg, kEndCode));
    QCOMPARE(dlg->control<CColorStatic>(kHint)->text(), FormatString(text::kConverterModbusPortHint));
    Press(*dlg, kRtu);
    ShowTab(*dlg, 0);                   // COM1 is plain TCP: its own rule, its own end code
    QCOMPARE(dlg->control<CColorStatic>(kHint)->text(), QString());
    QVERIFY(Enabled(*dlg, kEndCode));
    // COM1 keeps its own end code as read (CR) and stays unlocked.
    QCOMPARE(Index(*dlg, kEndCode), 0);
    ShowTab(*dlg, 1);
    QVERIFY(dlg->control<QRadioButton>(kRtu)->isChecked());
    Press(*dlg, 1);
    QCOMPARE(dlg->record().ch2ModeByte, std::uint8_t(0x01));
    // The RTU choice made before leaving COM2 is kept and writes end code 2. COM1's bytes come
    // back as read.
    QCOMPARE(dlg->record().ch2EndCode, std::uint8_t(2));
    QCOMPARE(dlg->record().modeByte, std::uint8_t(0x00));
    QCOMPARE(dlg->record().endCode, std::uint8_t(0));
}

void TestConverterDialog::Firmware_ProtocolChoiceNeeds13_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("selectable");
    // 0x12 and 0x10 lock the protocol combo on both tabs; 0x13 and 0x20 leave it selectable.
    QTest::newRow("1.2") << 0x12 << false;
    QTest::newRow("1.0") << 0x10 << false;
    QTest::newRow("1.3") << 0x13 << true;
    QTest::newRow("2.0") << 0x20 << true;
}

void TestConverterDialog::Firmware_ProtocolChoiceNeeds13()
{
    QFETCH(int, version);
    QFETCH(bool, selectable);
    CommRecord read = ConverterRecord();
    // COM2 reads as Modbus TCP so the locked combo still has a nonzero index to show.
    read.ch2ModeByte = 0x01;
    Options o;
    o.version = static_cast<std::uint8_t>(version);
    auto dlg = Make(read, o);
    QCOMPARE(Enabled(*dlg, kProtocol), selectable);
    ShowTab(*dlg, 1);
    QCOMPARE(Enabled(*dlg, kProtocol), selectable);
    QCOMPARE(Index(*dlg, kProtocol), 1);   // a value as read is still shown
}

void TestConverterDialog::HardwareSetting_LocksSerialFormat_AndHandsItBackAsRead()
{
    CommRecord read = ConverterRecord();
    read.serialFormat = 0x03;           // no 8-bit mark: writing the combos would make it 0x0B
    read.baudCode = 9;                  // unknown: writing the combo would make it 0
    Options hardware;
    hardware.softCtrl = 1;
    auto dlg = Make(read, hardware);
    // The lock holds on both tabs, and the end code stays free on each.
    for (int tab : {0, 1}) {
        ShowTab(*dlg, tab);
        for (int id : {kSpeed, kDataLength, kParity, kStopBits})
            QVERIFY2(!Enabled(*dlg, id), qPrintable(QStringLiteral("control %1 on tab %2").arg(id).arg(tab)));
        QVERIFY(Enabled(*dlg, kEndCode));
    }
    Press(*dlg, 1);
    // With the combos locked, the bytes go back exactly as read, even values the combos could not
    // show.
    QCOMPARE(dlg->record().serialFormat, std::uint16_t(0x03));
    QCOMPARE(dlg->record().baudCode, std::uint8_t(9));
    QCOMPARE(dlg->record().ch2SerialFormat, read.ch2SerialFormat);

    // Default options use software control, so the same four combos are enabled.
    auto software = Make(read);
    for (int id : {kSpeed, kDataLength, kParity, kStopBits})
        QVERIFY(Enabled(*software, id));
}

void TestConverterDialog::DelayRowHidden_ProfileValueStillWritten()
{
    Options o;
    o.delayRow = false;
    o.delay = 42;
    auto dlg = Make(ConverterRecord(), o);
    // Ids 1073 to 1075 make up the delay row; 1073 is the delay field itself.
    for (int id : {1073, 1074, 1075})
        QVERIFY(!dlg->controlWidget(id)->isVisible());
    Press(*dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    // With the row hidden, the constructor's delay of 42 is written instead of the record's 7.
    QCOMPARE(dlg->record().ch2DelayValue, std::uint16_t(42));
}

void TestConverterDialog::DelayRowShown_TypedValueWritten()
{
    Options o;
    o.delay = 42;
    auto dlg = Make(ConverterRecord(), o);
    for (int id : {1073, 1074, 1075})
        QVERIFY(dlg->controlWidget(id)->isVisible());
    // The shown row starts from the constructor's delay, not from the record's ch2DelayValue.
    QCOMPARE(Text(*dlg, kDelay), QStringLiteral("42"));
    Type(*dlg, kDelay, QStringLiteral("99"));
    Press(*dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg->record().ch2DelayValue, std::uint16_t(99));
}

void TestConverterDialog::Checks_RefuseInOrder_data()
{
    // typed: "tab:control=text" in the order typed; "tab:1093" presses the seconds check.
    // com1NoEnd / com2NoEnd: the no-terminator times the unit reported (no visible control).
    QTest::addColumn<QStringList>("typed");
    // The no-terminator times are columns rather than typed entries because they have no control.
    QTest::addColumn<int>("com1NoEnd");
    QTest::addColumn<int>("com2NoEnd");
    QTest::addColumn<QList<int>>("messages");
    // Turns C-string entries into the QStringList the typed column holds.
    auto t = [](std::initializer_list<const char*> entries) {
        QStringList out;
        for (const char* e : entries)
            out << QString::fromLatin1(e);
        return out;
    };
    QTest::newRow("valid") << QStringList{} << 20 << 30 << QList<int>{};
    // 61223 is the COM1 port message. The rows that follow place its accepted range at 1 to 32767.
    QTest::newRow("COM1 port 0") << t({"0:1071=0"}) << 20 << 30 << Ids({61223});
    QTest::newRow("COM1 port 1 is taken despite the text") << t({"0:1071=1"}) << 20 << 30 << QList<int>{};
    QTest::newRow("COM1 port 32767") << t({"0:1071=32767"}) << 20 << 30 << QList<int>{};
    QTest::newRow("COM1 port 32768") << t({"0:1071=32768"}) << 20 << 30 << Ids({61223});
    // 65537 taken modulo 65536 would be 1, which is accepted, so the check must see the full
    // number before it is narrowed.
    QTest::newRow("COM1 port 65537 is not wrapped") << t({"0:1071=65537"}) << 20 << 30 << Ids({61223});
    QTest::newRow("COM1 time-out 9 ms") << t({"0:1070=9"}) << 20 << 30 << Ids({61224});
    QTest::newRow("COM1 time-out 10 ms") << t({"0:1070=10"}) << 20 << 30 << QList<int>{};
    // Milliseconds run from 10 to 60000. The seconds form uses its own message, 61235, for 61 to
    // 300.
    QTest::newRow("COM1 time-out 60001 ms") << t({"0:1070=60001"}) << 20 << 30 << Ids({61224});
    QTest::newRow("COM1 time-out 60 s") << t({"0:1093", "0:1070=60"}) << 20 << 30 << Ids({61235});
    QTest::newRow("COM1 time-out 300 s") << t({"0:1093", "0:1070=300"}) << 20 << 30 << QList<int>{};
    QTest::newRow("COM1 time-out 301 s") << t({"0:1093", "0:1070=301"}) << 20 << 30 << Ids({61235});
    QTest::newRow("COM1 idle 1801") << t({"0:1072=1801"}) << 20 << 30 << Ids({61225});
    QTest::newRow("COM1 idle 1800") << t({"0:1072=1800"}) << 20 << 30 << QList<int>{};
    // No-terminator times up to 255 pass, and 256 draws COM1's 61232.
    QTest::newRow("COM1 no-terminator 256") << QStringList{} << 256 << 30 << Ids({61232});
    QTest::newRow("COM1 no-terminator 255") << QStringList{} << 255 << 30 << QList<int>{};
    QTest::newRow("COM2 port 0") << t({"1:1071=0"}) << 20 << 30 << Ids({61226});
    // COM2 opens in seconds (60120), so 60 typed there counts as seconds. Pressing the box first,
    // as in the next row, switches it to milliseconds.
    QTest::newRow("COM2 time-out 60 s") << t({"1:1070=60"}) << 20 << 30 << Ids({61236});
    QTest::newRow("COM2 time-out 9 ms") << t({"1:1093", "1:1070=9"}) << 20 << 30 << Ids({61227});
    QTest::newRow("COM2 idle 1801") << t({"1:1072=1801"}) << 20 << 30 << Ids({61228});
    QTest::newRow("COM2 no-terminator 256") << QStringList{} << 20 << 256 << Ids({61233});
    // 61229 comes from the two ports being equal, not from the number 502. The "delay loop after
    // the ports" row draws it with 8001 on both ports.
    QTest::newRow("both ports 502") << t({"0:1071=502", "1:1071=502"}) << 20 << 30 << Ids({61229});
    // The order is COM1's port, time-out, idle and no-terminator, then the same four for COM2,
    // then the equal-ports check. COM2's 400 is taken as seconds and so draws 61236.
    QTest::newRow("everything wrong, COM1 first")
        << t({"0:1071=40000", "0:1070=5", "0:1072=2000", "1:1071=40000", "1:1070=400", "1:1072=2000"}) << 300 << 300
        << Ids({61223, 61224, 61225, 61232, 61226, 61236, 61228, 61233, 61229});
    // The delay loop accepts 0 to 99. Its check runs after every port check, as the next row
    // shows.
    QTest::newRow("delay loop 100") << t({"0:1073=100"}) << 20 << 30 << Ids({61714});
    QTest::newRow("delay loop -1") << t({"0:1073=-1"}) << 20 << 30 << Ids({61714});
    QTest::newRow("delay loop after the ports") << t({"0:1073=100", "1:1071=8001"}) << 20 << 30
                                                << Ids({61229, 61714});
    QTest::newRow("delay loop not a number") << t({"0:1073=x"}) << 20 << 30 << Ids({61712});
    // An empty field draws only 61719, the message for text that is not a number, with no range
    // message added.
    QTest::newRow("port left empty says only 61719") << t({"1:1071="}) << 20 << 30 << Ids({61719});
}

void TestConverterDialog::Checks_RefuseInOrder()
{
    QFETCH(QStringList, typed);
    QFETCH(int, com1NoEnd);
    QFETCH(int, com2NoEnd);
    QFETCH(QList<int>, messages);
    CommRecord read = ConverterRecord();
    // The narrowing casts are harmless here because every row's value fits in 16 bits.
    read.noEndTime = static_cast<std::uint16_t>(com1NoEnd);
    read.ch2NoEndTime = static_cast<std::uint16_t>(com2NoEnd);
    auto dlg = Make(read);
    for (const QString& entry : typed) {
        // Each entry has the form "tab:rest". The rest is either "id=text" to type into a control
        // or a bare id to press.
        const int tab = entry.section(QLatin1Char(':'), 0, 0).toInt();
        const QString action = entry.section(QLatin1Char(':'), 1);
        // Clicks only when the tab differs. The compare after it fails if the dialog refused to
        // leave the current page.
        if (dlg->control<QTabBar>(kTabs)->currentIndex() != tab)
            ShowTab(*dlg, tab);
        QCOMPARE(dlg->control<QTabBar>(kTabs)->currentIndex(), tab);
        if (action.contains(QLatin1Char('=')))
            Type(*dlg, action.section(QLatin1Char('='), 0, 0).toInt(), action.section(QLatin1Char('='), 1));
        else
            Press(*dlg, action.toInt());
    }
    Press(*dlg, 1);
    QCOMPARE(fx.messages.ids(), messages);
    // The dialog is accepted exactly when the row expects no message.
    QCOMPARE(dlg->result() == QDialog::Accepted, messages.isEmpty());
    // The delay message must also name its range, 0 to 99, through the shared out-of-range text.
    if (messages == Ids({61714}))
        QCOMPARE(fx.messages.shown.first().text, FormatString(text::kOutOfRange, {0LL, 99LL}));
}

void TestConverterDialog::FieldNotANumber_KeepsTheTab()
{
    auto dlg = Make(ConverterRecord());
    // An empty idle field on COM1 blocks the switch with 61719. The bar stays on tab 0 and still
    // shows COM1's port.
    Type(*dlg, kIdle, QString());
    ShowTab(*dlg, 1);
    QCOMPARE(fx.messages.ids(), Ids({61719}));
    QCOMPARE(dlg->control<QTabBar>(kTabs)->currentIndex(), 0);
    QCOMPARE(Text(*dlg, kPort), QStringLiteral("8001"));
    // Once the field holds a number again the switch goes through, and COM1 keeps the 5.
    Type(*dlg, kIdle, QStringLiteral("5"));
    ShowTab(*dlg, 1);
    QCOMPARE(dlg->control<QTabBar>(kTabs)->currentIndex(), 1);
    QCOMPARE(Text(*dlg, kPort), QStringLiteral("8002"));
    ShowTab(*dlg, 0);
    QCOMPARE(Text(*dlg, kIdle), QStringLiteral("5"));
}

void TestConverterDialog::EnglishPack_ShowsEnglishTexts()
{
    QVERIFY(fx.loadEnglish());
    auto dlg = Make(ConverterRecord());
    // The values are captured before the asserts so the Japanese pack is loaded back before any
    // check can end the test early.
    const bool english = dlg->windowTitle() == QStringLiteral("Communication settings");
    const QString protocol = dlg->control<QComboBox>(kProtocol)->itemText(1);
    const QString parity = dlg->control<QComboBox>(kParity)->itemText(0);
    ChooseIndex(*dlg, kProtocol, 1);
    const QString hint = dlg->control<CColorStatic>(kHint)->text();
    // Destroys the dialog before its texts' pack is replaced.
    dlg.reset();
    QVERIFY(fx.loadJapanese());
    // The asserts come after the reload, so a failed check cannot leave English loaded for the
    // tests that follow in this run.
    QVERIFY(english);
    QCOMPARE(protocol, QStringLiteral("Modbus TCP connection"));
    QCOMPARE(parity, QStringLiteral("None"));
    QCOMPARE(hint, QStringLiteral("* Recommended Modbus/TCP port: 502"));
}

QTEST_MAIN(TestConverterDialog)
#include "tst_converter_dialog.moc"
