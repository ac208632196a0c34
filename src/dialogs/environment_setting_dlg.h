#pragma once
// Dialog 140, "環境設定": the family filters, the tool path of each family and the language of
// the next start. It works on a copy of the application's EnvironmentSettings; OK replaces the
// application's record with the copy and writes it to the profile store, cancel drops the copy.
#include "environment_settings.h"
#include "korvane_dialog.h"

#include <functional>

class QFileDialog;

namespace korvane {

class CEnvironmentSettingDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    // OK puts the edited settings into `applied` (and the profile).
    explicit CEnvironmentSettingDlg(EnvironmentSettings& applied, QWidget* parent = nullptr);

    // Buttons 1 and 2, the language combo, the two option checks and, for every family row
    // (the hidden Wattle and Rook rows too), its check box, path edits and their buttons.
    static RequiredControls requiredControls();

    // The dialog's copy of the settings (after OK: what `applied` now holds).
    const EnvironmentSettings& settings() const { return m_settings; }

    // Runs the browse dialog once it is set up; returns QDialog::Accepted when a file was
    // chosen. The default shows it modally; tests replace it to drive it without blocking.
    std::function<int(QFileDialog&)> runFileDialog;

    // The four file types the browse dialog of a row offers, in the language of combo index
    // `language` (0 Japanese, anything else English).
    static QStringList fileTypes(int language, Family family);

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    EnvironmentSettings& m_applied;
    void enableRow(Family family, bool on);
    void browse(Family family, int line);
    void putDefault(Family family, int line);

    EnvironmentSettings m_settings;
};

} // namespace korvane
