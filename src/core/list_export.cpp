/*
 * Picks the formatter by format and writes its text through QSaveFile: the bytes go to a temporary
 * beside the target, which takes the target's place only when commit succeeds.
 */
#include "list_export.h"

#include <QSaveFile>

namespace korvane {

std::string ListExportText(ListExportFormat format, const std::vector<UnitRow>& rows)
{
    return format == ListExportFormat::Json ? FormatJson(rows) : FormatCsv(rows);
}

QString WriteListExport(const QString& path, ListExportFormat format, const std::vector<UnitRow>& rows)
{
    const std::string text = ListExportText(format, rows);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write counts as a failure too; the reason is taken before cancelWriting discards the
    // temporary.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace korvane
