#pragma once
// The access texts the units expect, as this installation knows them: profile section
// "UnitAccess", one key per text (AccessTextKey), the units' factory value when the key is
// absent. The program only reads them; a user who changed a unit's password writes the key.
// They are passwords: never log, print or show them.
#include "access_text.h"

#include <string>

namespace korvane {

// UTF-8, read afresh from the profile at each call.
std::string UnitAccessText(AccessText which);

// A lookup over the profile, for the builders and dialogs that take an AccessTextLookup.
AccessTextLookup ProfileAccessTexts();

} // namespace korvane
