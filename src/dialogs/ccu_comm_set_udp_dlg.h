#pragma once
// The user connection of a Talus CCR/CCU, Talus CPU or Talus LAN (dialog 180, "通信設定"):
// protocol, communication mode, operation mode and send method, the server side (listening port,
// disconnect time) and the client side (destination, source port, disconnect time). The option
// button opens CTalusCCUCommOptionDlg on the record; OK checks the side the form acts as and
// hands the edited record back.
#include "korvane_dialog.h"

#include "ccu_settings.h"
#include "comm_record.h"

#include <cstdint>

namespace korvane {

class CTalusCCUCommSetUdpDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    CTalusCCUCommSetUdpDlg(const CommRecord& record, std::uint8_t modelCode, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // The edited record (valid after OK; the option dialog's edits are in it from its OK on).
    const CommRecord& record() const { return m_record; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    // What the four combos show now.
    ccu::FormChoice choice() const;
    // Re-applied on every change of the four combos, before the checks and before the options.
    void applyEnabling();
    void openOptions();

    CommRecord m_record;
    const std::uint8_t m_modelCode;
};

} // namespace korvane
