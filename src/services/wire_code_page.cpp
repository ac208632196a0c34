/*
 * Picks the wire code page: the profile's Settings/CodePage value when it is not blank after
 * trimming, else one chosen by whether the system locale is Japanese.
 */
#include "wire_code_page.h"

#include "language_choice.h"
#include "profile_store.h"
#include "text_codec.h"

namespace korvane {
namespace {
constexpr TextKey kCodePage{"Settings", "CodePage", ""};
}

QString ChooseWireCodePage(const QLocale& system)
{
    const QString configured = ProfileStore::read(kCodePage).trimmed();
    if (!configured.isEmpty())
        return configured;
    return QLatin1String(IsJapaneseLocale(system) ? kJapaneseWireCodePage : kDefaultWireCodePage);
}

} // namespace korvane
