#pragma once
// The string-table texts' placeholders (%d, %x, %02X, %s, %%, %1 ... %9) filled from typed
// arguments, over QString: the formatter itself is FormatPlaceholders (text_format.h).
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
