/*
 * Edits the Talus CC-Link unit options on a copy of the record: the end code, the no-end time, the
 * tool connection's numbers, and a unit table whose rows show address, port, 'EE' use and a check
 * box. The check boxes live only in the tree until they are read back. m_checkBits is the bitmap
 * the rows are filled from, and m_checksAtPress holds the states at the last press. A double-click
 * opens dialog 188 for the selected row only when no check box changed since that press. OK reads
 * and checks the numbers, then writes them and the rebuilt check bitmap into the copy.
 */
#include "ccu_comm_option_dlg.h"

#include "comm_number_fields.h"
#include "ccu_comm_ip_num_set_dlg.h"
#include "corvo_comm_form_dlg.h"
#include "message_format.h"
#include "message_service.h"
#include "string_ids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace korvane {

namespace {

constexpr int kEndCodeCombo = 1038;
constexpr int kNoEndTimeEdit = 1043;
constexpr int kTableCheck = 1120;
constexpr int kTableList = 1124;
// The tool connection's fixed form: one entry each, shown for information.
constexpr int kToolOperationCombo = 1098;
constexpr int kToolProtocolCombo = 1101;
constexpr int kToolModeCombo = 1097;
constexpr int kToolPortEdit = 1150;
constexpr int kToolIdleEdit = 1151;

// Serves both as the tree's column index and as the index into the column widths.
enum Column { NumberColumn, AddressColumn, PortColumn, EeColumn };

} // namespace

CTalusCCUCommOptionDlg::CTalusCCUCommOptionDlg(const CommRecord& record, QWidget* parent)
    : CKorvaneDialog(182, requiredControls(), parent)
    , m_record(record)
    , m_checkBits(record.unitCheckBits)
{
}

RequiredControls CTalusCCUCommOptionDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* combo = &QComboBox::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    return {{1, button}, {2, button}, {kEndCodeCombo, combo}, {kNoEndTimeEdit, edit},
            {kTableCheck, &QCheckBox::staticMetaObject}, {kTableList, &QTreeWidget::staticMetaObject},
            {kToolOperationCombo, combo}, {kToolProtocolCombo, combo}, {kToolModeCombo, combo},
            {kToolPortEdit, edit}, {kToolIdleEdit, edit}};
}

QTreeWidget* CTalusCCUCommOptionDlg::table() const
{
    return control<QTreeWidget>(kTableList);
}

void CTalusCCUCommOptionDlg::onInitDialog()
{
    // Only the operation combo is filled here; all three tool combos show their first entry.
    FillComboWithStrings(control<QComboBox>(kToolOperationCombo), {text::kCcuToolServerOperation});
    for (int id : {kToolOperationCombo, kToolProtocolCombo, kToolModeCombo})
        control<QComboBox>(id)->setCurrentIndex(0);
    control<QComboBox>(kEndCodeCombo)->setCurrentIndex(ccu::EndCodeIndexOf(m_record.endCode));
    ShowNumberField(*this, kNoEndTimeEdit, m_record.noEndTime);
    ShowNumberField(*this, kToolPortEdit, m_record.ch2ServerPort);
    ShowNumberField(*this, kToolIdleEdit, m_record.ch2ServerIdleTimeout);

    // Where the unit does not use the table, the check box still shows what the record says
    // (and hands it back unchanged), greyed with the list.
    const bool available = ccu::UnitTableAvailable(m_record.modeByte, m_record.connectionByte);
    auto* check = control<QCheckBox>(kTableCheck);
    check->setChecked(m_record.unitIpEnabled != 0);
    check->setEnabled(available);
    auto* list = table();
    // The list is usable only when the unit uses the table and the record enables it.
    list->setEnabled(available && m_record.unitIpEnabled != 0);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->setColumnCount(4);
    list->setHeaderLabels({FormatString(text::kUnitColumnNumber), FormatString(text::kUnitColumnIp),
                           FormatString(text::kCcuPortColumn), FormatString(text::kUnitColumnEe)});
    // Pixel widths, indexed by the Column enum.
    const int widths[] = {80, 104, 98, 104};
    for (int column = NumberColumn; column <= EeColumn; ++column)
        list->setColumnWidth(column, widths[column]);
    fillRows();
    // The first snapshot, so that a first double-click compares against the filled states.
    storeCheckStates();

    // clicked fires only on user action, never on the setChecked above. The disabled box of a unit
    // without the table never changes unitIpEnabled.
    connect(check, &QAbstractButton::clicked, this, [this](bool checked) {
        m_record.unitIpEnabled = checked ? 1 : 0;
        table()->setEnabled(checked);
    });
    // A press stores the check states before the click can toggle one: a double-click that
    // landed on a check box then shows a changed state and opens nothing.
    connect(list, &QTreeWidget::pressed, this, [this] { storeCheckStates(); });
    connect(list, &QTreeWidget::doubleClicked, this, [this] { onRowDoubleClicked(); });
}

void CTalusCCUCommOptionDlg::fillRows()
{
    auto* list = table();
    list->clear();
    const QString used = FormatString(text::kEeUsed);
    const QString unused = FormatString(text::kEeUnused);
    for (std::size_t row = 0; row < ccu::kTableRows; ++row) {
        auto* item = new QTreeWidgetItem(list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setText(NumberColumn, QString::number(row + 1));
        item->setText(AddressColumn, DottedAddress(m_record.unitIpTable[row]));
        item->setText(PortColumn, QString::number(m_record.unitPortTable[row]));
        item->setText(EeColumn, UnitRowBit(m_record.unitEeBits, row, ccu::kTableRows) ? used : unused);
        item->setCheckState(NumberColumn, UnitRowBit(m_checkBits, row, ccu::kTableRows) ? Qt::Checked : Qt::Unchecked);
    }
}

void CTalusCCUCommOptionDlg::storeCheckStates()
{
    auto* list = table();
    // Bounded by both the item count and the table size, so a short tree or extra items never
    // index past m_checksAtPress.
    for (int row = 0; row < list->topLevelItemCount() && row < int(ccu::kTableRows); ++row)
        m_checksAtPress[std::size_t(row)] = list->topLevelItem(row)->checkState(NumberColumn) == Qt::Checked;
}

std::array<std::uint8_t, kUnitBitsSize> CTalusCCUCommOptionDlg::checkBitsFromRows() const
{
    // Bytes 0-3 are the table's (bits 20-31 go to 0); the rest of the bitmap stays as it came.
    std::array<std::uint8_t, kUnitBitsSize> bits = m_record.unitCheckBits;
    // Clearing first makes an unchecked row end up 0 whatever bit came in.
    std::fill_n(bits.begin(), ccu::kTableBitBytes, std::uint8_t(0));
    auto* list = table();
    for (int row = 0; row < list->topLevelItemCount() && row < int(ccu::kTableRows); ++row)
        SetUnitRowBit(bits, std::size_t(row), ccu::kTableRows, list->topLevelItem(row)->checkState(NumberColumn) == Qt::Checked);
    return bits;
}

void CTalusCCUCommOptionDlg::onRowDoubleClicked()
{
    // Updated even when nothing is selected, so the next fillRows keeps the current checks.
    m_checkBits = checkBitsFromRows();
    auto* list = table();
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    // Any row whose state differs from the last press means the double-click landed on a check
    // box.
    for (std::size_t row = 0; row < ccu::kTableRows; ++row)
        if (UnitRowBit(m_checkBits, row, ccu::kTableRows) != m_checksAtPress[row])
            return;  // the double-click toggled a check box
    const int row = list->indexOfTopLevelItem(selected.front());
    CTalusCCUIpNumSetDlg entry(m_record, row, this);
    if (entry.exec() != QDialog::Accepted)
        return;
    // Only the three table arrays are taken from the entry dialog, so unitIpEnabled as set by this
    // dialog's check box is kept.
    m_record.unitIpTable = entry.record().unitIpTable;
    m_record.unitPortTable = entry.record().unitPortTable;
    m_record.unitEeBits = entry.record().unitEeBits;
    fillRows();
    // fillRows takes the check boxes from the bitmap the double-click rebuilt.
    storeCheckStates();
}

void CTalusCCUCommOptionDlg::onOK()
{
    ccu::OptionNumbers n;
    // The fields are read in this order; the first bad one stops OK with the focus on it, and
    // later fields are not read.
    for (auto [id, value] : {std::pair{kNoEndTimeEdit, &n.noEndTime}, {kToolPortEdit, &n.toolServerPort},
                             {kToolIdleEdit, &n.toolServerIdleTimeout}}) {
        const auto number = ReadNumberField(*this, id);
        if (!number)
            return;
        *value = *number;
    }
    // Every refusal is shown in turn, and nothing is written while any remains.
    const std::vector<int> refused = ccu::CheckOptions(n);
    for (int message : refused)
        ShowMessage(message, MessageKind::Error);
    if (!refused.empty())
        return;

    // The record's current end code goes in as the second argument alongside the combo index.
    m_record.endCode = ccu::EndCodeOfIndex(control<QComboBox>(kEndCodeCombo)->currentIndex(), m_record.endCode);
    // Narrowed to the record's 16-bit fields after CheckOptions accepted the values.
    m_record.noEndTime = static_cast<std::uint16_t>(n.noEndTime);
    m_record.ch2ServerPort = static_cast<std::uint16_t>(n.toolServerPort);
    m_record.ch2ServerIdleTimeout = static_cast<std::uint16_t>(n.toolServerIdleTimeout);
    m_record.unitCheckBits = checkBitsFromRows();
    accept();
}

} // namespace korvane
