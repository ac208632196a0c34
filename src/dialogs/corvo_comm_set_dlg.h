#pragma once
// The cassette's communication settings over TCP (dialog 143, "通信設定"): communication and
// operation mode, the COM1 speed, the server connection's listening port and idle time, and the
// client connection's destination, source port, idle time and retry interval.
#include "corvo_comm_form_dlg.h"

namespace korvane {

class CCorvoCommSetDlg : public CCorvoCommFormDlg {
    Q_OBJECT
public:
    CCorvoCommSetDlg(const CommRecord& record, std::uint8_t modelCode, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    int commMode() const;
    int operation() const;
    // "クライアント接続" is offered on the extended layout or in general-purpose mode; the
    // selection is kept where the entry still exists.
    void rebuildOperationCombo();
    // Server connection enables the server fields, client connection the client fields.
    void applyOperationEnabling();
    void switchToUdp();
    void openOptions();

    const std::uint8_t m_receivedConnectionHigh;  // bit 7 of connectionByte, handed back as it came
    int m_enabledFor = -1;                        // the operation the fields were last enabled for
};

} // namespace korvane
