#pragma once
// The communication-settings command (32795) of the unit list: reads the selected unit's
// settings, shows the dialog of its family, and writes what was confirmed.
class QWidget;

namespace korvane {

struct CommandContext;
struct UnitRecord;

// selected: the record of the row holding the list's selection mark, or nullptr.
void OnCommunicationSettings(CommandContext& context, const UnitRecord* selected, QWidget* parent);

} // namespace korvane
