/*
 * Shows a unit's MAC address as six two-digit hexadecimal fields, with the access user and
 * password beside them. On OK it converts each field to the wire code page and checks the fields
 * with CheckMacEntry. When the new address belongs to another unit of the last search, it asks
 * before accepting. address() and octet() return the unit's own address until an OK succeeds.
 */
#include "mac_dlg.h"

#include "address_checks.h"

#include "column_text.h"
#include "message_service.h"
#include "text_codec.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>

#include <string>
#include <string_view>

namespace korvane {

namespace {

// The octet edits must be numbered consecutively in the template, because both onInitDialog() and
// onOK() reach edit i as kFirstOctetEdit + i.
constexpr int kFirstOctetEdit = 1012;  // 1012-1017, in transmission order
constexpr int kUserEdit = 1018;
constexpr int kPasswordEdit = 1019;

// A read-only edit that also looks it: the window's background instead of the white of a field
// that takes typing, and no focus from the Tab key.
void ShowReadOnly(QLineEdit* edit)
{
    edit->setReadOnly(true);
    QPalette look = edit->palette();
    // Setting all three colour groups keeps the window colour when the dialog is inactive or the
    // edit is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        look.setColor(group, QPalette::Base, look.color(group, QPalette::Window));
    edit->setPalette(look);
    edit->setFocusPolicy(Qt::ClickFocus);
}

} // namespace

// Delegates to the full constructor with an empty list of other units and the default code page.
CMacDlg::CMacDlg(const UnitRecord& unit, QWidget* parent, const AccessTextLookup& access)
    : CMacDlg(unit, std::vector<MacOctets>{}, parent, access)
{
}

// An empty access lookup is replaced by DefaultAccessTexts(), so onInitDialog() can call m_access
// without checking it.
CMacDlg::CMacDlg(const UnitRecord& unit, std::vector<MacOctets> otherUnits, QWidget* parent,
                 const AccessTextLookup& access, CodePage codePage)
    : CKorvaneDialog(138, requiredControls(), parent)
    , m_octets(unit.macAddress)
    , m_otherUnits(std::move(otherUnits))
    , m_access(access ? access : DefaultAccessTexts())
    , m_codePage(std::move(codePage))
{
}

RequiredControls CMacDlg::requiredControls()
{
    RequiredControls required{{1, &QAbstractButton::staticMetaObject}, {2, &QAbstractButton::staticMetaObject}};
    for (int id = kFirstOctetEdit; id < kFirstOctetEdit + 6; ++id)
        required.append({id, &QLineEdit::staticMetaObject});
    required.append({kUserEdit, &QLineEdit::staticMetaObject});
    required.append({kPasswordEdit, &QLineEdit::staticMetaObject});
    return required;
}

std::uint8_t CMacDlg::octet(int i) const
{
    // Out-of-range indexes such as -1 or 6 return 0 instead of reading past the array.
    return i >= 0 && i < 6 ? m_octets[static_cast<std::size_t>(i)] : 0;
}

void CMacDlg::onInitDialog()
{
    for (int i = 0; i < 6; ++i) {
        auto* edit = control<QLineEdit>(kFirstOctetEdit + i);
        edit->setMaxLength(2);
        // Width 2, base 16 and zero fill turn octet 0x0a into "0a"; toUpper then makes it "0A".
        edit->setText(QStringLiteral("%1").arg(m_octets[static_cast<std::size_t>(i)], 2, 16, QLatin1Char('0')).toUpper());
        // Typed letters turn upper case, as in an upper-case edit.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                const int cursor = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(cursor);
            }
        });
    }
    auto* user = control<QLineEdit>(kUserEdit);
    ShowReadOnly(user);
    user->setText(QString::fromStdString(m_access(AccessText::MacUser)));
    auto* password = control<QLineEdit>(kPasswordEdit);
    ShowReadOnly(password);
    password->setEchoMode(QLineEdit::Password);
    password->setText(QString::fromStdString(m_access(AccessText::MacPassword)));
}

void CMacDlg::onOK()
{
    // Each field as the unit would read it: in the wire code page.
    std::array<std::string, 6> wire;
    // The views point into the wire strings, so the wire array must outlive fields; it is declared
    // first for that reason.
    std::array<std::string_view, 6> fields;
    for (int i = 0; i < 6; ++i) {
        const std::vector<std::uint8_t> bytes = Utf8ToWire(control<QLineEdit>(kFirstOctetEdit + i)->text().toStdString(), m_codePage);
        wire[static_cast<std::size_t>(i)].assign(bytes.begin(), bytes.end());
        fields[static_cast<std::size_t>(i)] = wire[static_cast<std::size_t>(i)];
    }
    MacOctets mac{};
    if (const Refusal refused = CheckMacEntry(fields, mac)) {
        ShowMessage(refused.message, MessageKind::Error, refused.args);
        // A refused octet gets the focus with its text selected; a refused address the first field.
        auto* edit = control<QLineEdit>(kFirstOctetEdit + (refused.field >= 0 ? refused.field : 0));
        edit->setFocus();
        edit->selectAll();
        return;
    }
    // Any answer other than Yes, including closing the box, keeps the dialog open with the fields
    // as typed and the focus on the first octet.
    if (const Refusal shared = MacInUse(mac, m_otherUnits, true);
        shared && ShowMessage(shared.message, MessageKind::Question, shared.args) != MessageAnswer::Yes) {
        control<QLineEdit>(kFirstOctetEdit)->setFocus();
        return;
    }
    // m_octets changes only here, after both checks pass, so a refused or declined OK leaves the
    // original address in place.
    m_octets = mac;
    accept();
}

} // namespace korvane
