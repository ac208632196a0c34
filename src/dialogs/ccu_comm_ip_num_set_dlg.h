#pragma once
// One row of a Talus CC-Link unit's destination unit-number table (dialog 188, "送信ユニットNo．
// 別 IPアドレス設定"): the unit number's IP address, its port and its 'EE' use.
#include "korvane_dialog.h"

#include "comm_record.h"

namespace korvane {

class CTalusCCUIpNumSetDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    // row: the unit number minus 1 (0-19).
    CTalusCCUIpNumSetDlg(const CommRecord& record, int row, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // The record with the row's address, port and 'EE' bit edited (valid after OK).
    const CommRecord& record() const { return m_record; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    CommRecord m_record;
    const int m_row;
};

} // namespace korvane
