/*
 * Edits the option part of a communication record. onInitDialog loads m_option into the edits,
 * check boxes, end-code combo and unit table list, or loads defaults when
 * cassette::OptionBlockConfigured reports the block unset, and then wires the controls. Check-box
 * clicks write straight into m_option, but the text edits are only parsed and checked in onOK. The
 * list is drawn from the working copies m_table and m_checkBits. A row double-click hands them to
 * CIpNumSetDlg and takes its result back. storeCheckStates and m_checksAtPress tell a double-click
 * that toggled a check box apart from one meant to open a row.
 */
#include "corvo_comm_option_dlg.h"

#include "cassette_settings.h"
#include "field_checks.h"
#include "ip_num_set_dlg.h"
#include "message_format.h"
#include "message_service.h"
#include "string_ids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <optional>

namespace korvane {

namespace {

// Ids of the dialog's controls, as passed to control<T>() and controlWidget() and listed with
// their widget types in requiredControls.
constexpr int kResponseTimeoutEdit = 1108;
constexpr int kNoEndTimeoutEdit = 1043;
constexpr int kEndCodeCombo = 1038;
constexpr int kTelnetCheck = 1110;          // hidden
constexpr int kInfoAreaStartEdit = 1126;
constexpr int kCheckAreaWordsEdit = 1129;   // hidden
constexpr int kInfoNotifyCheck = 1127;
constexpr int kConnectionCheck = 1128;
constexpr int kNetworkCheck = 1130;
constexpr int kTableCheck = 1120;
constexpr int kTableList = 1124;
constexpr int kNotifyAreaLabel = 1135;
constexpr int kCheckAreaLabel = 1136;
constexpr int kNetworkAreaLabel = 1137;

QString Dotted(std::uint32_t ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF);
}

// Formats text id textId with the range's first and last values as its two arguments.
QString AreaText(int textId, cassette::DtRange range)
{
    return FormatString(textId, {range.first, range.last});
}

} // namespace

// m_table and m_checkBits are working copies taken from optionPart. The list edits these copies,
// and m_option only gets them back when onOK writes them or a row edit replaces it.
CCorvoCommOptionDLG::CCorvoCommOptionDLG(const CommRecord& optionPart, const CommRecord& record, QWidget* parent)
    : CKorvaneDialog(163, requiredControls(), parent)
    , m_option(optionPart)
    , m_record(record)
    , m_table(optionPart.unitIpTable)
    , m_checkBits(optionPart.unitCheckBits)
{
}

// Pairs each control id with the meta-object its widget must have. Ids 1 and 2 are listed as
// buttons alongside the named ones.
RequiredControls CCorvoCommOptionDLG::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* check = &QCheckBox::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    const QMetaObject* label = &QLabel::staticMetaObject;
    return {{1, button}, {2, button}, {kResponseTimeoutEdit, edit}, {kNoEndTimeoutEdit, edit},
            {kEndCodeCombo, &QComboBox::staticMetaObject}, {kTelnetCheck, check}, {kInfoAreaStartEdit, edit},
            {kCheckAreaWordsEdit, edit}, {kInfoNotifyCheck, check}, {kConnectionCheck, check},
            {kNetworkCheck, check}, {kTableCheck, check}, {kTableList, &QTreeWidget::staticMetaObject},
            {kNotifyAreaLabel, label}, {kCheckAreaLabel, label}, {kNetworkAreaLabel, label}};
}

QTreeWidget* CCorvoCommOptionDLG::table() const
{
    return control<QTreeWidget>(kTableList);
}

void CCorvoCommOptionDLG::onInitDialog()
{
    // The mode and connection bytes come from m_record, not from the option part. Below, they pick
    // the end-code index and decide which checks and whether the table can be enabled.
    const std::uint8_t modeByte = m_record.modeByte;
    const std::uint8_t connectionByte = m_record.connectionByte;
    auto* endCode = control<QComboBox>(kEndCodeCombo);
    auto* list = table();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);

    // These feed the opening area labels. The unconfigured branch replaces them with the defaults
    // so the labels agree with the default edits.
    std::uint32_t areaStart = m_option.infoAreaStart;
    std::uint32_t areaWords = m_option.checkAreaWords;
    if (cassette::OptionBlockConfigured(m_option)) {
        control<QCheckBox>(kTelnetCheck)->setChecked(m_option.telnetEnabled != 0);
        control<QLineEdit>(kResponseTimeoutEdit)->setText(QString::number(m_option.responseTimeout));
        control<QLineEdit>(kNoEndTimeoutEdit)->setText(QString::number(m_option.noEndTimeout));
        control<QLineEdit>(kInfoAreaStartEdit)->setText(QString::number(m_option.infoAreaStart));
        control<QLineEdit>(kCheckAreaWordsEdit)->setText(QString::number(m_option.checkAreaWords));
        control<QCheckBox>(kInfoNotifyCheck)->setChecked(m_option.infoNotify != 0);
        control<QCheckBox>(kNetworkCheck)->setChecked(m_option.networkCheck != 0);
        control<QCheckBox>(kConnectionCheck)->setChecked(m_option.connectionCheck != 0);
        control<QCheckBox>(kTableCheck)->setChecked(m_option.unitIpEnabled != 0);
        // The combo index is derived from the option block together with the record's mode byte.
        endCode->setCurrentIndex(cassette::EndCodeIndexOf(m_option, modeByte));
        const bool tableAvailable = cassette::UnitTableAvailable(modeByte, connectionByte);
        controlWidget(kTableCheck)->setEnabled(tableAvailable);
        // The list is usable only when the unit offers the table and the table flag is on. The
        // table check box itself follows availability alone.
        list->setEnabled(tableAvailable && m_option.unitIpEnabled != 0);
        setColumns(80, 114, 114);
        // A configured block shows its stored check bits and the EE column.
        fillRows(true, true);
    } else {
        // Never set: the unit's defaults, and every unset address shows the destination.
        control<QCheckBox>(kTelnetCheck)->setChecked(false);
        // A general end-code mode selects kEndCodeNone; any other mode selects entry 0.
        endCode->setCurrentIndex(cassette::EndCodeIsGeneral(modeByte) ? cassette::kEndCodeNone : 0);
        areaStart = cassette::kDefaultInfoAreaStart;
        areaWords = cassette::kDefaultCheckAreaWords;
        control<QLineEdit>(kResponseTimeoutEdit)->setText(QString::number(cassette::kDefaultResponseTimeout));
        control<QLineEdit>(kNoEndTimeoutEdit)->setText(QString::number(cassette::kDefaultNoEndTimeout));
        control<QLineEdit>(kInfoAreaStartEdit)->setText(QString::number(areaStart));
        control<QLineEdit>(kCheckAreaWordsEdit)->setText(QString::number(areaWords));
        for (int id : {kInfoNotifyCheck, kNetworkCheck, kConnectionCheck})
            control<QCheckBox>(id)->setChecked(false);
        controlWidget(kTableCheck)->setEnabled(false);
        list->setEnabled(false);
        setColumns(50, 140, 114);
        // Unset entries are shown as the destination address. The replacements reach m_option only
        // when onOK or a row edit writes m_table back.
        for (std::uint32_t& entry : m_table)
            if (entry == cassette::kUnsetTableEntry)
                entry = m_record.destinationIp;
        // All bits are cleared. fillRows(false, false) then draws every row unchecked and leaves
        // the EE column empty.
        m_checkBits = {};
        fillRows(false, false);
    }
    // Applied in both branches: the response time-out edit is disabled whenever the mode locks it.
    controlWidget(kResponseTimeoutEdit)->setEnabled(!cassette::ResponseTimeoutLocked(modeByte));
    // The labels start from the loaded or default values rather than the edits' text. Later
    // changes go through onAreaStartEdited.
    showOpeningAreaLabels(areaStart, areaWords);
    const bool networkCheck = cassette::NetworkCheckAvailable(modeByte, connectionByte);
    const bool connectionCheck = cassette::ConnectionCheckAvailable(modeByte, connectionByte);
    controlWidget(kNetworkCheck)->setEnabled(networkCheck);
    controlWidget(kNetworkAreaLabel)->setEnabled(networkCheck);
    controlWidget(kConnectionCheck)->setEnabled(connectionCheck);
    controlWidget(kCheckAreaLabel)->setEnabled(connectionCheck);
    // Takes a first snapshot so even the first double-click has a baseline to compare against.
    storeCheckStates();

    // Only the start edit is watched. Editing the word count leaves the labels unchanged until the
    // start edit changes.
    connect(control<QLineEdit>(kInfoAreaStartEdit), &QLineEdit::textChanged, this, [this] { onAreaStartEdited(); });
    connect(control<QAbstractButton>(kTableCheck), &QAbstractButton::clicked, this, [this](bool checked) {
        m_option.unitIpEnabled = checked ? 1 : 0;
        table()->setEnabled(checked);
    });
    // onOK rewrites these flags from the check boxes anyway. The live writes matter for a row
    // edit, which hands a copy of m_option to CIpNumSetDlg.
    connect(control<QAbstractButton>(kInfoNotifyCheck), &QAbstractButton::clicked, this,
            [this](bool checked) { m_option.infoNotify = checked ? 1 : 0; });
    connect(control<QAbstractButton>(kConnectionCheck), &QAbstractButton::clicked, this,
            [this](bool checked) { m_option.connectionCheck = checked ? 1 : 0; });
    connect(control<QAbstractButton>(kNetworkCheck), &QAbstractButton::clicked, this,
            [this](bool checked) { m_option.networkCheck = checked ? 1 : 0; });
    // A press stores the check states before the click can toggle one: a double-click that
    // landed on a check box then shows a changed state and opens nothing.
    connect(list, &QTreeWidget::pressed, this, [this] { storeCheckStates(); });
    // The press handler above runs first, so the snapshot reflects the states before the
    // double-click.
    connect(list, &QTreeWidget::doubleClicked, this, [this] { onRowDoubleClicked(); });
}

// Sets the three columns (number, address, EE) with the given pixel widths. Both branches call it
// before fillRows.
void CCorvoCommOptionDLG::setColumns(int numberWidth, int ipWidth, int eeWidth)
{
    auto* list = table();
    list->setColumnCount(3);
    list->setHeaderLabels({FormatString(text::kUnitColumnNumber), FormatString(text::kUnitColumnIp),
                           FormatString(text::kUnitColumnEe)});
    list->setColumnWidth(0, numberWidth);
    list->setColumnWidth(1, ipWidth);
    list->setColumnWidth(2, eeWidth);
}

// Rebuilds every one of the kUnitIpTableSize rows from m_table. clear() deletes the previous
// items, so pointers to old rows are invalid after a call.
void CCorvoCommOptionDLG::fillRows(bool withChecks, bool withEe)
{
    auto* list = table();
    list->clear();
    const QString used = FormatString(text::kEeUsed);
    const QString unused = FormatString(text::kEeUnused);
    for (std::size_t row = 0; row < kUnitIpTableSize; ++row) {
        auto* item = new QTreeWidgetItem(list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Rows are numbered from one: row 0 shows 1.
        item->setText(0, QString::number(row + 1));
        item->setText(1, Dotted(m_table[row]));
        if (withEe)
            item->setText(2, UnitRowBit(m_option.unitEeBits, row, cassette::kTableRows) ? used : unused);
        // When withChecks is false, every box is drawn unchecked whatever m_checkBits holds.
        const bool checked = withChecks && UnitRowBit(m_checkBits, row, cassette::kTableRows);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Writes the three labels straight from the given values, without the range check that
// onAreaStartEdited applies.
void CCorvoCommOptionDLG::showOpeningAreaLabels(std::uint32_t infoAreaStart, std::uint32_t checkAreaWords)
{
    control<QLabel>(kNotifyAreaLabel)->setText(AreaText(text::kNotifyAreaLabel, cassette::NotifyArea(infoAreaStart)));
    control<QLabel>(kCheckAreaLabel)->setText(AreaText(text::kCheckAreaLabel, cassette::CheckArea(infoAreaStart, checkAreaWords)));
    control<QLabel>(kNetworkAreaLabel)->setText(AreaText(text::kCheckAreaLabel, cassette::NotifyArea(infoAreaStart)));
}

// Re-derives the labels from the edits' current text. If either field fails to parse, the labels
// keep their old text. A start outside kInfoAreaLow..kInfoAreaHigh puts the out-of-range text in
// all three labels.
void CCorvoCommOptionDLG::onAreaStartEdited()
{
    const auto start = cassette::ParseUnsignedField(control<QLineEdit>(kInfoAreaStartEdit)->text().toStdString());
    const auto words = cassette::ParseUnsignedField(control<QLineEdit>(kCheckAreaWordsEdit)->text().toStdString());
    if (!start || !words)
        return;
    if (*start < cassette::kInfoAreaLow || *start > cassette::kInfoAreaHigh) {
        const QString unknown = FormatString(text::kAreaLabelOutOfRange);
        for (int id : {kNotifyAreaLabel, kCheckAreaLabel, kNetworkAreaLabel})
            control<QLabel>(id)->setText(unknown);
        return;
    }
    const QString notify = AreaText(text::kNotifyAreaLabel, cassette::NotifyArea(*start));
    control<QLabel>(kNotifyAreaLabel)->setText(notify);
    // The network label shows the same range text as the notify label.
    control<QLabel>(kNetworkAreaLabel)->setText(notify);
    control<QLabel>(kCheckAreaLabel)->setText(AreaText(text::kCheckAreaLabel, cassette::CheckArea(*start, *words)));
}

// The loop is bounded by both the list's row count and the array size. A cleared or short list
// then fills only part of the snapshot, and neither side can overrun.
void CCorvoCommOptionDLG::storeCheckStates()
{
    auto* list = table();
    for (int row = 0; row < list->topLevelItemCount() && row < int(kUnitIpTableSize); ++row)
        m_checksAtPress[std::size_t(row)] = list->topLevelItem(row)->checkState(0) == Qt::Checked;
}

// Starts from an all-zero bitmap and sets the bit of each checked row. Rows the list lacks stay
// zero.
std::array<std::uint8_t, kUnitBitsSize> CCorvoCommOptionDLG::checkBitsFromRows() const
{
    std::array<std::uint8_t, kUnitBitsSize> bits{};
    auto* list = table();
    for (int row = 0; row < list->topLevelItemCount() && row < int(kUnitIpTableSize); ++row)
        SetUnitRowBit(bits, std::size_t(row), cassette::kTableRows, list->topLevelItem(row)->checkState(0) == Qt::Checked);
    return bits;
}

// m_checkBits is refreshed from the rows before any early return, so a double-click that only
// toggled boxes still records them.
void CCorvoCommOptionDLG::onRowDoubleClicked()
{
    m_checkBits = checkBitsFromRows();
    auto* list = table();
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    // Any difference from the press snapshot means the click changed a box, and no dialog opens.
    // For example, a press stores row 3 unchecked, the double-click checks it, row 3 now differs,
    // and the loop returns.
    for (std::size_t row = 0; row < kUnitIpTableSize; ++row)
        if (UnitRowBit(m_checkBits, row, cassette::kTableRows) != m_checksAtPress[row])
            return;  // the double-click toggled a check box
    const int row = list->indexOfTopLevelItem(selected.front());
    // CIpNumSetDlg gets the option part with the working table in place of m_option's own table.
    CommRecord option = m_option;
    option.unitIpTable = m_table;
    CIpNumSetDlg entry(option, m_record, row, this);
    if (entry.exec() != QDialog::Accepted)
        return;
    // The result goes into both m_option and m_record, so the next row edit starts from it.
    cassette::CopyOptionPart(entry.optionPart(), m_option);
    cassette::CopyOptionPart(entry.optionPart(), m_record);
    // The working table is reloaded from the edited option part before the rows are redrawn.
    m_table = m_option.unitIpTable;
    fillRows(true, true);
    // fillRows takes the check boxes from the bitmap the double-click rebuilt.
    storeCheckStates();
}

// All four edits are parsed first. The first that fails shows kNotANumber, selects its text and
// keeps the dialog open with nothing written.
void CCorvoCommOptionDLG::onOK()
{
    std::uint32_t values[4] = {};
    const int edits[4] = {kResponseTimeoutEdit, kNoEndTimeoutEdit, kInfoAreaStartEdit, kCheckAreaWordsEdit};
    for (int i = 0; i < 4; ++i) {
        auto* edit = control<QLineEdit>(edits[i]);
        const auto value = cassette::ParseUnsignedField(edit->text().toStdString());
        if (!value) {
            ShowMessage(text::kNotANumber, MessageKind::Error);
            edit->setFocus();
            edit->selectAll();
            return;
        }
        values[i] = *value;
    }
    // The flags and table go into m_option before the range check, so they stay there even when
    // the check refuses.
    m_option.telnetEnabled = control<QCheckBox>(kTelnetCheck)->isChecked() ? 1 : 0;
    m_option.infoNotify = control<QCheckBox>(kInfoNotifyCheck)->isChecked() ? 1 : 0;
    m_option.connectionCheck = control<QCheckBox>(kConnectionCheck)->isChecked() ? 1 : 0;
    m_option.networkCheck = control<QCheckBox>(kNetworkCheck)->isChecked() ? 1 : 0;
    m_option.unitIpEnabled = control<QCheckBox>(kTableCheck)->isChecked() ? 1 : 0;
    m_option.unitIpTable = m_table;

    // CheckOptionBlock receives only the first three values; the check-area word count is not
    // among them. Every refusal message is shown before returning.
    const std::vector<int> refused = cassette::CheckOptionBlock({values[0], values[1], values[2]});
    for (int message : refused)
        ShowMessage(message, MessageKind::Error);
    if (!refused.empty())
        return;
    // Narrowing to 16 bits happens only after the check passes. checkAreaWords is stored as
    // parsed.
    m_option.responseTimeout = static_cast<std::uint16_t>(values[0]);
    m_option.noEndTimeout = static_cast<std::uint16_t>(values[1]);
    m_option.infoAreaStart = static_cast<std::uint16_t>(values[2]);
    m_option.checkAreaWords = values[3];
    // A combo with no selection (-1) is clamped to index 0.
    cassette::SetEndCodeIndex(m_option, m_record.modeByte, qMax(0, control<QComboBox>(kEndCodeCombo)->currentIndex()));
    m_option.unitCheckBits = checkBitsFromRows();
    accept();
}

} // namespace korvane
