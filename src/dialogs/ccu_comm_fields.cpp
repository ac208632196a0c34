/*
 * Helpers shared by the CC-Link unit dialogs for reading and showing unsigned number fields and
 * for printing host-order IPv4 addresses.
 */
#include "ccu_comm_fields.h"

#include "cassette_settings.h"
#include "message_service.h"
#include "string_ids.h"

#include <QLineEdit>

namespace korvane {

std::optional<std::uint32_t> ReadNumberField(CKorvaneDialog& dlg, int id)
{
    auto* edit = dlg.control<QLineEdit>(id);
    // Whatever cassette::ParseUnsignedField rejects shows the error and leaves the text selected
    // for retyping.
    if (const auto value = cassette::ParseUnsignedField(edit->text().toStdString()))
        return value;
    ShowMessage(text::kNotANumber, MessageKind::Error);
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

void ShowNumberField(CKorvaneDialog& dlg, int id, std::uint32_t value)
{
    dlg.control<QLineEdit>(id)->setText(QString::number(value));
}

QString DottedAddress(std::uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

} // namespace korvane
