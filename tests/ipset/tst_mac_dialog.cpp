// The MAC-address dialog driven offscreen through its octet fields by number.
#include "ipset_fixture.h"

#include "mac_dlg.h"
#include "model_table.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>
#include <QtTest>

using namespace korvane;
using korvane::test::MakeUnit;

using Octets = std::array<std::uint8_t, 6>;
// Declared so that a six-octet array can be a QTest data column.
Q_DECLARE_METATYPE(Octets)

namespace {

QLineEdit* OctetEdit(CMacDlg& dlg, int i)
{
    // The octet fields are controls 1012 to 1017, so i = 0 is 1012 and i = 5 is 1017.
    return dlg.control<QLineEdit>(1012 + i);
}

// Types the six octets as a user does: into each field, replacing what it held.
void TypeAddress(CMacDlg& dlg, const QStringList& octets)
{
    // The field is clicked for focus, then Ctrl+A and Delete empty it, so the typed text replaces
    // what was there instead of being appended to it.
    for (int i = 0; i < 6; ++i) {
        QLineEdit* edit = OctetEdit(dlg, i);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        // octets needs six entries; ":::::" splits into six empty strings, which leave every field
        // empty.
        QTest::keyClicks(edit, octets[i]);
    }
}

QStringList Octets6(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(':'));
}

} // namespace

class TestMacDialog : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;

private Q_SLOTS:
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    void init() { fx.messages.clear(); }

    void Opening_ShowsTheUnitsOctetsInUpperCaseHex();
    void Opening_ShowsTheAccessInformationReadOnlyWithHiddenPassword();
    void Typing_TurnsLettersUpperCase();
    void Ok_ParsesEveryOctet_data();
    void Ok_ParsesEveryOctet();
    void Ok_RefusesTheFirstBadOctetWithFocusAndSelection_data();
    void Ok_RefusesTheFirstBadOctetWithFocusAndSelection();
    void Octet_OutsideTheSixGivesZero();
    void Opening_ReadOnlyFieldsLookReadOnly();
    void Ok_RefusesAnAddressNoUnitCanHave_data();
    void Ok_RefusesAnAddressNoUnitCanHave();
    void Ok_AnotherUnitsAddress_AsksAndNoKeepsTheDialogOpen();
    void Ok_AnotherUnitsAddress_YesSetsIt();
    void Ok_TheUnitsOwnAddress_IsNoDuplicate();
};

void TestMacDialog::Opening_ShowsTheUnitsOctetsInUpperCaseHex()
{
    UnitRecord unit = MakeUnit(model::kSkein);
    // The mixed-case 0x0a is shown as "0A", so the dialog always writes two upper-case hex digits.
    unit.macAddress = {0x00, 0x01, 0xFC, 0x0a, 0xB0, 0x0C};
    CMacDlg dlg(unit);
    dlg.prepare();
    const char* expected[] = {"00", "01", "FC", "0A", "B0", "0C"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(OctetEdit(dlg, i)->text(), QString::fromLatin1(expected[i]));
        QCOMPARE(OctetEdit(dlg, i)->maxLength(), 2);
    }
    QCOMPARE(dlg.windowTitle(), QStringLiteral("MACアドレス設定"));
}

void TestMacDialog::Opening_ShowsTheAccessInformationReadOnlyWithHiddenPassword()
{
    CMacDlg dlg(MakeUnit(model::kSkein));
    dlg.prepare();
    // 1018 is the user field and 1019 the password field.
    auto* user = dlg.control<QLineEdit>(1018);
    auto* password = dlg.control<QLineEdit>(1019);
    QVERIFY(user->isReadOnly());
    QVERIFY(password->isReadOnly());
    QCOMPARE(user->text().toStdString(), std::string(DefaultAccessText(AccessText::MacUser)));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->text().toStdString(), std::string(DefaultAccessText(AccessText::MacPassword)));
}

void TestMacDialog::Typing_TurnsLettersUpperCase()
{
    CMacDlg dlg(MakeUnit(model::kSkein));
    dlg.prepare();
    // The dialog is shown so that the key events reach the field.
    dlg.show();
    QLineEdit* edit = OctetEdit(dlg, 3);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("fe"));
    // The letters become upper case as they are typed, before OK is ever clicked.
    QCOMPARE(edit->text(), QStringLiteral("FE"));
}

void TestMacDialog::Ok_ParsesEveryOctet_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<Octets>("expected");
    // An empty field parses as 00 and a single digit as that value, so "7" gives 0x07.
    QTest::newRow("empty octet gives 00, 0a gives 0A")
        << QStringList{QStringLiteral("02"), QString(), QStringLiteral("0a"), QStringLiteral("ff"), QStringLiteral("7"),
                       QStringLiteral("C0")}
        << Octets{0x02, 0x00, 0x0A, 0xFF, 0x07, 0xC0};
    // With no texts, no field is touched and OK returns the unit's MAC exactly as MakeUnit gave
    // it.
    QTest::newRow("unchanged fields keep the unit's octets")
        << QStringList{} << Octets{0x02, 0x4B, 0x56, 0x00, 0x00, model::kSkein};
}

void TestMacDialog::Ok_ParsesEveryOctet()
{
    QFETCH(QStringList, texts);
    QFETCH(Octets, expected);
    CMacDlg dlg(MakeUnit(model::kSkein));
    dlg.prepare();
    dlg.show();
    // Only the first texts.size() fields are overwritten; the others keep the octets they opened
    // with.
    for (int i = 0; i < texts.size(); ++i)
        OctetEdit(dlg, i)->setText(texts[i]);
    // Control 1 is the OK button.
    test::ClickButton(dlg.control<QAbstractButton>(1));
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.address(), expected);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(dlg.octet(i), expected[static_cast<std::size_t>(i)]);
}

void TestMacDialog::Ok_RefusesTheFirstBadOctetWithFocusAndSelection_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("G1") << 2 << QStringLiteral("G1");
    // A leading space makes the field bad even though "A" alone would parse.
    QTest::newRow("space then A") << 5 << QStringLiteral(" A");
    QTest::newRow("a space alone") << 0 << QStringLiteral(" ");
}

void TestMacDialog::Ok_RefusesTheFirstBadOctetWithFocusAndSelection()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    const UnitRecord unit = MakeUnit(model::kSkein);
    CMacDlg dlg(unit);
    dlg.prepare();
    dlg.show();
    OctetEdit(dlg, field)->setText(text);
    // Only when the bad field is not the last one does the last field get a second bad value, to
    // show that the earliest bad field is the one reported.
    if (field < 5)
        OctetEdit(dlg, 5)->setText(QStringLiteral("ZZ"));  // a later bad field is not the one reported
    test::ClickButton(dlg.control<QAbstractButton>(1));

    QCOMPARE(fx.messages.ids(), QList<int>{10121});
    QCOMPARE(fx.messages.shown.first().text, QStringLiteral("00 - FFの範囲で設定してください。"));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.focusWidget(), OctetEdit(dlg, field));
    // The whole bad text is selected, so typing replaces it.
    QCOMPARE(OctetEdit(dlg, field)->selectedText(), text);
    QCOMPARE(dlg.address(), unit.macAddress);  // nothing stored
}

void TestMacDialog::Octet_OutsideTheSixGivesZero()
{
    CMacDlg dlg(MakeUnit(model::kSkein));
    // octet works before prepare(), reading the unit's MAC; indexes 6 and -1 fall outside the six
    // octets and give 0.
    QCOMPARE(dlg.octet(1), std::uint8_t{0x4B});
    QCOMPARE(dlg.octet(6), std::uint8_t{0});
    QCOMPARE(dlg.octet(-1), std::uint8_t{0});
}

void TestMacDialog::Opening_ReadOnlyFieldsLookReadOnly()
{
    CMacDlg dlg(MakeUnit(model::kSkein));
    dlg.prepare();
    dlg.show();
    const QColor window = dlg.palette().color(QPalette::Window);
    for (const int id : {1018, 1019}) {
        auto* edit = dlg.control<QLineEdit>(id);
        QVERIFY(edit->isReadOnly());
        // Both the active and the inactive base colour equal the window background, so the field
        // does not look editable in either state.
        QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), window);
        QCOMPARE(edit->palette().color(QPalette::Inactive, QPalette::Base), window);
        // Typing into it changes nothing.
        edit->setFocus();
        const QString before = edit->text();
        // The field has focus, yet the key clicks leave its text unchanged.
        QTest::keyClicks(edit, QStringLiteral("xy"));
        QCOMPARE(edit->text(), before);
    }
    // The octet fields, which take typing, keep the look of an editable field.
    QVERIFY(!OctetEdit(dlg, 0)->isReadOnly());
    // The octet field's base colour stays different from the window background.
    QVERIFY(OctetEdit(dlg, 0)->palette().color(QPalette::Base) != window);
}

void TestMacDialog::Ok_RefusesAnAddressNoUnitCanHave_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("message");
    // Broadcast, multicast and an odd first octet all give 10160; an all-zero address gives 10161.
    QTest::newRow("broadcast") << QStringLiteral("FF:FF:FF:FF:FF:FF") << 10160;
    QTest::newRow("IPv4 multicast") << QStringLiteral("01:00:5E:00:00:01") << 10160;
    // The first octet is typed in lower case, so the check applies to the parsed value, not the
    // typed text.
    QTest::newRow("group bit, lower case") << QStringLiteral("4b:4B:56:00:00:01") << 10160;
    QTest::newRow("all zero") << QStringLiteral("00:00:00:00:00:00") << 10161;
    // Six empty fields parse as six zero octets, so they meet the same refusal as typing zeros.
    QTest::newRow("all fields empty") << QStringLiteral(":::::") << 10161;
}

void TestMacDialog::Ok_RefusesAnAddressNoUnitCanHave()
{
    QFETCH(QString, address);
    QFETCH(int, message);
    const UnitRecord unit = MakeUnit(model::kSkein);
    CMacDlg dlg(unit);
    dlg.prepare();
    dlg.show();
    TypeAddress(dlg, address.split(QLatin1Char(':')));
    test::ClickButton(dlg.control<QAbstractButton>(1));

    QCOMPARE(fx.messages.ids(), QList<int>{message});
    QCOMPARE(fx.messages.shown.first().kind, MessageKind::Error);
    QCOMPARE(fx.messages.shown.first().text, FormatString(message));
    QVERIFY(dlg.isVisible());
    // A refused OK neither closes nor accepts the dialog.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dlg.address(), unit.macAddress);  // nothing stored
}

void TestMacDialog::Ok_AnotherUnitsAddress_AsksAndNoKeepsTheDialogOpen()
{
    const UnitRecord unit = MakeUnit(model::kSkein);
    const MacOctets neighbour{0x02, 0x4B, 0x56, 0x00, 0x00, 0x77};
    // The second argument lists the MACs of the other units; the unit's own MAC is not among them.
    CMacDlg dlg(unit, {{0x02, 0x4B, 0x56, 0x00, 0x00, 0x11}, neighbour});
    dlg.prepare();
    dlg.show();
    // The lower-case input still matches the neighbour, and the question shows it in upper case.
    TypeAddress(dlg, Octets6("02:4b:56:00:00:77"));
    // The fake message box answers the next question with No.
    fx.messages.answers = {MessageAnswer::No};
    test::ClickButton(dlg.control<QAbstractButton>(1));

    QCOMPARE(fx.messages.ids(), QList<int>{10163});
    QCOMPARE(fx.messages.shown.first().kind, MessageKind::Question);
    QCOMPARE(fx.messages.shown.first().text, FormatString(10163, {QStringLiteral("02:4B:56:00:00:77")}));
    QVERIFY(fx.messages.shown.first().text.contains(QStringLiteral("02:4B:56:00:00:77")));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // Answering No stores nothing, so the address stays the unit's own.
    QCOMPARE(dlg.address(), unit.macAddress);
}

void TestMacDialog::Ok_AnotherUnitsAddress_YesSetsIt()
{
    const MacOctets neighbour{0x02, 0x4B, 0x56, 0x00, 0x00, 0x77};
    CMacDlg dlg(MakeUnit(model::kSkein), {neighbour});
    dlg.prepare();
    dlg.show();
    TypeAddress(dlg, Octets6("02:4B:56:00:00:77"));
    fx.messages.answers = {MessageAnswer::Yes};
    test::ClickButton(dlg.control<QAbstractButton>(1));

    QCOMPARE(fx.messages.ids(), QList<int>{10163});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Answering Yes accepts the neighbour's MAC as the new address.
    QCOMPARE(dlg.address(), neighbour);
}

void TestMacDialog::Ok_TheUnitsOwnAddress_IsNoDuplicate()
{
    const UnitRecord unit = MakeUnit(model::kSkein);
    // The list holds only another unit's MAC, so the unit's own address, left untouched, raises no
    // question.
    CMacDlg dlg(unit, {{0x02, 0x4B, 0x56, 0x00, 0x00, 0x77}});
    dlg.prepare();
    dlg.show();
    test::ClickButton(dlg.control<QAbstractButton>(1));  // the fields as they opened
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.address(), unit.macAddress);
}

QTEST_MAIN(TestMacDialog)
#include "tst_mac_dialog.moc"
