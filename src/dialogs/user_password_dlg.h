#pragma once
// The credential dialog of the firmware update (195): user name and password of the unit. On
// the FTP path the user name is editable and always opens as "admin"; on the direct path only
// the password counts and the user-name edit is disabled.
#include "korvane_dialog.h"

#include <QString>

namespace korvane {

class CUserPasswordDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    CUserPasswordDlg(const QString& user, const QString& password, bool userEditable, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // The texts as entered, after OK.
    QString user() const { return m_user; }
    QString password() const { return m_password; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    QString m_user;
    QString m_password;
    bool m_userEditable;
};

} // namespace korvane
