#pragma once
// The string numbers of the language packs that code names: messages, status texts, column
// texts, labels. The numbers are the packs' own and never change; code names them only through
// these constants (the command numbers are in command_ids.h). Grouped by the area that says
// them; a text used by two areas stays in the first.
namespace korvane::text {

// Communication settings (read, edit, write)

} // namespace korvane::text
