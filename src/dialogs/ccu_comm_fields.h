#pragma once
// What the CC-Link unit dialogs (180, 182, 188) share about their number and address fields.
#include "korvane_dialog.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace korvane {

// The unsigned number in edit `id`, or nullopt after 61719 "正の整数を入力してください。"
// (the edit then gets the focus with its text selected).
std::optional<std::uint32_t> ReadNumberField(CKorvaneDialog& dlg, int id);
void ShowNumberField(CKorvaneDialog& dlg, int id, std::uint32_t value);
// "a.b.c.d" of a host-order address.
QString DottedAddress(std::uint32_t address);

} // namespace korvane
