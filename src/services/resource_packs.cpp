/*
 * Serves strings, menus, toolbars, accelerators, dialog forms and images from the active resource
 * pack. The active pack is the compiled-in one under /builtin, or a language library .rcc
 * registered under /lang. All state sits in one static PackState. Tables of the active root are
 * parsed lazily on the first query, or at once when a library loads. A library becomes active only
 * after all four of its tables pass their checks. Releasing it returns to the built-in pack and
 * marks the tables unparsed, so the next query re-reads them.
 */
#include "resource_packs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QResource>

#include <algorithm>
#include <tuple>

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
    // Registration runs inside the static's initialiser, so the built-in pack exists before
    // anything reads it, whichever function is called first.
    static PackState s = [] {
        initBuiltinPack();
        return PackState{};
    }();
    return s;
}

QString root()
{
    // Gives ":/builtin" while no library is registered and ":/lang" after a successful
    // loadLibrary.
    return QLatin1Char(':') + QLatin1String(state().loadedFile.isEmpty() ? kBuiltinRoot : kLibraryRoot);
}

// "10109", not "", " 12", "+12" or "0x10": the pack generator writes the numbers so.
bool isResourceNumber(const QString& key)
{
    // toInt rejects numbers beyond int, such as "99999999999", and the digit check rejects signs,
    // spaces and hex prefixes; "012" passes and reads as 12.
    bool inRange = false;
    key.toInt(&inRange);
    return inRange && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

struct Tables {
    QHash<int, QString> strings;
    QJsonObject menus, toolbars, accelerators;
};

// One table of a pack: a JSON object keyed by resource number whose values all have one type.
// Returns the fault ("strings.json: ..."), or an empty text when the table is sound.
QString readTable(const QString& packRoot, const char* file, QJsonValue::Type valueType, QJsonObject& into)
{
    const QString name = QLatin1String(file);
    QFile f(packRoot + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: cannot be opened (%2)").arg(name, f.errorString());
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        return QStringLiteral("%1: not valid JSON at offset %2 (%3)").arg(name).arg(parse.offset).arg(parse.errorString());
    if (!doc.isObject())
        return QStringLiteral("%1: not a JSON object").arg(name);
    const QJsonObject table = doc.object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!isResourceNumber(it.key()))
            return QStringLiteral("%1: key \"%2\" is not a number").arg(name, it.key());
        if (it.value().type() != valueType)
            return QStringLiteral("%1: the value of key %2 has the wrong type").arg(name, it.key());
    }
    // The caller's object is replaced only once every key and value has passed; a faulty table
    // leaves it untouched.
    into = table;
    return {};
}

QString readTables(const QString& packRoot, Tables& out)
{
    QJsonObject strings;
    // The first fault stops the loop, so tables read before it may already sit in out. out.strings
    // changes only after all four tables have passed.
    for (auto [file, type, into] : {std::tuple{"strings.json", QJsonValue::String, &strings},
                                    {"menus.json", QJsonValue::Array, &out.menus},
                                    {"toolbars.json", QJsonValue::Object, &out.toolbars},
                                    {"accelerators.json", QJsonValue::Array, &out.accelerators}}) {
        const QString fault = readTable(packRoot, file, type, *into);
        if (!fault.isEmpty())
            return fault;
    }
    out.strings.clear();
    for (auto it = strings.begin(); it != strings.end(); ++it)
        out.strings.insert(it.key().toInt(), it.value().toString());
    return {};
}

void parseIfNeeded()
{
    PackState& s = state();
    if (s.parsed)
        return;
    Tables tables;
    // A loaded library was checked when it was registered; the built-in pack was checked by
    // the pack generator when the program was built, so a fault here is a build fault.
    const QString fault = readTables(root(), tables);
    // A fault is logged, not raised. The state keeps whatever was read, with strings empty, and
    // parsed is set anyway, so later queries do not retry.
    if (!fault.isEmpty())
        qCritical("resource pack %s: %s", qPrintable(root()), qPrintable(fault));
    s.strings = std::move(tables.strings);
    s.menus = tables.menus;
    s.toolbars = tables.toolbars;
    s.accelerators = tables.accelerators;
    s.parsed = true;
}

} // namespace

QString ResourcePacks::libraryFileName(int language)
{
    // 1 gives the English library; 0 and every other value give the Japanese one.
    return language == 1 ? QStringLiteral("korvanelangen.rcc") : QStringLiteral("korvanelangjp.rcc");
}

QStringList ResourcePacks::searchFolders()
{
    if (state().foldersOverridden)
        return state().folders;
    const QString appDir = QCoreApplication::applicationDirPath();
    return {appDir, QDir(appDir).absoluteFilePath(QStringLiteral("../share/korvane"))};
}

void ResourcePacks::setSearchFolders(const QStringList& folders)
{
    state().folders = folders;
    state().foldersOverridden = true;
}

bool ResourcePacks::loadLibrary(int language, QString* error)
{
    // The old library is released first, so every failing path below leaves the built-in pack
    // active.
    releaseLibrary();
    if (error)
        error->clear();
    for (const QString& folder : searchFolders()) {
        const QString path = QDir(folder).absoluteFilePath(libraryFileName(language));
        if (!QFile::exists(path))
            continue;
        // The library found first is the one meant: a broken one is reported, not passed over
        // for an older copy further down the search path.
        QString fault;
        // The library is registered and fully checked before the state is pointed at it.
        if (!QResource::registerResource(path, QLatin1String(kLibraryRoot))) {
            fault = QStringLiteral("cannot be opened as a resource library");
        } else {
            Tables tables;
            fault = readTables(QLatin1Char(':') + QLatin1String(kLibraryRoot), tables);
            if (fault.isEmpty()) {
                PackState& s = state();
                s.loadedFile = path;
                s.strings = std::move(tables.strings);
                s.menus = tables.menus;
                s.toolbars = tables.toolbars;
                s.accelerators = tables.accelerators;
                s.parsed = true;
                return true;
            }
            QResource::unregisterResource(path, QLatin1String(kLibraryRoot));
        }
        // Forces the next query to re-parse the built-in pack.
        state().parsed = false;
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), fault);
        return false;
    }
    // No library file in any folder: the result is false, error stays empty, and the built-in pack
    // stays active.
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
    // An unknown id gives an empty text; hasString tells that apart from an entry whose text is
    // empty.
    return state().strings.value(id);
}

bool ResourcePacks::hasString(int id)
{
    parseIfNeeded();
    return state().strings.contains(id);
}

QString ResourcePacks::dialogPath(int id)
{
    // For example, id 140 gives ":/lang/dialog/140.ui" while a library is loaded; no table parsing
    // is needed.
    const QString path = root() + QStringLiteral("/dialog/%1.ui").arg(id);
    return QFile::exists(path) ? path : QString();
}

QJsonArray ResourcePacks::menu(int id)
{
    parseIfNeeded();
    // The tables are keyed by decimal text, and an absent id yields an empty array.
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
