#pragma once
// The IP-setting dialogs. One class does the work for every family: the templates differ in
// their control numbers and the families in data (name limit, how the DHCP choice opens, when
// the update button is locked, which checks run, the port range), so both are looked up in
// tables, the template's here and the family's in the protocol library (IpSetFamilyFor). The
// named classes only bind a template number.
//
// A dialog takes a copy of the unit's record and hands back the edited values only on OK.
#include "korvane_dialog.h"

#include "ip_set.h"
#include "unit_access.h"
#include "unit_record.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLineEdit;

namespace korvane {

class CIpAddressCtrl;
struct IpSetTemplate;

class CIpSetFamilyDlg : public CKorvaneDialog {
    Q_OBJECT
public:
    // access resolves the fixed passwords and the data-logger presets; the unit's name is
    // read in codePage.
    CIpSetFamilyDlg(int templateId, const UnitRecord& unit, const AccessTextLookup& access,
                    QWidget* parent = nullptr, const CodePage& codePage = {});

    // Buttons 1 and 2 and every control of the template's row: name, password, the three
    // addresses, the DHCP radios and the port, each where the template has it.
    static RequiredControls requiredControls(int templateId);

    // Valid after OK (before it: the values the dialog opened with).
    const IpSetValues& values() const { return m_values; }
    bool dhcp() const { return m_values.dhcp; }
    std::uint32_t ipAddress() const { return m_values.ip; }
    std::uint32_t subnetMask() const { return m_values.mask; }
    std::uint32_t defaultGateway() const { return m_values.gateway; }
    QString firstText() const { return QString::fromStdString(m_values.firstText); }
    std::uint16_t port() const { return m_values.port; }

    const UnitRecord& unit() const { return m_unit; }
    const IpSetFamilyInfo& family() const { return m_family; }

    // Asked on OK once the family's checks passed, with the values about to be handed back:
    // false keeps the dialog open with the entries as typed (the command asks here whether a
    // change that deserves a warning is to go out all the same).
    void setBeforeAccept(std::function<bool(const IpSetValues&)> check) { m_beforeAccept = std::move(check); }

protected:
    void onInitDialog() override;
    void onOK() override;

private:
    void setAddressesEnabled(bool enabled);

    const IpSetTemplate* m_row;
    UnitRecord m_unit;
    IpSetFamilyInfo m_family;
    IpSetValues m_values;
    QString m_shownFirstText;  // the name edit's text at opening: whether the user edited it
    std::function<bool(const IpSetValues&)> m_beforeAccept;
};

// Corvo ET5, Bream ET5, Amper-A, Amper-X (142).
class CIpSetCorvoDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetCorvoDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                            const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(142, unit, access, parent, std::move(codePage)) {}
};

// ZM-Q2 (174).
class CIpSetZMQ2Dlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetZMQ2Dlg(const UnitRecord& unit, QWidget* parent = nullptr,
                           const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(174, unit, access, parent, std::move(codePage)) {}
};

// Talus CCR/CCU (181).
class CIpSetTalusCCUDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetTalusCCUDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                               const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(181, unit, access, parent, std::move(codePage)) {}
};

// Talus CPU and the Ferro9 control unit (184).
class CIpSetTalusCPUDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetTalusCPUDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                               const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(184, unit, access, parent, std::move(codePage)) {}
};

// Talus LAN (185).
class CIpSetTalusLANDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetTalusLANDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                               const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(185, unit, access, parent, std::move(codePage)) {}
};

// AmperN-ET (186).
class CIpSetWattleDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetWattleDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                             const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(186, unit, access, parent, std::move(codePage)) {}
};

// VXSA, VXSB (190): name shown only, listening port 1024-65534.
class CIpSetVexaSDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetVexaSDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                            const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(190, unit, access, parent, std::move(codePage)) {}
};

// PELA (191).
class CIpSetPELADlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetPELADlg(const UnitRecord& unit, QWidget* parent = nullptr,
                           const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(191, unit, access, parent, std::move(codePage)) {}
};

// Rook gateways (192).
class CIpSetRookDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetRookDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                           const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(192, unit, access, parent, std::move(codePage)) {}
};

// Corvo-H Ethernet (194).
class CIpSetCorvoHDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetCorvoHDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                             const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(194, unit, access, parent, std::move(codePage)) {}
};

// VXQ8 (130): no DHCP choice, listening port 1025-32767.
class CIpSetDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                       const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(130, unit, access, parent, std::move(codePage)) {}
};

// The signal converter and every unit without a family dialog (157).
class CChangeIPsetDlg : public CIpSetFamilyDlg {
public:
    explicit CChangeIPsetDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                             const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(157, unit, access, parent, std::move(codePage)) {}
};

// Skein (148): user name and password instead of the unit name.
class CIpSetSkeinDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetSkeinDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                            const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(148, unit, access, parent, std::move(codePage)) {}
};

// Quill and the Ferro1 control unit (170).
class CIpSetQuillDlg : public CIpSetFamilyDlg {
public:
    explicit CIpSetQuillDlg(const UnitRecord& unit, QWidget* parent = nullptr,
                            const AccessTextLookup& access = ProfileAccessTexts(), CodePage codePage = {})
        : CIpSetFamilyDlg(170, unit, access, parent, std::move(codePage)) {}
};

// The dialog of the unit's family (by IpSetFamilyFor(unit.modelCode).dialogId).
std::unique_ptr<CIpSetFamilyDlg> MakeIpSetDialog(const UnitRecord& unit, QWidget* parent = nullptr,
                                                 const AccessTextLookup& access = ProfileAccessTexts(),
                                                 const CodePage& codePage = {});

} // namespace korvane
