#pragma once
// The folder the file dialogs start in: "Settings"/"Current Folder" at start-up, or the
// program's own folder (with its trailing separator) when that is empty. The command context
// holds it for the run; the file choices of the firmware update and the settings files move
// it and write "Settings"/"Current Folder" where it is to be remembered.
#include <QString>

namespace korvane {

QString InitialCurrentFolder(const QString& programFolder);

} // namespace korvane
