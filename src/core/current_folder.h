#pragma once
// The folder the file dialogs start in: "Settings"/"Current Folder" at start-up, or the
// program's own folder (with its trailing separator) when that is empty. The file choices of
// the firmware update and the settings files move it.
#include <QString>

namespace korvane {

QString CurrentFolder();
// Sets the folder for this run only; the caller writes "Settings"/"Current Folder" itself
// where the folder is to be remembered.
void SetCurrentFolder(const QString& folder);

// Start-up: reads the profile value and falls back to programFolder.
void InitCurrentFolder(const QString& programFolder);

} // namespace korvane
