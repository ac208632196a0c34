/*
 * Runs the firmware update's FTP path for one unit. It resolves the FTP host and logs in with the
 * preset substitutes converted to the wire code page. It then uploads the file into the unit's
 * remote folder, and only after that sends the install request and waits for the answer. A
 * BusyScope keeps the wait cursor and status bar up for the FTP steps only, releasing them on
 * every return from that block and before the unit request. Progress callbacks scale the library's
 * byte counts to the status bar and let the window repaint.
 */
#include "firmware_ftp.h"

#include "column_text.h"
#include "firmware_request.h"
#include "ftp_upload.h"
#include "message_service.h"
#include "profile_store.h"
#include "string_ids.h"
#include "unit_access.h"
#include "unit_command.h"

#include <QDir>
#include <QFile>

namespace korvane {

namespace {

// The status bar's scale (0..2000, as the search window's).
constexpr int kProgressScale = 2000;

// The wait cursor and the progress bar for the length of the FTP steps.
class BusyScope {
public:
    // setBusy and progress are optional callbacks; an unset one is skipped.
    explicit BusyScope(CommandContext& context) : context_(context)
    {
        if (context_.setBusy)
            context_.setBusy(true);
    }
    // Runs on every way out of the FTP block, the failed login and upload included: progress(-1)
    // is sent first and then setBusy(false).
    ~BusyScope()
    {
        if (context_.progress)
            context_.progress(-1);
        if (context_.setBusy)
            context_.setBusy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CommandContext& context_;
};

// The window repaints between the library's steps; the bar follows the bytes sent.
FtpProgress ProgressOf(CommandContext& context)
{
    // The callback holds the context by reference, so it must not outlive it, and returning true
    // lets the library go on. Example: 300 of 1200 bytes gives 300*2000/1200 = 500, computed in 64
    // bits. A zero total skips the bar but still repaints.
    return [&context](std::uint64_t sent, std::uint64_t total) {
        if (total > 0 && context.progress)
            context.progress(static_cast<int>(sent * kProgressScale / total));
        if (context.idle)
            context.idle();
        return true;
    };
}

std::string WireText(const QString& text, const CodePage& codePage)
{
    // Converts through UTF-8 into the code page's bytes and carries those bytes unchanged in a
    // std::string.
    const std::vector<std::uint8_t> bytes = Utf8ToWire(text.toStdString(), codePage);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

QString FirmwareFtpHostText(const CommandContext& context, const UnitRecord& unit)
{
    // A set ftpHostText takes precedence over the dotted address.
    if (context.ftpHostText)
        return context.ftpHostText(unit);
    return QString::fromStdString(FormatIpv4(unit.ipAddress));
}

QString RememberFirmwareFolder(CommandContext& context, const QString& filePath)
{
    const PathParts parts = SplitFilePath(filePath.toStdString());
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(parts.folder));
    context.currentFolder = folder;
    // The profile write makes the folder last beyond this run, while context.currentFolder serves
    // the rest of this one.
    ProfileStore::write(keys::kCurrentFolder, folder);
    return QString::fromStdString(parts.fileName);
}

FirmwareFtpResult RunFirmwareFtpUpdate(CommandContext& context, const UnitRecord& unit,
                                       const FirmwareFtpChoice& choice)
{
    FirmwareFtpResult out;
    // The file name is split from the path here, on its own, and serves both as the remote file
    // name and in the install request.
    const QString fileName = QString::fromStdString(SplitFilePath(choice.filePath.toStdString()).fileName);
    {
        BusyScope busy(context);
        const auto server = SplitFtpHostText(FirmwareFtpHostText(context, unit).toStdString());
        if (!server) {
            // A host text that names no server: nothing to say, as when the URL cannot be split.
            out.outcome = FirmwareFtpOutcome::ConnectFailed;
            return out;
        }
        // The server sees the substitutes of the presets, in the wire code page.
        const FtpLogin login = FirmwareFtpLogin(choice.user.toStdString(), choice.password.toStdString(),
                                                UnitAccessText(AccessText::FtpUser),
                                                UnitAccessText(AccessText::FtpPassword));
        // Host and port come from the split host text; user and password are sent as wire bytes.
        FtpLoginData data{server->host, server->port, WireText(QString::fromStdString(login.user), context.codePage),
                          WireText(QString::fromStdString(login.password), context.codePage)};

        FtpConnection ftp;
        FtpError error;
        if (!ftp.connect(data, ProgressOf(context), error)) {
            out.outcome = FirmwareFtpOutcome::ConnectFailed;
            out.detail = QString::fromStdString(error.text);
            // An empty library text falls back to the generic unknown-error string; otherwise the
            // library's own text is shown unchanged.
            if (error.text.empty())
                ShowMessage(text::kFtpUnknownError, MessageKind::Error);
            else
                ShowFixedText(out.detail, MessageKind::Error);
            return out;
        }
        // A connect that reports success but leaves no connection counts as a failed transfer, not
        // a failed login.
        if (!ftp.connected()) {
            ShowMessage(text::kFtpNotInitialised, MessageKind::Error);
            out.outcome = FirmwareFtpOutcome::TransferFailed;
            return out;
        }
        // encodeName gives the local path in the file system's encoding, which the library opens.
        const std::string localPath = QFile::encodeName(choice.filePath).toStdString();
        if (!ftp.put(localPath, std::string(kFirmwareRemoteFolder), WireText(fileName, context.codePage),
                     ProgressOf(context), error)) {
            ftp.close();
            out.outcome = FirmwareFtpOutcome::TransferFailed;
            // detail keeps the library's text for the caller, while the user sees the fixed
            // transfer-failed message.
            out.detail = QString::fromStdString(error.text);
            ShowMessage(text::kFtpTransferFailed, MessageKind::Error);
            return out;
        }
        ftp.close();
    }

    // The unit is told the texts as entered, not the FTP login's substitutes.
    const auto request = BuildFirmwareStartRequest(unit.macAddress, choice.user.toStdString(),
                                                   choice.password.toStdString(), fileName.toStdString(),
                                                   context.codePage);
    // Sent after the BusyScope has ended, so the wait for the unit runs without the busy cursor; a
    // negative result means the request never went out.
    out.result = SendAndWait(context, request, RouteTo(context, unit, unit.ipAddress), unit.ipAddress);
    out.outcome = out.result < 0 ? FirmwareFtpOutcome::NotSent : FirmwareFtpOutcome::Answered;
    return out;
}

} // namespace korvane
