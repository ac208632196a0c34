#include "direct_firmware_command.h"

#include "command_context.h"
#include "firmware_direct.h"
#include "message_service.h"
#include "model_table.h"
#include "progress_dlg.h"
#include "string_ids.h"
#include "unit_access.h"

#include <QMetaObject>

#include <thread>

namespace korvane {

std::string DirectFirmwarePresetPassword(const UnitRecord& unit)
{
    const ModelRow& row = ModelRowFor(unit.modelCode);
    return row.directFirmware ? UnitAccessText(row.directFirmware->presetPassword) : std::string();
}

void OnDirectFirmwareUpdate(CommandContext& context, const UnitRecord& unit, const QString& filePath, QWidget* parent)
{
    OnDirectFirmwareUpdate(context, unit, filePath, DirectFirmwarePresetPassword(unit), parent);
}

void OnDirectFirmwareUpdate(CommandContext& context, const UnitRecord& unit, const QString& filePath,
                            const std::string& password, QWidget* parent)
{
    const ModelRow& row = ModelRowFor(unit.modelCode);
    if (!row.directFirmware)
        return;

    // Nothing goes to the unit before the file is known to be its family's.
    qint64 size = 0;
    switch (CheckDirectFirmwareFile(filePath, row.directFirmware->idGroup, size)) {
    case DirectFileCheck::CannotOpen:
        ShowMessage(text::kResultCode, MessageKind::Error, {-1LL});
        return;
    case DirectFileCheck::WrongContent:
        ShowMessage(text::kFirmwareFileContent, MessageKind::Error);
        return;
    case DirectFileCheck::Ok:
        break;
    }

    CProgressDlg window(static_cast<int>(std::min<qint64>(size, INT_MAX)), parent);
    if (!window.templateLoaded())
        return;  // the dialog base has said why; nothing was sent

    // Everything the worker uses is fixed here; it shares nothing else with this thread. It
    // writes `outcome` before it asks the window to close, and this thread reads it only after
    // the window has closed and the worker has ended.
    CollectedLinkReports reports;
    const DirectTransferJob job = MakeDirectTransferJob(context, unit, filePath, password);
    const DirectTransferLink link = MakeDirectTransferLink(context, reports);
    DirectTransferOutcome outcome;
    std::thread worker;
    window.setOnReady([&] {
        worker = std::thread([&] {
            outcome = RunDirectTransfer(job, link, [&window](std::size_t, std::size_t) {
                QMetaObject::invokeMethod(&window, [&window] { window.Advance(static_cast<int>(kFirmwareBlockSize)); },
                                          Qt::QueuedConnection);
            });
            QMetaObject::invokeMethod(&window, [&window] { window.finish(); }, Qt::QueuedConnection);
        });
    });
    window.exec();
    if (worker.joinable())
        worker.join();

    if (context.reporter)
        reports.replayTo(*context.reporter);
    if (outcome.sendFailure && context.sendFailed)
        context.sendFailed(outcome.sendFailure->first, outcome.sendFailure->second);
    const DirectResultMessage message = DirectTransferMessage(outcome.result);
    if (message.stringId == text::kResultCode)
        ShowMessage(message.stringId, MessageKind::Error, {-1LL});
    else
        ShowMessage(message.stringId, MessageKind::Error);
}

} // namespace korvane
