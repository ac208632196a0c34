#pragma once
// The launch commands in the program: the unit's tool or page (32780 and the double click), the
// converter's COM1/COM2 (32817/32818, menu 157), a recent target again (32809-32813) and the
// user manual (32819). The command layer decides; these say its messages as boxes.
#include "launch.h"

namespace korvane {

// Programs through QProcess::startDetached (no shell, no arguments), addresses and documents
// through QDesktopServices::openUrl. The program puts this into its command context.
Launcher DesktopLauncher();

void OnStartApplication(const CommandContext& context, LaunchState& state, const LaunchPlaces& places,
                        const UnitRecord& unit);
// Chooses the converter's tool; an empty COM path says 61237, otherwise the unit is launched.
void OnConverterCom(const CommandContext& context, LaunchState& state, const LaunchPlaces& places, ComChoice com,
                    const UnitRecord* unit);
void OnRecentApplication(const CommandContext& context, LaunchState& state, int index);
// The manual of the language in the profile now ("Enviroment"/"Language"), not of this start.
void OnUserManual(const CommandContext& context, const LaunchPlaces& places);

} // namespace korvane
