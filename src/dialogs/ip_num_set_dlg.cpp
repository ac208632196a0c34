/*
 * Edits one row of the cassette's unit-number IP table on a copy of the option part: init shows
 * the row's address and 'EE' bit, and OK checks the address and writes both back before accepting.
 * The 'EE' check is enabled, and shown checked, only when cassette::CanUseEe allows it for the
 * record's firmware and model.
 */
#include "ip_num_set_dlg.h"

#include "cassette_settings.h"
#include "field_checks.h"
#include "ip_address_ctrl.h"
#include "message_format.h"
#include "message_service.h"
#include "string_ids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

namespace korvane {

namespace {

constexpr int kEntryLabel = 1122;
constexpr int kAddressCtrl = 1126;
constexpr int kEeCheck = 1144;

} // namespace

CIpNumSetDlg::CIpNumSetDlg(const CommRecord& optionPart, const CommRecord& record, int row, QWidget* parent)
    : CKorvaneDialog(166, requiredControls(), parent)
    , m_option(optionPart)
    , m_record(record)
    , m_row(qBound(0, row, int(kUnitIpTableSize) - 1))
{
}

RequiredControls CIpNumSetDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    return {{1, button}, {2, button}, {kEntryLabel, &QLabel::staticMetaObject},
            {kAddressCtrl, &CIpAddressCtrl::staticMetaObject}, {kEeCheck, &QCheckBox::staticMetaObject}};
}

void CIpNumSetDlg::onInitDialog()
{
    const auto row = static_cast<std::size_t>(m_row);
    // The label shows the unit number, one more than the row: row 0 reads as unit 1.
    control<QLabel>(kEntryLabel)->setText(FormatString(text::kUnitEntryLabel, {static_cast<long long>(m_row + 1)}));
    control<CIpAddressCtrl>(kAddressCtrl)->setAddress(m_option.unitIpTable[row]);
    auto* ee = control<QCheckBox>(kEeCheck);
    const bool eeAvailable = cassette::CanUseEe(m_record.firmwareVersion, m_record.modelCode);
    ee->setEnabled(eeAvailable);
    ee->setChecked(eeAvailable && UnitRowBit(m_option.unitEeBits, row, cassette::kTableRows));
}

void CIpNumSetDlg::onOK()
{
    const std::uint32_t address = control<CIpAddressCtrl>(kAddressCtrl)->address();
    // A nonzero result is the refusal's message id; the dialog stays open and the option copy is
    // left unchanged.
    if (const int refused = CheckIpRuleA(address)) {
        ShowMessage(refused, MessageKind::Error);
        return;
    }
    const auto row = static_cast<std::size_t>(m_row);
    m_option.unitIpTable[row] = address;
    SetUnitRowBit(m_option.unitEeBits, row, cassette::kTableRows, control<QCheckBox>(kEeCheck)->isChecked());
    accept();
}

} // namespace korvane
