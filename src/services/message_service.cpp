/*
 * Sends every message through one replaceable service. A function-local pointer holds the
 * installed service, and when it is null a fallback prints the text to stderr and answers No.
 */
#include "message_service.h"

#include <cstdio>

namespace korvane {
namespace {

class StderrService : public MessageService {
public:
    MessageAnswer show(MessageKind, const QString& text, int) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return MessageAnswer::No;
    }
};

MessageService*& installed()
{
    static MessageService* service = nullptr;
    return service;
}

} // namespace

MessageService& MessageService::current()
{
    static StderrService fallback;
    return installed() ? *installed() : fallback;
}

void MessageService::install(MessageService* service)
{
    installed() = service;
}

MessageAnswer ShowMessage(int stringId, MessageKind kind, const QList<MessageArg>& args)
{
    return MessageService::current().show(kind, FormatString(stringId, args), stringId);
}

MessageAnswer ShowFixedText(const QString& text, MessageKind kind)
{
    return MessageService::current().show(kind, text, -1);
}

MessageRecorder::MessageRecorder()
{
    MessageService::install(this);
}

MessageRecorder::~MessageRecorder()
{
    // Uninstalls only if still current, so a service installed later stays in place; no earlier
    // service is restored.
    if (&MessageService::current() == this)
        MessageService::install(nullptr);
}

MessageAnswer MessageRecorder::show(MessageKind kind, const QString& text, int stringId)
{
    shown.append({kind, text, stringId});
    if (kind != MessageKind::Question)
        return MessageAnswer::Ok;
    // Every non-question answers Ok. Questions take the front of the queue first, then default to
    // Yes once the queue is empty.
    return answers.isEmpty() ? MessageAnswer::Yes : answers.takeFirst();
}

QList<int> MessageRecorder::ids() const
{
    QList<int> out;
    for (const Shown& s : shown)
        out.append(s.stringId);
    return out;
}

} // namespace korvane
