/*
 * Keeps a line edit to decimal digits, or to hexadecimal digits after setHexMode(true); the
 * constructor and each mode change install the matching validator.
 */
#include "edit_number.h"

#include <QRegularExpressionValidator>

namespace korvane {

CEditNumber::CEditNumber(QWidget* parent)
    : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    applyValidator();
}

bool CEditNumber::setHexMode(bool hex)
{
    const bool previous = m_hex;
    m_hex = hex;
    applyValidator();
    return previous;
}

void CEditNumber::applyValidator()
{
    // Both patterns accept empty text, so the field can be cleared.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    static const QRegularExpression hexDigits(QStringLiteral("[0-9A-Fa-f]*"));
    setValidator(new QRegularExpressionValidator(m_hex ? hexDigits : digits, this));
}

} // namespace korvane
