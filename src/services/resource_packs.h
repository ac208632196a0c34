#pragma once
// Resources looked up by number: the built-in pack compiled into the program and the
// language library (korvanelangjp.rcc, language 0; korvanelangen.rcc, language 1).
// While a library is loaded it serves every look-up; otherwise the built-in pack does.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace korvane {

class ResourcePacks {
public:
    // File names of the language libraries, indexed by the "Language" value.
    static QString libraryFileName(int language);
    // Where the libraries are looked for: the program's folder, then ../share/korvane.
    static QStringList searchFolders();
    static void setSearchFolders(const QStringList& folders); // tests

    // Loads the library of the language; false (and the built-in pack stays) when it is missing
    // or broken. A broken library (one that cannot be opened, or whose string, menu, toolbar or
    // accelerator table is not valid JSON or has a key that is not a number) is not used, and
    // *error then names the library, the file in it and the fault; it stays empty when the
    // library is simply not there.
    static bool loadLibrary(int language, QString* error = nullptr);
    static void releaseLibrary();
    static bool libraryLoaded();

    static QString string(int id); // empty when the pack has no such string
    static bool hasString(int id);
    // ":/..." path of dialog template n, or empty when the pack has none.
    static QString dialogPath(int id);
    static QJsonArray menu(int id);
    static QJsonObject toolbar(int id);
    static QJsonArray accelerators(int id);
    static QString imagePath(const QString& name);
};

} // namespace korvane
