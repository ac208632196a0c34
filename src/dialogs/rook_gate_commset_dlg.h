#pragma once
// The Rook CC-Link IE Field gateways' settings (dialog 193, "通信設定"): the network number
// (1-239) and the OEM vendor number (0-255), each refused with 61714 and its range.
//
// Works on a copy of the record; record() is the edited copy after OK.
#include "korvane_dialog.h"

#include "comm_record.h"

namespace korvane {

class CRookGateCommsetDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    explicit CRookGateCommsetDlg(const GatewayCommRecord& record, QWidget* parent = nullptr);

    static RequiredControls requiredControls();
    const GatewayCommRecord& record() const { return m_record; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    GatewayCommRecord m_record;
};

} // namespace korvane
