#pragma once
// File > Import plan (command 32840): asks for a commissioning plan file (CSV, see plan_csv.h),
// refuses a plan with any problem before anything is sent (one message naming each problem by
// its line), and otherwise shows the plan window, where the user starts the run.
class QWidget;

namespace korvane {

struct CommandContext;

void OnImportPlan(CommandContext& context, QWidget* parent);

} // namespace korvane
