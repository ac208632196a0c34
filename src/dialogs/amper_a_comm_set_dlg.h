#pragma once
// The Amper-A and Amper-X web server (dialog 189, "通信設定"): the web server and its port,
// the system web, and the pages the unit serves. The page addresses follow the port as it is
// typed; each "アクセス" button opens its page in the desktop's browser. The Amper-X adds the
// customer page (a fact of its model-table row).
//
// Works on a copy of the record; record() is the edited copy after OK.
#include "korvane_dialog.h"

#include "comm_record.h"

#include <QUrl>

#include <cstdint>
#include <functional>

namespace korvane {

// Opens an address; the program hands the page to the desktop (QDesktopServices::openUrl,
// never a shell), tests record it instead.
using UrlOpener = std::function<void(const QUrl&)>;
UrlOpener DesktopUrlOpener();

class CAmperACommSetDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    CAmperACommSetDlg(const CommRecord& record, std::uint8_t modelCode, UrlOpener openUrl = DesktopUrlOpener(),
                      QWidget* parent = nullptr);

    static RequiredControls requiredControls();
    const CommRecord& record() const { return m_record; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    std::uint32_t typedPort() const;
    void showAddresses();
    void applyWebServer();
    void openPage(int editId);

    CommRecord m_record;
    const std::uint8_t m_modelCode;
    UrlOpener m_openUrl;
};

} // namespace korvane
