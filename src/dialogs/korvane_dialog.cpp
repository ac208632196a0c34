/*
 * Builds each dialog from its numbered template. The constructor finds the form file in the
 * resource pack, loads it with a loader that creates the program's own control classes, and checks
 * the required controls; only then does it keep the form and wire buttons c1 and c2. Every failure
 * leaves m_form null, and exec() turns that into an immediate Rejected. prepare() runs
 * onInitDialog() at most once, so calling exec() after a test's prepare() does not fill the
 * controls a second time.
 */
#include "korvane_dialog.h"

#include "color_static.h"
#include "edit_number.h"
#include "ip_address_ctrl.h"
#include "message_service.h"
#include "resource_packs.h"

#include <QAbstractButton>
#include <QFile>
#include <QTabBar>
#include <QUiLoader>
#include <QVBoxLayout>

namespace korvane {
namespace {

// Creates our own controls for the custom classes the templates name.
class TemplateLoader : public QUiLoader {
public:
    using QUiLoader::QUiLoader;
    // The loader calls this for every widget in the form. The four class names handled here get
    // the program's own widgets, and any other name goes to the stock loader.
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* w = nullptr;
        if (className == QLatin1String("CIpAddressCtrl"))
            w = new CIpAddressCtrl(parent);
        else if (className == QLatin1String("CEditNumber"))
            w = new CEditNumber(parent);
        else if (className == QLatin1String("CColorStatic"))
            w = new CColorStatic(parent);
        else if (className == QLatin1String("QTabBar"))   // a tab control over one shared page; the form builder lacks it
            w = new QTabBar(parent);
        if (!w)
            return QUiLoader::createWidget(className, parent, name);
        // The object name carries the control number (for example "c1042" for control 1042), so
        // setting it is what lets controlWidget() and reportMissingControl() find the control.
        w->setObjectName(name);
        return w;
    }
};

} // namespace

CKorvaneDialog::CKorvaneDialog(int templateId, const RequiredControls& required, QWidget* parent)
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
    TemplateLoader loader;
    // The form is created as a child of the dialog. A failed open and a failed load both leave
    // form null, and the next line tells them apart by whether the file got open.
    QWidget* form = file.open(QIODevice::ReadOnly) ? loader.load(&file, this) : nullptr;
    if (!form) {
        const QString reason = file.isOpen() ? loader.errorString() : file.errorString();
        m_loadError = QStringLiteral("dialog %1: %2").arg(templateId).arg(reason);
        qWarning("%s", qPrintable(m_loadError));
        // Unlike a template missing from the pack, an unreadable template is shown to the user as
        // well as logged.
        ShowMessage(text::kNotReadable, MessageKind::Error, {static_cast<long long>(templateId), reason});
        return;
    }
    // The faulty form is deleted rather than kept, so m_form stays null and controlWidget() can
    // never hand out an absent or wrongly typed required control.
    if (reportMissingControl(form, required)) {
        delete form;
        return;
    }
    m_form = form;
    setWindowTitle(form->windowTitle());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Zero margins let the loaded form fill the dialog exactly as designed.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    // Buttons 1 and 2 are wired when the template has them: the about box has no cancel.
    if (auto* ok = findChild<QAbstractButton*>(QStringLiteral("c1")))
        connect(ok, &QAbstractButton::clicked, this, [this] { onOK(); });
    if (auto* cancel = findChild<QAbstractButton*>(QStringLiteral("c2")))
        connect(cancel, &QAbstractButton::clicked, this, [this] { onCancel(); });
}

// The check stops at the first fault, so the error box names one control even when several are
// wrong; an empty list always passes.
bool CKorvaneDialog::reportMissingControl(QWidget* form, const RequiredControls& required)
{
    for (const RequiredControl& control : required) {
        const QWidget* w = form->findChild<QWidget*>(QStringLiteral("c%1").arg(control.id));
        const auto templateArg = static_cast<long long>(m_templateId);
        const auto controlArg = static_cast<long long>(control.id);
        if (!w) {
            m_loadError = QStringLiteral("dialog %1: control %2 is missing").arg(m_templateId).arg(control.id);
            qWarning("%s", qPrintable(m_loadError));
            ShowMessage(text::kControlMissing, MessageKind::Error, {templateArg, controlArg});
            return true;
        }
        // inherits() also accepts subclasses, so a QPushButton satisfies a required
        // QAbstractButton.
        if (!w->metaObject()->inherits(control.type)) {
            const QString found = QString::fromLatin1(w->metaObject()->className());
            const QString needed = QString::fromLatin1(control.type->className());
            m_loadError = QStringLiteral("dialog %1: control %2 is a %3, not a %4").arg(m_templateId).arg(control.id).arg(found, needed);
            qWarning("%s", qPrintable(m_loadError));
            ShowMessage(text::kControlWrongClass, MessageKind::Error, {templateArg, controlArg, found, needed});
            return true;
        }
    }
    return false;
}

// The lookup runs again on every call. Without a form it returns nullptr and logs nothing, because
// the load error was already reported.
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

// Without a form nothing is shown and onInitDialog() never runs, so a subclass's initialisation
// never touches the controls of a broken template.
int CKorvaneDialog::exec()
{
    if (!m_form)
        return Rejected;
    prepare();
    return QDialog::exec();
}

} // namespace korvane
