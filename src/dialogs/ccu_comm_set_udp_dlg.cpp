/*
 * Edits a record's user connection through four choice combos, whose selections decide through
 * ccu::EnablingOf which fields are enabled; applyEnabling runs once at start and again on each
 * combo change. The option button first writes the mode and connection bytes for the current
 * choice into the record, then lets the option dialog replace the whole record on OK. OK reads the
 * five number edits, checks them for the side the choice acts as, and only then stores them with
 * the model code.
 */
#include "ccu_comm_set_udp_dlg.h"

#include "comm_number_fields.h"
#include "ccu_comm_option_dlg.h"
#include "corvo_comm_form_dlg.h"
#include "ip_address_ctrl.h"
#include "message_service.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <utility>

namespace korvane {

namespace {

// Control ids of dialog 180's widgets, looked up through control<>() and controlWidget().
constexpr int kProtocolCombo = 1154;
constexpr int kCommModeCombo = 1027;
constexpr int kOperationCombo = 1029;
constexpr int kSendMethodCombo = 1037;
constexpr int kServerPortEdit = 1052;
constexpr int kServerIdleEdit = 1155;
constexpr int kDestinationIpCtrl = 1156;
constexpr int kDestinationPortEdit = 1157;
constexpr int kSourcePortEdit = 1158;
constexpr int kClientIdleEdit = 1159;
constexpr int kOptionsButton = 1025;
// The server heading and its labels, and the client heading: UDP in general-purpose mode has no
// operation mode to choose, and greys them.
constexpr int kConnectionHeadings[] = {1128, 1130, 1131, 1132, 1133, 1127, 1134, 1129};

// No selection counts as index 0, so choice() reads an empty combo as its first option.
int IndexOf(const CKorvaneDialog& dlg, int combo)
{
    return qMax(0, dlg.control<QComboBox>(combo)->currentIndex());
}

} // namespace

CTalusCCUCommSetUdpDlg::CTalusCCUCommSetUdpDlg(const CommRecord& record, std::uint8_t modelCode, QWidget* parent)
    : CKorvaneDialog(180, requiredControls(), parent)
    , m_record(record)
    , m_modelCode(modelCode)
{
}

RequiredControls CTalusCCUCommSetUdpDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* combo = &QComboBox::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    RequiredControls required{{1, button}, {2, button}, {kOptionsButton, button},
                              {kProtocolCombo, combo}, {kCommModeCombo, combo}, {kOperationCombo, combo},
                              {kSendMethodCombo, combo}, {kServerPortEdit, edit}, {kServerIdleEdit, edit},
                              {kDestinationIpCtrl, &CIpAddressCtrl::staticMetaObject},
                              {kDestinationPortEdit, edit}, {kSourcePortEdit, edit}, {kClientIdleEdit, edit}};
    for (int id : kConnectionHeadings)
        required.append({id, &QWidget::staticMetaObject});
    return required;
}

ccu::FormChoice CTalusCCUCommSetUdpDlg::choice() const
{
    // Index 1 of each combo sets its flag, in the order UDP, general-purpose mode, client,
    // broadcast; index 0 or no selection clears it.
    return {IndexOf(*this, kProtocolCombo) == 1, IndexOf(*this, kCommModeCombo) == 1,
            IndexOf(*this, kOperationCombo) == 1, IndexOf(*this, kSendMethodCombo) == 1};
}

void CTalusCCUCommSetUdpDlg::onInitDialog()
{
    const ccu::FormChoice opening = ccu::ChoiceOf(m_record);
    auto* protocol = control<QComboBox>(kProtocolCombo);
    // The opening choice comes from the record's own bytes; the protocol and send-method combos
    // are only selected here, while the mode and operation combos are refilled with their texts
    // first.
    protocol->setCurrentIndex(opening.udp ? 1 : 0);
    auto* mode = control<QComboBox>(kCommModeCombo);
    FillComboWithStrings(mode, {ccu::kCommModeTexts[0], ccu::kCommModeTexts[1]});
    mode->setCurrentIndex(opening.general ? 1 : 0);
    auto* operation = control<QComboBox>(kOperationCombo);
    FillComboWithStrings(operation, {ccu::kOperationTexts[0], ccu::kOperationTexts[1]});
    operation->setCurrentIndex(opening.client ? 1 : 0);
    auto* send = control<QComboBox>(kSendMethodCombo);
    send->setCurrentIndex(opening.broadcast ? 1 : 0);
    control<CIpAddressCtrl>(kDestinationIpCtrl)->setAddress(m_record.destinationIp);

    ShowNumberField(*this, kServerPortEdit, m_record.serverPort);
    ShowNumberField(*this, kServerIdleEdit, m_record.serverIdleTimeout);
    ShowNumberField(*this, kDestinationPortEdit, m_record.destinationPort);
    ShowNumberField(*this, kSourcePortEdit, m_record.sourcePort);
    ShowNumberField(*this, kClientIdleEdit, m_record.clientIdleTimeout);
    // Enabling is applied once before the combos are connected, so the first state does not depend
    // on a signal.
    applyEnabling();

    for (QComboBox* combo : {protocol, mode, operation, send})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { applyEnabling(); });
    connect(control<QAbstractButton>(kOptionsButton), &QAbstractButton::clicked, this, [this] { openOptions(); });
}

void CTalusCCUCommSetUdpDlg::applyEnabling()
{
    const ccu::FormEnabling e = ccu::EnablingOf(choice());
    controlWidget(kOperationCombo)->setEnabled(e.operationCombo);
    for (int id : kConnectionHeadings)
        controlWidget(id)->setEnabled(e.connectionHeadings);
    controlWidget(kSendMethodCombo)->setEnabled(e.sendMethod);
    for (int id : {kServerPortEdit, kServerIdleEdit})
        controlWidget(id)->setEnabled(e.serverFields);
    for (int id : {kDestinationPortEdit, kSourcePortEdit, kClientIdleEdit})
        controlWidget(id)->setEnabled(e.clientFields);
    controlWidget(kDestinationIpCtrl)->setEnabled(e.destinationIp);
}

void CTalusCCUCommSetUdpDlg::openOptions()
{
    applyEnabling();
    const ccu::FormChoice c = choice();
    // The two bytes are written into m_record itself, not a copy, so they stay set even when the
    // options are cancelled.
    m_record.modeByte = ccu::ModeByteOf(c);
    m_record.connectionByte = ccu::ConnectionByteOf(c);
    CTalusCCUCommOptionDlg options(m_record, this);
    if (options.exec() == QDialog::Accepted)
        m_record = options.record();
}

void CTalusCCUCommSetUdpDlg::onOK()
{
    applyEnabling();
    ccu::FormNumbers n;
    // The five edits are read in this order, enabled or not; the first that is no number has
    // already shown its message and taken the focus, and OK stops there.
    for (auto [id, value] : {std::pair{kServerPortEdit, &n.serverPort}, {kServerIdleEdit, &n.serverIdleTimeout},
                             {kDestinationPortEdit, &n.destinationPort}, {kSourcePortEdit, &n.sourcePort},
                             {kClientIdleEdit, &n.clientIdleTimeout}}) {
        const auto number = ReadNumberField(*this, id);
        if (!number)
            return;
        *value = *number;
    }
    n.destinationIp = control<CIpAddressCtrl>(kDestinationIpCtrl)->address();
    const ccu::FormChoice c = choice();

    // Only the side the choice acts as is checked, with the stored second-channel server port
    // passed along; every refusal is shown before returning.
    const std::vector<int> refused = ccu::CheckUserConnection(n, ccu::ActsAsClient(c), m_record.ch2ServerPort);
    for (int message : refused)
        ShowMessage(message, MessageKind::Error);
    if (!refused.empty())
        return;

    ccu::StoreUserConnection(m_record, c, n);
    // The model code given at construction and a dialogSwitch of 1 are stamped on only after every
    // check has passed.
    m_record.modelCode = m_modelCode;
    m_record.dialogSwitch = 1;
    accept();
}

} // namespace korvane
