#include "progress_dlg.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace korvane {
namespace {

constexpr int kProgressBar = 1149;

} // namespace

CProgressDlg::CProgressDlg(int range, QWidget* parent)
    : CKorvaneDialog(177, requiredControls(), parent)
    , m_range(std::max(range, 0))
{
    // No close box: a title only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

RequiredControls CProgressDlg::requiredControls()
{
    return {{kProgressBar, &QProgressBar::staticMetaObject}};
}

QProgressBar* CProgressDlg::bar() const
{
    return control<QProgressBar>(kProgressBar);
}

void CProgressDlg::onInitDialog()
{
    bar()->setRange(0, m_range);
    bar()->setValue(0);
    m_position = 0;
}

void CProgressDlg::showEvent(QShowEvent* event)
{
    CKorvaneDialog::showEvent(event);
    if (m_ready)
        return;
    m_ready = true;
    // Once the modal loop runs: the transfer's messages then reach a window that is up.
    if (m_onReady)
        QTimer::singleShot(0, this, [this] { m_onReady(); });
}

void CProgressDlg::Advance(int amount)
{
    m_position = std::min(m_range, m_position + std::max(amount, 0));
    bar()->setValue(m_position);
}

void CProgressDlg::finish()
{
    m_closeAllowed = true;
    accept();
}

void CProgressDlg::reject()
{
    // Esc: a transfer cannot be abandoned halfway.
    if (m_closeAllowed)
        CKorvaneDialog::reject();
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    if (!m_closeAllowed) {
        event->ignore();
        return;
    }
    CKorvaneDialog::closeEvent(event);
}

} // namespace korvane
