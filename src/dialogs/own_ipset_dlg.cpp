#include "own_ipset_dlg.h"

#include "profile_store.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRadioButton>

namespace korvane {
namespace {

constexpr int kDoNotBind = 1113;
constexpr int kBind = 1114;
constexpr int kAddressList = 1037;

} // namespace

QStringList PcIpv4Addresses()
{
    QStringList lan, loopback;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        QStringList& into = flags.testFlag(QNetworkInterface::IsLoopBack) ? loopback : lan;
        const auto entries = nic.addressEntries();
        for (const QNetworkAddressEntry& entry : entries)
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                into.append(entry.ip().toString());
    }
    // A bound socket on the loopback address reaches no unit of the LAN, so it comes last; it
    // stays in the list for a PC without a network, where the simulated units answer on it.
    return lan + loopback;
}

COwnIpsetDlg::COwnIpsetDlg(QWidget* parent)
    : CKorvaneDialog(165, requiredControls(), parent)
    , m_addresses(PcIpv4Addresses())
{
}

RequiredControls COwnIpsetDlg::requiredControls()
{
    return {{1, &QAbstractButton::staticMetaObject}, {2, &QAbstractButton::staticMetaObject},
            {kDoNotBind, &QRadioButton::staticMetaObject}, {kBind, &QRadioButton::staticMetaObject},
            {kAddressList, &QComboBox::staticMetaObject}};
}

void COwnIpsetDlg::onInitDialog()
{
    m_check = ProfileStore::read(keys::kOwnIpCheck);
    m_index = ProfileStore::read(keys::kOwnIpCur);

    auto* doNotBind = control<QRadioButton>(kDoNotBind);
    auto* bind = control<QRadioButton>(kBind);
    auto* list = control<QComboBox>(kAddressList);
    (m_check != 0 ? doNotBind : bind)->setChecked(true);
    list->setEnabled(m_check == 0);
    list->clear();
    list->addItems(m_addresses.mid(0, kMaxEntries));
    // Entry "OwnIPCur", or entry 0 when it is past the list; a negative value selects none.
    list->setCurrentIndex(m_index < 0 ? -1 : m_index < list->count() ? m_index : 0);
    connect(doNotBind, &QRadioButton::clicked, list, [list] { list->setEnabled(false); });
    connect(bind, &QRadioButton::clicked, list, [list] { list->setEnabled(true); });
}

void COwnIpsetDlg::onOK()
{
    auto* list = control<QComboBox>(kAddressList);
    m_check = control<QRadioButton>(kDoNotBind)->isChecked() ? 1 : 0;
    // The list's selection as it is: -1 when nothing is selected (no address at all, or a
    // negative "OwnIPCur"), stored with an empty address; the status bar shows "--.--.--.--".
    m_index = list->currentIndex();
    m_address = list->currentText();
    ProfileStore::write(keys::kOwnIpCheck, m_check);
    ProfileStore::write(keys::kOwnIpCur, m_index);
    ProfileStore::write(keys::kOwnIp, m_address);
    accept();
}

} // namespace korvane
