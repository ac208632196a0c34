#pragma once
// The firmware-update command (32773) of the unit list: the Lumo series is refused, the direct
// path's families go to the block transfer, every other unit to the FTP path (file and
// credential dialogs here, the rest in the command layer). Also the file choices both paths share.
#include <QString>

class QWidget;

namespace korvane {

struct CommandContext;
struct UnitRecord;

// selected: the record of the row holding the list's selection mark, or nullptr.
void OnFirmwareUpdate(CommandContext& context, const UnitRecord* selected, QWidget* parent);

struct FirmwareChoice {
    QString fileName;  // without its folder
    QString filePath;  // full path
    QString user;      // empty for ChooseFirmwareWithPassword
    QString password;
};

// The file dialog (title 10020, the remembered folder, "*.bin"), then the credential dialog 195
// with "admin" and "qvz", the user name editable. Moves the remembered folder to the chosen
// file's. False when a dialog was cancelled or the file cannot be opened (nothing is said).
bool ChooseFirmwareWithLogin(CommandContext& context, QWidget* parent, FirmwareChoice& out);
// The same with dialog 195 showing an empty, disabled user name and `presetPassword`.
bool ChooseFirmwareWithPassword(CommandContext& context, const QString& presetPassword, QWidget* parent,
                                FirmwareChoice& out);

} // namespace korvane
