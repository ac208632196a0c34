/*
 * Keeps one process-wide pack state: either the built-in resource pack or an external language
 * library .rcc registered under ":/lang". Strings, menus, toolbars and accelerators are parsed
 * from the current pack's JSON files on first use. That cache lasts until loading or releasing a
 * library clears the parsed flag. Dialog and image lookups check the file under the current root
 * and return an empty string when it is absent.
 */
#include "resource_packs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QResource>

// Q_INIT_RESOURCE declares a function, so it must stand outside any namespace.
static void initBuiltinPack()
{
    Q_INIT_RESOURCE(korvane_builtin);
}

namespace korvane {
namespace {

constexpr auto kBuiltinRoot = "/builtin";
constexpr auto kLibraryRoot = "/lang";

struct PackState {
    QString loadedFile;       // registered .rcc, empty when none
    QStringList folders;      // override of the search folders
    bool foldersOverridden = false;
    QHash<int, QString> strings;
    QJsonObject menus, toolbars, accelerators;
    bool parsed = false;
};

PackState& state()
{
    // The lambda runs once, on the first call from any lookup, so the built-in resources are
    // registered before any path under ":/builtin" is read.
    static PackState s = [] {
        initBuiltinPack();
        return PackState{};
    }();
    return s;
}

QString root()
{
    // A registered library takes over all lookups; with none, every path resolves under
    // ":/builtin".
    return QLatin1Char(':') + QLatin1String(state().loadedFile.isEmpty() ? kBuiltinRoot : kLibraryRoot);
}

QJsonObject readObject(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing or unparsable file yields an empty object, and every lookup against it then
    // returns an empty result.
    return QJsonDocument::fromJson(f.readAll()).object();
}

void parseIfNeeded()
{
    PackState& s = state();
    if (s.parsed)
        return;
    s.strings.clear();
    const QJsonObject table = readObject(root() + QStringLiteral("/strings.json"));
    for (auto it = table.begin(); it != table.end(); ++it)
        s.strings.insert(it.key().toInt(), it.value().toString());
    s.menus = readObject(root() + QStringLiteral("/menus.json"));
    s.toolbars = readObject(root() + QStringLiteral("/toolbars.json"));
    s.accelerators = readObject(root() + QStringLiteral("/accelerators.json"));
    s.parsed = true;
}

} // namespace

QString ResourcePacks::libraryFileName(int language)
{
    // Language 1 selects the English file; every other value selects the Japanese one.
    return language == 1 ? QStringLiteral("korvanelangen.rcc") : QStringLiteral("korvanelangjp.rcc");
}

QStringList ResourcePacks::searchFolders()
{
    if (state().foldersOverridden)
        return state().folders;
    const QString appDir = QCoreApplication::applicationDirPath();
    // The executable's folder is searched before "../share/korvane" next to it.
    return {appDir, QDir(appDir).absoluteFilePath(QStringLiteral("../share/korvane"))};
}

void ResourcePacks::setSearchFolders(const QStringList& folders)
{
    state().folders = folders;
    state().foldersOverridden = true;
}

bool ResourcePacks::loadLibrary(int language)
{
    // Releasing first means a failed load leaves the built-in pack active, not the previous
    // library.
    releaseLibrary();
    for (const QString& folder : searchFolders()) {
        const QString path = QDir(folder).absoluteFilePath(libraryFileName(language));
        if (QFile::exists(path) && QResource::registerResource(path, QLatin1String(kLibraryRoot))) {
            state().loadedFile = path;
            // Clearing the flag forces the next lookup to re-read every table from the new root.
            state().parsed = false;
            return true;
        }
    }
    return false;
}

void ResourcePacks::releaseLibrary()
{
    PackState& s = state();
    if (s.loadedFile.isEmpty())
        return;
    QResource::unregisterResource(s.loadedFile, QLatin1String(kLibraryRoot));
    s.loadedFile.clear();
    s.parsed = false;
}

bool ResourcePacks::libraryLoaded()
{
    return !state().loadedFile.isEmpty();
}

QString ResourcePacks::string(int id)
{
    parseIfNeeded();
    // An unknown id gives an empty string; hasString tells an absent id from an empty entry.
    return state().strings.value(id);
}

bool ResourcePacks::hasString(int id)
{
    parseIfNeeded();
    return state().strings.contains(id);
}

QString ResourcePacks::dialogPath(int id)
{
    const QString path = root() + QStringLiteral("/dialog/%1.ui").arg(id);
    return QFile::exists(path) ? path : QString();
}

QJsonArray ResourcePacks::menu(int id)
{
    parseIfNeeded();
    return state().menus.value(QString::number(id)).toArray();
}

QJsonObject ResourcePacks::toolbar(int id)
{
    parseIfNeeded();
    return state().toolbars.value(QString::number(id)).toObject();
}

QJsonArray ResourcePacks::accelerators(int id)
{
    parseIfNeeded();
    return state().accelerators.value(QString::number(id)).toArray();
}

QString ResourcePacks::imagePath(const QString& name)
{
    const QString path = root() + QStringLiteral("/image/") + name;
    return QFile::exists(path) ? path : QString();
}

} // namespace korvane
