#pragma once
// The firmware update's FTP path (command 32773 for every unit that is neither refused nor
// updated directly) without its front ends: the login to the unit's FTP server with the
// "UnitAccess" substitution of the presets, the upload of the file into "/tmp" under its own
// name, and the install request 0x43 with the wait for the unit's answer. The program's file
// and credential dialogs, and korvanectl's options, choose the file and the login; both come
// here for the rest. Also the remembered folder the file choices move.
#include "command_context.h"
#include "unit_record.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace korvane {

// The file and login the user chose; the texts as entered (the install request carries them so).
struct FirmwareFtpChoice {
    QString filePath;   // full path of the local file
    QString user;
    QString password;
};

enum class FirmwareFtpOutcome {
    Answered,        // the request 0x43 went out; `result` is the unit's answer (or time-out)
    ConnectFailed,   // the FTP server could not be reached or refused the login (said)
    TransferFailed,  // the upload failed (said: 10115); no request went to the unit
    NotSent,         // the request could not be sent (said by the link)
};

struct FirmwareFtpResult {
    FirmwareFtpOutcome outcome = FirmwareFtpOutcome::NotSent;
    int result = -1;
    QString detail;  // the FTP library's and the server's words on a failed step
};

// The FTP server's host text of a unit: context.ftpHostText, or its address in dotted decimal.
QString FirmwareFtpHostText(const CommandContext& context, const UnitRecord& unit);

// Cuts the chosen path after its last separator: the part up to it becomes the remembered
// folder (context.currentFolder and "Settings"/"Current Folder", in this system's separators).
// Returns the file name.
QString RememberFirmwareFolder(CommandContext& context, const QString& filePath);

// Runs the FTP path for the unit: wait cursor on, login, upload (progress in context.progress,
// the window repainting through context.idle), then the request 0x43 to the unit's address,
// port 9090, and the answer said through context.showResult (10120 on success). A failed login
// says the library's text (10113 when it has none), a failed upload 10115; neither sends 0x43.
FirmwareFtpResult RunFirmwareFtpUpdate(CommandContext& context, const UnitRecord& unit,
                                       const FirmwareFtpChoice& choice);

} // namespace korvane
