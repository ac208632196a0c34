#pragma once
// The options of a Talus CC-Link unit (dialog 182, "オプション設定"): the end code and
// no-terminator time of the user connection, the destination unit-number table (20 rows with a
// check box, the address, the port and the 'EE' use), and the tool connection's listening port
// and disconnect time. Double-clicking a row (not its check box) edits it in
// CTalusCCUIpNumSetDlg. The table is available only where the unit uses it (UnitTableAvailable).
#include "korvane_dialog.h"

#include "ccu_settings.h"
#include "comm_record.h"

#include <array>

class QTreeWidget;

namespace korvane {

class CTalusCCUCommOptionDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    // record: the form's copy, with the modeByte and connectionByte the form shows now.
    explicit CTalusCCUCommOptionDlg(const CommRecord& record, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // The record with its option part edited (valid after OK; everything else as it came).
    const CommRecord& record() const { return m_record; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    QTreeWidget* table() const;
    void fillRows();
    void storeCheckStates();
    std::array<std::uint8_t, kUnitBitsSize> checkBitsFromRows() const;
    void onRowDoubleClicked();

    CommRecord m_record;
    std::array<bool, ccu::kTableRows> m_checksAtPress{};    // the rows' check states at the last press
    std::array<std::uint8_t, kUnitBitsSize> m_checkBits{};  // what the rows show, rebuilt at each double-click
};

} // namespace korvane
