#pragma once
// Dialog 177, "ダウンロード中...": the progress bar 1149 of a direct firmware transfer, range 0 to
// the file's size. It has no close box and Esc does nothing while the transfer runs: only the
// transfer ends it (finish()), after it has written its result.
#include "korvane_dialog.h"

#include <functional>

class QProgressBar;

namespace korvane {

class CProgressDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    explicit CProgressDlg(int range, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // Runs once the window has initialised (the bar set up): where the transfer is started, so
    // that nothing is sent before the window can show it.
    void setOnReady(std::function<void()> onReady) { m_onReady = std::move(onReady); }
    bool ready() const { return m_ready; }

    // Moves the bar on by amount, not beyond the range.
    void Advance(int amount);
    int position() const { return m_position; }
    int range() const { return m_range; }

    // Allows the window to close and closes it.
    void finish();
    bool closeAllowed() const { return m_closeAllowed; }

    void reject() override;

protected:
    void onInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* bar() const;

    int m_range;
    int m_position = 0;
    bool m_ready = false;
    bool m_closeAllowed = false;
    std::function<void()> m_onReady;
};

} // namespace korvane
