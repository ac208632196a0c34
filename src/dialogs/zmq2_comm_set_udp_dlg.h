#pragma once
// The ZM-Q2 displacement-sensor controller's communication settings (dialog 175, "通信設定"):
// the operation mode, the command reception over UDP, and the measured-value output the
// controller sends by itself (destination, protocol, content, register, interval). iQSS mode
// fixes start-up output on and the MC protocol and locks what it fixes.
//
// Works on a copy of the record; record() is the edited copy after OK.
#include "korvane_dialog.h"

#include "comm_record.h"

#include <cstdint>

namespace korvane {

class CZMQ2CommSetUdpDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    CZMQ2CommSetUdpDlg(const SensorCommRecord& record, std::uint8_t modelCode, QWidget* parent = nullptr);

    static RequiredControls requiredControls();
    const SensorCommRecord& record() const { return m_record; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    // Re-applied on opening and on every change of the operation mode.
    void applyOperationMode();
    void showRegisterPrefix();
    int operationMode() const;
    std::uint8_t outputProtocol() const;

    SensorCommRecord m_record;
    const std::uint8_t m_modelCode;
};

} // namespace korvane
