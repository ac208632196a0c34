#pragma once
// The MAC-address dialog (138) of the maintenance function: six octet fields, each two
// hexadecimal digits, and the fixed access information shown read-only.
#include "korvane_dialog.h"

#include "field_checks.h"
#include "text_codec.h"
#include "unit_access.h"
#include "unit_record.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korvane {

class CMacDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    explicit CMacDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                     const AccessTextLookup& access = ProfileAccessTexts());
    // otherUnits: the MAC addresses of the other units of the last search. A new address that
    // one of them has is set only when the user confirms it. The octet fields are checked as
    // the unit reads them: in `codePage`.
    CMacDlg(const UnitRecord& unit, std::vector<MacOctets> otherUnits, QWidget* parent = nullptr,
            const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {});

    static RequiredControls requiredControls();

    // Octet i (0-5) as entered after OK, the unit's own before; 0 for any other index.
    std::uint8_t octet(int i) const;
    const std::array<std::uint8_t, 6>& address() const { return m_octets; }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    std::array<std::uint8_t, 6> m_octets;
    std::vector<MacOctets> m_otherUnits;
    AccessTextLookup m_access;
    CodePage m_codePage;
};

} // namespace korvane
