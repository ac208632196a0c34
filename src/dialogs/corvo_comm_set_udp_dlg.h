#pragma once
// The cassette's communication settings over UDP (dialog 160, "通信設定"): communication and
// operation mode, the COM1 speed, the send method, the listening port, and the destination and
// source. The idle times and the retry interval are TCP's: the form shows their edits disabled
// and empty, and the record keeps its values.
#include "corvo_comm_form_dlg.h"

namespace korvane {

class CCorvoCommSetUdpDlg : public CCorvoCommFormDlg {
    Q_OBJECT
public:
    CCorvoCommSetUdpDlg(const CommRecord& record, std::uint8_t modelCode, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    int commMode() const;
    int operation() const;
    int sendMethod() const;
    // Re-applied on every change of communication mode, operation mode or send method.
    void applyEnabling();
    void switchToTcp();
    void openOptions();
};

} // namespace korvane
