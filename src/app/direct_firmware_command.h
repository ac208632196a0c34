#pragma once
// The direct path of the firmware update (command 32773) for the ZM-Q2, Talus CCR/CCU and Rook
// units, once the file is chosen: the file check, the transfer on a worker thread with its own
// link while the progress window (dialog 177) runs modally, then the result's message.
#include <QString>

#include <string>

class QWidget;

namespace korvane {

struct CommandContext;
struct UnitRecord;

// The password the credential dialog presets for this unit: its family's access text from the
// profile ("UnitAccess"), empty for a unit that does not take the direct path.
std::string DirectFirmwarePresetPassword(const UnitRecord& unit);

// With the password the user confirmed in the credential dialog.
void OnDirectFirmwareUpdate(CommandContext& context, const UnitRecord& unit, const QString& filePath,
                            const std::string& password, QWidget* parent);
// With the family's preset password.
void OnDirectFirmwareUpdate(CommandContext& context, const UnitRecord& unit, const QString& filePath, QWidget* parent);

} // namespace korvane
