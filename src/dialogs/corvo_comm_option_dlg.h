#pragma once
// The cassette's option block (dialog 163, "オプション設定"): time-outs, end code, the network
// information area and its checks, and the destination unit-number table (99 rows with a check
// box, the address and the 'EE' use). A block the unit never had set (noEndTimeout 0 or 0xFFFF)
// opens with the defaults. Double-clicking a row (not its check box) edits it in CIpNumSetDlg.
#include "korvane_dialog.h"

#include "comm_record.h"

#include <array>

class QTreeWidget;
class QTreeWidgetItem;

namespace korvane {

class CCorvoCommOptionDLG : public CKorvaneDialog {
    Q_OBJECT
public:
    // optionPart: the record whose option part (legacyTransfer to the end) is edited; record: the
    // form's record, for modeByte, connectionByte, destinationIp and the unit's model and firmware.
    CCorvoCommOptionDLG(const CommRecord& optionPart, const CommRecord& record, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // The edited option part (valid after OK); the caller copies it back with CopyOptionPart.
    const CommRecord& optionPart() const { return m_option; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    QTreeWidget* table() const;
    void fillRows(bool withChecks, bool withEe);
    void setColumns(int numberWidth, int ipWidth, int eeWidth);
    void showOpeningAreaLabels(std::uint32_t infoAreaStart, std::uint32_t checkAreaWords);
    void onAreaStartEdited();
    void storeCheckStates();
    void onRowDoubleClicked();
    std::array<std::uint8_t, kUnitBitsSize> checkBitsFromRows() const;

    CommRecord m_option;
    CommRecord m_record;
    std::array<std::uint32_t, kUnitIpTableSize> m_table{};  // the working copy the list shows
    std::array<bool, kUnitIpTableSize> m_checksAtPress{};   // the rows' check states at the last press
    std::array<std::uint8_t, kUnitBitsSize> m_checkBits{};
};

} // namespace korvane
