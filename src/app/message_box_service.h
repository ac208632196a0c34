#pragma once
// The program's MessageService: modal QMessageBox windows titled "Korvane". Errors have an OK
// button and no icon, information boxes an OK button and the information icon, questions Yes
// and No buttons and the question icon.
#include "message_service.h"

namespace korvane {

class MessageBoxService : public MessageService {
public:
    MessageAnswer show(MessageKind kind, const QString& text, int stringId) override;
};

} // namespace korvane
