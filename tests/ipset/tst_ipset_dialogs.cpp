// The IP-setting dialogs driven offscreen through their controls by number, as a user would:
// opening state per family, the checks in their order with their messages, the port fields.
#include "ipset_fixture.h"

#include "edit_number.h"
#include "ip_address_ctrl.h"
#include "ip_set_dlg.h"
#include "model_table.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <typeinfo>

using namespace korvane;
using korvane::test::Ip;
using korvane::test::MakeUnit;

namespace {

struct AddressControls {
    int ip, mask, gateway;
};

// The address controls of each template, by dialog number.
AddressControls AddressControlsOf(int templateId)
{
    switch (templateId) {
    case 130: case 148: case 170: return {1002, 1003, 1004};
    case 157: return {1086, 1087, 1088};
    default: return {1022, 1023, 1024};
    }
}

// Every dialog here is prepared before it is shown, and the template-less case at the end also
// calls prepare() before exec(); the tests inspect controls only after both steps.
void Open(CKorvaneDialog& dlg)
{
    dlg.prepare();
    dlg.show();
}

// Presses the button with this control id through test::ClickButton, as a user would. In these
// tests id 1 is the Update (accept) button, id 2 is Cancel, and other ids are radio buttons of the
// template.
void Click(CKorvaneDialog& dlg, int control)
{
    test::ClickButton(dlg.control<QAbstractButton>(control));
}

CIpAddressCtrl* Address(CKorvaneDialog& dlg, int control)
{
    return dlg.control<CIpAddressCtrl>(control);
}

} // namespace

// fx is shared by every slot and holds the language packs and the record of shown messages. init()
// empties that record before each test function and each data row, so ids() only lists the
// messages of the current row.
class TestIpSetDialogs : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;

private Q_SLOTS:
    // Every test assumes the Japanese pack. The tests that switch or release packs load it again
    // at their end, so later tests start from the same state.
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    void init() { fx.messages.clear(); }

    void Update_ChecksTheFamilysRulesInOrder_data();
    void Update_ChecksTheFamilysRulesInOrder();
    void Update_WithAutomaticChoiceStillChecksTheAddressFields();
    void ZmQ2_ReportingFixedAddress_OpensWithAutomaticDisabled();
    void ZmQ2_ReportingDhcp_CanBeSwitchedToManual();
    void UpdateButton_LockedWhileStatusLowIs2_data();
    void UpdateButton_LockedWhileStatusLowIs2();
    void Rook_PressedAtOnce_SendsManualWithCurrentAddresses();
    void CorvoEt5WithFirmware10_CannotChooseDhcp();
    void RadioClicks_EnableAndDisableTheAddresses();
    void PortField_ChecksTextThenRange_data();
    void PortField_ChecksTextThenRange();
    void NameEdit_LimitAndReadOnlyPerFamily_data();
    void NameEdit_LimitAndReadOnlyPerFamily();
    void NameEdit_LongerReportedNameIsKeptUntouched();
    void DataLogger_OpensWithPresetsAndReturnsWhatWasTyped();
    void DataLogger_PresetsComeFromTheProfile();
    void Cancel_KeepsNothing();
    void EveryFamily_OpensItsOwnTemplate_data();
    void EveryFamily_OpensItsOwnTemplate();
    void EnglishPack_ShowsEnglishTexts();
    void BuiltInPack_HasNoDialog142_AndTheDialogDoesNotOpen();
};

// Each row gives a model code, the three addresses typed into the dialog, and the one error
// message id expected when Update is pressed. A value of 0 means the dialog must accept with no
// message at all.
void TestIpSetDialogs::Update_ChecksTheFamilysRulesInOrder_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<quint32>("ip");
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("gateway");
    QTest::addColumn<int>("refusedWith");  // 0: accepted

    // Ip builds an address from four octets, so c24, c16 and c8 are the /24, /16 and /8 masks, and
    // gw is the gateway used by most rows.
    const quint32 c24 = Ip(255, 255, 255, 0), c16 = Ip(255, 255, 0, 0), c8 = Ip(255, 0, 0, 0);
    const quint32 gw = Ip(192, 168, 0, 1);
    QTest::newRow("Corvo ET5 takes 0.1.2.3") << int(model::kCorvo) << Ip(0, 1, 2, 3) << c8 << gw << 0;
    QTest::newRow("Amper-A refuses 0.1.2.3 by rule B") << int(model::kAmperA) << Ip(0, 1, 2, 3) << c8 << gw << 61301;
    QTest::newRow("Amper-X refuses a .255 host by rule B first") << int(model::kAmperX) << Ip(10, 0, 0, 255) << c8 << gw << 61301;
    QTest::newRow("Amper-A takes a plain address") << int(model::kAmperA) << Ip(10, 0, 0, 5) << c8 << gw << 0;
    QTest::newRow("ZM-Q2 refuses 0.1.2.3") << int(model::kZmQ2) << Ip(0, 1, 2, 3) << c8 << gw << 61301;
    QTest::newRow("Talus CCU refuses 0.1.2.3") << int(model::kTalusCcu) << Ip(0, 1, 2, 3) << c8 << gw << 61301;
    QTest::newRow("Bream refuses 255.1.2.3") << int(model::kBream) << Ip(255, 1, 2, 3) << c24 << gw << 61220;
    QTest::newRow("Talus CPU refuses .0 host") << int(model::kTalusCpu) << Ip(192, 168, 0, 0) << c24 << gw << 61220;
    QTest::newRow("Talus LAN refuses 0.0.0.0") << int(model::kTalusLan) << Ip(0, 0, 0, 0) << c24 << gw << 61220;
    QTest::newRow("AmperN-ET takes a plain address") << int(model::kAmperNet) << Ip(192, 168, 3, 4) << c24 << gw << 0;
    QTest::newRow("Corvo-H refuses mask 0") << int(model::kCorvoH) << Ip(192, 168, 0, 9) << 0u << gw << 61221;
    QTest::newRow("PELA refuses gateway .255") << int(model::kPela) << Ip(192, 168, 0, 9) << c24 << Ip(192, 168, 0, 255) << 61222;
    // Mask and gateway are both 0, yet only the mask message 61221 is expected, so this family
    // checks the mask before the gateway.
    QTest::newRow("Rook: mask before gateway") << int(model::kRookB) << Ip(192, 168, 0, 9) << 0u << 0u << 61221;
    QTest::newRow("VXQ8 refuses gateway 0.0.0.0") << int(model::kVexaQ8) << Ip(192, 168, 0, 9) << c24 << 0u << 61222;
    QTest::newRow("VXSA takes a plain address") << int(model::kVexaSA) << Ip(192, 168, 0, 9) << c24 << gw << 0;
    QTest::newRow("converter refuses 255.1.2.3") << int(model::kConverter) << Ip(255, 1, 2, 3) << c24 << gw << 61220;
    // 0x7A matches none of the model constants used here. It gets the same refusal as Bream and
    // the converter, and in the template table below it opens template 157.
    QTest::newRow("unknown model uses rule A") << 0x7A << Ip(255, 1, 2, 3) << c24 << gw << 61220;
    QTest::newRow("Ferro9 takes a plain address") << int(model::kFerro9) << Ip(192, 168, 0, 9) << c24 << gw << 0;
    QTest::newRow("Skein takes 255.1.2.3 with /24") << int(model::kSkein) << Ip(255, 1, 2, 3) << c24 << gw << 0;
    QTest::newRow("Skein refuses 255.1.2.3 with /16") << int(model::kSkein) << Ip(255, 1, 2, 3) << c16 << gw << 61265;
    QTest::newRow("Quill takes 10.0.0.1 with /16") << int(model::kQuill) << Ip(10, 0, 0, 1) << c16 << gw << 0;
    QTest::newRow("Quill refuses 172.16.0.1 with /8") << int(model::kQuill) << Ip(172, 16, 0, 1) << c8 << gw << 61264;
    // Mask 0 would also be refused, but only 61263 is expected, so the check that gives 61263 runs
    // before the mask check and stops the others.
    QTest::newRow("Ferro1 refuses 10.0.0.1 with mask 0 by class rule first") << int(model::kFerro1) << Ip(10, 0, 0, 1) << 0u << gw << 61263;
    QTest::newRow("Skein refuses .255 host") << int(model::kSkein) << Ip(10, 0, 0, 255) << c8 << gw << 61220;
}

// MakeIpSetDialog builds the dialog the program would choose for this model. The test then types
// into whichever address fields that dialog's template has and presses Update.
void TestIpSetDialogs::Update_ChecksTheFamilysRulesInOrder()
{
    QFETCH(int, model);
    QFETCH(quint32, ip);
    QFETCH(quint32, mask);
    QFETCH(quint32, gateway);
    QFETCH(int, refusedWith);

    // The unit's own values pass every family's checks (EveryFamily_OpensItsOwnTemplate accepts
    // them unchanged), so only the three typed addresses decide each row's outcome.
    const UnitRecord unit = MakeUnit(static_cast<std::uint8_t>(model));
    auto dlg = MakeIpSetDialog(unit);
    Open(*dlg);
    // The field ids depend on the template, not on the model, so they are looked up from the
    // dialog the factory actually built.
    const AddressControls c = AddressControlsOf(dlg->templateId());
    Address(*dlg, c.ip)->setAddress(ip);
    Address(*dlg, c.mask)->setAddress(mask);
    Address(*dlg, c.gateway)->setAddress(gateway);
    Click(*dlg, 1);

    if (refusedWith == 0) {
        QCOMPARE(fx.messages.ids(), QList<int>{});
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(dlg->ipAddress(), ip);
        QCOMPARE(dlg->subnetMask(), mask);
        QCOMPARE(dlg->defaultGateway(), gateway);
    } else {
        // On refusal exactly one message appears, and it is of error kind. The dialog stays open
        // and keeps the typed address so the user can correct it.
        QCOMPARE(fx.messages.ids(), QList<int>{refusedWith});
        QCOMPARE(fx.messages.shown.first().kind, MessageKind::Error);
        QVERIFY(dlg->isVisible());  // stays open with the entries as typed
        QCOMPARE(Address(*dlg, c.ip)->address(), ip);
    }
}

// The automatic radio 1113 is checked and the address fields are disabled, yet Update still checks
// them. A unit reporting IP 0 is refused with 61220 and the dialog stays open.
void TestIpSetDialogs::Update_WithAutomaticChoiceStillChecksTheAddressFields()
{
    // The third MakeUnit argument is the unit's DHCP flag. Per the ZM-Q2 tests below, 1 opens on
    // radio 1113 (automatic) and 0 opens on radio 1112 (manual).
    UnitRecord unit = MakeUnit(model::kCorvoH, "H1", 1);
    unit.ipAddress = 0;
    CIpSetCorvoHDlg dlg(unit);
    Open(dlg);
    QVERIFY(dlg.control<QRadioButton>(1113)->isChecked());
    QVERIFY(!Address(dlg, 1022)->isEnabled());
    Click(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{61220});
    QVERIFY(dlg.isVisible());
}

// A ZM-Q2 unit reporting a fixed address opens on manual with the fields enabled, and radio 1113
// is disabled, so automatic cannot be chosen at all.
void TestIpSetDialogs::ZmQ2_ReportingFixedAddress_OpensWithAutomaticDisabled()
{
    CIpSetZMQ2Dlg dlg(MakeUnit(model::kZmQ2, "ZM", 0));
    Open(dlg);
    QVERIFY(!dlg.control<QRadioButton>(1113)->isEnabled());
    QVERIFY(dlg.control<QRadioButton>(1112)->isChecked());
    QVERIFY(Address(dlg, 1022)->isEnabled());
}

// A ZM-Q2 unit reporting DHCP opens on automatic with the fields disabled. Clicking 1112 enables
// them, and accepting then returns dhcp() false.
void TestIpSetDialogs::ZmQ2_ReportingDhcp_CanBeSwitchedToManual()
{
    CIpSetZMQ2Dlg dlg(MakeUnit(model::kZmQ2, "ZM", 1));
    Open(dlg);
    QVERIFY(dlg.control<QRadioButton>(1113)->isEnabled());
    QVERIFY(dlg.control<QRadioButton>(1113)->isChecked());
    QVERIFY(!Address(dlg, 1023)->isEnabled());
    Click(dlg, 1112);
    QVERIFY(Address(dlg, 1023)->isEnabled());
    Click(dlg, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.dhcp());
}

// Each row gives a model and whether its Update button is disabled while the unit's statusLow is
// 2.
void TestIpSetDialogs::UpdateButton_LockedWhileStatusLowIs2_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("locked");
    QTest::newRow("ZM-Q2") << int(model::kZmQ2) << true;
    QTest::newRow("Talus CCU") << int(model::kTalusCcu) << true;
    QTest::newRow("Talus LAN") << int(model::kTalusLan) << true;
    QTest::newRow("AmperN-ET") << int(model::kAmperNet) << true;
    QTest::newRow("PELA is never locked") << int(model::kPela) << false;
    QTest::newRow("Corvo is never locked") << int(model::kCorvo) << false;
}

// Whether Update is enabled is checked first, then it is clicked anyway. A locked dialog ignores
// the click, and only Cancel closes it with Rejected. A second dialog built from the same record
// with statusLow 1 must have Update enabled, so the lock follows the status value.
void TestIpSetDialogs::UpdateButton_LockedWhileStatusLowIs2()
{
    QFETCH(int, model);
    QFETCH(bool, locked);
    UnitRecord unit = MakeUnit(static_cast<std::uint8_t>(model));
    unit.statusLow = 2;
    auto dlg = MakeIpSetDialog(unit);
    Open(*dlg);
    QCOMPARE(dlg->control<QAbstractButton>(1)->isEnabled(), !locked);
    Click(*dlg, 1);
    QCOMPARE(dlg->result() == QDialog::Accepted, !locked);
    if (locked) {
        Click(*dlg, 2);  // only Cancel closes it
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }

    unit.statusLow = 1;
    auto unlocked = MakeIpSetDialog(unit);
    Open(*unlocked);
    QVERIFY(unlocked->control<QAbstractButton>(1)->isEnabled());
}

// The Rook dialog opens on manual with every address field disabled, even though the unit reports
// DHCP flag 1. An immediate Update returns manual mode with the unit's own addresses and name.
void TestIpSetDialogs::Rook_PressedAtOnce_SendsManualWithCurrentAddresses()
{
    const UnitRecord unit = MakeUnit(model::kRookA, "GW", 1);  // the unit's DHCP flag is ignored
    CIpSetRookDlg dlg(unit);
    Open(dlg);
    QVERIFY(dlg.control<QRadioButton>(1112)->isChecked());
    QVERIFY(!dlg.control<QRadioButton>(1113)->isChecked());
    for (int id : {1022, 1023, 1024})
        QVERIFY(!Address(dlg, id)->isEnabled());
    Click(dlg, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.dhcp());
    QCOMPARE(dlg.ipAddress(), unit.ipAddress);
    QCOMPARE(dlg.subnetMask(), unit.subnetMask);
    QCOMPARE(dlg.defaultGateway(), unit.defaultGateway);
    QCOMPARE(dlg.firstText(), QStringLiteral("GW"));
}

void TestIpSetDialogs::CorvoEt5WithFirmware10_CannotChooseDhcp()
{
    // Reporting DHCP on: the manual choice is shown, but the address fields stay locked as the
    // unit's DHCP setting left them until the user clicks the manual radio.
    UnitRecord old = MakeUnit(model::kCorvo, "C", 1);
    // Firmware 1.0 on a Corvo model is what takes the automatic choice away. The Bream case below
    // reuses this record with only the model code changed.
    old.firmwareVersion = {1, 0};
    CIpSetCorvoDlg dlg(old);
    Open(dlg);
    QVERIFY(dlg.control<QRadioButton>(1112)->isChecked());
    QVERIFY(dlg.control<QRadioButton>(1112)->isEnabled());
    QVERIFY(!dlg.control<QRadioButton>(1113)->isChecked());
    QVERIFY(!dlg.control<QRadioButton>(1113)->isEnabled());
    for (int id : {1022, 1023, 1024})
        QVERIFY(!Address(dlg, id)->isEnabled());
    // Only clicking the manual radio opens the fields, even though it is already checked. After
    // that, accepting returns dhcp() false.
    Click(dlg, 1112);
    for (int id : {1022, 1023, 1024})
        QVERIFY(Address(dlg, id)->isEnabled());
    Click(dlg, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.dhcp());

    // Reporting a fixed address: the fields are open at once.
    UnitRecord fixed = old;
    // This copy differs from the firmware-1.0 record only in the DHCP flag. With the flag at 0 the
    // fields start enabled, while 1113 stays disabled.
    fixed.dhcp = 0;
    CIpSetCorvoDlg fixedDlg(fixed);
    Open(fixedDlg);
    QVERIFY(fixedDlg.control<QRadioButton>(1112)->isChecked());
    QVERIFY(!fixedDlg.control<QRadioButton>(1113)->isEnabled());
    QVERIFY(Address(fixedDlg, 1022)->isEnabled());

    // The same firmware on a Bream ET5 is not concerned.
    UnitRecord bream = old;
    // Only the model code differs from old, and automatic is both enabled and checked. So the
    // firmware restriction is tied to the Corvo model, not to the firmware alone.
    bream.modelCode = model::kBream;
    CIpSetCorvoDlg other(bream);
    Open(other);
    QVERIFY(other.control<QRadioButton>(1113)->isEnabled());
    QVERIFY(other.control<QRadioButton>(1113)->isChecked());
}

// The Skein template uses radio 1000 for automatic and radio 1005 for manual, with address fields
// 1002 to 1004. Clicking 1000 disables all three fields and clicking 1005 enables them again.
void TestIpSetDialogs::RadioClicks_EnableAndDisableTheAddresses()
{
    CIpSetSkeinDlg dlg(MakeUnit(model::kSkein, "", 0));
    Open(dlg);
    QVERIFY(Address(dlg, 1002)->isEnabled());
    Click(dlg, 1000);
    for (int id : {1002, 1003, 1004})
        QVERIFY(!Address(dlg, id)->isEnabled());
    Click(dlg, 1005);
    for (int id : {1002, 1003, 1004})
        QVERIFY(Address(dlg, id)->isEnabled());
    // Switching back to automatic before Update makes the accepted dialog return dhcp() true, and
    // the unit's own addresses still pass the field checks.
    Click(dlg, 1000);
    Click(dlg, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(dlg.dhcp());
}

// Each row gives a model, the text put in port field 1048, the expected message id (0 means
// accepted), a fragment that message must contain, and the port returned on acceptance.
void TestIpSetDialogs::PortField_ChecksTextThenRange_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusedWith");
    QTest::addColumn<QString>("messagePart");
    QTest::addColumn<int>("port");
    // Per these rows, VXSA and VXSB accept 1024 to 65534 and VXQ8 accepts 1025 to 32767. The
    // refusal message quotes the bounds of the family in question.
    QTest::newRow("VXSA takes 1024") << int(model::kVexaSA) << QStringLiteral("1024") << 0 << QString() << 1024;
    QTest::newRow("VXSB takes 65534") << int(model::kVexaSB) << QStringLiteral("65534") << 0 << QString() << 65534;
    QTest::newRow("VXSA refuses 65535") << int(model::kVexaSA) << QStringLiteral("65535") << 61714
                                        << QStringLiteral("1024 から 65534 までの整数") << 0;
    QTest::newRow("VXQ8 refuses 1024") << int(model::kVexaQ8) << QStringLiteral("1024") << 61714
                                       << QStringLiteral("1025 から 32767 までの整数") << 0;
    QTest::newRow("VXQ8 takes 32767") << int(model::kVexaQ8) << QStringLiteral("32767") << 0 << QString() << 32767;
    // An empty field gets 61719 rather than the range message 61714, so the text is checked for a
    // number before its range is checked.
    QTest::newRow("VXQ8 refuses an empty field") << int(model::kVexaQ8) << QString() << 61719
                                                 << QStringLiteral("正の整数を入力してください。") << 0;
    // 99999999999 is larger than any 32-bit integer, yet it still gets the range message 61714,
    // not the text message 61719.
    QTest::newRow("VXSA refuses a huge number") << int(model::kVexaSA) << QStringLiteral("99999999999") << 61714
                                                << QStringLiteral("1024 から 65534") << 0;
}

// After a refusal, focus must return to the port field with its whole text selected, so the user
// can retype at once without clearing.
void TestIpSetDialogs::PortField_ChecksTextThenRange()
{
    QFETCH(int, model);
    QFETCH(QString, text);
    QFETCH(int, refusedWith);
    QFETCH(QString, messagePart);
    QFETCH(int, port);

    auto dlg = MakeIpSetDialog(MakeUnit(static_cast<std::uint8_t>(model)));
    Open(*dlg);
    auto* edit = dlg->control<CEditNumber>(1048);
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("8500"));  // the unit's listening port
    edit->setText(text);
    Click(*dlg, 1);
    if (refusedWith == 0) {
        QCOMPARE(fx.messages.ids(), QList<int>{});
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(int(dlg->port()), port);
    } else {
        QCOMPARE(fx.messages.ids(), QList<int>{refusedWith});
        // If the fragment is missing, QVERIFY2 prints the message that was actually shown, which
        // makes a wrong bound easy to see.
        QVERIFY2(fx.messages.shown.first().text.contains(messagePart), qPrintable(fx.messages.shown.first().text));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->focusWidget(), edit);
        QCOMPARE(edit->selectedText(), edit->text());
    }
}

// Each row gives a model, the longest name its edit accepts from typing, and whether the edit is
// enabled.
void TestIpSetDialogs::NameEdit_LimitAndReadOnlyPerFamily_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Corvo 16") << int(model::kCorvo) << 16 << true;
    QTest::newRow("Amper-A 64") << int(model::kAmperA) << 64 << true;
    QTest::newRow("Ferro9 shown disabled") << int(model::kFerro9) << 16 << false;
    QTest::newRow("VXSA shown disabled") << int(model::kVexaSA) << 16 << false;
    QTest::newRow("converter 16") << int(model::kConverter) << 16 << true;
    QTest::newRow("Skein user name 16") << int(model::kSkein) << 16 << true;
}

// The name edit is control 1089 on template 157 and 1009 elsewhere. For Skein, 1009 is the user
// name, preset from the profile rather than from the unit, so its starting text is not compared.
void TestIpSetDialogs::NameEdit_LimitAndReadOnlyPerFamily()
{
    QFETCH(int, model);
    QFETCH(int, limit);
    QFETCH(bool, enabled);
    auto dlg = MakeIpSetDialog(MakeUnit(static_cast<std::uint8_t>(model), "Line 4"));
    Open(*dlg);
    auto* name = dlg->control<QLineEdit>(dlg->templateId() == 157 ? 1089 : 1009);
    if (model != model::kSkein)
        QCOMPARE(name->text(), QStringLiteral("Line 4"));
    QCOMPARE(name->isEnabled(), enabled);
    // A disabled edit is only checked for showing the reported name. The typing step runs only on
    // enabled edits.
    if (!enabled)
        return;
    name->clear();
    // Eighty characters are typed after clearing, and the edit must cut them to the family's
    // limit, e.g. 64 for Amper-A and 16 for Corvo.
    QTest::keyClicks(name, QString(80, QLatin1Char('n')));
    QCOMPARE(name->text().size(), limit);
}

// The name comes from the unit record rather than from typing. It must come back whole from
// firstText() after an immediate Update; the typing limit does not trim it.
void TestIpSetDialogs::NameEdit_LongerReportedNameIsKeptUntouched()
{
    const UnitRecord unit = MakeUnit(model::kCorvoH, "A name of twenty-four");
    CIpSetCorvoHDlg dlg(unit);
    Open(dlg);
    Click(dlg, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.firstText(), QStringLiteral("A name of twenty-four"));
}

// The Quill dialog opens with user 1009 and password 1008 preset from DefaultAccessText, and the
// password is masked. Whatever is typed is returned in values() as std::string.
void TestIpSetDialogs::DataLogger_OpensWithPresetsAndReturnsWhatWasTyped()
{
    CIpSetQuillDlg dlg(MakeUnit(model::kQuill, "Logger"));
    Open(dlg);
    auto* user = dlg.control<QLineEdit>(1009);
    auto* password = dlg.control<QLineEdit>(1008);
    QCOMPARE(user->text().toStdString(), std::string(DefaultAccessText(AccessText::LoggerUser)));
    QCOMPARE(password->text().toStdString(), std::string(DefaultAccessText(AccessText::LoggerPassword)));
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    user->clear();
    QTest::keyClicks(user, QStringLiteral("operator"));
    password->clear();
    QTest::keyClicks(password, QStringLiteral("k3y"));
    Click(dlg, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.values().firstText, std::string("operator"));
    QCOMPARE(dlg.values().secondText, std::string("k3y"));
}

// A user name is written into the profile under UnitAccess before the dialog is built, and the
// dialog shows it as its preset. The last statement writes the default back so later tests see the
// usual preset.
void TestIpSetDialogs::DataLogger_PresetsComeFromTheProfile()
{
    ProfileStore::writeString(QStringLiteral("UnitAccess"), QLatin1String(AccessTextKey(AccessText::LoggerUser)),
                              QStringLiteral("service"));
    CIpSetSkeinDlg dlg(MakeUnit(model::kSkein));
    Open(dlg);
    QCOMPARE(dlg.control<QLineEdit>(1009)->text(), QStringLiteral("service"));
    ProfileStore::writeString(QStringLiteral("UnitAccess"), QLatin1String(AccessTextKey(AccessText::LoggerUser)),
                              QString::fromUtf8(DefaultAccessText(AccessText::LoggerUser).data()));
}

// Cancel (control 2) on a dialog whose IP was edited returns Rejected, leaves ipAddress() at the
// unit's value, and shows no message.
void TestIpSetDialogs::Cancel_KeepsNothing()
{
    const UnitRecord unit = MakeUnit(model::kPela);
    CIpSetPELADlg dlg(unit);
    Open(dlg);
    Address(dlg, 1022)->setAddress(Ip(10, 1, 1, 1));
    Click(dlg, 2);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dlg.ipAddress(), unit.ipAddress);
    QVERIFY(fx.messages.shown.isEmpty());
}

// There is one row per model code, with the expected template id and a class name that the
// dialog's runtime type name must contain. Several models share one entry, e.g. Corvo, Bream,
// Amper-A and Amper-X all open template 142 with CIpSetCorvoDlg.
void TestIpSetDialogs::EveryFamily_OpensItsOwnTemplate_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QString>("className");
    const struct {
        std::uint8_t model;
        int id;
        const char* cls;
    } rows[] = {
        {model::kCorvo, 142, "CIpSetCorvoDlg"}, {model::kBream, 142, "CIpSetCorvoDlg"},
        {model::kAmperA, 142, "CIpSetCorvoDlg"}, {model::kAmperX, 142, "CIpSetCorvoDlg"},
        {model::kConverter, 157, "CChangeIPsetDlg"}, {model::kZmQ2, 174, "CIpSetZMQ2Dlg"},
        {model::kTalusCpu, 184, "CIpSetTalusCPUDlg"}, {model::kFerro9, 184, "CIpSetTalusCPUDlg"},
        {model::kTalusLan, 185, "CIpSetTalusLANDlg"}, {model::kTalusCcu, 181, "CIpSetTalusCCUDlg"},
        {model::kAmperNet, 186, "CIpSetWattleDlg"}, {model::kPela, 191, "CIpSetPELADlg"},
        {model::kCorvoH, 194, "CIpSetCorvoHDlg"}, {model::kRookA, 192, "CIpSetRookDlg"},
        {model::kRookB, 192, "CIpSetRookDlg"}, {model::kVexaQ8, 130, "CIpSetDlg"},
        {model::kVexaSA, 190, "CIpSetVexaSDlg"}, {model::kVexaSB, 190, "CIpSetVexaSDlg"},
        {model::kSkein, 148, "CIpSetSkeinDlg"}, {model::kQuill, 170, "CIpSetQuillDlg"},
        {model::kFerro1, 170, "CIpSetQuillDlg"}, {0x7A, 157, "CChangeIPsetDlg"},
    };
    // Row names show the model code in hex, e.g. "model 0x7A" for the unknown code.
    for (const auto& r : rows)
        QTest::addRow("model 0x%02X", r.model) << int(r.model) << r.id << QString::fromLatin1(r.cls);
}

// The template must be loaded before opening, and loadError() is printed if it is not. typeid
// names are implementation-defined and may be decorated, so the class name is matched with
// contains() rather than equality.
void TestIpSetDialogs::EveryFamily_OpensItsOwnTemplate()
{
    QFETCH(int, model);
    QFETCH(int, templateId);
    QFETCH(QString, className);
    auto dlg = MakeIpSetDialog(MakeUnit(static_cast<std::uint8_t>(model)));
    QCOMPARE(dlg->templateId(), templateId);
    QVERIFY2(dlg->templateLoaded(), qPrintable(dlg->loadError()));
    QVERIFY(QString::fromLatin1(typeid(*dlg).name()).contains(className));
    // Template 157 carries its own title string, which differs from the title shared by every
    // other template.
    QCOMPARE(dlg->windowTitle(), templateId == 157 ? QStringLiteral("IPｱﾄﾞﾚｽ設定") : QStringLiteral("IPアドレス設定"));
    Open(*dlg);
    Click(*dlg, 1);  // the unit's own values pass every family's checks
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
}

// Loading the English pack changes the title and control texts already at construction, and the
// gateway-0 error text starts with the English heading. The Japanese pack is loaded again at the
// end for the tests that follow.
void TestIpSetDialogs::EnglishPack_ShowsEnglishTexts()
{
    QVERIFY(fx.loadEnglish());
    CIpSetCorvoDlg dlg(MakeUnit(model::kCorvo));
    QVERIFY(dlg.templateLoaded());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("IP Address Settings"));
    QCOMPARE(dlg.control<QAbstractButton>(1113)->text(), QStringLiteral("Obtain an IP address automatically"));
    QCOMPARE(dlg.control<QAbstractButton>(1)->text(), QStringLiteral("Update"));
    Open(dlg);
    Address(dlg, 1024)->setAddress(0);
    Click(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{61222});
    QVERIFY(fx.messages.shown.first().text.startsWith(QStringLiteral("Default gateway range error")));
    QVERIFY(fx.loadJapanese());
}

// Once the library is released, the Corvo template 142 is not available: templateLoaded() is
// false, and exec() returns Rejected without showing anything. The ZM-Q2 dialog still loads.
// Reloading the Japanese pack restores the library for the tests that follow.
void TestIpSetDialogs::BuiltInPack_HasNoDialog142_AndTheDialogDoesNotOpen()
{
    ResourcePacks::releaseLibrary();
    CIpSetCorvoDlg corvo(MakeUnit(model::kCorvo));
    QVERIFY(!corvo.templateLoaded());
    corvo.prepare();
    QCOMPARE(corvo.exec(), int(QDialog::Rejected));

    CIpSetZMQ2Dlg zm(MakeUnit(model::kZmQ2));  // the other IP dialogs are built in
    QVERIFY(zm.templateLoaded());
    QVERIFY(fx.loadJapanese());
}

QTEST_MAIN(TestIpSetDialogs)
#include "tst_ipset_dialogs.moc"
