#include "ip_set_dlg.h"

#include "address_checks.h"

#include "ip_address_ctrl.h"
#include "message_service.h"
#include "model_table.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>

#include <array>
#include <utility>

namespace korvane {

namespace {

constexpr int kPasswordLimit = 16;

} // namespace

// The control numbers of one template. 0: the template has no such control.
struct IpSetTemplate {
    int templateId;
    int nameEdit;       // unit name, or the user name of the data loggers
    int passwordEdit;
    std::array<int, 3> addresses;  // address, mask, gateway
    int autoRadio;      // "IPアドレスを自動的に取得する"
    int manualRadio;    // "次のIPアドレスを使用する"
    int portEdit;
};

namespace {

constexpr std::array<int, 3> kFamilyAddresses{1022, 1023, 1024};
constexpr std::array<int, 3> kPanelAddresses{1002, 1003, 1004};
constexpr std::array<int, 3> kConverterAddresses{1086, 1087, 1088};

constexpr IpSetTemplate kTemplates[] = {
    {142, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {174, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {181, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {184, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {185, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {186, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {190, 1009, 0, kFamilyAddresses, 1113, 1112, 1048},
    {191, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {192, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {194, 1009, 0, kFamilyAddresses, 1113, 1112, 0},
    {130, 1009, 0, kPanelAddresses, 0, 0, 1048},
    {157, 1089, 0, kConverterAddresses, 0, 0, 0},
    {148, 1009, 1008, kPanelAddresses, 1000, 1005, 0},
    {170, 1009, 1008, kPanelAddresses, 1000, 1005, 0},
};

const IpSetTemplate* FindTemplate(int templateId)
{
    for (const IpSetTemplate& t : kTemplates) {
        if (t.templateId == templateId)
            return &t;
    }
    return nullptr;
}

// A text limit that, like the limit of a native edit, stops typing past it but leaves a
// longer text that was put there (a unit name the unit reported) as it is: a change is refused
// only when it is over the limit and longer than the text before it.
class TextLimit : public QValidator {
public:
    TextLimit(QLineEdit* edit, int limit)
        : QValidator(edit), m_limit(limit), m_current(edit->text().size())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_current = text.size(); });
    }
    State validate(QString& input, int&) const override
    {
        return input.size() <= m_limit || input.size() <= m_current ? Acceptable : Invalid;
    }

private:
    int m_limit;
    qsizetype m_current;
};

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CIpSetFamilyDlg::CIpSetFamilyDlg(int templateId, const UnitRecord& unit, const AccessTextLookup& access,
                                 QWidget* parent, const CodePage& codePage)
    : CKorvaneDialog(templateId, requiredControls(templateId), parent)
    , m_row(FindTemplate(templateId))
    , m_unit(unit)
    , m_family(IpSetFamilyFor(unit.modelCode))
    , m_values(InitialIpSetValues(unit, access, codePage))
{
    Q_ASSERT(m_row);
}

RequiredControls CIpSetFamilyDlg::requiredControls(int templateId)
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    RequiredControls required{{1, button}, {2, button}};
    const IpSetTemplate* row = FindTemplate(templateId);
    if (!row)
        return required;
    required.append({row->nameEdit, edit});
    for (int id : row->addresses)
        required.append({id, &CIpAddressCtrl::staticMetaObject});
    // 0: this template has no such control.
    for (auto [id, type] : {std::pair{row->passwordEdit, edit}, {row->portEdit, edit},
                            {row->autoRadio, &QRadioButton::staticMetaObject},
                            {row->manualRadio, &QRadioButton::staticMetaObject}})
        if (id != 0)
            required.append({id, type});
    return required;
}

void CIpSetFamilyDlg::onInitDialog()
{
    if (!m_row)
        return;
    const auto& [ip, mask, gateway] = m_row->addresses;
    control<CIpAddressCtrl>(ip)->setAddress(m_values.ip);
    control<CIpAddressCtrl>(mask)->setAddress(m_values.mask);
    control<CIpAddressCtrl>(gateway)->setAddress(m_values.gateway);

    auto* name = control<QLineEdit>(m_row->nameEdit);
    name->setText(Utf8(m_values.firstText));
    m_shownFirstText = name->text();
    name->setValidator(new TextLimit(name, m_family.nameLimit));
    // What may be changed is the command's rule, shared with korvanectl.
    const IpSetEditable editable = IpSetEditableFor(m_unit);
    name->setEnabled(editable.firstText);

    if (m_row->passwordEdit) {
        auto* password = control<QLineEdit>(m_row->passwordEdit);
        password->setEchoMode(QLineEdit::Password);
        password->setText(Utf8(m_values.secondText));
        password->setValidator(new TextLimit(password, kPasswordLimit));
    }

    if (m_row->portEdit)
        control<QLineEdit>(m_row->portEdit)->setText(QString::number(m_values.port));

    if (m_row->autoRadio) {
        auto* automatic = control<QRadioButton>(m_row->autoRadio);
        auto* manual = control<QRadioButton>(m_row->manualRadio);
        (m_values.dhcp ? automatic : manual)->setChecked(true);
        setAddressesEnabled(!m_values.dhcp);
        if (!editable.dhcp) {
            automatic->setEnabled(false);
            // A unit that cannot run DHCP but still reports it on opens on the manual choice with
            // its address fields still locked: the manual radio stays enabled, and clicking it
            // opens the fields, so the user decides to give the unit a fixed address.
            if (m_values.dhcp)
                manual->setChecked(true);
        }
        if (m_family.startsManual) {
            // Rook opens on the manual choice with the addresses locked until a radio is clicked.
            manual->setChecked(true);
            setAddressesEnabled(false);
        }
        connect(automatic, &QAbstractButton::clicked, this, [this] { setAddressesEnabled(false); });
        connect(manual, &QAbstractButton::clicked, this, [this] { setAddressesEnabled(true); });
    }

    if (editable.locked)
        control<QAbstractButton>(1)->setEnabled(false);
}

void CIpSetFamilyDlg::setAddressesEnabled(bool enabled)
{
    for (int id : m_row->addresses)
        controlWidget(id)->setEnabled(enabled);
}

void CIpSetFamilyDlg::onOK()
{
    if (!m_row)
        return;
    // The addresses are read and checked also while the automatic choice has them disabled.
    m_values.dhcp = m_row->autoRadio && control<QRadioButton>(m_row->autoRadio)->isChecked();
    m_values.ip = control<CIpAddressCtrl>(m_row->addresses[0])->address();
    m_values.mask = control<CIpAddressCtrl>(m_row->addresses[1])->address();
    m_values.gateway = control<CIpAddressCtrl>(m_row->addresses[2])->address();
    const QString firstText = control<QLineEdit>(m_row->nameEdit)->text();
    m_values.firstText = firstText.toStdString();
    // A name left as shown goes back as the unit's own bytes (the builder's rule), not as the
    // shown text, which may be cut or hold replacement characters.
    m_values.nameEdited = firstText != m_shownFirstText;
    if (m_row->passwordEdit)
        m_values.secondText = control<QLineEdit>(m_row->passwordEdit)->text().toStdString();

    // The family's checks in their order (the command's); the port field is read from its text.
    std::optional<std::string> portText;
    if (m_row->portEdit)
        portText = control<QLineEdit>(m_row->portEdit)->text().toStdString();
    if (const Refusal refused = CheckIpSetEntry(m_unit, m_values, portText)) {
        ShowMessage(refused.message, MessageKind::Error, refused.args);
        // Only the port check has arguments: its field gets the focus with its text selected.
        if (m_row->portEdit && !refused.args.isEmpty()) {
            auto* edit = control<QLineEdit>(m_row->portEdit);
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    if (m_beforeAccept && !m_beforeAccept(m_values))
        return;
    accept();
}

std::unique_ptr<CIpSetFamilyDlg> MakeIpSetDialog(const UnitRecord& unit, QWidget* parent,
                                                 const AccessTextLookup& access, const CodePage& codePage)
{
    switch (IpSetFamilyFor(unit.modelCode).dialogId) {
    case 142: return std::make_unique<CIpSetCorvoDlg>(unit, parent, access, codePage);
    case 174: return std::make_unique<CIpSetZMQ2Dlg>(unit, parent, access, codePage);
    case 181: return std::make_unique<CIpSetTalusCCUDlg>(unit, parent, access, codePage);
    case 184: return std::make_unique<CIpSetTalusCPUDlg>(unit, parent, access, codePage);
    case 185: return std::make_unique<CIpSetTalusLANDlg>(unit, parent, access, codePage);
    case 186: return std::make_unique<CIpSetWattleDlg>(unit, parent, access, codePage);
    case 190: return std::make_unique<CIpSetVexaSDlg>(unit, parent, access, codePage);
    case 191: return std::make_unique<CIpSetPELADlg>(unit, parent, access, codePage);
    case 192: return std::make_unique<CIpSetRookDlg>(unit, parent, access, codePage);
    case 194: return std::make_unique<CIpSetCorvoHDlg>(unit, parent, access, codePage);
    case 130: return std::make_unique<CIpSetDlg>(unit, parent, access, codePage);
    case 148: return std::make_unique<CIpSetSkeinDlg>(unit, parent, access, codePage);
    case 170: return std::make_unique<CIpSetQuillDlg>(unit, parent, access, codePage);
    default: return std::make_unique<CChangeIPsetDlg>(unit, parent, access, codePage);
    }
}

} // namespace korvane
