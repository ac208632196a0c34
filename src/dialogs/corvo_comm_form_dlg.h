#pragma once
// What the cassette's two communication forms share (CCorvoCommSetDlg, TCP, dialog 143;
// CCorvoCommSetUdpDlg, UDP, dialog 160): each works on its own copy of the unit's CommRecord and
// hands it back afterwards, on OK and on cancel alike.
//
// The two forms alternate: choosing the other transport in the protocol combo takes what was
// typed (without checking it), marks the record (dialogSwitch = 0) and closes the form as
// cancelled. The command then opens the other form on the handed-back record, so values typed in
// one form appear in the other; bit 7 of modeByte says which (MakeCorvoCommForm). A cancel
// without a switch leaves dialogSwitch at 1 and ends the command; OK leads to the write.
#include "korvane_dialog.h"

#include "comm_record.h"

#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace korvane {

class CCorvoCommFormDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    // The edited record: valid after OK, after a switch (dialogSwitch 0) and after a cancel.
    const CommRecord& record() const { return m_record; }
    // The dialog closed only to show the other form.
    bool switchedForm() const { return m_record.dialogSwitch == 0; }

protected:
    CCorvoCommFormDlg(int templateId, const RequiredControls& required, const CommRecord& record,
                      std::uint8_t modelCode, QWidget* parent);

    // The unsigned number in edit `id`, or nullopt after 61719 "正の整数を入力してください。"
    // (the edit then gets the focus with its text selected).
    std::optional<std::uint32_t> readNumber(int id);
    // The number in edit `id` when it is one that fits 16 bits, else `keep`: a switch takes
    // what was typed without checking it.
    std::uint16_t takeNumber(int id, std::uint16_t keep) const;
    void showNumber(int id, std::uint32_t value);

    // Opens the option dialog on the record (whose modeByte and connectionByte the form has
    // just set); its option part comes back on OK.
    void runOptions();
    // Closes the form so that the command opens the other one.
    void closeForSwitch();

    CommRecord m_record;
    const std::uint8_t m_modelCode;
};

// The form for the record's transport (bit 7 of modeByte: 0 TCP, 1 UDP).
std::unique_ptr<CCorvoCommFormDlg> MakeCorvoCommForm(const CommRecord& record, std::uint8_t modelCode,
                                                     QWidget* parent = nullptr);

} // namespace korvane
