#include "mac_dlg.h"

#include "mac_set.h"
#include "message_service.h"
#include "text_codec.h"

#include <QLineEdit>

#include <string_view>

namespace korvane {

namespace {

constexpr int kFirstOctetEdit = 1012;  // 1012-1017, in transmission order
constexpr int kUserEdit = 1018;
constexpr int kPasswordEdit = 1019;

} // namespace

CMacDlg::CMacDlg(const UnitRecord& unit, QWidget* parent, const AccessTextLookup& access)
    : CKorvaneDialog(138, parent)
    , m_octets(unit.macAddress)
    , m_access(access ? access : DefaultAccessTexts())
{
}

std::uint8_t CMacDlg::octet(int i) const
{
    return i >= 0 && i < 6 ? m_octets[static_cast<std::size_t>(i)] : 0;
}

void CMacDlg::onInitDialog()
{
    for (int i = 0; i < 6; ++i) {
        auto* edit = control<QLineEdit>(kFirstOctetEdit + i);
        edit->setMaxLength(2);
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
    user->setReadOnly(true);
    user->setText(QString::fromStdString(m_access(AccessText::MacUser)));
    auto* password = control<QLineEdit>(kPasswordEdit);
    password->setReadOnly(true);
    password->setEchoMode(QLineEdit::Password);
    password->setText(QString::fromStdString(m_access(AccessText::MacPassword)));
}

void CMacDlg::onOK()
{
    std::array<std::uint8_t, 6> entered{};
    for (int i = 0; i < 6; ++i) {
        auto* edit = control<QLineEdit>(kFirstOctetEdit + i);
        const std::vector<std::uint8_t> wire = Utf8ToWire(edit->text().toStdString());
        const auto value = ParseHexOctet(std::string_view(reinterpret_cast<const char*>(wire.data()), wire.size()));
        if (!value) {
            ShowMessage(kMacOctetMessage, MessageKind::Error);
            edit->setFocus();
            edit->selectAll();
            return;
        }
        entered[static_cast<std::size_t>(i)] = *value;
    }
    m_octets = entered;
    accept();
}

} // namespace korvane
