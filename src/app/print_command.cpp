#include "print_command.h"

#include "command_context.h"
#include "message_service.h"
#include "report_command.h"
#include "report_lines.h"
#include "report_page.h"
#include "string_ids.h"

#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace korvane {
namespace {

// The user's printer; false when the dialog was cancelled.
bool ChoosePrinter(CommandContext& context, QPrinter& printer, QWidget* parent)
{
    if (context.choosePrinter)
        return context.choosePrinter(printer);
    QPrintDialog dialog(&printer, parent);
    // The report is one page: there is no range or selection to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void OnPrintReport(CommandContext& context, const UnitRecord* selected, QWidget* parent)
{
    if (!selected) {
        ShowMessage(text::kSelectUnit, MessageKind::Error);
        return;
    }
    if (!HasSettingsReport(selected->modelCode)) {
        ShowMessage(text::kSelectCommSettingsUnit, MessageKind::Error);
        return;
    }
    // The print job's copy of the unit's settings: read now, gone when the job ends, whether it
    // printed or the dialog was cancelled. A unit that did not answer ends the job silently.
    const UnitRecord unit = *selected;
    const std::optional<CommRecord> record = ReadReportSettings(context, unit);
    if (!record)
        return;

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Korvane"));
    if (!ChoosePrinter(context, printer, parent))
        return;
    if (!PrintReportPage(printer, ReportLines(context, *record)))
        ShowMessage(text::kPrintFailed, MessageKind::Error);
}

} // namespace korvane
