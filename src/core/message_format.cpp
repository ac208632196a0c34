/*
 * Expands the printf-style and numbered placeholders of a string-table text in one pass, character
 * by character. Numbered placeholders (%1..%9) pick their argument by position and leave the
 * running argument index alone. C-style placeholders take the next argument in order, and
 * formatNumber renders the integer conversions with sign, precision and padding. FormatString
 * fetches the text from the current resource pack first.
 */
#include "message_format.h"

#include "resource_packs.h"

namespace korvane {
namespace {

// Renders one integer conversion. d and i keep the sign and format the magnitude as unsigned, so
// the most negative value does not overflow. u, x, X and o first cut the value to unsigned int, so
// -1 with %x gives ffffffff. c takes one UTF-16 unit.
QString formatNumber(long long value, QChar conv, bool leftAlign, bool zeroPad, bool plus, int width, int precision)
{
    QString digits;
    bool negative = false;
    switch (conv.unicode()) {
    case 'd':
    case 'i':
        negative = value < 0;
        digits = QString::number(negative ? -static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
        break;
    case 'u':
        digits = QString::number(static_cast<unsigned long long>(static_cast<unsigned int>(value)));
        break;
    case 'x':
        digits = QString::number(static_cast<unsigned int>(value), 16);
        break;
    case 'X':
        digits = QString::number(static_cast<unsigned int>(value), 16).toUpper();
        break;
    case 'o':
        digits = QString::number(static_cast<unsigned int>(value), 8);
        break;
    case 'c':
        digits = QString(QChar(static_cast<char16_t>(value)));
        break;
    default:
        break;
    }
    // Precision pads the digits with zeros first: 7 with %.3d gives 007. Width then pads the whole
    // text, sign included. The 0 flag counts only without a precision, so -42 with %05d gives
    // -0042.
    if (precision >= 0 && digits.size() < precision)
        digits.prepend(QString(precision - digits.size(), QLatin1Char('0')));
    const QString sign = negative ? QStringLiteral("-") : (plus ? QStringLiteral("+") : QString());
    const int pad = width - static_cast<int>(sign.size() + digits.size());
    if (pad <= 0)
        return sign + digits;
    if (leftAlign)
        return sign + digits + QString(pad, QLatin1Char(' '));
    if (zeroPad && precision < 0)
        return sign + QString(pad, QLatin1Char('0')) + digits;
    return QString(pad, QLatin1Char(' ')) + sign + digits;
}

} // namespace

QString FormatText(const QString& format, const QList<MessageArg>& args)
{
    QString out;
    qsizetype next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format[i];
        // A lone % at the end of the text is kept as written.
        if (ch != QLatin1Char('%') || i + 1 >= n) {
            out += ch;
            continue;
        }
        qsizetype j = i + 1;
        if (format[j] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        // Only one digit is read, so %12 is argument 1 followed by a literal 2.
        if (format[j] >= QLatin1Char('1') && format[j] <= QLatin1Char('9')) {
            const int index = format[j].digitValue() - 1;
            if (index < args.size()) {
                const MessageArg& a = args[index];
                out += std::holds_alternative<QString>(a) ? std::get<QString>(a) : QString::number(std::get<long long>(a));
            }
            i = j;
            continue;
        }
        bool leftAlign = false, zeroPad = false, plus = false;
        for (; j < n; ++j) {
            const QChar f = format[j];
            if (f == QLatin1Char('-')) leftAlign = true;
            else if (f == QLatin1Char('0')) zeroPad = true;
            else if (f == QLatin1Char('+')) plus = true;
            else if (f != QLatin1Char(' ') && f != QLatin1Char('#')) break;
        }
        int width = 0;
        for (; j < n && format[j].isDigit(); ++j)
            width = width * 10 + format[j].digitValue();
        int precision = -1;
        if (j < n && format[j] == QLatin1Char('.')) {
            precision = 0;
            for (++j; j < n && format[j].isDigit(); ++j)
                precision = precision * 10 + format[j].digitValue();
        }
        // The length modifiers l and h are skipped, because every integer argument is already long
        // long.
        while (j < n && (format[j] == QLatin1Char('l') || format[j] == QLatin1Char('h')))
            ++j;
        // A placeholder cut off by the end of the text is copied unchanged.
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        const QChar conv = format[j];
        const MessageArg* arg = next < args.size() ? &args[next] : nullptr;
        ++next;
        if (conv == QLatin1Char('s')) {
            QString text = arg && std::holds_alternative<QString>(*arg) ? std::get<QString>(*arg) : QString();
            if (precision >= 0)
                text.truncate(precision);
            const int pad = width - static_cast<int>(text.size());
            out += pad > 0 ? (leftAlign ? text + QString(pad, QLatin1Char(' ')) : QString(pad, QLatin1Char(' ')) + text) : text;
        } else if (QStringLiteral("diuxXoc").contains(conv)) {
            if (arg && std::holds_alternative<long long>(*arg))
                out += formatNumber(std::get<long long>(*arg), conv, leftAlign, zeroPad, plus, width, precision);
        } else {
            out += format.mid(i, j - i + 1); // not a placeholder we know: shown as written
            // The argument slot is handed back, so the next known placeholder still gets that
            // argument.
            --next;
        }
        i = j;
    }
    return out;
}

QString FormatString(int id, const QList<MessageArg>& args)
{
    return FormatText(ResourcePacks::string(id), args);
}

} // namespace korvane
