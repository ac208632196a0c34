/*
 * Edits a power monitor's communication record. onInitDialog fills the combos and port fields from
 * the copy: the protocol and communication mode always open at their first entries, and the send
 * method and idle edit are shown disabled. onOK reads the three ports, the protocol, the mode and
 * the destination address, and has powermeter::CheckForm judge them. Only when nothing is refused
 * does powermeter::ApplyForm write them, with the model code, into the copy. The
 * demand-notification controls are filled on opening but never read.
 */
#include "wattle_comm_set_udp_dlg.h"

#include "comm_number_fields.h"
#include "ip_address_ctrl.h"
#include "message_service.h"
#include "other_comm_settings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace korvane {

namespace {

constexpr int kProtocolCombo = 1101;
constexpr int kCommModeCombo = 1097;
constexpr int kOperationCombo = 1098;
constexpr int kSendMethodCombo = 1037;
constexpr int kServerPortEdit = 1107;
constexpr int kIdleEdit = 1041;            // no data: disabled and empty
constexpr int kDestinationIpCtrl = 1106;
constexpr int kDestinationPortEdit = 1105;
constexpr int kSourcePortEdit = 1104;
// The simple demand notification group: shown, never written.
constexpr int kDemandOnRadio = 1146;
constexpr int kDemandOffRadio = 1147;
constexpr int kDemandContentCombo = 1100;
constexpr int kDemandProtocolCombo = 1099;
// These three edits are appended to the required list one by one, and each is shown as 0 on
// opening.
constexpr int kDemandEdits[] = {1108, 1111, 1109};

} // namespace

CWattleCommSetUdpDlg::CWattleCommSetUdpDlg(const CommRecord& record, std::uint8_t modelCode, QWidget* parent)
    : CKorvaneDialog(187, requiredControls(), parent)
    , m_record(record)
    , m_modelCode(modelCode)
{
}

RequiredControls CWattleCommSetUdpDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* combo = &QComboBox::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    RequiredControls required{{1, button}, {2, button},
                              {kProtocolCombo, combo}, {kCommModeCombo, combo}, {kOperationCombo, combo},
                              {kSendMethodCombo, combo}, {kServerPortEdit, edit}, {kIdleEdit, edit},
                              {kDestinationIpCtrl, &CIpAddressCtrl::staticMetaObject},
                              {kDestinationPortEdit, edit}, {kSourcePortEdit, edit},
                              {kDemandOnRadio, button}, {kDemandOffRadio, button},
                              {kDemandContentCombo, combo}, {kDemandProtocolCombo, combo}};
    for (int id : kDemandEdits)
        required.append({id, edit});
    return required;
}

void CWattleCommSetUdpDlg::onInitDialog()
{
    control<QComboBox>(kProtocolCombo)->setCurrentIndex(0);
    auto* mode = control<QComboBox>(kCommModeCombo);
    FillComboWithStrings(mode, powermeter::kCommModeTexts);
    mode->setCurrentIndex(0);
    // One entry, "サーバ接続": a unit in client connection shows none.
    control<QComboBox>(kOperationCombo)->setCurrentIndex(m_record.connectionByte & powermeter::kClientBit);
    auto* send = control<QComboBox>(kSendMethodCombo);
    // A set broadcast bit shows index 1; a clear one shows index 0.
    send->setCurrentIndex((m_record.connectionByte & powermeter::kBroadcastBit) ? 1 : 0);
    // What the unit reports, not a choice: the write always carries connectionByte 0.
    send->setEnabled(false);
    control<CIpAddressCtrl>(kDestinationIpCtrl)->setAddress(m_record.destinationIp);
    ShowNumberField(*this, kServerPortEdit, m_record.serverPort);
    ShowNumberField(*this, kDestinationPortEdit, m_record.destinationPort);
    ShowNumberField(*this, kSourcePortEdit, m_record.sourcePort);
    control<QLineEdit>(kIdleEdit)->clear();
    controlWidget(kIdleEdit)->setEnabled(false);

    // The demand group gets fixed opening values: on, the first content and protocol, and zero in
    // each edit; onOK reads none of them.
    control<QAbstractButton>(kDemandOnRadio)->setChecked(true);
    control<QComboBox>(kDemandContentCombo)->setCurrentIndex(0);
    control<QComboBox>(kDemandProtocolCombo)->setCurrentIndex(0);
    for (int id : kDemandEdits)
        ShowNumberField(*this, id, 0);
}

void CWattleCommSetUdpDlg::onOK()
{
    powermeter::Form form;
    // A false return stops here with the dialog still open, and nothing is written to the copy.
    if (!ReadNumberFields(*this, {{kServerPortEdit, &form.serverPort},
                                  {kDestinationPortEdit, &form.destinationPort},
                                  {kSourcePortEdit, &form.sourcePort}}))
        return;
    // qMax turns a combo with no current entry (-1) into index 0.
    form.protocolIndex = qMax(0, control<QComboBox>(kProtocolCombo)->currentIndex());
    form.commModeIndex = qMax(0, control<QComboBox>(kCommModeCombo)->currentIndex());
    form.destinationIp = control<CIpAddressCtrl>(kDestinationIpCtrl)->address();

    const std::vector<int> refused = powermeter::CheckForm(form);
    // Every refusal is shown in turn before returning, not only the first; an out-of-range message
    // gets the port range 0 to kPortFieldHigh as its arguments.
    for (int message : refused) {
        if (message == text::kOutOfRange)
            ShowMessage(message, MessageKind::Error, {0LL, static_cast<long long>(powermeter::kPortFieldHigh)});
        else
            ShowMessage(message, MessageKind::Error);
    }
    if (!refused.empty())
        return;
    // m_modelCode, fixed at construction, goes to ApplyForm along with the form.
    powermeter::ApplyForm(m_record, form, m_modelCode);
    accept();
}

} // namespace korvane
