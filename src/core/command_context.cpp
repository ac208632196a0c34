/*
 * Supplies the program's own hooks for a command context: link settings read from the profile at
 * each call, a single reporter that turns link failures into message boxes, and message boxes for
 * a command's result and for a send the system refused.
 */
#include "command_context.h"

#include "message_service.h"
#include "profile_store.h"
#include "unit_protocol.h"
#include "string_ids.h"

#include <cstring>

namespace korvane {
namespace {


class MessageLinkReporter final : public LinkReporter {
public:
    void fixedText(const char* englishText) override { ShowFixedText(QString::fromLatin1(englishText)); }
    void stringMessage(int stringId, long long arg) override
    {
        // The link's code becomes the message's one argument, always shown as an error.
        ShowMessage(stringId, MessageKind::Error, {arg});
    }
};

} // namespace

LinkSettings ReadLinkSettings()
{
    LinkSettings s;
    s.ownIpCheck = ProfileStore::read(keys::kOwnIpCheck);
    s.ownIp = ProfileStore::read(keys::kOwnIp).toStdString();
    s.useCheckFlag = ProfileStore::read(keys::kUseCheckFlag);
    s.searchAddress = static_cast<std::uint32_t>(ProfileStore::read(keys::kSearchAddress));
    return s;
}

LinkReporter& MessageBoxLinkReporter()
{
    // Stateless: every failure goes straight to the message service.
    static MessageLinkReporter reporter;
    return reporter;
}

void ShowResultMessage(std::uint8_t command, int result)
{
    const ResultMessage m = ResultMessageFor(command, result);
    if (m.kind == ResultMessage::None)
        return;
    // The result code is passed only when the message's text formats it; otherwise the message
    // gets no arguments.
    const QList<MessageArg> args = m.formatWithCode ? QList<MessageArg>{static_cast<long long>(result)} : QList<MessageArg>{};
    ShowMessage(m.stringId, m.kind == ResultMessage::Information ? MessageKind::Information : MessageKind::Error, args);
}

void ShowSendFailure(std::uint32_t /*address*/, int error)
{
    // An errno of 0 says "-" rather than the system's text for no error.
    const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("-");
    ShowMessage(text::kSendFailed, MessageKind::Error, {reason});
}

} // namespace korvane
