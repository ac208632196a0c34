/*
 * Edits the search target address and its use flag. onInitDialog loads both from the profile into
 * the members and the controls. onOK reads the controls back, writes both to the profile and
 * closes, so the members then hold what was written.
 */
#include "search_ipset_dlg.h"

#include "ip_address_ctrl.h"
#include "profile_store.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace korvane {
namespace {

constexpr int kAddress = 1141;
constexpr int kDoNotUse = 1142;
constexpr int kUse = 1143;

} // namespace

CSearchIpset::CSearchIpset(QWidget* parent)
    : CKorvaneDialog(169, requiredControls(), parent)
{
}

RequiredControls CSearchIpset::requiredControls()
{
    return {{1, &QAbstractButton::staticMetaObject}, {2, &QAbstractButton::staticMetaObject},
            {kAddress, &CIpAddressCtrl::staticMetaObject}, {kDoNotUse, &QRadioButton::staticMetaObject},
            {kUse, &QRadioButton::staticMetaObject}};
}

void CSearchIpset::onInitDialog()
{
    // The profile keeps the address as a signed 32-bit value: -1 is 255.255.255.255.
    m_address = static_cast<std::uint32_t>(ProfileStore::read(keys::kSearchAddress));
    // Any nonzero flag checks the use radio, and OK then writes it back as 1.
    m_useFlag = ProfileStore::read(keys::kUseCheckFlag);

    auto* address = control<CIpAddressCtrl>(kAddress);
    auto* doNotUse = control<QRadioButton>(kDoNotUse);
    auto* use = control<QRadioButton>(kUse);
    address->setAddress(m_address);
    // The address stays editable on opening whichever choice is made; only a click decides.
    (m_useFlag != 0 ? use : doNotUse)->setChecked(true);
    connect(doNotUse, &QRadioButton::clicked, address, [address] { address->setEnabled(false); });
    connect(use, &QRadioButton::clicked, address, [address] { address->setEnabled(true); });
}

void CSearchIpset::onOK()
{
    m_address = control<CIpAddressCtrl>(kAddress)->address();
    // An unchecked "do not use" radio counts as use, and the address is saved whichever radio is
    // on.
    m_useFlag = control<QRadioButton>(kDoNotUse)->isChecked() ? 0 : 1;
    ProfileStore::write(keys::kSearchAddress, static_cast<int>(m_address));
    ProfileStore::write(keys::kUseCheckFlag, m_useFlag);
    accept();
}

} // namespace korvane
