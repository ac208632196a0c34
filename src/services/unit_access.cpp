/*
 * Reads each access text from the profile at every call, with the unit's factory value as the
 * fallback, and offers that read as a lookup function.
 */
#include "unit_access.h"

#include "profile_store.h"

namespace korvane {

std::string UnitAccessText(AccessText which)
{
    const std::string_view fallback = DefaultAccessText(which);
    return ProfileStore::readString(QLatin1String(kAccessSection), QLatin1String(AccessTextKey(which)),
                                    QString::fromUtf8(fallback.data(), static_cast<qsizetype>(fallback.size())))
        .toStdString();
}

AccessTextLookup ProfileAccessTexts()
{
    return [](AccessText which) { return UnitAccessText(which); };
}

} // namespace korvane
