#pragma once
// The status bar's PC-address pane (pane 105): "コンピュータ : " or "Computer : " and the PC's
// address at position "SetOwnIP"/"OwnIPCur" of its address list, followed by the unicast mark
// while searches go to one specified address ("Enviroment"/"use_checkflg").
#include <QString>
#include <QStringList>

namespace korvane {

inline constexpr int kOwnAddressPaneId = 105;
inline constexpr int kOwnAddressPaneWidth = 550;
inline constexpr auto kNoAddressText = "--.--.--.--";

// addresses: the PC's IPv4 addresses in the order the PC-address dialog lists them.
QString OwnAddressPaneText(int language, const QStringList& addresses, int ownIpCur, bool unicast);

// The same from the profile values as they are now.
QString OwnAddressPaneText(int language, const QStringList& addresses);

} // namespace korvane
