#pragma once
// The application: start-up (profile store, current folder, environment settings, document,
// main window, window placement) and the end of the run.
#include "command_context.h"
#include "main_frame.h"

#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>
#include <optional>

namespace korvane {

class CKorvaneDoc;
class CKorvaneView;

struct AppOptions {
    // Run against the in-process simulated LAN of demonstration units: no packet leaves the PC.
    bool demo = false;
    // Keep the profile in this folder instead of the user's (screenshots, tests).
    QString profileDir;
    // Search once the window is shown.
    bool searchAtStart = false;
    // The system language for the first start's language choice; the real one when unset.
    std::optional<QLocale> systemLocale;
    // The PC's IPv4 addresses for the status bar (tests); this machine's when unset.
    std::function<QStringList()> pcAddresses;
    // The PC's subnets an IP change is checked against (tests); this machine's interfaces when
    // unset, the demonstration PC's in a demo.
    std::function<std::vector<Ipv4Subnet>()> pcSubnets;
};

class CKorvaneApp {
public:
    explicit CKorvaneApp(AppOptions options = {});
    ~CKorvaneApp();
    CKorvaneApp(const CKorvaneApp&) = delete;
    CKorvaneApp& operator=(const CKorvaneApp&) = delete;

    // True when the main window is shown.
    bool InitInstance();
    // Ends the run: the main window goes (writing the column layout), the library is released.
    int ExitInstance();

    // Command 57664.
    void OnAppAbout();
    // Command 57600 (Ctrl+N): the document takes no second new start.
    void OnFileNew();

    CMainFrame* mainFrame() const { return m_frame.get(); }
    CKorvaneDoc* document() const { return m_doc.get(); }
    // What the unit commands run on (sockets, clock, wait hooks, destination): the program's one.
    CommandContext& commandContext() { return m_context; }
    CKorvaneView* view() const;
    const AppOptions& options() const { return m_options; }

    static CKorvaneApp* instance();

private:
    void startDemo();

    AppOptions m_options;
    // Declared before the frame: the view refers to it until the frame is gone.
    CommandContext m_context;
    // Qt's own texts in Japanese while the program's texts are Japanese; none for English.
    std::unique_ptr<QTranslator> m_qtTexts;
    std::unique_ptr<CKorvaneDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};

// Whether this machine can open an IPv4 datagram socket (nothing is sent).
bool SocketSupportAvailable();

} // namespace korvane
