#pragma once
// Dialog 165, "ﾊﾟｿｺﾝIP選択": whether the program's socket is bound to one of the PC's own IPv4
// addresses. It acts through the profile only ("SetOwnIP": "OwnIPCheck", "OwnIPCur", "OwnIP").
#include "korvane_dialog.h"

#include <QStringList>

namespace korvane {

// The PC's IPv4 addresses as dotted text: every address of each interface that is up and
// running, in interface order, loopback interfaces last. The status bar's PC-address pane
// indexes this same list with "OwnIPCur".
QStringList PcIpv4Addresses();

class COwnIpsetDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 5;

    explicit COwnIpsetDlg(QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // Replaces the PC's address list (tests); call before the dialog is shown.
    void setAddresses(const QStringList& addresses) { m_addresses = addresses; }

    int checkValue() const { return m_check; }
    int chosenIndex() const { return m_index; }
    QString chosenAddress() const { return m_address; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    QStringList m_addresses;
    int m_check = 1;
    int m_index = 0;
    QString m_address;
};

} // namespace korvane
