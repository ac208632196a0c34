/*
 * Keeps one PortStore per port, built from the record at construction, and the page always mirrors
 * m_ports[m_pagePort]. A tab change reads the page back into that store, refusing on a non-number,
 * before showing the other port; showPort fills the controls with their signals blocked, then
 * applies the label, end-code and protocol rules once. OK reads the page, checks both stores and
 * the delay, and only then rebuilds the record from the two stores.
 */
#include "converter_comm_dlg.h"

#include "cassette_settings.h"
#include "color_static.h"
#include "comm_number_fields.h"
#include "corvo_comm_form_dlg.h"
#include "message_format.h"
#include "message_service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace korvane {

using converter::PortStore;

namespace {

// Control ids of dialog 153's widgets, passed to control<>() and controlWidget(); each is listed
// with its type in requiredControls().
constexpr int kTabBar = 1084;
constexpr int kProtocolCombo = 1062;
constexpr int kRtuRadio = 1138;
constexpr int kAsciiRadio = 1139;
constexpr int kMethodCombo = 1037;
constexpr int kServerPortEdit = 1071;
constexpr int kIdleEdit = 1072;
constexpr int kSpeedCombo = 1063;
constexpr int kFlowCombo = 1064;
constexpr int kDataLengthCombo = 1065;
constexpr int kParityCombo = 1066;
constexpr int kStopBitsCombo = 1067;
constexpr int kEndCodeCombo = 1069;
constexpr int kRxTimeoutEdit = 1070;
constexpr int kSecondsCheck = 1093;
constexpr int kRxRangeLabel = 1094;
constexpr int kRxUnitLabel = 1095;
constexpr int kModbusHint = 1140;
constexpr int kDelayEdit = 1073;
constexpr int kDelayLabel = 1074;
constexpr int kDelayRangeLabel = 1075;
constexpr int kNoEndTimeEdit = 1076;

// The four serial-format combos that a locked serial format disables together; the flow combo is
// not among them and stays enabled.
constexpr int kSerialFormatCombos[] = {kSpeedCombo, kDataLengthCombo, kParityCombo, kStopBitsCombo};
const QColor kHintColour(255, 0, 0);   // colour value 255: pure red

// The combo's selection, or `keep` while it shows none (a value the list does not hold goes back
// as it came).
int Selection(const QComboBox* combo, int keep)
{
    return combo->currentIndex() >= 0 ? combo->currentIndex() : keep;
}

// An index outside the list shows no selection (-1) instead of being clamped; Selection then reads
// -1 back as the stored value, so a stored 5 on a three-item combo shows blank and survives a read
// unchanged.
void Select(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace

// Both port stores are built from the record before any control exists; m_pagePort starts at Com1,
// matching the page onInitDialog shows first.
CChangeCommsetDlg::CChangeCommsetDlg(const CommRecord& record, std::uint8_t versionByte, int softCtrl,
                                     int delayLoopCount, bool delayRowShown, QWidget* parent)
    : CKorvaneDialog(153, requiredControls(), parent)
    , m_record(record)
    , m_versionByte(versionByte)
    , m_softCtrl(softCtrl)
    , m_delayLoopCount(delayLoopCount)
    , m_delayRowShown(delayRowShown)
    , m_ports{converter::PortFromRecord(record, converter::Com1), converter::PortFromRecord(record, converter::Com2)}
{
}

RequiredControls CChangeCommsetDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* combo = &QComboBox::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    const QMetaObject* label = &QLabel::staticMetaObject;
    return {{1, button}, {2, button}, {kTabBar, &QTabBar::staticMetaObject},
            {kProtocolCombo, combo}, {kRtuRadio, &QRadioButton::staticMetaObject},
            {kAsciiRadio, &QRadioButton::staticMetaObject}, {kMethodCombo, combo}, {kServerPortEdit, edit},
            {kIdleEdit, edit}, {kSpeedCombo, combo}, {kFlowCombo, combo}, {kDataLengthCombo, combo},
            {kParityCombo, combo}, {kStopBitsCombo, combo}, {kEndCodeCombo, combo}, {kRxTimeoutEdit, edit},
            {kSecondsCheck, &QCheckBox::staticMetaObject}, {kRxRangeLabel, label}, {kRxUnitLabel, label},
            {kModbusHint, &CColorStatic::staticMetaObject}, {kDelayEdit, edit}, {kDelayLabel, label},
            {kDelayRangeLabel, label}, {kNoEndTimeEdit, edit}};
}

void CChangeCommsetDlg::onInitDialog()
{
    // The row is hidden, not removed; its edit is still filled, but onOK reads it only while the
    // row is shown.
    if (!m_delayRowShown) {
        for (int id : {kDelayEdit, kDelayLabel, kDelayRangeLabel})
            controlWidget(id)->setVisible(false);
    }
    control<QLineEdit>(kDelayEdit)->setText(QString::number(m_delayLoopCount));

    auto* tabs = control<QTabBar>(kTabBar);
    // Tabs are rebuilt so that index 0 is COM1 and index 1 is COM2, the mapping onTabChanged
    // relies on.
    while (tabs->count() > 0)
        tabs->removeTab(0);
    tabs->addTab(QStringLiteral("COM1(RS232C)"));
    tabs->addTab(QStringLiteral("COM2(RS485)"));

    auto* protocol = control<QComboBox>(kProtocolCombo);
    FillComboWithStrings(protocol, {converter::kProtocolTexts[0], converter::kProtocolTexts[1]});
    FillComboWithStrings(control<QComboBox>(kMethodCombo), {converter::kMethodTexts[0]});
    FillComboWithStrings(control<QComboBox>(kParityCombo),
                         {converter::kParityTexts[0], converter::kParityTexts[1], converter::kParityTexts[2]});
    auto* endCode = control<QComboBox>(kEndCodeCombo);
    FillComboWithStrings(endCode, {converter::kEndCodeTexts[0], converter::kEndCodeTexts[1], converter::kEndCodeTexts[2]});
    auto* speed = control<QComboBox>(kSpeedCombo);
    speed->clear();
    for (const converter::SpeedEntry& entry : converter::kSpeedEntries)
        speed->addItem(QString::fromLatin1(entry.text));

    control<CColorStatic>(kModbusHint)->setTextColor(kHintColour);
    const bool locked = converter::SerialFormatLocked(m_softCtrl);
    for (int id : kSerialFormatCombos)
        controlWidget(id)->setEnabled(!locked);

    // The first page is filled before any signal is connected, so its rules run only through
    // showPort's own calls.
    showPort(m_ports[converter::Com1]);
    // When the version byte does not allow a choice, the combo stays disabled on the stored
    // protocol; readPage still reads its selection.
    if (!converter::ProtocolSelectable(m_versionByte))
        protocol->setEnabled(false);

    connect(tabs, &QTabBar::currentChanged, this, [this](int index) { onTabChanged(index); });
    connect(protocol, &QComboBox::currentIndexChanged, this, [this] { applyProtocolRule(); });
    // Only the RTU radio is watched: with the two radios mutually exclusive, checking ASCII
    // unchecks RTU and fires this too.
    connect(control<QRadioButton>(kRtuRadio), &QRadioButton::toggled, this, [this] { applyProtocolRule(); });
    connect(endCode, &QComboBox::currentIndexChanged, this, [this] { applyEndCodeRule(); });
    connect(control<QCheckBox>(kSecondsCheck), &QCheckBox::toggled, this, [this] { applyTimeoutLabels(); });
}

bool CChangeCommsetDlg::pageAscii() const
{
    return control<QRadioButton>(kAsciiRadio)->isChecked();
}

void CChangeCommsetDlg::showPort(const PortStore& s)
{
    // The rules run once, after every value is in place.
    {
        // Blocking these four keeps the slots from running on a half-filled page, e.g. the
        // protocol rule forcing an end code before the port's own end code is selected.
        const QSignalBlocker quietProtocol(control<QComboBox>(kProtocolCombo));
        const QSignalBlocker quietRtu(control<QRadioButton>(kRtuRadio));
        const QSignalBlocker quietEnd(control<QComboBox>(kEndCodeCombo));
        const QSignalBlocker quietCheck(control<QCheckBox>(kSecondsCheck));
        Select(control<QComboBox>(kProtocolCombo), s.protocol);
        Select(control<QComboBox>(kMethodCombo), s.methodIndex);
        Select(control<QComboBox>(kSpeedCombo), s.speedIndex);
        Select(control<QComboBox>(kFlowCombo), s.flowControl);
        Select(control<QComboBox>(kDataLengthCombo), s.dataLength);
        Select(control<QComboBox>(kParityCombo), s.parity);
        Select(control<QComboBox>(kStopBitsCombo), s.stopBits);
        Select(control<QComboBox>(kEndCodeCombo), s.endCode);
        control<QLineEdit>(kServerPortEdit)->setText(QString::number(s.serverPort));
        control<QLineEdit>(kIdleEdit)->setText(QString::number(s.idleTimeout));
        control<QLineEdit>(kRxTimeoutEdit)->setText(QString::number(s.rxTimeout));
        control<QLineEdit>(kNoEndTimeEdit)->setText(QString::number(s.noEndTime));
        control<QCheckBox>(kSecondsCheck)->setChecked(s.seconds);
        (s.modbusAscii ? control<QRadioButton>(kAsciiRadio) : control<QRadioButton>(kRtuRadio))->setChecked(true);
    }
    // The protocol rule runs last because it may force the end code; that change is no longer
    // blocked, so its currentIndexChanged reruns applyEndCodeRule with the forced value.
    applyTimeoutLabels();
    applyEndCodeRule();
    applyProtocolRule();
}

std::optional<PortStore> CChangeCommsetDlg::readPage(const PortStore& keep)
{
    // Starting from keep preserves every store field the page does not show, and a combo showing
    // no selection keeps its stored index.
    PortStore s = keep;
    s.protocol = Selection(control<QComboBox>(kProtocolCombo), keep.protocol);
    s.methodIndex = Selection(control<QComboBox>(kMethodCombo), keep.methodIndex);
    s.speedIndex = Selection(control<QComboBox>(kSpeedCombo), keep.speedIndex);
    s.flowControl = Selection(control<QComboBox>(kFlowCombo), keep.flowControl);
    s.dataLength = Selection(control<QComboBox>(kDataLengthCombo), keep.dataLength);
    s.parity = Selection(control<QComboBox>(kParityCombo), keep.parity);
    s.stopBits = Selection(control<QComboBox>(kStopBitsCombo), keep.stopBits);
    s.endCode = Selection(control<QComboBox>(kEndCodeCombo), keep.endCode);
    s.seconds = control<QCheckBox>(kSecondsCheck)->isChecked();
    s.modbusAscii = pageAscii();
    // All four edits are checked, enabled or not, in this order; the first that is no number ends
    // the read with no store written.
    for (auto [id, value] : {std::pair{kServerPortEdit, &s.serverPort}, {kIdleEdit, &s.idleTimeout},
                             {kRxTimeoutEdit, &s.rxTimeout}, {kNoEndTimeEdit, &s.noEndTime}}) {
        auto* edit = control<QLineEdit>(id);
        const auto number = cassette::ParseUnsignedField(edit->text().toStdString());
        if (!number) {
            ShowMessage(text::kNotANumber, MessageKind::Error);
            // A hidden edit cannot take the focus, so only a visible one is focused and selected
            // for correction.
            if (edit->isVisible()) {
                edit->setFocus();
                edit->selectAll();
            }
            return std::nullopt;
        }
        *value = *number;
    }
    return s;
}

void CChangeCommsetDlg::onTabChanged(int index)
{
    // Tab 1 is COM2 and any other index COM1; reselecting the shown port does nothing.
    const auto wanted = index == 1 ? converter::Com2 : converter::Com1;
    if (wanted == m_pagePort)
        return;
    const auto page = readPage(m_ports[m_pagePort]);
    if (!page) {
        // A field that is not a number keeps the page on its port until it is put right.
        const QSignalBlocker quiet(control<QTabBar>(kTabBar));
        // The blocker stops the reverting setCurrentIndex from re-entering this slot; the refused
        // page keeps its text as typed.
        control<QTabBar>(kTabBar)->setCurrentIndex(m_pagePort);
        return;
    }
    // The old page is saved before m_pagePort moves, so the store written is the one the page
    // belonged to.
    m_ports[m_pagePort] = *page;
    m_pagePort = wanted;
    showPort(m_ports[m_pagePort]);
}

void CChangeCommsetDlg::applyProtocolRule()
{
    const int protocol = qMax(0, control<QComboBox>(kProtocolCombo)->currentIndex());
    const converter::ProtocolRule rule = converter::RuleOf(protocol, pageAscii());
    control<QRadioButton>(kRtuRadio)->setEnabled(rule.framingEnabled);
    control<QRadioButton>(kAsciiRadio)->setEnabled(rule.framingEnabled);
    auto* endCode = control<QComboBox>(kEndCodeCombo);
    // Forcing the end code fires its currentIndexChanged, which updates the no-end-time edit; a
    // negative forcedEndCode leaves the user's choice.
    if (rule.forcedEndCode >= 0)
        endCode->setCurrentIndex(rule.forcedEndCode);
    endCode->setEnabled(rule.endCodeEnabled);
    // A hintText of 0 clears the hint instead of formatting a string.
    control<CColorStatic>(kModbusHint)->setText(rule.hintText ? FormatString(rule.hintText) : QString());
}

void CChangeCommsetDlg::applyEndCodeRule()
{
    const int endCode = control<QComboBox>(kEndCodeCombo)->currentIndex();
    controlWidget(kNoEndTimeEdit)->setEnabled(converter::NoEndTimeApplies(endCode));
}

void CChangeCommsetDlg::applyTimeoutLabels()
{
    const bool seconds = control<QCheckBox>(kSecondsCheck)->isChecked();
    control<QLabel>(kRxRangeLabel)->setText(FormatString(converter::RxTimeoutRangeText(seconds)));
    control<QLabel>(kRxUnitLabel)->setText(FormatString(converter::RxTimeoutUnitText(seconds)));
}

void CChangeCommsetDlg::onOK()
{
    // The shown page goes into its store first, so CheckPorts sees both ports as typed and not the
    // one last left by a tab change.
    const auto page = readPage(m_ports[m_pagePort]);
    if (!page)
        return;
    m_ports[m_pagePort] = *page;

    // With the row hidden, the count passed in is written back unchanged and never range-checked.
    long long delay = m_delayLoopCount;
    if (m_delayRowShown) {
        bool ok = false;
        // Unlike the port fields, the delay accepts any signed integer text, surrounding spaces
        // trimmed; its range is checked after the port checks.
        delay = control<QLineEdit>(kDelayEdit)->text().trimmed().toLongLong(&ok);
        if (!ok) {
            ShowMessage(text::kNotAnInteger, MessageKind::Error);
            control<QLineEdit>(kDelayEdit)->setFocus();
            control<QLineEdit>(kDelayEdit)->selectAll();
            return;
        }
    }

    // Every port refusal is shown, then the delay's range message, before returning, so one OK
    // reports all problems at once.
    std::vector<int> refused = converter::CheckPorts(m_ports[converter::Com1], m_ports[converter::Com2]);
    for (int message : refused)
        ShowMessage(message, MessageKind::Error);
    if (m_delayRowShown && !converter::DelayLoopCountInRange(delay)) {
        ShowMessage(text::kOutOfRange, MessageKind::Error, {converter::kDelayLoopLow, converter::kDelayLoopHigh});
        refused.push_back(text::kOutOfRange);
    }
    if (!refused.empty())
        return;

    // The cast to 16 bits happens only after the range check has passed or on the unchanged count;
    // RecordOf builds the record to write from the current one, both stores, the delay and the
    // lock flag.
    m_record = converter::RecordOf(m_record, m_ports[converter::Com1], m_ports[converter::Com2],
                                   static_cast<std::uint16_t>(delay), converter::SerialFormatLocked(m_softCtrl));
    accept();
}

} // namespace korvane
