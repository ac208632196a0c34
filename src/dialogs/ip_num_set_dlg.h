#pragma once
// One row of the cassette's destination unit-number table (dialog 166, "送信ユニットNo．別
// IPアドレス設定"): the unit number's IP address and, where the unit supports it, its 'EE' use.
#include "korvane_dialog.h"

#include "comm_record.h"

namespace korvane {

class CIpNumSetDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    // row: the unit number minus 1 (0-98). record: the unit's record, for its model and firmware.
    CIpNumSetDlg(const CommRecord& optionPart, const CommRecord& record, int row, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // The option part with the row's address and 'EE' bit edited (valid after OK).
    const CommRecord& optionPart() const { return m_option; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    CommRecord m_option;
    const CommRecord m_record;
    const int m_row;
};

} // namespace korvane
