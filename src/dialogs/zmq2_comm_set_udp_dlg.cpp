/*
 * Edits a displacement-sensor controller's communication record. onInitDialog fills the combos
 * from zmq2 text tables and the fields from the copy, applies the operation mode, and only then
 * connects the mode and protocol combos, so the set-up changes reach no handler.
 * applyOperationMode forces start-up output on and the MC protocol when zmq2::LocksForIqss says
 * so, then locks those controls, and showRegisterPrefix labels the register with the protocol's
 * prefix. onOK gathers seven number fields and the choices into a zmq2::Form and shows every
 * message zmq2::CheckForm returns. Only when there are none does it write the form into the copy
 * with zmq2::ApplyForm.
 */
#include "zmq2_comm_set_udp_dlg.h"

#include "comm_number_fields.h"
#include "ip_address_ctrl.h"
#include "message_service.h"
#include "other_comm_settings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <array>

namespace korvane {

namespace {

constexpr int kOperationModeCombo = 1101;
constexpr int kCommandModeCombo = 1097;
constexpr int kServerPortEdit = 1107;
constexpr int kProtocolCombo = 1099;
constexpr int kStationNoEdit = 1152;
constexpr int kResponseTimeoutEdit = 1109;
constexpr int kDestinationIpCtrl = 1106;
constexpr int kDestinationPortEdit = 1105;
constexpr int kSourcePortEdit = 1104;
constexpr int kContentCombo = 1100;
constexpr int kSingleRadio = 1149;
constexpr int kDoubleRadio = 1150;
constexpr int kRegisterPrefixLabel = 1148;
constexpr int kRegisterEdit = 1151;
constexpr int kIntervalEdit = 1110;
constexpr int kStartupOnRadio = 1146;
constexpr int kStartupOffRadio = 1147;

} // namespace

CZMQ2CommSetUdpDlg::CZMQ2CommSetUdpDlg(const SensorCommRecord& record, std::uint8_t modelCode, QWidget* parent)
    : CKorvaneDialog(175, requiredControls(), parent)
    , m_record(record)
    , m_modelCode(modelCode)
{
}

RequiredControls CZMQ2CommSetUdpDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* combo = &QComboBox::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    return {{1, button}, {2, button},
            {kOperationModeCombo, combo}, {kCommandModeCombo, combo}, {kProtocolCombo, combo}, {kContentCombo, combo},
            {kServerPortEdit, edit}, {kStationNoEdit, edit}, {kResponseTimeoutEdit, edit},
            {kDestinationIpCtrl, &CIpAddressCtrl::staticMetaObject}, {kDestinationPortEdit, edit},
            {kSourcePortEdit, edit}, {kRegisterEdit, edit}, {kIntervalEdit, edit},
            {kSingleRadio, button}, {kDoubleRadio, button}, {kStartupOnRadio, button}, {kStartupOffRadio, button},
            {kRegisterPrefixLabel, &QLabel::staticMetaObject}};
}

int CZMQ2CommSetUdpDlg::operationMode() const
{
    // An operation-mode combo with no current entry counts as index 0.
    return qMax(0, control<QComboBox>(kOperationModeCombo)->currentIndex());
}

std::uint8_t CZMQ2CommSetUdpDlg::outputProtocol() const
{
    // zmq2::ProtocolOfIndex turns the combo index back into the protocol value; both the label and
    // the form take it from here.
    return zmq2::ProtocolOfIndex(control<QComboBox>(kProtocolCombo)->currentIndex());
}

void CZMQ2CommSetUdpDlg::onInitDialog()
{
    auto* mode = control<QComboBox>(kOperationModeCombo);
    FillComboWithStrings(mode, zmq2::kOperationModeTexts);
    // Only an iQSS record selects entry 1; any other mode opens at entry 0.
    mode->setCurrentIndex(m_record.operationMode == zmq2::Iqss ? 1 : 0);
    FillComboWithStrings(control<QComboBox>(kCommandModeCombo), std::array{zmq2::kCommandModeText});
    control<QComboBox>(kCommandModeCombo)->setCurrentIndex(0);
    auto* protocol = control<QComboBox>(kProtocolCombo);
    // Only the first two entries of zmq2::kProtocols are offered, in table order, and
    // ProtocolIndexOf places the record's protocol among them.
    FillComboWithStrings(protocol, std::array{zmq2::kProtocols[0].textId, zmq2::kProtocols[1].textId});
    protocol->setCurrentIndex(zmq2::ProtocolIndexOf(m_record.outputProtocol));
    auto* content = control<QComboBox>(kContentCombo);
    FillComboWithStrings(content, zmq2::kOutputContentTexts);
    content->setCurrentIndex(zmq2::OutputContentIndexOf(m_record.outputContent));

    control<CIpAddressCtrl>(kDestinationIpCtrl)->setAddress(m_record.destinationIp);
    // Called by hand, because the protocol combo's handler is connected only at the end.
    showRegisterPrefix();
    ShowNumberField(*this, kServerPortEdit, m_record.serverPort);
    ShowNumberField(*this, kStationNoEdit, m_record.stationNo);
    ShowNumberField(*this, kResponseTimeoutEdit, m_record.sensorResponseTimeout);
    ShowNumberField(*this, kDestinationPortEdit, m_record.destinationPort);
    ShowNumberField(*this, kSourcePortEdit, m_record.sourcePort);
    ShowNumberField(*this, kRegisterEdit, m_record.outputRegister);
    ShowNumberField(*this, kIntervalEdit, m_record.outputInterval);
    control<QAbstractButton>(m_record.outputPrecision ? kDoubleRadio : kSingleRadio)->setChecked(true);
    control<QAbstractButton>(m_record.startupOutput ? kStartupOnRadio : kStartupOffRadio)->setChecked(true);
    // Called last, so that an iQSS record overrides the start-up radio and protocol just set from
    // the copy.
    applyOperationMode();

    connect(mode, &QComboBox::currentIndexChanged, this, [this] { applyOperationMode(); });
    connect(protocol, &QComboBox::currentIndexChanged, this, [this] { showRegisterPrefix(); });
}

void CZMQ2CommSetUdpDlg::applyOperationMode()
{
    const bool iqss = zmq2::LocksForIqss(operationMode());
    // The protocol is changed before showRegisterPrefix runs again, so the label follows MC even
    // on opening, when no handler is connected yet.
    if (iqss) {
        control<QAbstractButton>(kStartupOnRadio)->setChecked(true);
        control<QComboBox>(kProtocolCombo)->setCurrentIndex(zmq2::ProtocolIndexOf(zmq2::kProtocolMc));
        showRegisterPrefix();
    }
    // Switching back out of iQSS re-enables these four but leaves the forced values in place; the
    // start-up-on radio and the other fields stay enabled either way.
    for (int id : {kCommandModeCombo, kProtocolCombo, kServerPortEdit, kStartupOffRadio})
        controlWidget(id)->setEnabled(!iqss);
}

void CZMQ2CommSetUdpDlg::showRegisterPrefix()
{
    const std::string_view prefix = zmq2::RegisterPrefix(outputProtocol());
    // For example, switching the protocol combo reruns this and changes only the label, not the
    // register number in its edit.
    control<QLabel>(kRegisterPrefixLabel)->setText(QString::fromLatin1(prefix.data(), qsizetype(prefix.size())));
}

void CZMQ2CommSetUdpDlg::onOK()
{
    zmq2::Form form;
    if (!ReadNumberFields(*this, {{kServerPortEdit, &form.serverPort},
                                  {kStationNoEdit, &form.stationNo},
                                  {kResponseTimeoutEdit, &form.responseTimeout},
                                  {kDestinationPortEdit, &form.destinationPort},
                                  {kSourcePortEdit, &form.sourcePort},
                                  {kRegisterEdit, &form.outputRegister},
                                  {kIntervalEdit, &form.outputInterval}}))
        return;
    form.destinationIp = control<CIpAddressCtrl>(kDestinationIpCtrl)->address();
    form.operationMode = operationMode();
    form.outputProtocol = outputProtocol();
    form.outputContent = static_cast<std::uint8_t>(qMax(0, control<QComboBox>(kContentCombo)->currentIndex()));
    // Double precision is 1 and single is 0; start-up output on is 1 and off is 0.
    form.outputPrecision = control<QAbstractButton>(kDoubleRadio)->isChecked() ? 1 : 0;
    form.startupOutput = control<QAbstractButton>(kStartupOnRadio)->isChecked() ? 1 : 0;

    const std::vector<int> refused = zmq2::CheckForm(form);
    // Messages are shown one after another, without arguments.
    for (int message : refused)
        ShowMessage(message, MessageKind::Error);
    if (!refused.empty())
        return;
    zmq2::ApplyForm(m_record, form, m_modelCode);
    accept();
}

} // namespace korvane
