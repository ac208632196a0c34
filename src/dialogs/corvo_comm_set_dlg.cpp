/*
 * Edits the TCP communication fields of a record. onInitDialog fills the combos and edits from
 * m_record and wires them. onOK validates the six numbers and the destination address with
 * cassette::CheckTcpForm and writes them back before accepting. A mode change rebuilds the
 * operation combo and then re-runs field enabling. Choosing protocol entry 1 copies the current
 * controls into m_record and leaves through closeForSwitch, while the options button sets the mode
 * and operation bytes before runOptions. m_receivedConnectionHigh keeps the incoming broadcast bit
 * across these paths.
 */
#include "corvo_comm_set_dlg.h"

#include "cassette_settings.h"
#include "comm_number_fields.h"
#include "ip_address_ctrl.h"
#include "message_format.h"
#include "message_service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace korvane {

namespace {

constexpr int kProtocolCombo = 1101;
constexpr int kCommModeCombo = 1027;
constexpr int kOperationCombo = 1029;
constexpr int kSpeedCombo = 1037;
constexpr int kServerPortEdit = 1028;
constexpr int kServerIdleEdit = 1030;
constexpr int kDestinationIpCtrl = 1034;
constexpr int kDestinationPortEdit = 1032;
constexpr int kSourcePortEdit = 1041;
constexpr int kClientIdleEdit = 1033;
constexpr int kRetryEdit = 1042;
constexpr int kOptionsButton = 1025;
constexpr int kUnusedCheck = 1036;

constexpr int kServerFields[] = {kServerPortEdit, kServerIdleEdit};
constexpr int kClientFields[] = {kDestinationIpCtrl, kDestinationPortEdit, kClientIdleEdit, kSourcePortEdit, kRetryEdit};

} // namespace

// Only the broadcast bit of the incoming connection byte is kept; the low bits are rebuilt from
// the operation combo.
CCorvoCommSetDlg::CCorvoCommSetDlg(const CommRecord& record, std::uint8_t modelCode, QWidget* parent)
    : CCorvoCommFormDlg(143, requiredControls(), record, modelCode, parent)
    , m_receivedConnectionHigh(record.connectionByte & cassette::kBroadcastBit)
{
}

RequiredControls CCorvoCommSetDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* combo = &QComboBox::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    return {{1, button}, {2, button}, {kOptionsButton, button}, {kUnusedCheck, &QCheckBox::staticMetaObject},
            {kProtocolCombo, combo}, {kCommModeCombo, combo}, {kOperationCombo, combo}, {kSpeedCombo, combo},
            {kServerPortEdit, edit}, {kServerIdleEdit, edit}, {kDestinationIpCtrl, &CIpAddressCtrl::staticMetaObject},
            {kDestinationPortEdit, edit}, {kSourcePortEdit, edit}, {kClientIdleEdit, edit}, {kRetryEdit, edit}};
}

// A combo without a selection reads as 0, so values or-ed into the record bytes are never
// negative.
int CCorvoCommSetDlg::commMode() const
{
    return qMax(0, control<QComboBox>(kCommModeCombo)->currentIndex());
}

int CCorvoCommSetDlg::operation() const
{
    return qMax(0, control<QComboBox>(kOperationCombo)->currentIndex());
}

void CCorvoCommSetDlg::onInitDialog()
{
    auto* protocol = control<QComboBox>(kProtocolCombo);
    // A UDP record selects entry 1. This happens before the connect below, so it does not trigger
    // switchToUdp.
    protocol->setCurrentIndex(cassette::IsUdp(m_record) ? 1 : 0);

    auto* mode = control<QComboBox>(kCommModeCombo);
    FillComboWithStrings(mode, {cassette::kCommModeTexts[0], cassette::kCommModeTexts[1]});
    // Bit 0 of the mode byte selects the communication mode entry.
    mode->setCurrentIndex(m_record.modeByte & 0x01);
    // The list is rebuilt before selecting. If the stored operation is beyond the rebuilt list, it
    // falls back to entry 0.
    rebuildOperationCombo();
    auto* operationCombo = control<QComboBox>(kOperationCombo);
    const int wanted = cassette::OperationOf(m_record);
    operationCombo->setCurrentIndex(wanted < operationCombo->count() ? wanted : 0);
    applyOperationEnabling();

    auto* speed = control<QComboBox>(kSpeedCombo);
    FillComboWithStrings(speed, {cassette::kSpeedEntries[0].textId, cassette::kSpeedEntries[1].textId});
    speed->setCurrentIndex(cassette::SpeedIndexOf(m_record.baudCode));
    control<CIpAddressCtrl>(kDestinationIpCtrl)->setAddress(m_record.destinationIp);

    showNumber(kServerPortEdit, m_record.serverPort);
    showNumber(kServerIdleEdit, m_record.serverIdleTimeout);
    showNumber(kDestinationPortEdit, m_record.destinationPort);
    showNumber(kSourcePortEdit, m_record.sourcePort);
    showNumber(kClientIdleEdit, m_record.clientIdleTimeout);
    showNumber(kRetryEdit, m_record.retryInterval);

    // A firmware 1.0 cassette can use neither UDP nor the options.
    if (m_record.extendedFormat == 0) {
        protocol->setEnabled(false);
        control<QAbstractButton>(kOptionsButton)->setEnabled(false);
    }
    controlWidget(kUnusedCheck)->setVisible(false);

    // The rebuild comes first because it can change the selection while its signals are blocked;
    // enabling then follows the final selection.
    connect(mode, &QComboBox::currentIndexChanged, this, [this] {
        rebuildOperationCombo();
        applyOperationEnabling();
    });
    connect(operationCombo, &QComboBox::currentIndexChanged, this, [this] { applyOperationEnabling(); });
    // Only a move to entry 1 leaves the dialog; reselecting entry 0 does nothing.
    connect(protocol, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 1)
            switchToUdp();
    });
    connect(control<QAbstractButton>(kOptionsButton), &QAbstractButton::clicked, this, [this] { openOptions(); });
}

// The previous index is read before the refill, and QSignalBlocker keeps the refill from firing
// currentIndexChanged. For example, if client (1) was selected and the new mode drops that entry,
// the count becomes 1 and the selection falls back to 0.
void CCorvoCommSetDlg::rebuildOperationCombo()
{
    auto* combo = control<QComboBox>(kOperationCombo);
    const int previous = combo->currentIndex();
    const QSignalBlocker quiet(combo);
    FillComboWithStrings(combo, {cassette::kOperationTexts[0]});
    if (cassette::OffersClientConnection(m_record.extendedFormat, commMode()))
        combo->addItem(FormatString(cassette::kOperationTexts[1]));
    combo->setCurrentIndex(previous >= 0 && previous < combo->count() ? previous : 0);
}

void CCorvoCommSetDlg::applyOperationEnabling()
{
    // While UDP is selected, the TCP fields are left as they are.
    if (control<QComboBox>(kProtocolCombo)->currentIndex() != 0)
        return;
    const int op = operation();
    // m_enabledFor starts at -1, so the first call always applies. Later calls with an unchanged
    // operation do nothing.
    if (op == m_enabledFor)
        return;
    m_enabledFor = op;
    const bool server = op == cassette::Server;
    for (int id : kServerFields)
        controlWidget(id)->setEnabled(server);
    for (int id : kClientFields)
        controlWidget(id)->setEnabled(!server);
}

void CCorvoCommSetDlg::switchToUdp()
{
    // The UDP bit is set here so the record is marked UDP when the form closes for the switch.
    m_record.modeByte = static_cast<std::uint8_t>(cassette::kUdpBit | commMode());
    m_record.connectionByte = static_cast<std::uint8_t>(m_receivedConnectionHigh | operation());
    m_record.baudCode = cassette::BaudCodeOfSpeedIndex(control<QComboBox>(kSpeedCombo)->currentIndex());
    m_record.destinationIp = control<CIpAddressCtrl>(kDestinationIpCtrl)->address();
    m_record.serverPort = takeNumber(kServerPortEdit, m_record.serverPort);
    m_record.serverIdleTimeout = takeNumber(kServerIdleEdit, m_record.serverIdleTimeout);
    m_record.destinationPort = takeNumber(kDestinationPortEdit, m_record.destinationPort);
    m_record.sourcePort = takeNumber(kSourcePortEdit, m_record.sourcePort);
    m_record.clientIdleTimeout = takeNumber(kClientIdleEdit, m_record.clientIdleTimeout);
    m_record.retryInterval = takeNumber(kRetryEdit, m_record.retryInterval);
    closeForSwitch();
}

// The bytes are written without the UDP bit and without the kept broadcast bit before runOptions.
void CCorvoCommSetDlg::openOptions()
{
    m_record.modeByte = static_cast<std::uint8_t>(commMode());
    m_record.connectionByte = static_cast<std::uint8_t>(operation());
    runOptions();
}

// The first field readNumber cannot deliver ends onOK with m_record untouched.
void CCorvoCommSetDlg::onOK()
{
    cassette::FormNumbers n;
    for (auto [id, value] : {std::pair{kServerPortEdit, &n.serverPort}, {kServerIdleEdit, &n.serverIdleTimeout},
                             {kDestinationPortEdit, &n.destinationPort}, {kSourcePortEdit, &n.sourcePort},
                             {kClientIdleEdit, &n.clientIdleTimeout}, {kRetryEdit, &n.retryInterval}}) {
        const auto number = readNumber(id);
        if (!number)
            return;
        *value = *number;
    }
    n.destinationIp = control<CIpAddressCtrl>(kDestinationIpCtrl)->address();

    // Every refusal message is shown, and the dialog stays open if there was any.
    const std::vector<int> refused = cassette::CheckTcpForm(n);
    for (int message : refused)
        ShowMessage(message, MessageKind::Error);
    if (!refused.empty())
        return;

    // The mode byte carries no UDP bit. The connection byte gets back the broadcast bit received
    // in the constructor.
    m_record.modeByte = static_cast<std::uint8_t>(commMode());
    m_record.connectionByte = static_cast<std::uint8_t>(m_receivedConnectionHigh | operation());
    m_record.serverPort = static_cast<std::uint16_t>(n.serverPort);
    m_record.serverIdleTimeout = static_cast<std::uint16_t>(n.serverIdleTimeout);
    m_record.destinationIp = n.destinationIp;
    m_record.destinationPort = static_cast<std::uint16_t>(n.destinationPort);
    m_record.clientIdleTimeout = static_cast<std::uint16_t>(n.clientIdleTimeout);
    m_record.sourcePort = static_cast<std::uint16_t>(n.sourcePort);
    m_record.retryInterval = static_cast<std::uint16_t>(n.retryInterval);
    m_record.baudCode = cassette::BaudCodeOfSpeedIndex(control<QComboBox>(kSpeedCombo)->currentIndex());
    // The record is stamped with the form's model code and dialogSwitch 1 only on acceptance.
    m_record.modelCode = m_modelCode;
    m_record.dialogSwitch = 1;
    accept();
}

} // namespace korvane
