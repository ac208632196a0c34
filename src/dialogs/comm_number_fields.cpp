/*
 * Gives the dialogs one way to move unsigned numbers between their edits and the code:
 * ReadNumberFields reads through ReadNumberField in the order given, and any refusal shows the
 * message and focuses the edit through FocusField.
 */
#include "comm_number_fields.h"

#include "cassette_settings.h"
#include "korvane_dialog.h"
#include "message_format.h"
#include "message_service.h"

#include <QComboBox>
#include <QLineEdit>

namespace korvane {

std::optional<std::uint32_t> ReadNumberField(CKorvaneDialog& dialog, int id)
{
    // Parsing follows the cassette rules on the edit's text as a std::string; only a refusal leads
    // to the message and the focus.
    if (const auto value = cassette::ParseUnsignedField(dialog.control<QLineEdit>(id)->text().toStdString()))
        return value;
    ShowMessage(text::kNotANumber, MessageKind::Error);
    FocusField(dialog, id);
    return std::nullopt;
}

bool ReadNumberFields(CKorvaneDialog& dialog, std::initializer_list<std::pair<int, std::uint32_t*>> fields)
{
    for (const auto& [id, value] : fields) {
        const auto number = ReadNumberField(dialog, id);
        if (!number)
            return false;
        *value = *number;
    }
    return true;
}

void ShowNumberField(CKorvaneDialog& dialog, int id, std::uint32_t value)
{
    dialog.control<QLineEdit>(id)->setText(QString::number(value));
}

void FocusField(CKorvaneDialog& dialog, int id)
{
    auto* edit = dialog.control<QLineEdit>(id);
    edit->setFocus();
    edit->selectAll();
}

QString DottedAddress(std::uint32_t address)
{
    // Highest byte first; the top byte needs no mask because shifting a 32-bit unsigned value
    // right by 24 leaves only 8 bits.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

void FillComboWithStrings(QComboBox* combo, std::span<const int> textIds)
{
    combo->clear();
    for (int id : textIds)
        combo->addItem(FormatString(id));
}

} // namespace korvane
