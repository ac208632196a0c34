#pragma once
// Every message box of the program goes through one service, addressed by string number and
// kind. The program installs the box-showing service; tests install a MessageRecorder so that
// nothing ever blocks on a modal box.
#include "message_format.h"

#include <QList>
#include <QString>

namespace korvane {

enum class MessageKind {
    Error,       // OK button, no icon
    Information, // OK button, information icon
    Question,    // Yes and No buttons, question icon
};

enum class MessageAnswer { Ok, Yes, No };

class MessageService {
public:
    virtual ~MessageService() = default;
    // stringId is -1 for the few fixed texts that are not in the string table.
    virtual MessageAnswer show(MessageKind kind, const QString& text, int stringId) = 0;

    static MessageService& current();
    // The service stays owned by the caller; nullptr restores the default (which writes to
    // stderr and answers No: used only when nothing was installed).
    static void install(MessageService* service);
};

MessageAnswer ShowMessage(int stringId, MessageKind kind, const QList<MessageArg>& args = {});
MessageAnswer ShowFixedText(const QString& text, MessageKind kind = MessageKind::Error);

// Test double: records every message and answers questions from a queue (default Yes).
class MessageRecorder : public MessageService {
public:
    struct Shown {
        MessageKind kind;
        QString text;
        int stringId;
    };
    MessageRecorder();
    ~MessageRecorder() override;
    MessageAnswer show(MessageKind kind, const QString& text, int stringId) override;

    QList<Shown> shown;
    QList<MessageAnswer> answers;
    QList<int> ids() const;
    void clear() { shown.clear(); }
};

} // namespace korvane
