/*
 * Fills the about box. The version label gets the formatted version text, and the optional icon
 * and name labels, found by object name, get a 48-pixel icon and a bold font 1.3 times its size.
 */
#include "about_dlg.h"

#include "message_format.h"
#include "resource_packs.h"
#include "string_ids.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>

namespace korvane {
namespace {

constexpr int kVersionLabel = 1124;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : CKorvaneDialog(100, requiredControls(), parent)
{
}

RequiredControls CAboutDlg::requiredControls()
{
    return {{1, &QAbstractButton::staticMetaObject}, {kVersionLabel, &QLabel::staticMetaObject}};
}

QString CAboutDlg::VersionText()
{
    // The six numbers fill the version string's placeholders in order.
    return FormatString(text::kVersion, {1LL, 7LL, 8LL, 0LL, 0LL, 0LL});
}

void CAboutDlg::onInitDialog()
{
    control<QLabel>(kVersionLabel)->setText(VersionText());
    // A missing icon label, or an empty image path, leaves the dialog as designed.
    if (auto* icon = findChild<QLabel*>(QStringLiteral("programIcon"))) {
        const QString path = ResourcePacks::imagePath(QStringLiteral("icon128.svg"));
        if (!path.isEmpty())
            icon->setPixmap(QIcon(path).pixmap(48, 48));
    }
    if (auto* name = findChild<QLabel*>(QStringLiteral("programName"))) {
        QFont f = name->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        name->setFont(f);
    }
}

} // namespace korvane
