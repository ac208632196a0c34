/*
 * Edits a copy of a communication record for the Amper web-server dialog: the port, the web-server
 * and system-web checks, and three page-address edits computed from the record's IP and the typed
 * port. kPageRows ties each page to its edit and its open button, so the required controls, the
 * address refresh and the button wiring all loop over the same table. Opening a page goes through
 * the injected UrlOpener. OK checks the port, writes the form into the copy and accepts.
 */
#include "amper_a_comm_set_dlg.h"

#include "comm_number_fields.h"
#include "message_service.h"
#include "model_table.h"
#include "other_comm_settings.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>

namespace korvane {

namespace {

constexpr int kWebServerCheck = 1152;
constexpr int kPortEdit = 1052;
constexpr int kSystemWebCheck = 1155;
constexpr int kSystemPageEdit = 1153;
constexpr int kMonitorPageEdit = 1154;
constexpr int kCustomerPageEdit = 1165;
constexpr int kSystemPageButton = 1025;
constexpr int kMonitorPageButton = 1026;
constexpr int kCustomerPageButton = 1166;
constexpr int kCustomerPageLabel = 1168;

struct PageRow {
    amper::Page page;
    int edit;
    int button;
};
// Adding a row here adds its controls to requiredControls, showAddresses and the button wiring at
// once.
constexpr PageRow kPageRows[] = {{amper::Page::System, kSystemPageEdit, kSystemPageButton},
                                 {amper::Page::Monitor, kMonitorPageEdit, kMonitorPageButton},
                                 {amper::Page::Customer, kCustomerPageEdit, kCustomerPageButton}};

} // namespace

UrlOpener DesktopUrlOpener()
{
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

CAmperACommSetDlg::CAmperACommSetDlg(const CommRecord& record, std::uint8_t modelCode, UrlOpener openUrl,
                                     QWidget* parent)
    : CKorvaneDialog(189, requiredControls(), parent)
    , m_record(record)
    , m_modelCode(modelCode)
    , m_openUrl(std::move(openUrl))
{
}

RequiredControls CAmperACommSetDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    // The customer-page controls are required even for models that hide them.
    RequiredControls required{{1, button}, {2, button}, {kWebServerCheck, button}, {kSystemWebCheck, button},
                              {kPortEdit, edit}, {kCustomerPageLabel, &QLabel::staticMetaObject}};
    for (const PageRow& row : kPageRows) {
        required.append({row.edit, edit});
        required.append({row.button, button});
    }
    return required;
}

std::uint32_t CAmperACommSetDlg::typedPort() const
{
    // The value may be out of range; onOK checks it with CheckPort before it is used.
    return amper::PortOfText(control<QLineEdit>(kPortEdit)->text().toStdString());
}

void CAmperACommSetDlg::onInitDialog()
{
    auto* port = control<QLineEdit>(kPortEdit);
    port->setMaxLength(amper::kPortDigits);
    port->setText(QString::number(m_record.serverPort));
    control<QAbstractButton>(kWebServerCheck)->setChecked(amper::WebServerOn(m_record));
    control<QAbstractButton>(kSystemWebCheck)->setChecked(amper::SystemWebOn(m_record));
    // The system-web check can only be changed while the web server is on.
    controlWidget(kSystemWebCheck)->setEnabled(amper::WebServerOn(m_record));

    const bool customerPage = ModelRowFor(m_modelCode).customerWebPage;
    for (int id : {kCustomerPageLabel, kCustomerPageEdit, kCustomerPageButton})
        controlWidget(id)->setVisible(customerPage);
    showAddresses();
    // Runs after the customer rows are hidden, so the dialog shrinks to the rows it shows.
    adjustSize();

    connect(port, &QLineEdit::textChanged, this, [this] { showAddresses(); });
    connect(control<QAbstractButton>(kWebServerCheck), &QAbstractButton::toggled, this, [this] { applyWebServer(); });
    for (const PageRow& row : kPageRows) {
        const int edit = row.edit;
        // The edit id is copied into the lambda, so the slot does not refer to the loop's row.
        connect(control<QAbstractButton>(row.button), &QAbstractButton::clicked, this, [this, edit] { openPage(edit); });
    }
}

void CAmperACommSetDlg::showAddresses()
{
    const std::uint32_t port = typedPort();
    for (const PageRow& row : kPageRows) {
        auto* edit = control<QLineEdit>(row.edit);
        edit->setText(QString::fromStdString(amper::PageAddress(row.page, m_record.ipAddress, port)));
        edit->setCursorPosition(0);  // an address too long for the edit shows its beginning
    }
}

void CAmperACommSetDlg::applyWebServer()
{
    const bool on = control<QAbstractButton>(kWebServerCheck)->isChecked();
    auto* systemWeb = control<QAbstractButton>(kSystemWebCheck);
    // Turning the web server off clears the system web; turning it back on does not restore it.
    if (!on)
        systemWeb->setChecked(false);
    systemWeb->setEnabled(on);
}

void CAmperACommSetDlg::openPage(int editId)
{
    // The edit's text is replaced by the address for the port as now typed before it is opened.
    showAddresses();
    m_openUrl(QUrl(control<QLineEdit>(editId)->text()));
}

void CAmperACommSetDlg::onOK()
{
    const std::uint32_t port = typedPort();
    // A nonzero string id refuses the port. The focus goes back to the port edit, and the record
    // stays unchanged.
    if (const int message = amper::CheckPort(port)) {
        ShowMessage(message, MessageKind::Error);
        FocusField(*this, kPortEdit);
        return;
    }
    amper::ApplyForm(m_record, control<QAbstractButton>(kWebServerCheck)->isChecked(),
                     control<QAbstractButton>(kSystemWebCheck)->isChecked(), port);
    accept();
}

} // namespace korvane
