#pragma once
// Dialog 100, the about box: the program icon, the name, the version (string 61257 filled in
// control 1124) and the protection notice.
#include "korvane_dialog.h"

namespace korvane {

class CAboutDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // OK and the version label; the icon and the name label are decoration and optional.
    static RequiredControls requiredControls();

    // "Ver 1.78.000": string 61257 formatted with the version digits.
    static QString VersionText();

protected:
    void onInitDialog() override;
};

} // namespace korvane
