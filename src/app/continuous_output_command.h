#pragma once
// The continuous-output command (32823) of the unit list's context menu: switches the selected
// ZM-Q2's continuous output on or off and reports the unit's answer.
namespace korvane {

struct CommandContext;
struct UnitRecord;

// selected: the record of the row holding the list's selection mark, or nullptr. No selection,
// or a unit without continuous output: nothing happens (the item is only offered for a ZM-Q2).
void OnContinuousOutput(CommandContext& context, const UnitRecord* selected);

} // namespace korvane
