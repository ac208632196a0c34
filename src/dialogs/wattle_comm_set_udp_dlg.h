#pragma once
// The AmperN-ET power monitor's communication settings (dialog 187, "通信設定"): transport,
// communication mode, the listening port, and the destination and source ports. The dialog
// opens at TCP and at the first communication mode whatever the unit holds, shows the operation
// mode and send method the unit reports, and writes connectionByte 0. The simple demand
// notification group is shown as the unit's tool shows it; none of its values is written.
//
// Works on a copy of the record; record() is the edited copy after OK.
#include "korvane_dialog.h"

#include "comm_record.h"

#include <cstdint>

namespace korvane {

class CWattleCommSetUdpDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    CWattleCommSetUdpDlg(const CommRecord& record, std::uint8_t modelCode, QWidget* parent = nullptr);

    static RequiredControls requiredControls();
    const CommRecord& record() const { return m_record; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    CommRecord m_record;
    const std::uint8_t m_modelCode;
};

} // namespace korvane
