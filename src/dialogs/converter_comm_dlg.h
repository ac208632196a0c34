#pragma once
// The signal converter's communication settings (dialog 153, "通信設定"): COM1 (RS-232C) and
// COM2 (RS-485), each bridged to its own TCP server connection, edited on one tabbed page. The
// page shows one port at a time; switching tabs keeps what was typed in the port's own store.
//
// What the dialog needs from outside comes in its arguments, so it reads neither the profile nor
// the file system: the firmware as (major << 4) | minor, the profile values "Enviroment"/
// "SoftCtrl" and "DireyCnt" that the last settings read left, and whether the delay-loop row is
// shown (the maker's marker file decides that, in the command layer).
#include "korvane_dialog.h"

#include "comm_record.h"
#include "converter_settings.h"

#include <array>
#include <cstdint>
#include <optional>

namespace korvane {

class CChangeCommsetDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    CChangeCommsetDlg(const CommRecord& record, std::uint8_t versionByte, int softCtrl, int delayLoopCount,
                      bool delayRowShown, QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    // The edited record: the one read until OK, then the one to write.
    const CommRecord& record() const { return m_record; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    // Puts a port's values on the page, with its labels and the rules that follow them.
    void showPort(const converter::PortStore& store);
    // The page's values as typed, or nullopt after 61719 on a field that is not a number.
    std::optional<converter::PortStore> readPage(const converter::PortStore& keep);
    void onTabChanged(int index);
    // The protocol choice's effect on the framing radios, the end code and the hint.
    void applyProtocolRule();
    void applyEndCodeRule();
    void applyTimeoutLabels();
    bool pageAscii() const;

    CommRecord m_record;
    const std::uint8_t m_versionByte;
    const int m_softCtrl;
    const int m_delayLoopCount;
    const bool m_delayRowShown;
    std::array<converter::PortStore, 2> m_ports;
    converter::Port m_pagePort = converter::Com1;   // the port whose values the page holds
};

} // namespace korvane
