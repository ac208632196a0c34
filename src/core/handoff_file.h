#pragma once
// The hand-off file "Korvane.ini" that a unit without a tool of its own leaves for the maker's
// other programs: section "Application", keys "Model", "IP", "Mode", written as a private-profile
// write does it, so that everything else in the file stays as it was.
#include "unit_record.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korvane {

// Where the launch finds its files.
struct LaunchPlaces {
    QString programFolder;       // the hand-off file goes here,
    QString configFolder;        // or here when the program's folder is not writable
    QStringList manualFolders;   // where KVUMJ.pdf / KVUME.pdf are looked for, in order
};

inline constexpr const char* kHandOffFileName = "Korvane.ini";
inline constexpr const char* kHandOffSection = "Application";

// "Model" (the model code in decimal), "IP" (dotted, first octet first), "Mode" (the operating
// state in decimal), in this order.
QList<QPair<QByteArray, QByteArray>> HandOffValues(const UnitRecord& unit);
// The INI text with the keys set in the section as a private-profile write does it: section and
// key names match without regard to case, an existing line is replaced in place, a new key
// goes after the section's last entry, a new section at the end; every other byte is kept.
QByteArray SetIniValues(const QByteArray& text, const QByteArray& section,
                        const QList<QPair<QByteArray, QByteArray>>& values);
// Writes the unit's values into "Korvane.ini" in the program's folder, or in the config folder
// when the program's folder cannot be written. Returns the file written, or "" when neither was.
QString WriteHandOffFile(const UnitRecord& unit, const LaunchPlaces& places);

} // namespace korvane
