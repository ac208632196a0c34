#pragma once
// Reading and showing the unsigned number edits of the communication dialogs, as the
// framework's exchange does: a text that is no number says 61719
// "正の整数を入力してください。", takes the focus with its text selected, and stops the exchange.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

class QComboBox;
class QString;

namespace korvane {

class CKorvaneDialog;

std::optional<std::uint32_t> ReadNumberField(CKorvaneDialog& dialog, int id);
// Each edit into its value, in the order given; false after the first refusal.
bool ReadNumberFields(CKorvaneDialog& dialog, std::initializer_list<std::pair<int, std::uint32_t*>> fields);
void ShowNumberField(CKorvaneDialog& dialog, int id, std::uint32_t value);
// Gives edit `id` the focus with its text selected, for the user to correct it.
void FocusField(CKorvaneDialog& dialog, int id);
// "a.b.c.d" of a host-order address.
QString DottedAddress(std::uint32_t address);
// Fills a combo with the string table's texts, in order.
void FillComboWithStrings(QComboBox* combo, std::span<const int> textIds);
inline void FillComboWithStrings(QComboBox* combo, std::initializer_list<int> textIds)
{
    FillComboWithStrings(combo, std::span<const int>(textIds.begin(), textIds.size()));
}

} // namespace korvane
