#include "search_ipset_dlg.h"

#include "ip_address_ctrl.h"
#include "profile_store.h"

#include <QRadioButton>

namespace korvane {
namespace {

constexpr int kAddress = 1141;
constexpr int kDoNotUse = 1142;
constexpr int kUse = 1143;

} // namespace

CSearchIpset::CSearchIpset(QWidget* parent)
    : CKorvaneDialog(169, parent)
{
}

void CSearchIpset::onInitDialog()
{
    // The profile keeps the address as a signed 32-bit value: -1 is 255.255.255.255.
    m_address = static_cast<std::uint32_t>(ProfileStore::read(keys::kSearchAddress));
    m_useFlag = ProfileStore::read(keys::kUseCheckFlag);

    auto* address = control<CIpAddressCtrl>(kAddress);
    auto* doNotUse = control<QRadioButton>(kDoNotUse);
    auto* use = control<QRadioButton>(kUse);
    if (address)
        address->setAddress(m_address);
    // The address stays editable on opening whichever choice is made; only a click decides.
    if (m_useFlag != 0 && use)
        use->setChecked(true);
    else if (doNotUse)
        doNotUse->setChecked(true);
    if (doNotUse && address)
        connect(doNotUse, &QRadioButton::clicked, address, [address] { address->setEnabled(false); });
    if (use && address)
        connect(use, &QRadioButton::clicked, address, [address] { address->setEnabled(true); });
}

void CSearchIpset::onOK()
{
    if (auto* address = control<CIpAddressCtrl>(kAddress))
        m_address = address->address();
    auto* doNotUse = control<QRadioButton>(kDoNotUse);
    m_useFlag = doNotUse && doNotUse->isChecked() ? 0 : 1;
    ProfileStore::write(keys::kSearchAddress, static_cast<int>(m_address));
    ProfileStore::write(keys::kUseCheckFlag, m_useFlag);
    accept();
}

} // namespace korvane
