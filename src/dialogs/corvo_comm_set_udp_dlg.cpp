/*
 * Edits the UDP communication fields of a record. onInitDialog loads the combos and three port
 * edits from m_record, clears and disables the idle and retry edits, and wires the mode, operation
 * and send-method combos to applyEnabling. applyEnabling derives which fields are usable from
 * those three selections. onOK reads the ports and address, checks them with
 * cassette::CheckUdpForm, and writes m_record only after that passes. Picking protocol entry 0
 * copies the current values into m_record, with the send method in bit 7, and leaves through
 * closeForSwitch.
 */
#include "corvo_comm_set_udp_dlg.h"

#include "cassette_settings.h"
#include "comm_number_fields.h"
#include "ip_address_ctrl.h"
#include "message_format.h"
#include "message_service.h"
#include "string_ids.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace korvane {

namespace {

constexpr int kProtocolCombo = 1101;
constexpr int kCommModeCombo = 1097;
constexpr int kOperationCombo = 1098;
constexpr int kSpeedCombo = 1099;
constexpr int kSendMethodCombo = 1037;
constexpr int kServerPortEdit = 1107;
constexpr int kDestinationIpCtrl = 1106;
constexpr int kDestinationPortEdit = 1105;
constexpr int kSourcePortEdit = 1104;
constexpr int kIdleEdit = 1041;     // TCP only: disabled and empty
constexpr int kRetryEdit = 1042;    // TCP only: disabled and empty
constexpr int kOptionsButton = 1025;
constexpr int kDestinationPortRangeLabel = 1137;
// The server and client frames and the labels of what general-purpose mode leaves out.
constexpr int kConnectionFrames[] = {1128, 1129, 1127, 1130, 1131, 1132, 1133, 1134};

} // namespace

CCorvoCommSetUdpDlg::CCorvoCommSetUdpDlg(const CommRecord& record, std::uint8_t modelCode, QWidget* parent)
    : CCorvoCommFormDlg(160, requiredControls(), record, modelCode, parent)
{
}

RequiredControls CCorvoCommSetUdpDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* combo = &QComboBox::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    RequiredControls required{{1, button}, {2, button}, {kOptionsButton, button},
                              {kProtocolCombo, combo}, {kCommModeCombo, combo}, {kOperationCombo, combo},
                              {kSpeedCombo, combo}, {kSendMethodCombo, combo},
                              {kServerPortEdit, edit}, {kDestinationIpCtrl, &CIpAddressCtrl::staticMetaObject},
                              {kDestinationPortEdit, edit}, {kSourcePortEdit, edit}, {kIdleEdit, edit},
                              {kRetryEdit, edit}, {kDestinationPortRangeLabel, &QLabel::staticMetaObject}};
    // The frames are required only as plain widgets because applyEnabling just enables or disables
    // them.
    for (int id : kConnectionFrames)
        required.append({id, &QWidget::staticMetaObject});
    return required;
}

int CCorvoCommSetUdpDlg::commMode() const
{
    return qMax(0, control<QComboBox>(kCommModeCombo)->currentIndex());
}

int CCorvoCommSetUdpDlg::operation() const
{
    return qMax(0, control<QComboBox>(kOperationCombo)->currentIndex());
}

int CCorvoCommSetUdpDlg::sendMethod() const
{
    return qMax(0, control<QComboBox>(kSendMethodCombo)->currentIndex());
}

void CCorvoCommSetUdpDlg::onInitDialog()
{
    auto* protocol = control<QComboBox>(kProtocolCombo);
    // Set before the connect below, so this initial selection does not trigger switchToTcp.
    protocol->setCurrentIndex(1);

    auto* mode = control<QComboBox>(kCommModeCombo);
    FillComboWithStrings(mode, {cassette::kCommModeTexts[0], cassette::kCommModeTexts[1]});
    mode->setCurrentIndex(m_record.modeByte & 0x01);
    auto* operationCombo = control<QComboBox>(kOperationCombo);
    FillComboWithStrings(operationCombo, {cassette::kOperationTexts[0], cassette::kOperationTexts[1]});
    // Both operation entries are always present, so the stored operation is used without a bounds
    // check.
    operationCombo->setCurrentIndex(cassette::OperationOf(m_record));
    auto* speed = control<QComboBox>(kSpeedCombo);
    FillComboWithStrings(speed, {cassette::kSpeedEntries[0].textId, cassette::kSpeedEntries[1].textId});
    speed->setCurrentIndex(cassette::SpeedIndexOf(m_record.baudCode));
    auto* send = control<QComboBox>(kSendMethodCombo);
    // The broadcast bit of the connection byte selects send method entry 1.
    send->setCurrentIndex((m_record.connectionByte & cassette::kBroadcastBit) ? 1 : 0);
    control<CIpAddressCtrl>(kDestinationIpCtrl)->setAddress(m_record.destinationIp);

    showNumber(kServerPortEdit, m_record.serverPort);
    showNumber(kDestinationPortEdit, m_record.destinationPort);
    showNumber(kSourcePortEdit, m_record.sourcePort);
    for (int id : {kIdleEdit, kRetryEdit}) {
        control<QLineEdit>(id)->clear();
        controlWidget(id)->setEnabled(false);
    }
    // Runs once after every combo is set, so the initial enabling matches the loaded record.
    applyEnabling();

    for (QComboBox* combo : {mode, operationCombo, send})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { applyEnabling(); });
    connect(protocol, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 0)
            switchToTcp();
    });
    connect(control<QAbstractButton>(kOptionsButton), &QAbstractButton::clicked, this, [this] { openOptions(); });
}

// Recomputes all enabling on every call, with no cache. In computer-link mode with server
// operation, only the server port is enabled among the ports and address. In the other mode, the
// frames and operation combo are disabled and both ports are enabled. The address is enabled only
// for send method 0.
void CCorvoCommSetUdpDlg::applyEnabling()
{
    const bool computerLink = commMode() == cassette::ComputerLink;
    const bool linkServer = computerLink && operation() == cassette::Server;
    const bool unicast = sendMethod() == 0;
    for (int id : kConnectionFrames)
        controlWidget(id)->setEnabled(computerLink);
    controlWidget(kOperationCombo)->setEnabled(computerLink);
    controlWidget(kSendMethodCombo)->setEnabled(true);
    controlWidget(kServerPortEdit)->setEnabled(linkServer);
    controlWidget(kSourcePortEdit)->setEnabled(!linkServer);
    controlWidget(kDestinationPortEdit)->setEnabled(!linkServer);
    controlWidget(kDestinationIpCtrl)->setEnabled(!linkServer && unicast);
    // Computer-link mode shows one range text, and the other mode shows the text that includes
    // zero.
    control<QLabel>(kDestinationPortRangeLabel)
        ->setText(FormatString(computerLink ? text::kUdpPortRange : text::kUdpPortRangeWithZero));
}

void CCorvoCommSetUdpDlg::switchToTcp()
{
    m_record.modeByte = static_cast<std::uint8_t>(commMode());
    // The send method becomes bit 7 of the connection byte: operation 1 with method 1 gives 0x81.
    m_record.connectionByte = static_cast<std::uint8_t>(operation() | (sendMethod() << 7));
    m_record.baudCode = cassette::BaudCodeOfSpeedIndex(control<QComboBox>(kSpeedCombo)->currentIndex());
    m_record.destinationIp = control<CIpAddressCtrl>(kDestinationIpCtrl)->address();
    m_record.serverPort = takeNumber(kServerPortEdit, m_record.serverPort);
    m_record.destinationPort = takeNumber(kDestinationPortEdit, m_record.destinationPort);
    m_record.sourcePort = takeNumber(kSourcePortEdit, m_record.sourcePort);
    closeForSwitch();
}

void CCorvoCommSetUdpDlg::openOptions()
{
    // modeByte carries the UDP bit, but connectionByte holds only the operation, without the
    // send-method bit.
    m_record.modeByte = static_cast<std::uint8_t>(cassette::kUdpBit | commMode());
    m_record.connectionByte = static_cast<std::uint8_t>(operation());
    runOptions();
}

void CCorvoCommSetUdpDlg::onOK()
{
    cassette::FormNumbers n;
    for (auto [id, value] : {std::pair{kServerPortEdit, &n.serverPort}, {kDestinationPortEdit, &n.destinationPort},
                             {kSourcePortEdit, &n.sourcePort}}) {
        const auto number = readNumber(id);
        if (!number)
            return;
        *value = *number;
    }
    n.destinationIp = control<CIpAddressCtrl>(kDestinationIpCtrl)->address();
    // Both bytes are computed here but written to m_record only after the check passes.
    const std::uint8_t modeByte = static_cast<std::uint8_t>(cassette::kUdpBit | commMode());
    const std::uint8_t connectionByte = static_cast<std::uint8_t>(operation() | (sendMethod() << 7));
    // linkClient tells CheckUdpForm whether the computer-link client case applies.
    const bool linkClient = commMode() == cassette::ComputerLink && operation() == cassette::Client;

    const std::vector<int> refused = cassette::CheckUdpForm(n, linkClient);
    for (int message : refused)
        ShowMessage(message, MessageKind::Error);
    if (!refused.empty())
        return;

    m_record.modeByte = modeByte;
    m_record.connectionByte = connectionByte;
    m_record.baudCode = cassette::BaudCodeOfSpeedIndex(control<QComboBox>(kSpeedCombo)->currentIndex());
    m_record.destinationIp = n.destinationIp;
    m_record.destinationPort = static_cast<std::uint16_t>(n.destinationPort);
    m_record.sourcePort = static_cast<std::uint16_t>(n.sourcePort);
    m_record.serverPort = static_cast<std::uint16_t>(n.serverPort);
    m_record.modelCode = m_modelCode;
    m_record.dialogSwitch = 1;
    accept();
}

} // namespace korvane
