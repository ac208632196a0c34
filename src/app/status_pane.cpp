/*
 * Formats the text of the status bar's PC-address pane. The four-argument form works from explicit
 * values, and the two-argument form reads the current index and unicast flag from the profile and
 * delegates to it.
 */
#include "status_pane.h"

#include "language_choice.h"
#include "profile_store.h"

namespace korvane {

QString OwnAddressPaneText(int language, const QStringList& addresses, int ownIpCur, bool unicast)
{
    // An index outside the list, such as -1 or one past the end, shows the placeholder text
    // instead of an address.
    const QString address = ownIpCur >= 0 && ownIpCur < addresses.size() ? addresses.at(ownIpCur)
                                                                           : QLatin1String(kNoAddressText);
    QString text = (language == kEnglish ? QStringLiteral("Computer : ") : QStringLiteral("コンピュータ : ")) + address;
    if (unicast)
        text += QString(59, QLatin1Char(' ')) + QStringLiteral("UnicastMode");
    return text;
}

QString OwnAddressPaneText(int language, const QStringList& addresses)
{
    return OwnAddressPaneText(language, addresses, ProfileStore::read(keys::kOwnIpCur),
                              ProfileStore::read(keys::kUseCheckFlag) != 0);
}

} // namespace korvane
