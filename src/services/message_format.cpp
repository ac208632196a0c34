/*
 * Fills placeholders by converting the format and each text argument to UTF-8 std::string,
 * formatting there, and converting the result back.
 */
#include "message_format.h"

#include <vector>

#include "resource_packs.h"
#include "text_format.h"

namespace korvane {

QString FormatText(const QString& format, const QList<MessageArg>& args)
{
    std::vector<FormatArg> utf8Args;
    utf8Args.reserve(static_cast<std::size_t>(args.size()));
    // The variant's held kind decides which FormatArg is built; numbers pass through as long long.
    for (const MessageArg& a : args) {
        if (const auto* text = std::get_if<QString>(&a))
            utf8Args.emplace_back(text->toStdString());
        else
            utf8Args.emplace_back(std::get<long long>(a));
    }
    return QString::fromStdString(FormatPlaceholders(format.toStdString(), utf8Args));
}

QString FormatString(int id, const QList<MessageArg>& args)
{
    return FormatText(ResourcePacks::string(id), args);
}

} // namespace korvane
