/*
 * Edits a gateway record's network and vendor numbers. onInitDialog shows both from the copy. onOK
 * reads the two edits as text and has rook::CheckNumbers judge them. Only when nothing is refused
 * does it write them into the copy with rook::ApplyNumbers and close.
 */
#include "rook_gate_commset_dlg.h"

#include "comm_number_fields.h"
#include "message_service.h"
#include "other_comm_settings.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace korvane {

namespace {

constexpr int kNetworkNumberEdit = 1164;
constexpr int kVendorNumberEdit = 1165;
// Indexed by Refusal::field: 0 is the network number, 1 the vendor number.
constexpr int kFieldEdits[] = {kNetworkNumberEdit, kVendorNumberEdit};

} // namespace

CRookGateCommsetDlg::CRookGateCommsetDlg(const GatewayCommRecord& record, QWidget* parent)
    : CKorvaneDialog(193, requiredControls(), parent)
    , m_record(record)
{
}

RequiredControls CRookGateCommsetDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    const QMetaObject* edit = &QLineEdit::staticMetaObject;
    return {{1, button}, {2, button}, {kNetworkNumberEdit, edit}, {kVendorNumberEdit, edit}};
}

void CRookGateCommsetDlg::onInitDialog()
{
    ShowNumberField(*this, kNetworkNumberEdit, m_record.networkNumber);
    ShowNumberField(*this, kVendorNumberEdit, m_record.vendorNumber);
}

void CRookGateCommsetDlg::onOK()
{
    const std::string network = control<QLineEdit>(kNetworkNumberEdit)->text().toStdString();
    const std::string vendor = control<QLineEdit>(kVendorNumberEdit)->text().toStdString();
    const rook::Refusal refusal = rook::CheckNumbers(network, vendor);
    // A message of 0 means the pair passed. An out-of-range refusal carries its bounds as the
    // message's arguments, for example 1 and 239 for the network number.
    if (refusal.message != 0) {
        if (refusal.message == text::kOutOfRange)
            ShowMessage(refusal.message, MessageKind::Error,
                        {static_cast<long long>(refusal.range.low), static_cast<long long>(refusal.range.high)});
        else
            ShowMessage(refusal.message, MessageKind::Error);
        FocusField(*this, kFieldEdits[refusal.field]);
        return;
    }
    rook::ApplyNumbers(m_record, network, vendor);
    accept();
}

} // namespace korvane
