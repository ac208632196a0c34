/*
 * Asks for a unit's user name and password. The constructor keeps the caller's texts, onInitDialog
 * puts them into length-limited edits with the password masked, and onOK copies both edits back
 * into the members before closing.
 */
#include "user_password_dlg.h"

#include "firmware_request.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace korvane {

namespace {

constexpr int kUserEdit = 1010;
constexpr int kPasswordEdit = 1011;
constexpr int kTextLimit = 16;

} // namespace

CUserPasswordDlg::CUserPasswordDlg(const QString& user, const QString& password, bool userEditable, QWidget* parent)
    : CKorvaneDialog(195, requiredControls(), parent)
    , m_user(user)
    , m_password(password)
    , m_userEditable(userEditable)
{
}

RequiredControls CUserPasswordDlg::requiredControls()
{
    return {{1, &QAbstractButton::staticMetaObject},
            {2, &QAbstractButton::staticMetaObject},
            {kUserEdit, &QLineEdit::staticMetaObject},
            {kPasswordEdit, &QLineEdit::staticMetaObject}};
}

void CUserPasswordDlg::onInitDialog()
{
    // The FTP path always starts from the preset user name, whatever the caller passed.
    if (m_userEditable)
        m_user = QString::fromUtf8(kFirmwarePresetUser.data(), static_cast<qsizetype>(kFirmwarePresetUser.size()));
    auto* user = control<QLineEdit>(kUserEdit);
    auto* password = control<QLineEdit>(kPasswordEdit);
    // Typing stops at 16 characters in each edit.
    user->setMaxLength(kTextLimit);
    password->setMaxLength(kTextLimit);
    user->setText(m_user);
    password->setText(m_password);
    password->setEchoMode(QLineEdit::Password);
    // While disabled, the user edit still holds the caller's name, and onOK reads it back
    // unchanged.
    user->setEnabled(m_userEditable);
    (m_userEditable ? user : password)->setFocus();
}

void CUserPasswordDlg::onOK()
{
    m_user = control<QLineEdit>(kUserEdit)->text();
    // There is no check here, so an empty password is returned as entered.
    m_password = control<QLineEdit>(kPasswordEdit)->text();
    accept();
}

} // namespace korvane
