/*
 * Returns the saved current folder, or, when that reads empty, the program folder in native
 * separators ending in a separator.
 */
#include "current_folder.h"

#include "profile_store.h"

#include <QDir>

namespace korvane {

QString InitialCurrentFolder(const QString& programFolder)
{
    QString f = ProfileStore::read(keys::kCurrentFolder);
    if (f.isEmpty()) {
        f = QDir::toNativeSeparators(programFolder);
        if (!f.endsWith(QDir::separator()))
            f += QDir::separator();
    }
    return f;
}

} // namespace korvane
