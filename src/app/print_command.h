#pragma once
// The print command (32798) of the unit list: one page with the selected unit's communication
// settings as they are in the unit now, on the printer the user chooses.
class QWidget;

namespace korvane {

struct CommandContext;
struct UnitRecord;

// selected: the record of the row holding the list's selection mark, or nullptr.
void OnPrintReport(CommandContext& context, const UnitRecord* selected, QWidget* parent);

} // namespace korvane
