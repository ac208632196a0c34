/*
 * Shows each message as a modal box parented to the active modal dialog, or otherwise to the
 * active window, and maps the clicked button to a MessageAnswer. The string id argument is not
 * used.
 */
#include "message_box_service.h"

#include <QApplication>
#include <QMessageBox>

namespace korvane {

MessageAnswer MessageBoxService::show(MessageKind kind, const QString& text, int)
{
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Korvane"));
    box.setText(text);
    switch (kind) {
    case MessageKind::Error:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    const int answer = box.exec();
    // Only questions look at the result; errors and information boxes report Ok however the box
    // was closed.
    if (kind != MessageKind::Question)
        return MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

} // namespace korvane
