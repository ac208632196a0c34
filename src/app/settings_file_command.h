#pragma once
// The settings data file commands of the unit list: 32796 saves the selected unit's
// communication settings to a .cfg file chosen in the save dialog, 32797 writes a .cfg file
// chosen in the open dialog back to the selected unit after its question.
#include <QString>

class QWidget;

namespace korvane {

struct CommandContext;
struct UnitRecord;

// selected: the record of the row holding the list's selection mark, or nullptr.
void OnSaveSettingsData(CommandContext& context, const UnitRecord* selected, QWidget* parent);
void OnWriteSettingsData(CommandContext& context, const UnitRecord* selected, QWidget* parent);

// A file-dialog filter of the string table ("text|pattern|text|pattern|") as Qt writes it
// ("text (pattern);;text (pattern)"); a text that already ends with its pattern in brackets
// keeps it once.
QString QtFileFilter(const QString& listFilter);

} // namespace korvane
