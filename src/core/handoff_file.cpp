/*
 * Writes a unit's model, address and state into an INI file while keeping the rest of the file
 * byte for byte. HandOffValues makes the key-value pairs. SetIniValues edits the text one key at a
 * time, splitting it into lines again after each change. WriteHandOffFile reads any existing file,
 * applies the edit and writes it back, trying the program folder first and the config folder
 * second.
 */
#include "handoff_file.h"

#include <QDir>
#include <QFile>

namespace korvane {

QList<QPair<QByteArray, QByteArray>> HandOffValues(const UnitRecord& unit)
{
    const std::uint32_t ip = unit.ipAddress;
    return {{"Model", QByteArray::number(unit.modelCode)},
            {"IP", QByteArray::number(ip >> 24) + '.' + QByteArray::number((ip >> 16) & 255) + '.'
                       + QByteArray::number((ip >> 8) & 255) + '.' + QByteArray::number(ip & 255)},
            {"Mode", QByteArray::number(unit.operatingState)}};
}

namespace {

// One line of an INI text: where it starts, where its content ends (before "\r\n" or "\n"),
// and where the next line starts.
struct IniLine {
    qsizetype begin, end, next;
};

// Example: "a\r\nb" gives a line from 0 to 1 with the next at 3, then one from 3 to 4 with the
// next at 4; an empty text gives no lines.
QList<IniLine> SplitLines(const QByteArray& text)
{
    QList<IniLine> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype nl = text.indexOf('\n', pos);
        const qsizetype next = nl < 0 ? text.size() : nl + 1;
        qsizetype end = nl < 0 ? text.size() : nl;
        // The end > pos check keeps an empty line from reading the byte before its start.
        if (end > pos && text.at(end - 1) == '\r')
            --end;
        lines.append({pos, end, next});
        pos = next;
    }
    return lines;
}

// The section name of a "[name]" line, or a null array.
QByteArray SectionName(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    // Example: "  [ Application ] " gives "Application".
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

QByteArray KeyName(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.left(eq).trimmed();
}

} // namespace

QByteArray SetIniValues(const QByteArray& original, const QByteArray& section,
                        const QList<QPair<QByteArray, QByteArray>>& values)
{
    QByteArray text = original;
    // Line ends follow the file: CRLF when it already has one or is empty, LF otherwise.
    const QByteArray eol = text.contains("\r\n") || text.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    for (const auto& [key, value] : values) {
        const QByteArray entry = key + '=' + value;
        // The text is split again for every key because the previous key's replace or insert moved
        // the offsets.
        const QList<IniLine> lines = SplitLines(text);
        bool inSection = false;
        qsizetype insertAt = -1;   // after the section's last entry
        bool done = false;
        for (const IniLine& l : lines) {
            const QByteArray content = text.mid(l.begin, l.end - l.begin);
            const QByteArray name = SectionName(content);
            if (!name.isNull()) {
                // The next header ends the search, so a section written twice is only searched in
                // its first occurrence.
                if (inSection)
                    break;
                inSection = name.compare(section, Qt::CaseInsensitive) == 0;
                if (inSection)
                    insertAt = l.next;
                continue;
            }
            if (!inSection)
                continue;
            // Requiring '=' keeps a line without one from matching, even for an empty key.
            if (KeyName(content).compare(key, Qt::CaseInsensitive) == 0 && content.contains('=')) {
                text.replace(l.begin, l.end - l.begin, entry);
                done = true;
                break;
            }
            // Blank lines do not move insertAt, so a new key goes after the last non-blank line
            // and before the blank lines that separate sections.
            if (!content.trimmed().isEmpty())
                insertAt = l.next;
        }
        if (done)
            continue;
        if (insertAt >= 0) {
            // The section's last line may lack its line end (end of file).
            QByteArray add = entry + eol;
            // Example: a file ending in "[Application]" with no newline gets a line end first, so
            // the entry starts on its own line.
            if (insertAt > 0 && text.at(insertAt - 1) != '\n')
                add.prepend(eol);
            text.insert(insertAt, add);
        } else {
            // A missing section is appended at the end, after a line end when the text lacked one.
            if (!text.isEmpty() && !text.endsWith('\n'))
                text += eol;
            text += '[' + section + ']' + eol + entry + eol;
        }
    }
    return text;
}

namespace {

bool WriteIniValues(const QString& path, const QList<QPair<QByteArray, QByteArray>>& values)
{
    QByteArray old;
    // A missing file starts from empty text, which also chooses CRLF; an existing file that cannot
    // be read stops the write before truncation.
    if (QFile in(path); in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return false;
        old = in.readAll();
    }
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = SetIniValues(old, kHandOffSection, values);
    // Success needs every byte written and the flush to succeed.
    return out.write(text) == text.size() && out.flush();
}

} // namespace

QString WriteHandOffFile(const UnitRecord& unit, const LaunchPlaces& places)
{
    const auto values = HandOffValues(unit);
    const QString inProgramFolder = QDir(places.programFolder).absoluteFilePath(QLatin1String(kHandOffFileName));
    // An empty program folder goes straight to the config folder.
    if (!places.programFolder.isEmpty() && WriteIniValues(inProgramFolder, values))
        return inProgramFolder;
    // An installed program's folder belongs to root: the user's config folder takes the file.
    if (places.configFolder.isEmpty() || !QDir().mkpath(places.configFolder))
        return {};
    const QString inConfig = QDir(places.configFolder).absoluteFilePath(QLatin1String(kHandOffFileName));
    return WriteIniValues(inConfig, values) ? inConfig : QString();
}

} // namespace korvane
