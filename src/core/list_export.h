#pragma once
// The unit list written to a file: the rows as the list holds them, in its order, as CSV or as
// JSON with the keys of `korvanectl search --format json|csv` (the same text, byte for byte).
// The file is replaced whole or not at all: a failed write leaves an existing file as it was.
#include "unit_rows.h"

#include <QString>

#include <vector>

namespace korvane {

enum class ListExportFormat { Csv, Json };

// The text the file gets.
std::string ListExportText(ListExportFormat format, const std::vector<UnitRow>& rows);

// Writes the rows to `path`. Empty on success, otherwise the system's reason.
QString WriteListExport(const QString& path, ListExportFormat format, const std::vector<UnitRow>& rows);

} // namespace korvane
