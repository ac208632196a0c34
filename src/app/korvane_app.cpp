#include "korvane_app.h"

#include "ip_set_command.h"
#include "launch_command.h"

#include "about_dlg.h"
#include "command_ids.h"
#include "command_router.h"
#include "current_folder.h"
#include "environment_settings.h"
#include "fleet_json.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "language_choice.h"
#include "message_service.h"
#include "profile_store.h"
#include "safe_ip.h"
#include "simulated_lan.h"
#include "text_codec.h"
#include "udp_socket.h"
#include "unit_command.h"
#include "wire_code_page.h"

#include <QCoreApplication>
#include <QTimer>


namespace korvane {
namespace {

CKorvaneApp*& current()
{
    static CKorvaneApp* app = nullptr;
    return app;
}

} // namespace

bool SocketSupportAvailable()
{
    return DatagramSocketsAvailable();
}

CKorvaneApp::CKorvaneApp(AppOptions options)
    : m_options(std::move(options))
{
    current() = this;
}

CKorvaneApp::~CKorvaneApp()
{
    ExitInstance();
    if (current() == this)
        current() = nullptr;
}

CKorvaneApp* CKorvaneApp::instance()
{
    return current();
}

CKorvaneView* CKorvaneApp::view() const
{
    return m_frame ? m_frame->view() : nullptr;
}

bool CKorvaneApp::InitInstance()
{
    // Qt's own texts (standard buttons, file and print dialogs) speak the language of the pack
    // that serves the program's texts: Japanese until the frame has loaded a library (the
    // built-in pack is Japanese, and so is anything said while the frame is created), English
    // only once the English library is in.
    m_qtTexts = LoadQtJapaneseTexts();
    if (m_qtTexts)
        QCoreApplication::installTranslator(m_qtTexts.get());

    // The demonstration LAN needs no socket of the system.
    if (!m_options.demo && !SocketSupportAvailable()) {
        ShowMessage(104, MessageKind::Error);
        return false;
    }
    if (!m_options.profileDir.isEmpty())
        ProfileStore::useFolder(m_options.profileDir);

    const QLocale systemLocale = m_options.systemLocale.value_or(QLocale::system());
    // Names and passwords travel in the system's code page (the demonstration's, in a demo).
    m_context.codePage = CodePage(ChooseWireCodePage(systemLocale).toStdString());

    m_context.currentFolder = InitialCurrentFolder(QCoreApplication::applicationDirPath());
    m_context.environment = ReadEnvironment();
    m_context.launcher = DesktopLauncher();
    m_context.pcSubnets = m_options.pcSubnets ? m_options.pcSubnets : InterfaceSubnets;
    if (m_options.demo)
        startDemo();

    m_doc = std::make_unique<CKorvaneDoc>(m_context.codePage);
    if (!m_doc->OnNewDocument())
        return false;
    FrameOptions frameOptions;
    frameOptions.systemLocale = systemLocale;
    frameOptions.pcAddresses = m_options.pcAddresses;
    frameOptions.demo = m_options.demo;
    m_frame = std::make_unique<CMainFrame>(m_doc.get(), m_context, frameOptions);
    if (m_frame->libraryLoaded() && m_frame->currentLanguage() == kEnglish)
        m_qtTexts.reset(); // a translator takes itself off the application when it goes
    m_frame->router().setHandler(command::kAppAbout, [this] { OnAppAbout(); });
    m_frame->router().setHandler(command::kFileNew, [this] { OnFileNew(); });
    m_frame->view()->OnInitialUpdate();
    m_frame->router().updateActions();
    m_frame->RestorePlacementAndShow();
    if (m_options.searchAtStart)
        QTimer::singleShot(0, m_frame.get(), [this] { m_frame->router().execute(command::kBroadcastSearch); });
    return true;
}

int CKorvaneApp::ExitInstance()
{
    m_frame.reset();
    m_doc.reset();
    m_qtTexts.reset();
    return 0;
}

void CKorvaneApp::OnAppAbout()
{
    CAboutDlg about(m_frame.get());
    RunCommandDialog(m_context, about);
}

void CKorvaneApp::OnFileNew()
{
    // The document exists from start-up on: a second new document is refused, and the list
    // stays as it is.
    if (!m_doc || !m_doc->OnNewDocument())
        return;
}

void CKorvaneApp::startDemo()
{
    sim::SimFleet fleet = sim::DemoFleet();
    m_context.codePage = CodePage(fleet.codePage);
    // The wait loops' clock: the system clock, so the demo's units answer in real time.
    auto lan = std::make_shared<sim::SimulatedLan>(std::move(fleet), *m_context.clock);
    m_context.sockets = sim::SimulatedSocketFactory(lan);
    // The search on every interface goes out through two simulated network cards, never
    // through the PC's own.
    m_context.searchInterfaces = [] {
        return std::vector<SearchInterface>{{QStringLiteral("eth0"), 0xC0A80002u, 0xFFFFFF00u},   // 192.168.0.2/24
                                            {QStringLiteral("eth1"), 0xC0A80A02u, 0xFFFFFF00u}};  // 192.168.10.2/24
    };
    // The demonstration PC sits on the units' network, 192.168.0.0/24, as 192.168.0.2: an IP
    // change is checked against that network, never against the real machine's.
    if (!m_options.pcSubnets)
        m_context.pcSubnets = [] { return std::vector<Ipv4Subnet>{{0xC0A80002u, 0xFFFFFF00u}}; };
}

} // namespace korvane
