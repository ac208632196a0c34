/*
 * Edits one row of the unit-number table in a copy of the record. The row's address, port and 'EE'
 * bit are shown on opening. They are written back only when, on OK, the address rule, the port
 * field and the combined entry check all pass; otherwise the copy stays as it came.
 */
#include "ccu_comm_ip_num_set_dlg.h"

#include "comm_number_fields.h"
#include "ccu_settings.h"
#include "field_checks.h"
#include "ip_address_ctrl.h"
#include "message_format.h"
#include "message_service.h"
#include "string_ids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace korvane {

namespace {

constexpr int kEntryLabel = 1122;
constexpr int kAddressCtrl = 1126;
constexpr int kEeCheck = 1144;
constexpr int kPortEdit = 1153;

} // namespace

CTalusCCUIpNumSetDlg::CTalusCCUIpNumSetDlg(const CommRecord& record, int row, QWidget* parent)
    : CKorvaneDialog(188, requiredControls(), parent)
    , m_record(record)
    , m_row(qBound(0, row, int(ccu::kTableRows) - 1))
{
}

RequiredControls CTalusCCUIpNumSetDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    return {{1, button}, {2, button}, {kEntryLabel, &QLabel::staticMetaObject},
            {kAddressCtrl, &CIpAddressCtrl::staticMetaObject}, {kEeCheck, &QCheckBox::staticMetaObject},
            {kPortEdit, &QLineEdit::staticMetaObject}};
}

void CTalusCCUIpNumSetDlg::onInitDialog()
{
    const auto row = static_cast<std::size_t>(m_row);
    // The label shows the unit number, which is the row plus one.
    control<QLabel>(kEntryLabel)->setText(FormatString(text::kUnitEntryLabel, {static_cast<long long>(m_row + 1)}));
    control<CIpAddressCtrl>(kAddressCtrl)->setAddress(m_record.unitIpTable[row]);
    ShowNumberField(*this, kPortEdit, m_record.unitPortTable[row]);
    control<QCheckBox>(kEeCheck)->setChecked(UnitRowBit(m_record.unitEeBits, row, ccu::kTableRows));
}

void CTalusCCUIpNumSetDlg::onOK()
{
    const std::uint32_t address = control<CIpAddressCtrl>(kAddressCtrl)->address();
    // The address rule comes before the port is even read: a bad address says only that.
    if (const int refused = CheckIpRuleA(address)) {
        ShowMessage(refused, MessageKind::Error);
        return;
    }
    // ReadNumberField has already shown its message and focused the edit when it returns nothing.
    const auto port = ReadNumberField(*this, kPortEdit);
    if (!port)
        return;
    // Address and port are checked together; a nonzero result is the string id of the refusal.
    if (const int refused = ccu::CheckUnitEntry(address, *port)) {
        ShowMessage(refused, MessageKind::Error);
        return;
    }
    const auto row = static_cast<std::size_t>(m_row);
    // Reached only after every check passed, so a refusal or Cancel leaves m_record untouched.
    m_record.unitIpTable[row] = address;
    m_record.unitPortTable[row] = *port;
    SetUnitRowBit(m_record.unitEeBits, row, ccu::kTableRows, control<QCheckBox>(kEeCheck)->isChecked());
    accept();
}

} // namespace korvane
