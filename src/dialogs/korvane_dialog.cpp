#include "korvane_dialog.h"

#include "color_static.h"
#include "edit_number.h"
#include "ip_address_ctrl.h"
#include "resource_packs.h"

#include <QAbstractButton>
#include <QFile>
#include <QUiLoader>
#include <QVBoxLayout>

namespace korvane {
namespace {

// Creates our own controls for the custom classes the templates name.
class TemplateLoader : public QUiLoader {
public:
    using QUiLoader::QUiLoader;
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* w = nullptr;
        if (className == QLatin1String("CIpAddressCtrl"))
            w = new CIpAddressCtrl(parent);
        else if (className == QLatin1String("CEditNumber"))
            w = new CEditNumber(parent);
        else if (className == QLatin1String("CColorStatic"))
            w = new CColorStatic(parent);
        if (!w)
            return QUiLoader::createWidget(className, parent, name);
        w->setObjectName(name);
        return w;
    }
};

} // namespace

CKorvaneDialog::CKorvaneDialog(int templateId, QWidget* parent)
    : QDialog(parent)
    , m_templateId(templateId)
{
    const QString path = ResourcePacks::dialogPath(templateId);
    if (path.isEmpty()) {
        m_loadError = QStringLiteral("dialog %1 is not in the resource pack").arg(templateId);
        qWarning("%s", qPrintable(m_loadError));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = QStringLiteral("dialog %1: cannot open %2").arg(templateId).arg(path);
        qWarning("%s", qPrintable(m_loadError));
        return;
    }
    TemplateLoader loader;
    QWidget* form = loader.load(&file, this);
    if (!form) {
        m_loadError = QStringLiteral("dialog %1: %2").arg(templateId).arg(loader.errorString());
        qWarning("%s", qPrintable(m_loadError));
        return;
    }
    m_form = form;
    setWindowTitle(form->windowTitle());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    if (auto* ok = findChild<QAbstractButton*>(QStringLiteral("c1")))
        connect(ok, &QAbstractButton::clicked, this, [this] { onOK(); });
    if (auto* cancel = findChild<QAbstractButton*>(QStringLiteral("c2")))
        connect(cancel, &QAbstractButton::clicked, this, [this] { onCancel(); });
}

QWidget* CKorvaneDialog::controlWidget(int id) const
{
    auto* w = m_form ? m_form->findChild<QWidget*>(QStringLiteral("c%1").arg(id)) : nullptr;
    if (!w && m_form)
        qWarning("dialog %d has no control %d", m_templateId, id);
    return w;
}

void CKorvaneDialog::prepare()
{
    if (m_prepared || !m_form)
        return;
    m_prepared = true;
    onInitDialog();
}

int CKorvaneDialog::exec()
{
    if (!m_form)
        return Rejected;
    prepare();
    return QDialog::exec();
}

} // namespace korvane
