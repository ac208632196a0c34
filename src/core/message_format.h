#pragma once
// Formats the C-style placeholders of the string-table texts (%d, %u, %x, %02X, %s, %c, %%,
// with flags, width and precision) and the numbered ones (%1 ... %9) from typed arguments.
#include <QList>
#include <QString>

#include <variant>

namespace korvane {

using MessageArg = std::variant<long long, QString>;

// A placeholder whose argument is missing or of the other kind prints nothing rather than
// reading past the list.
QString FormatText(const QString& format, const QList<MessageArg>& args);

// The text of string `id` of the current pack, formatted.
QString FormatString(int id, const QList<MessageArg>& args = {});

} // namespace korvane
