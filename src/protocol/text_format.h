#pragma once
// The one formatter of the string-table texts' placeholders, for the messages and the column
// texts alike: C-style ones (%d, %i, %u, %x, %X, %o, %c, %s, %%, with the flags '-', '0', '+',
// a width and a precision; 'l'/'h' are read and ignored) and numbered ones (%1 ... %9).
// Texts and string arguments are UTF-8.
//
// The texts were written for a C int: %u, %x, %X and %o print the low 32 bits, so %x of -1 is
// "ffffffff". %d and %i print the whole value. Widths and precisions of %s count characters,
// not bytes.
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace korvane {

using FormatArg = std::variant<long long, std::string>;

// C-style placeholders take the arguments in turn; %N takes argument N (from 1) without moving
// that turn. A digit 1-9 right after the '%' is always such a number, so a C width must follow
// a flag there ("%-4d", "%04X"); the texts have no other kind. A placeholder whose argument is
// missing or of the other kind prints nothing rather than reading past the list. A '%' that
// starts no placeholder we know is shown as written.
std::string FormatPlaceholders(std::string_view format, std::span<const FormatArg> args);

} // namespace korvane
