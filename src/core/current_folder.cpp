/*
 * Keeps the dialogs' start folder in one function-local static string: InitCurrentFolder fills it
 * once at start-up and SetCurrentFolder replaces it. Reads never go back to the profile.
 */
#include "current_folder.h"

#include "profile_store.h"

#include <QDir>

namespace korvane {
namespace {

QString& folder()
{
    static QString f;
    return f;
}

} // namespace

QString CurrentFolder()
{
    return folder();
}

void SetCurrentFolder(const QString& f)
{
    folder() = f;
}

void InitCurrentFolder(const QString& programFolder)
{
    QString f = ProfileStore::read(keys::kCurrentFolder);
    if (f.isEmpty()) {
        f = QDir::toNativeSeparators(programFolder);
        if (!f.endsWith(QDir::separator()))
            f += QDir::separator();
    }
    folder() = f;
}

} // namespace korvane
