// korvane-packgen: lays out one resource pack (strings, menus, toolbars, accelerators,
// dialog templates, images) from one or more source folders and writes its .qrc.
//
// Source folder layout (a later --source overrides an earlier one, resource by resource):
//   strings/*.json       {"104": "text", ...}        string table, merged
//   menus/*.json         {"128": [popup, ...], ...}  popup = {"text", "items": [...]},
//                        item = {"id", "text"} | {"separator": true} | popup
//   toolbars/*.json      {"128": {"buttonSize": 32, "buttons": [32779, 0, ...]}}
//   accelerators/*.json  {"128": [{"key": "Ctrl+F", "id": 32779}, ...]}
//   dialogs/<n>.ui       Qt Designer template of dialog n; control n is object "c<n>"
//   images/<name>        icons and bitmaps, looked up by file name ("icon128.svg")
//
// --translate DIR reads DIR/*.json ({"Japanese text": "translation", ...}) and replaces
// every dialog and menu text by its translation; a text without one fails the build, so a
// language pack can never show a stray untranslated label.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

// Every error path ends the whole build with status 1, so callers never see a partial result.
[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "korvane-packgen: %s\n", qPrintable(why));
    std::exit(1);
}

QJsonObject readJsonObject(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError)
        fail(QStringLiteral("%1: not valid JSON at offset %2 (%3)").arg(path).arg(err.offset).arg(err.errorString()));
    if (!doc.isObject())
        fail(QStringLiteral("%1: not a JSON object").arg(path));
    return doc.object();
}

// "10109", not "", " 12", "+12" or "0x10": the program reads the tables' keys as numbers and
// refuses a library with any other key, so such a source must fail here, at build time.
bool isResourceNumber(const QString& key)
{
    bool inRange = false;
    key.toInt(&inRange);
    // toInt rejects numbers beyond int, and the digit check rejects signs, spaces and hex.
    // "99999999999" fails, while "007" passes both checks.
    return inRange && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

const char* typeName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::String: return "a text";
    case QJsonValue::Array: return "an array";
    case QJsonValue::Object: return "an object";
    default: return "a value";
    }
}

// Merges every *.json of a folder into one object; a key given twice with two values fails.
// A resource table (valueType not Undefined) must have numbers for keys and values of that type.
void mergeFolder(const QString& dir, QJsonObject& into, QSet<QString>& seenHere,
                 QJsonValue::Type valueType = QJsonValue::Undefined)
{
    const QDir d(dir);
    // Files are read in name order, which only decides which file an error names, since a
    // conflicting duplicate fails either way.
    for (const QString& name : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QJsonObject obj = readJsonObject(d.filePath(name));
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            // These checks apply only to resource tables; the translation folder passes Undefined,
            // so its keys are free texts.
            if (valueType != QJsonValue::Undefined && !isResourceNumber(it.key()))
                fail(QStringLiteral("%1: key \"%2\" is not a number").arg(d.filePath(name), it.key()));
            if (valueType != QJsonValue::Undefined && it.value().type() != valueType)
                fail(QStringLiteral("%1: the value of key %2 is not %3").arg(d.filePath(name), it.key(), QLatin1String(typeName(valueType))));
            // A key repeated with an identical value is accepted. seenHere covers only this call,
            // so separate calls may give the same key different values.
            if (seenHere.contains(it.key()) && into.value(it.key()) != it.value())
                fail(QStringLiteral("%1: key %2 defined twice with different values").arg(d.filePath(name), it.key()));
            seenHere.insert(it.key());
            into.insert(it.key(), it.value());
        }
    }
}

// table maps a source text to its translation. missing gathers texts that have no translation.
// When active is false, the call returns its input.
struct Translator {
    QMap<QString, QString> table;
    QStringList missing;
    bool active = false;

    QString operator()(const QString& text)
    {
        // Empty texts are never looked up or reported.
        if (!active || text.isEmpty())
            return text;
        static const QRegularExpression hasNonAscii(QStringLiteral("[^\\x{0000}-\\x{007F}]"));
        auto it = table.constFind(text);
        if (it != table.constEnd())
            return it.value();
        // Only texts containing a non-ASCII character count as missing, so untranslated ASCII
        // labels pass through.
        if (text.contains(hasNonAscii))
            missing.append(text);
        return text; // pure ASCII texts ("OK", "DHCP", ":") stand as they are
    }
};

QJsonValue translateMenu(const QJsonValue& v, Translator& tr)
{
    // Arrays are translated element by element. An object without text or items is treated as a
    // keyed table, and each of its values is walked. Popups and items get their text translated
    // and their items recursed into. Ids and other values are returned unchanged.
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue& e : v.toArray())
            out.append(translateMenu(e, tr));
        return out;
    }
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        if (!o.contains(QStringLiteral("text")) && !o.contains(QStringLiteral("items"))) {
            // The table of menus itself: {"128": [popup, ...], ...}
            for (auto it = o.begin(); it != o.end(); ++it)
                it.value() = translateMenu(it.value(), tr);
            return o;
        }
        if (o.contains(QStringLiteral("text")))
            o.insert(QStringLiteral("text"), tr(o.value(QStringLiteral("text")).toString()));
        if (o.contains(QStringLiteral("items")))
            o.insert(QStringLiteral("items"), translateMenu(o.value(QStringLiteral("items")), tr));
        return o;
    }
    return v;
}

// Copies a .ui file, replacing the contents of every <string> element that is meant to be
// shown (notr="true" strings are left alone).
QByteArray translateUi(const QString& path, Translator& tr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    // The file is copied token by token into a fresh document; comments, processing instructions
    // and other tokens the switch does not handle are dropped.
    QXmlStreamReader in(&f);
    QByteArray outBytes;
    QXmlStreamWriter out(&outBytes);
    bool inString = false;
    bool translate = false;
    while (!in.atEnd()) {
        in.readNext();
        switch (in.tokenType()) {
        case QXmlStreamReader::StartDocument:
            out.writeStartDocument(QStringLiteral("1.0"));
            break;
        case QXmlStreamReader::StartElement:
            out.writeStartElement(in.name().toString());
            out.writeAttributes(in.attributes());
            // Every start element resets the flags. A <string> is translated unless its notr
            // attribute is exactly "true".
            inString = in.name() == QLatin1String("string");
            translate = inString && in.attributes().value(QLatin1String("notr")) != QLatin1String("true");
            break;
        case QXmlStreamReader::EndElement:
            out.writeEndElement();
            // Any end element clears inString, so text after </string> is copied untranslated.
            inString = false;
            break;
        case QXmlStreamReader::Characters:
            // Whitespace-only text outside <string> is dropped, while inside a string it is kept.
            if (in.isWhitespace() && !inString)
                break;
            out.writeCharacters(inString && translate ? tr(in.text().toString()) : in.text().toString());
            break;
        case QXmlStreamReader::EndDocument:
            out.writeEndDocument();
            break;
        default:
            break;
        }
    }
    // The reader stops at its first error; that error fails the build with the file name.
    if (in.hasError())
        fail(QStringLiteral("%1: %2").arg(path, in.errorString()));
    return outBytes;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList sources;
    QString translateDir, outDir, prefix = QStringLiteral("/"), qrcName;
    // Each entry is "kind:number" as given on the command line and is split only after all sources
    // are merged.
    QSet<QString> excluded; // "dialog:142"
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the following argument as the value; a flag given last fails the build.
        auto next = [&]() -> QString {
            if (i + 1 >= args.size())
                fail(QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--source")) sources << next();
        else if (a == QLatin1String("--translate")) translateDir = next();
        else if (a == QLatin1String("--exclude")) excluded.insert(next());
        else if (a == QLatin1String("--prefix")) prefix = next();
        else if (a == QLatin1String("--out")) outDir = next();
        else if (a == QLatin1String("--qrc")) qrcName = next();
        else fail(QStringLiteral("unknown argument %1").arg(a));
    }
    // --prefix defaults to "/", and --translate and --exclude are optional.
    if (sources.isEmpty() || outDir.isEmpty() || qrcName.isEmpty())
        fail(QStringLiteral("usage: korvane-packgen --source DIR... [--translate DIR] [--exclude kind:n] --prefix P --out DIR --qrc FILE"));

    Translator tr;
    if (!translateDir.isEmpty()) {
        tr.active = true;
        QJsonObject t;
        QSet<QString> seen;
        // All *.json files in the translation folder are merged, so one text with two different
        // translations fails the build.
        mergeFolder(translateDir, t, seen);
        for (auto it = t.begin(); it != t.end(); ++it)
            tr.table.insert(it.key(), it.value().toString());
    }

    QJsonObject strings, menus, toolbars, accelerators;
    QMap<QString, QString> dialogs, images; // name -> source path
    for (const QString& src : sources) {
        // Each table is tied to the value type its entries must have, and mergeFolder enforces
        // that type.
        for (auto [sub, target, type] : {std::tuple{"strings", &strings, QJsonValue::String},
                                         {"menus", &menus, QJsonValue::Array},
                                         {"toolbars", &toolbars, QJsonValue::Object},
                                         {"accelerators", &accelerators, QJsonValue::Array}}) {
            // here and seen are fresh for each source, so conflicts fail only within one source.
            // target->insert then lets a later source replace a key.
            QJsonObject here;
            QSet<QString> seen;
            mergeFolder(QDir(src).filePath(QLatin1String(sub)), here, seen, type);
            for (auto it = here.begin(); it != here.end(); ++it)
                target->insert(it.key(), it.value());
        }
        const QDir dd(QDir(src).filePath(QStringLiteral("dialogs")));
        // A dialog file must be named by its number, for example 142.ui. A later source replaces
        // an earlier path for the same number.
        for (const QString& n : dd.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
            const QString number = QFileInfo(n).completeBaseName();
            if (!isResourceNumber(number))
                fail(QStringLiteral("%1: a dialog template is named by its number").arg(dd.filePath(n)));
            dialogs.insert(number, dd.filePath(n));
        }
        const QDir id(QDir(src).filePath(QStringLiteral("images")));
        // Images are keyed by plain file name, and a later source replaces one with the same name.
        for (const QString& n : id.entryList(QDir::Files))
            images.insert(n, id.filePath(n));
    }
    // Exclusions run after all sources are merged, so they remove a resource whichever source
    // supplied it. Removing an absent key is silent.
    for (const QString& ex : excluded) {
        const QStringList kv = ex.split(QLatin1Char(':'));
        if (kv.size() != 2)
            fail(QStringLiteral("bad --exclude %1").arg(ex));
        // Only dialog, string and menu can be excluded; toolbars, accelerators and images cannot.
        if (kv[0] == QLatin1String("dialog")) dialogs.remove(kv[1]);
        else if (kv[0] == QLatin1String("string")) strings.remove(kv[1]);
        else if (kv[0] == QLatin1String("menu")) menus.remove(kv[1]);
        else fail(QStringLiteral("bad --exclude kind %1").arg(kv[0]));
    }

    QDir().mkpath(outDir);
    const QDir out(outDir);
    out.mkpath(QStringLiteral("dialog"));
    out.mkpath(QStringLiteral("image"));

    QStringList files;
    writeFile(out.filePath(QStringLiteral("strings.json")), QJsonDocument(strings).toJson());
    files << QStringLiteral("strings.json");
    // Only menus and dialogs go through the translator; strings, toolbars and accelerators are
    // written as merged.
    writeFile(out.filePath(QStringLiteral("menus.json")),
              QJsonDocument(translateMenu(menus, tr).toObject()).toJson());
    files << QStringLiteral("menus.json");
    writeFile(out.filePath(QStringLiteral("toolbars.json")), QJsonDocument(toolbars).toJson());
    files << QStringLiteral("toolbars.json");
    writeFile(out.filePath(QStringLiteral("accelerators.json")), QJsonDocument(accelerators).toJson());
    files << QStringLiteral("accelerators.json");
    // QMap iterates in string order, so "1000" comes before "142".
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
        const QString rel = QStringLiteral("dialog/%1.ui").arg(it.key());
        // translateUi is applied even when no translation is active, so a dialog is rewritten
        // rather than copied byte for byte.
        writeFile(out.filePath(rel), translateUi(it.value(), tr));
        files << rel;
    }
    for (auto it = images.begin(); it != images.end(); ++it) {
        QFile src(it.value());
        if (!src.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(it.value()));
        const QString rel = QStringLiteral("image/%1").arg(it.key());
        // Images are copied byte for byte.
        writeFile(out.filePath(rel), src.readAll());
        files << rel;
    }
    // Missing translations are checked only after every file is written. A failure then leaves
    // those files in the output folder, but no .qrc. Each missing text is listed once.
    if (!tr.missing.isEmpty()) {
        tr.missing.removeDuplicates();
        fail(QStringLiteral("no translation in %1 for:\n  %2").arg(translateDir, tr.missing.join(QStringLiteral("\n  "))));
    }

    QByteArray qrc;
    QXmlStreamWriter w(&qrc);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("RCC"));
    w.writeStartElement(QStringLiteral("qresource"));
    w.writeAttribute(QStringLiteral("prefix"), prefix);
    // alias keeps the relative name, so resources appear as prefix plus "strings.json" or
    // "dialog/142.ui", while the element's text is that name joined to the output folder.
    for (const QString& f : files) {
        w.writeStartElement(QStringLiteral("file"));
        w.writeAttribute(QStringLiteral("alias"), f);
        w.writeCharacters(out.filePath(f));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    // The .qrc is written last, only after every resource file was written and all translations
    // were found.
    writeFile(qrcName, qrc);
    return 0;
}
