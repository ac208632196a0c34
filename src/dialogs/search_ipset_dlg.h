#pragma once
// Dialog 169, "検索､通信設定IP指定": whether searches and unit requests go to one specified
// address instead of the broadcast address. It acts through the profile only: the next search
// and the next UnitLink read "Enviroment"/"ipaddress" and "use_checkflg" again.
#include "korvane_dialog.h"

#include <cstdint>

namespace korvane {

class CSearchIpset : public CKorvaneDialog {
    Q_OBJECT
public:
    explicit CSearchIpset(QWidget* parent = nullptr);

    static RequiredControls requiredControls();

    std::uint32_t address() const { return m_address; } // first octet in the top byte
    int useFlag() const { return m_useFlag; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    std::uint32_t m_address = 0xFFFFFFFF;
    int m_useFlag = 0;
};

} // namespace korvane
