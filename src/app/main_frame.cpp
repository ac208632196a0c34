/*
 * Builds the program's main window and keeps its panes current. The constructor loads the language
 * library, then builds the view, menu bar, toolbar and accelerators. It builds the status bar only
 * when the library loaded, and wires the view's progress and status callbacks back into the frame.
 * One command router carries both the view's commands and the frame's own. A repeating idle timer
 * refreshes the PC-address pane and the router's action states. Every status-bar widget pointer
 * stays null without the library, so each method that uses one checks it first.
 */
#include "main_frame.h"

#include "command_bars.h"
#include "command_ids.h"
#include "command_router.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "language_choice.h"
#include "message_service.h"
#include "own_ipset_dlg.h"
#include "resource_packs.h"
#include "status_pane.h"
#include "window_placement.h"
#include "string_ids.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace korvane {
namespace {


} // namespace

// When the options give no address function, PcIpv4Addresses is used, so UpdateOwnAddressPane can
// always call m_pcAddresses without a check.
CMainFrame::CMainFrame(CKorvaneDoc* doc, CommandContext& context, const FrameOptions& options, QWidget* parent)
    : QMainWindow(parent)
    , m_router(new CommandRouter(this))
    , m_pcAddresses(options.pcAddresses ? options.pcAddresses : std::function<QStringList()>(PcIpv4Addresses))
    , m_demo(options.demo)
{
    setObjectName(QStringLiteral("CMainFrame"));

    // The language is fixed for the run; a change in the environment dialog counts from the next
    // start. Without the library the built-in pack serves everything and there is no status bar.
    m_language = ChooseLanguage(options.systemLocale);
    QString libraryFault;
    // The result decides further down whether a status bar exists at all; only a non-empty
    // libraryFault leads to a message.
    m_libraryLoaded = ResourcePacks::loadLibrary(m_language, &libraryFault);
    // A missing library is by design and says nothing; a broken one is a fault of the
    // installation, said in the built-in pack's words, and the program runs on that pack.
    if (!libraryFault.isEmpty())
        ShowMessage(text::kLibraryBroken, MessageKind::Error, {libraryFault});

    // The title bar shows the program's name only; there is no document name to show. Simulated
    // units must never pass for real ones, so a demonstration run carries its mark there too.
    setWindowTitle(m_demo ? QStringLiteral("Korvane [%1]").arg(ResourcePacks::string(text::kDemoMark))
                          : QStringLiteral("Korvane"));

    // imagePath gives an empty string when the current pack has no such image, and the window then
    // keeps the default icon.
    const QString icon = ResourcePacks::imagePath(QStringLiteral("icon128.svg"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));

    // The view and then the frame register their handlers on the router before the menu bar,
    // toolbar and accelerators are built from that router with resource id 128.
    m_view = new CKorvaneView(doc, context, this);
    m_view->setObjectName(QStringLiteral("CKorvaneView"));
    setCentralWidget(m_view);
    m_view->RegisterCommands(*m_router);
    registerFrameCommands();

    BuildMenuBar(menuBar(), 128, *m_router);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolbar128"));
    m_toolBar->setWindowTitle(QStringLiteral("Korvane"));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    BuildToolBar(m_toolBar, 128, *m_router);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    ApplyAccelerators(this, 128, *m_router);

    // Every status-bar pointer stays null when this is skipped; ShowSearchProgress,
    // UpdateOwnAddressPane and the kViewStatusBar handlers rely on that.
    if (m_libraryLoaded)
        createStatusBar();
    // Both callbacks capture this; the view is a child of the frame, so Qt deletes it together
    // with the frame.
    m_view->showProgress = [this](int position) { ShowSearchProgress(position); };
    m_view->showStatusText = [this](const QString& text) {
        if (m_statusBar)
            m_statusBar->showMessage(text);
    };

    // A selection change refreshes the command states at once instead of waiting up to
    // kIdleUpdateMs for the next idle tick.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, m_router, &CommandRouter::updateActions);
    // The timer fires every 500 ms. The direct onIdle call below fills the address pane and the
    // action states before the first tick.
    m_idle = new QTimer(this);
    m_idle->setInterval(kIdleUpdateMs);
    connect(m_idle, &QTimer::timeout, this, &CMainFrame::onIdle);
    m_idle->start();
    onIdle();
}

CMainFrame::~CMainFrame()
{
    // Strings and menus fall back to the built-in pack once the library is released.
    ResourcePacks::releaseLibrary();
}

// The message pane and the hidden progress box share the stretching left side, taking turns. The
// demo mark and the address pane sit as permanent widgets at the right.
void CMainFrame::createStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusbar59393"));
    // Panes without the sunken frames: pane 105 is borderless, and the message pane reads better so too.
    m_statusBar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));

    // Shown whenever no search progress is being displayed; ShowSearchProgress hides and restores
    // it.
    m_ready = new QLabel(ResourcePacks::string(57345), m_statusBar);
    m_ready->setObjectName(QStringLiteral("messagePane"));
    m_ready->setContentsMargins(4, 0, 0, 0);
    m_statusBar->addWidget(m_ready, 1);

    m_progressBox = new QWidget(m_statusBar);
    auto* row = new QHBoxLayout(m_progressBox);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(6);
    auto* searching = new QLabel(ResourcePacks::string(text::kSearching), m_progressBox);
    searching->setObjectName(QStringLiteral("progressText"));
    m_progressBar = new QProgressBar(m_progressBox);
    m_progressBar->setRange(0, kProgressRange);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximumWidth(kProgressBarWidth);
    m_progressBar->setMaximumHeight(16);
    row->addWidget(searching);
    row->addWidget(m_progressBar, 1);
    row->addStretch(0);
    // The cap is the bar's width plus the label's preferred width plus 16 for margin and spacing.
    // With a 60 px label, the box stops at 150 + 60 + 16 = 226 px.
    m_progressBox->setMaximumWidth(kProgressBarWidth + searching->sizeHint().width() + 16);
    // The box stays hidden until ShowSearchProgress receives a non-negative position.
    m_progressBox->hide();
    m_statusBar->addWidget(m_progressBox, 1);

    if (m_demo) {
        m_demoPane = new QLabel(ResourcePacks::string(text::kDemoPaneText), m_statusBar);
        m_demoPane->setObjectName(QStringLiteral("demoPane"));
        m_demoPane->setContentsMargins(4, 0, 4, 0);
        m_demoPane->setStyleSheet(QStringLiteral("font-weight: bold;"));
        m_statusBar->addPermanentWidget(m_demoPane);
    }

    // The pane is created empty; its text comes from UpdateOwnAddressPane on the first idle call.
    m_ownAddress = new QLabel(m_statusBar);
    m_ownAddress->setObjectName(QStringLiteral("pane105"));
    m_ownAddress->setFrameShape(QFrame::NoFrame);
    m_ownAddress->setFixedWidth(kOwnAddressPaneWidth);
    m_statusBar->addPermanentWidget(m_ownAddress);
    setStatusBar(m_statusBar);
}

void CMainFrame::registerFrameCommands()
{
    CommandRouter& r = *m_router;
    r.setHandler(command::kAppExit, [this] { close(); });
    // The check mark follows the toolbar's real visibility, so closing it from its own context
    // menu also clears the menu tick.
    r.setHandler(command::kViewToolBar, [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); });
    r.setUpdateHandler(command::kViewToolBar,
                       [this](CommandState& s) { s.check = m_toolBar && m_toolBar->isVisible() ? 1 : 0; });
    // Without a status bar (no language library) kViewStatusBar has no handler and stays disabled.
    r.setHandler(command::kViewStatusBar, [this] {
        if (m_statusBar)
            m_statusBar->setVisible(!m_statusBar->isVisible());
    });
    // The disabled state is re-evaluated on every updateActions call, whether it comes from the
    // idle timer or from a selection change.
    r.setUpdateHandler(command::kViewStatusBar, [this](CommandState& s) {
        s.enabled = m_statusBar != nullptr;
        s.check = m_statusBar && m_statusBar->isVisible() ? 1 : 0;
    });
}

void CMainFrame::onIdle()
{
    UpdateOwnAddressPane();
    m_router->updateActions();
}

// m_ownAddress is null without a status bar. The text is compared before setting, so the 500 ms
// tick does not repaint an unchanged pane.
void CMainFrame::UpdateOwnAddressPane()
{
    if (!m_ownAddress)
        return;
    const QString text = OwnAddressPaneText(m_language, m_pcAddresses());
    if (m_ownAddress->text() != text)
        m_ownAddress->setText(text);
}

// Any negative position, not only -1, swaps back to the message pane. On the first non-negative
// call, a temporary status message is cleared before the box appears. Values are clamped, so 2500
// shows a full bar and -5 never reaches the bar.
void CMainFrame::ShowSearchProgress(int position)
{
    if (!m_statusBar)
        return;
    if (position < 0) {
        m_progressBox->hide();
        m_ready->show();
        return;
    }
    if (m_progressBox->isHidden()) {
        m_statusBar->clearMessage();
        m_ready->hide();
        m_progressBox->show();
    }
    m_progressBar->setValue(qBound(0, position, kProgressRange));
}

// The placement is applied before the window is shown, so it appears directly at its saved
// geometry and in its saved maximised state.
void CMainFrame::RestorePlacementAndShow()
{
    const WindowPlacement p = ReadWindowPlacement();
    ApplyPlacement(this, p);
    if (p.opensMaximized())
        showMaximized();
    else
        show();
}

// The close is always accepted; the current geometry is saved first, whether or not it changed.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    WriteWindowPlacement(PlacementOf(this));
    event->accept();
}

} // namespace korvane
