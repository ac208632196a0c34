// The four-field address control typed into with real key events, inside the dialogs that use
// it: the IP-setting dialog (142) and the search-address dialog (169). Each row is what an
// engineer types; the address the dialog hands back on OK (what goes into the request or the
// profile) must be the address typed, never one made up by the control's field moves.
//
// Key script: characters are typed as they are (a tab is the Tab key), except
//   '<' Backspace   '{' Left arrow   '}' Right arrow   '^' Ctrl+V (pastes the row's clipboard)
#include "ipset_fixture.h"

#include "ip_address_ctrl.h"
#include "ip_set_dlg.h"
#include "model_table.h"
#include "profile_store.h"
#include "search_ipset_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using namespace korvane;
using korvane::test::Ip;
using korvane::test::MakeUnit;

namespace {

QString Dotted(std::uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

std::uint32_t ParseDotted(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    std::uint32_t a = 0;
    for (const QString& p : parts)
        a = (a << 8) | p.toUInt();
    return a;
}

// What the four fields show, joined by dots ("" for an empty field).
QString Shown(const CIpAddressCtrl& c)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << c.field(i)->text();
    return parts.join(QLatin1Char('.'));
}

// Real key events, each to the widget that has the keyboard focus at that moment, as the
// keyboard would deliver them.
void Type(const QString& script)
{
    for (const QChar ch : script) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "no widget has the keyboard focus");
        switch (ch.unicode()) {
        case '<': QTest::keyClick(target, Qt::Key_Backspace); break;
        case '{': QTest::keyClick(target, Qt::Key_Left); break;
        case '}': QTest::keyClick(target, Qt::Key_Right); break;
        case '^': QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier); break;
        default: QTest::keyClick(target, ch.toLatin1()); break;
        }
    }
}

// Shows the dialog as the active window, so that focus moves and focus-out happen as on screen.
bool ShowActive(CKorvaneDialog& dlg)
{
    dlg.prepare();
    dlg.show();
    dlg.activateWindow();
    return QTest::qWaitForWindowActive(&dlg);
}

// Enters the control's field as the Tab key does (a field entered so shows its text selected),
// types the script, then leaves the control for the OK button.
void TypeInto(CKorvaneDialog& dlg, CIpAddressCtrl& ctrl, int field, const QString& script)
{
    ctrl.field(field)->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), ctrl.field(field));
    Type(script);
    dlg.control<QWidget>(1)->setFocus(Qt::TabFocusReason);
}

void StartFrom(CIpAddressCtrl& ctrl, const QString& start)
{
    if (start.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            ctrl.field(i)->clear();
    } else {
        ctrl.setAddress(ParseDotted(start));
    }
}

void Click(CKorvaneDialog& dlg, int control)
{
    test::ClickButton(dlg.control<QAbstractButton>(control));
}

} // namespace

class TestIpAddressCtrl : public QObject {
    Q_OBJECT
    test::IpSetFixture fx;

private Q_SLOTS:
    void initTestCase() { QVERIFY(fx.loadJapanese()); }
    void init()
    {
        fx.messages.clear();
        QApplication::clipboard()->clear();
    }

    void IpSetDialog_TypedAddressIsTheAddressSent_data() { typingTable(); }
    void IpSetDialog_TypedAddressIsTheAddressSent();
    void SearchAddressDialog_TypedAddressIsTheAddressStored_data() { typingTable(); }
    void SearchAddressDialog_TypedAddressIsTheAddressStored();
    void ValueAbove255_IsBroughtTo255AndSaid();
    void DottedTextSetIntoOneField_FillsAllFour_data();
    void DottedTextSetIntoOneField_FillsAllFour();
    void ArrowsAndBackspace_CrossFieldEdges();
    void ContextMenuPaste_TakesTheSamePathAsCtrlV();

private:
    void typingTable();
};

void TestIpAddressCtrl::typingTable()
{
    QTest::addColumn<int>("which");        // IP dialog: 0 address, 1 mask, 2 gateway
    QTest::addColumn<QString>("start");    // the control's address before typing ("" all blank)
    QTest::addColumn<int>("field");        // the field entered by Tab
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown");    // the four fields once focus has left the control

    const QString none;
    QTest::newRow("dot after three digits is swallowed") << 0 << "192.168.0.12" << 0 << "192.168.0.50" << none << "192.168.0.50";
    QTest::newRow("three digits in the last field") << 0 << "192.168.0.12" << 0 << "192.168.0.111" << none << "192.168.0.111";
    QTest::newRow("short fields over a long address") << 0 << "192.168.100.123" << 0 << "10.1.2.3" << none << "10.1.2.3";
    QTest::newRow("into a blank control") << 0 << "" << 0 << "10.1.2.3" << none << "10.1.2.3";
    QTest::newRow("double dot on a blank field does nothing") << 0 << "" << 0 << "1..2.3.4" << none << "1.2.3.4";
    QTest::newRow("dot over a kept field moves past it") << 0 << "192.168.0.12" << 0 << "10..5.6" << none << "10.168.5.6";
    QTest::newRow("mask, all three-digit fields") << 1 << "255.255.0.0" << 0 << "255.255.255.0" << none << "255.255.255.0";
    QTest::newRow("leading zeros dropped") << 0 << "192.168.0.12" << 0 << "010.001.000.005" << none << "10.1.0.5";
    QTest::newRow("single zero stays") << 2 << "192.168.0.1" << 0 << "10.0.0.1" << none << "10.0.0.1";
    QTest::newRow("backspace back into the previous field") << 0 << "" << 0 << "10.2<<<1.5.6.7" << none << "11.5.6.7";
    QTest::newRow("backspace over an auto-moved field") << 0 << "" << 0 << "192<<9.168.0.50" << none << "199.168.0.50";
    QTest::newRow("typing on from a later field") << 0 << "192.168.0.12" << 2 << "1.20" << none << "192.168.1.20";
    QTest::newRow("Tab selects the next field, typing replaces it") << 0 << "192.168.0.12" << 0 << "10\t\t5\t020" << none << "10.168.5.20";
    QTest::newRow("a digit into a full field goes on to the next") << 0 << "192.168.0.12" << 0 << "}5.0.7" << none << "192.5.0.7";
    QTest::newRow("paste a whole address into the third field") << 0 << "192.168.0.12" << 2 << "^" << "10.0.0.5" << "10.0.0.5";
    QTest::newRow("paste a whole address into the first field") << 0 << "" << 0 << "^" << " 172.16.4.9\n" << "172.16.4.9";
    QTest::newRow("paste with leading zeros") << 0 << "192.168.0.12" << 1 << "^" << "010.001.000.005" << "10.1.0.5";
    QTest::newRow("paste digits into one field") << 0 << "192.168.0.12" << 3 << "^" << "77" << "192.168.0.77";
    QTest::newRow("paste of three parts refused") << 0 << "192.168.0.12" << 1 << "^" << "10.0.5" << "192.168.0.12";
    QTest::newRow("paste with a part above 255 refused") << 0 << "192.168.0.12" << 0 << "^" << "10.0.0.256" << "192.168.0.12";
    QTest::newRow("paste of text refused") << 0 << "192.168.0.12" << 0 << "^" << "unit-7" << "192.168.0.12";
}

void TestIpAddressCtrl::IpSetDialog_TypedAddressIsTheAddressSent()
{
    QFETCH(int, which);
    QFETCH(QString, start);
    QFETCH(int, field);
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, shown);

    const UnitRecord unit = MakeUnit(model::kCorvo);
    CIpSetCorvoDlg dlg(unit);
    QVERIFY(ShowActive(dlg));
    const int ids[3] = {1022, 1023, 1024};
    auto* ctrl = dlg.control<CIpAddressCtrl>(ids[which]);
    QVERIFY(ctrl);
    StartFrom(*ctrl, start);
    if (!clipboard.isEmpty())
        QApplication::clipboard()->setText(clipboard);

    TypeInto(dlg, *ctrl, field, keys);
    QCOMPARE(Shown(*ctrl), shown);
    QCOMPARE(Dotted(ctrl->address()), shown);

    Click(dlg, 1);
    QCOMPARE(fx.messages.ids(), QList<int>{});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const std::uint32_t sent[3] = {dlg.values().ip, dlg.values().mask, dlg.values().gateway};
    const std::uint32_t before[3] = {unit.ipAddress, unit.subnetMask, unit.defaultGateway};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Dotted(sent[i]), i == which ? shown : Dotted(before[i]));
}

void TestIpAddressCtrl::SearchAddressDialog_TypedAddressIsTheAddressStored()
{
    QFETCH(QString, start);
    QFETCH(int, field);
    QFETCH(QString, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, shown);

    CSearchIpset dlg;
    QVERIFY(ShowActive(dlg));
    auto* ctrl = dlg.control<CIpAddressCtrl>(1141);
    QVERIFY(ctrl);
    Click(dlg, 1143);
    StartFrom(*ctrl, start);
    if (!clipboard.isEmpty())
        QApplication::clipboard()->setText(clipboard);

    TypeInto(dlg, *ctrl, field, keys);
    QCOMPARE(Shown(*ctrl), shown);

    Click(dlg, 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(Dotted(dlg.address()), shown);
    QCOMPARE(Dotted(static_cast<std::uint32_t>(ProfileStore::read(keys::kSearchAddress))), shown);
    QCOMPARE(ProfileStore::read(keys::kUseCheckFlag), 1);
}

// Above 255 the field becomes 255, as before; but it now says so (the framework's range text,
// 0 to 255) and keeps the focus with 255 selected instead of moving on, so the engineer sees it.
void TestIpAddressCtrl::ValueAbove255_IsBroughtTo255AndSaid()
{
    CSearchIpset dlg;
    QVERIFY(ShowActive(dlg));
    auto* ctrl = dlg.control<CIpAddressCtrl>(1141);
    Click(dlg, 1143);
    ctrl->setAddress(Ip(192, 168, 0, 12));
    ctrl->field(1)->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("300"));
    QCOMPARE(fx.messages.ids(), QList<int>{61714});
    QVERIFY2(fx.messages.shown.first().text.contains(QStringLiteral("0 から 255")),
             qPrintable(fx.messages.shown.first().text));
    QCOMPARE(QApplication::focusWidget(), ctrl->field(1));
    QCOMPARE(ctrl->field(1)->selectedText(), QStringLiteral("255"));
    Type(QStringLiteral("16.5.9"));  // retyped over the selection, then on as usual
    dlg.control<QWidget>(1)->setFocus(Qt::TabFocusReason);
    QCOMPARE(Shown(*ctrl), QStringLiteral("192.16.5.9"));

    // A number set into a field by the program is brought into range too: address() never
    // reads a field above 255.
    ctrl->field(2)->setText(QStringLiteral("999"));
    QCOMPARE(ctrl->field(2)->text(), QStringLiteral("255"));
    QCOMPARE(Dotted(ctrl->address()), QStringLiteral("192.16.255.9"));
}

void TestIpAddressCtrl::DottedTextSetIntoOneField_FillsAllFour_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("third field") << 2 << "10.0.0.5" << "10.0.0.5";
    QTest::newRow("first field, leading zeros") << 0 << "010.001.000.005" << "10.1.0.5";
    QTest::newRow("plain number stays in its field") << 3 << "7" << "192.168.0.7";
    QTest::newRow("not an address: field unchanged") << 1 << "10.0.0" << "192.168.0.12";
    QTest::newRow("part above 255: field unchanged") << 1 << "1.2.3.300" << "192.168.0.12";
    QTest::newRow("letters: field unchanged") << 1 << "ab" << "192.168.0.12";
}

void TestIpAddressCtrl::DottedTextSetIntoOneField_FillsAllFour()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    for (bool throughField : {false, true}) {
        CIpAddressCtrl ctrl;
        ctrl.setAddress(Ip(192, 168, 0, 12));
        if (throughField)
            ctrl.field(field)->setText(text);
        else
            ctrl.setFieldText(field, text);
        QCOMPARE(Shown(ctrl), shown);
        QCOMPARE(Dotted(ctrl.address()), shown);
    }
}

void TestIpAddressCtrl::ArrowsAndBackspace_CrossFieldEdges()
{
    CSearchIpset dlg;
    QVERIFY(ShowActive(dlg));
    auto* ctrl = dlg.control<CIpAddressCtrl>(1141);
    Click(dlg, 1143);
    ctrl->setAddress(Ip(10, 20, 30, 40));
    ctrl->field(1)->setFocus(Qt::MouseFocusReason);
    ctrl->field(1)->setCursorPosition(0);
    Type(QStringLiteral("{"));  // Left at the start: end of the previous field
    QCOMPARE(QApplication::focusWidget(), ctrl->field(0));
    QCOMPARE(ctrl->field(0)->cursorPosition(), 2);
    Type(QStringLiteral("}"));  // Right at the end: start of the next field
    QCOMPARE(QApplication::focusWidget(), ctrl->field(1));
    QCOMPARE(ctrl->field(1)->cursorPosition(), 0);
    Type(QStringLiteral("}}}"));
    QCOMPARE(QApplication::focusWidget(), ctrl->field(2));
    QCOMPARE(ctrl->field(2)->cursorPosition(), 0);
    Type(QStringLiteral("<"));  // Backspace at position 0: previous field's end, nothing deleted
    QCOMPARE(QApplication::focusWidget(), ctrl->field(1));
    QCOMPARE(Shown(*ctrl), QStringLiteral("10.20.30.40"));
    Type(QStringLiteral("<5"));
    QCOMPARE(Shown(*ctrl), QStringLiteral("10.25.30.40"));
    // Left and Right inside a field stay inside it.
    Type(QStringLiteral("{"));
    QCOMPARE(QApplication::focusWidget(), ctrl->field(1));
    QCOMPARE(ctrl->field(1)->cursorPosition(), 1);
}

// The right-button menu's Paste fills all four fields from a dotted address, like Ctrl+V,
// instead of the line edit's own paste (which the field's digit rule would refuse).
void TestIpAddressCtrl::ContextMenuPaste_TakesTheSamePathAsCtrlV()
{
    CSearchIpset dlg;
    QVERIFY(ShowActive(dlg));
    auto* ctrl = dlg.control<CIpAddressCtrl>(1141);
    Click(dlg, 1143);
    ctrl->setAddress(Ip(192, 168, 0, 12));
    ctrl->field(2)->setFocus(Qt::MouseFocusReason);
    QApplication::clipboard()->setText(QStringLiteral("10.0.0.5"));

    bool pasted = false;
    QTimer::singleShot(0, this, [&pasted] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
            if (action->text().startsWith(QStringLiteral("&Paste"))) {
                action->trigger();
                pasted = true;
            }
        }
        if (menu)
            menu->close();
    });
    QWidget* f = ctrl->field(2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, f->rect().center(), f->mapToGlobal(f->rect().center()));
    QCoreApplication::sendEvent(f, &event);
    QTRY_VERIFY(pasted);
    QCOMPARE(Shown(*ctrl), QStringLiteral("10.0.0.5"));
}

QTEST_MAIN(TestIpAddressCtrl)
#include "tst_ip_address_ctrl.moc"
