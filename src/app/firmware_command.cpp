#include "firmware_command.h"

#include "direct_firmware_command.h"

#include "command_context.h"
#include "firmware_ftp.h"
#include "firmware_request.h"
#include "ip_set_command.h"
#include "message_service.h"
#include "model_table.h"
#include "string_ids.h"
#include "unit_record.h"
#include "user_password_dlg.h"

#include <QFile>
#include <QFileDialog>

namespace korvane {

namespace {

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The file dialog of both paths: the chosen full path, empty on cancel.
QString ChooseFirmwareFile(CommandContext& context, QWidget* parent)
{
    const QString title = FormatString(text::kFirmwareSelectTitle);
    const QString filter = QStringLiteral("Versionup firmware(*.bin)");
    if (context.chooseOpenFile)
        return context.chooseOpenFile(title, context.currentFolder, filter);
    return QFileDialog::getOpenFileName(parent, title, context.currentFolder, filter);
}

bool Choose(CommandContext& context, const QString& user, const QString& password, bool userEditable,
            QWidget* parent, FirmwareChoice& out)
{
    const QString path = ChooseFirmwareFile(context, parent);
    if (path.isEmpty())
        return false;
    CUserPasswordDlg dialog(user, password, userEditable, parent);
    if (RunCommandDialog(context, dialog) != QDialog::Accepted)
        return false;
    out.fileName = RememberFirmwareFolder(context, path);
    out.filePath = path;
    out.user = dialog.user();
    out.password = dialog.password();
    // A file that vanished or cannot be read ends the command without a word.
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

} // namespace

bool ChooseFirmwareWithLogin(CommandContext& context, QWidget* parent, FirmwareChoice& out)
{
    return Choose(context, FromView(kFirmwarePresetUser), FromView(kFirmwarePresetPassword), true, parent, out);
}

bool ChooseFirmwareWithPassword(CommandContext& context, const QString& presetPassword, QWidget* parent,
                                FirmwareChoice& out)
{
    if (!Choose(context, QString(), presetPassword, false, parent, out))
        return false;
    out.user.clear();
    return true;
}

void OnFirmwareUpdate(CommandContext& context, const UnitRecord* selected, QWidget* parent)
{
    if (!selected) {
        ShowMessage(text::kSelectUnit, MessageKind::Error);
        return;
    }
    // The command works on its own copy: the list may be refilled while a dialog is open.
    const UnitRecord unit = *selected;
    switch (ModelRowFor(unit.modelCode).firmware) {
    case FirmwarePath::Blocked:
        ShowMessage(text::kLumoFirmwareBlocked, MessageKind::Error);
        return;
    case FirmwarePath::Direct: {
        // The file, then the password the family presets (the user name is not asked for).
        FirmwareChoice choice;
        if (!ChooseFirmwareWithPassword(context, QString::fromStdString(DirectFirmwarePresetPassword(unit)), parent,
                                        choice))
            return;
        OnDirectFirmwareUpdate(context, unit, choice.filePath, choice.password.toStdString(), parent);
        return;
    }
    case FirmwarePath::Ftp:
    case FirmwarePath::None:  // disabled in the menu; a unit that gets here anyway takes FTP
        break;
    }
    FirmwareChoice choice;
    if (!ChooseFirmwareWithLogin(context, parent, choice))
        return;
    RunFirmwareFtpUpdate(context, unit, {choice.filePath, choice.user, choice.password});
}

} // namespace korvane
