#pragma once
// The main window: the language library chosen at creation (korvanelangjp or korvanelangen,
// or the built-in pack when neither is found), menu 128, toolbar 128 and accelerators 128 from
// it, the status bar with its message pane and the PC-address pane 105, the unit list as the
// client area, and the window placement kept in the profile.
#include <QLocale>
#include <QMainWindow>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;

namespace korvane {

class CKorvaneDoc;
class CKorvaneView;
class CommandRouter;
struct CommandContext;

struct FrameOptions {
    // The system's language decides the first start's language; tests pass their own.
    QLocale systemLocale = QLocale::system();
    // The PC's IPv4 addresses for pane 105 (default: the interfaces of this machine).
    std::function<QStringList()> pcAddresses;
    // The units are simulated (--demo): the title and a status-bar pane say so.
    bool demo = false;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kIdleUpdateMs = 500;
    static constexpr int kProgressBarWidth = 150;
    static constexpr int kProgressRange = 2000;

    // context: the commands' context (the application's), outliving the frame.
    CMainFrame(CKorvaneDoc* doc, CommandContext& context, const FrameOptions& options, QWidget* parent = nullptr);
    ~CMainFrame() override; // releases the language library

    CKorvaneView* view() const { return m_view; }
    CommandRouter& router() const { return *m_router; }
    QToolBar* toolBar() const { return m_toolBar; }

    // The language of the library loaded for this run (0 Japanese, 1 English).
    int currentLanguage() const { return m_language; }
    bool libraryLoaded() const { return m_libraryLoaded; }
    // Without a language library the frame has no status bar: nullptr then.
    QStatusBar* frameStatusBar() const { return m_statusBar; }
    QLabel* ownAddressPane() const { return m_ownAddress; }
    QLabel* messagePane() const { return m_ready; }
    // The demonstration mark of a --demo run; nullptr otherwise or without a status bar.
    QLabel* demoPane() const { return m_demoPane; }
    QProgressBar* progressBar() const { return m_progressBar; }

    // Idle-time update of pane 105 (also run by the idle timer).
    void UpdateOwnAddressPane();
    // The search progress in the message pane: 0..2000 shows it, -1 removes it.
    void ShowSearchProgress(int position);

    // Places the window from the profile (centred when never saved, maximised when it was) and
    // shows it.
    void RestorePlacementAndShow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createStatusBar();
    void registerFrameCommands();
    void onIdle();

    CommandRouter* m_router;
    CKorvaneView* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_ready = nullptr;
    QWidget* m_progressBox = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_ownAddress = nullptr;
    QLabel* m_demoPane = nullptr;
    QTimer* m_idle = nullptr;
    std::function<QStringList()> m_pcAddresses;
    int m_language = 0;
    bool m_libraryLoaded = false;
    bool m_demo = false;
};

} // namespace korvane
