/*
 * Sorts the packs' dialog template numbers into three sets: templates with no class, the
 * IP-setting family, and templates that each have a dedicated class. EveryTemplateNumber joins the
 * three sets for the tests that walk every template. OpenWithItsClass turns one number into an
 * open dialog, built from empty comm records or a default unit, and fills the caller's
 * RequiredControls with the controls that class declares. It tries its switch first, then the
 * IP-set family, then the plain base dialog, so a number listed in two sets is opened by the first
 * match.
 */
#pragma once
// Every dialog template of the packs with the dialog class that opens it: the tests that walk
// all templates (the packs' completeness, the English library's texts) open each one as the
// program does.
#include "app_fixture.h"

#include "about_dlg.h"
#include "amper_a_comm_set_dlg.h"
#include "ccu_comm_ip_num_set_dlg.h"
#include "ccu_comm_option_dlg.h"
#include "ccu_comm_set_udp_dlg.h"
#include "comm_record.h"
#include "converter_comm_dlg.h"
#include "corvo_comm_option_dlg.h"
#include "corvo_comm_set_dlg.h"
#include "corvo_comm_set_udp_dlg.h"
#include "environment_setting_dlg.h"
#include "ip_num_set_dlg.h"
#include "ip_set_dlg.h"
#include "mac_dlg.h"
#include "model_table.h"
#include "own_ipset_dlg.h"
#include "progress_dlg.h"
#include "rook_gate_commset_dlg.h"
#include "search_ipset_dlg.h"
#include "user_password_dlg.h"
#include "wattle_comm_set_udp_dlg.h"
#include "zmq2_comm_set_udp_dlg.h"

#include <QUrl>

#include <memory>
#include <set>

namespace korvane::test {

// Templates that no dialog class opens yet; the base loads them with nothing required.
inline const std::set<int> kTemplatesWithoutClass{136, 159, 176};
// All of these templates are opened by the one CIpSetFamilyDlg class, which receives the template
// number, so each number can declare different controls.
inline const std::set<int> kIpSetTemplates{130, 142, 148, 157, 170, 174, 181, 184, 185, 186, 190, 191, 192, 194};
// Each of these numbers has its own case in OpenWithItsClass's switch, with constructor arguments
// chosen for that class.
inline const std::set<int> kOtherDialogTemplates{100, 138, 140, 143, 153, 160, 163, 165, 166, 169, 175, 177, 180, 182, 187, 188, 189,
                                          193, 195};

// A number that appears in two sets is kept only once, because std::set drops duplicates, so the
// walking tests open it a single time.
inline std::set<int> EveryTemplateNumber()
{
    std::set<int> all = kTemplatesWithoutClass;
    all.insert(kIpSetTemplates.begin(), kIpSetTemplates.end());
    all.insert(kOtherDialogTemplates.begin(), kOtherDialogTemplates.end());
    return all;
}

// The dialog class that uses template id, and the controls it declares.
inline std::unique_ptr<CKorvaneDialog> OpenWithItsClass(int id, RequiredControls& required, const UnitRecord& unit = MakeUnit(model::kCorvo, "Press 1", Ipv4(192, 168, 0, 10), 1))
{
    switch (id) {
    case 100: required = CAboutDlg::requiredControls(); return std::make_unique<CAboutDlg>();
    case 138: required = CMacDlg::requiredControls(); return std::make_unique<CMacDlg>(unit);
    case 140: {
        required = CEnvironmentSettingDlg::requiredControls();
        // This function-local static is initialized once, on first use, and all 140 dialogs the
        // tests open share this one settings object.
        static EnvironmentSettings environment = DefaultEnvironment();  // what an OK would change
        return std::make_unique<CEnvironmentSettingDlg>(environment);
    }
    case 165: {
        required = COwnIpsetDlg::requiredControls();
        auto d = std::make_unique<COwnIpsetDlg>();
        // The dialog is given one PC address before it is returned.
        d->setAddresses({QStringLiteral("192.168.0.5")});
        return d;
    }
    case 169: required = CSearchIpset::requiredControls(); return std::make_unique<CSearchIpset>();
    case 143: required = CCorvoCommSetDlg::requiredControls(); return std::make_unique<CCorvoCommSetDlg>(CommRecord{}, model::kCorvo);
    case 160: required = CCorvoCommSetUdpDlg::requiredControls(); return std::make_unique<CCorvoCommSetUdpDlg>(CommRecord{}, model::kCorvo);
    case 163: required = CCorvoCommOptionDLG::requiredControls(); return std::make_unique<CCorvoCommOptionDLG>(CommRecord{}, CommRecord{});
    case 166: required = CIpNumSetDlg::requiredControls(); return std::make_unique<CIpNumSetDlg>(CommRecord{}, CommRecord{}, 0);
    case 153:
        required = CChangeCommsetDlg::requiredControls();
        return std::make_unique<CChangeCommsetDlg>(CommRecord{}, std::uint8_t{0x13}, 0, 0, true);
    case 175: required = CZMQ2CommSetUdpDlg::requiredControls(); return std::make_unique<CZMQ2CommSetUdpDlg>(SensorCommRecord{}, model::kZmQ2);
    case 187: required = CWattleCommSetUdpDlg::requiredControls(); return std::make_unique<CWattleCommSetUdpDlg>(CommRecord{}, model::kAmperNet);
    case 189:
        required = CAmperACommSetDlg::requiredControls();
        return std::make_unique<CAmperACommSetDlg>(CommRecord{}, model::kAmperX, [](const QUrl&) {});
    case 177: required = CProgressDlg::requiredControls(); return std::make_unique<CProgressDlg>(1000);
    case 193: required = CRookGateCommsetDlg::requiredControls(); return std::make_unique<CRookGateCommsetDlg>(GatewayCommRecord{});
    case 195:
        required = CUserPasswordDlg::requiredControls();
        return std::make_unique<CUserPasswordDlg>(QStringLiteral("admin"), QStringLiteral("qvz"), true);
    case 180: required = CTalusCCUCommSetUdpDlg::requiredControls(); return std::make_unique<CTalusCCUCommSetUdpDlg>(CommRecord{}, model::kTalusCcu);
    case 182: required = CTalusCCUCommOptionDlg::requiredControls(); return std::make_unique<CTalusCCUCommOptionDlg>(CommRecord{});
    case 188: required = CTalusCCUIpNumSetDlg::requiredControls(); return std::make_unique<CTalusCCUIpNumSetDlg>(CommRecord{}, 0);
    default: break;
    }
    // Only numbers without a switch case reach this point, and the family class picks its required
    // controls from the id.
    if (kIpSetTemplates.count(id)) {
        required = CIpSetFamilyDlg::requiredControls(id);
        return std::make_unique<CIpSetFamilyDlg>(id, unit, ProfileAccessTexts());
    }
    // Any other number, including those in kTemplatesWithoutClass, opens as the base dialog with
    // an empty list, so nothing is demanded of its template.
    required = {};
    return std::make_unique<CKorvaneDialog>(id, required);
}

} // namespace korvane::test
