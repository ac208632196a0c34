// The language libraries are complete, and the English one speaks English.
//
// - Every pack (korvanelangjp, korvanelangen and the built-in pack) holds every resource number
//   the program asks for. The numbers are typed here from the resource table of the libraries,
//   never read from a pack; a pack that lacks any is named with every number it lacks.
// - The texts that table gives stand in the Japanese library byte for byte, and the built-in
//   pack differs from it exactly where it should.
// - The English library shows no Japanese text (kana, kanji, full-width forms, half-width
//   katakana): not in its string table, menus or templates, and not in the windows the program
//   builds from it (menus, toolbar, status bar, the list and its context menu, every dialog
//   opened by its class).
// - Every English message takes the same values as its Japanese original.
// - Qt's own texts (standard buttons) are Japanese while the program speaks Japanese.
#include "dialog_factory.h"

#include "korvane_app.h"
#include "korvane_doc.h"
#include "korvane_view.h"
#include "language_choice.h"
#include "main_frame.h"
#include "text_codec.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QtTest>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

using namespace korvane;
using korvane::test::TempProfile;

namespace {

struct Range {
    int first;
    int last;
};

// The string table of the libraries: 351 numbers.
constexpr Range kStringNumbers[] = {
    {104, 108},     {128, 128},     {10000, 10008}, {10010, 10012}, {10016, 10018}, {10020, 10020},
    {10100, 10103}, {10107, 10115}, {10117, 10135}, {10200, 10200}, {11000, 11028}, {12000, 12009},
    {15001, 15001}, {16000, 16012}, {32772, 32773}, {32776, 32776}, {32778, 32781}, {32783, 32790},
    {32792, 32792}, {32795, 32798}, {57344, 57345}, {57616, 57616}, {57664, 57665}, {59392, 59393},
    {61204, 61206}, {61210, 61324}, {61440, 61443}, {61446, 61446}, {61457, 61457}, {61472, 61477},
    {61504, 61513}, {61696, 61710}, {61712, 61724}, {61728, 61734}, {61744, 61745}, {61836, 61837},
    {61840, 61842}, {61856, 61870}, {61872, 61879}, {61888, 61888}, {62177, 62186}};

// The dialogs the program has a class for, and 136, 159 and 176, which the libraries carry under
// their numbers although the program never opens them. Not here: 144, which no class of this
// program opens, and the framework's own dialogs 30721-30734, for which Qt's dialogs stand.
constexpr int kDialogNumbers[] = {100, 130, 136, 138, 140, 142, 143, 148, 153, 157, 159, 160, 163, 165,
                                  166, 169, 170, 174, 175, 176, 177, 180, 181, 182, 184, 185, 186, 187,
                                  188, 189, 190, 191, 192, 193, 194, 195};
constexpr int kMenuNumbers[] = {128, 146, 147, 157, 167, 178};
constexpr int kIconNumbers[] = {128, 129};

struct Accelerator {
    const char* key;
    int command;
};
constexpr Accelerator kAccelerators128[] = {
    {"Ctrl+C", 57634},     {"Ctrl+F", 32779},    {"Ctrl+N", 57600},     {"Ctrl+O", 57601}, {"Ctrl+S", 57603},
    {"Ctrl+V", 57637},     {"Alt+Backspace", 57643}, {"Shift+Delete", 57635}, {"F6", 57680},
    {"Shift+F6", 57681},   {"Ctrl+Insert", 57634}, {"Shift+Insert", 57637}, {"Ctrl+X", 57635}, {"Ctrl+Z", 57643}};
const QList<int> kToolbar128{32779, 0, 32772, 32773, 57664};

struct GivenText {
    int number;
    const char* text;
};
// Texts of the Japanese library as the resource table, the start-up and the list give them.
constexpr GivenText kGivenTexts[] = {
    {104, "Windows ｿｹｯﾄの初期化に失敗しました。"},
    {107, "ユーザ名"},
    {108, "パスワード"},
    {128, "Korvane\n\nConfig\n\n\nKorvane.Document\nConfig Document"},
    {10000, "ユニット名"}, {10001, "IPアドレス"}, {10002, "DHCP"}, {10003, "機種タイプ"}, {10004, "MACアドレス"},
    {10005, "ファームバージョン"}, {10006, "動作状態"}, {10007, "ステータス"}, {10008, "待受ポート"},
    {10010, "停止中"}, {10011, "運転中"}, {10012, "初期化"}, {10016, "強制出力中"}, {10017, "アップデート中"},
    {10018, "強制入出力中"}, {10020, "ファームウェア選択"}, {10200, "なし"},
    {11019, "VexaSシリーズ"}, {11022, "VexaSシリーズ"},
    {15001, "通信設定ファイル (*.cfg)|*.cfg|"},
    {32772, "IPアドレス，ネットマスク，デフォルトゲートウェイを変更します\nIPアドレス設定"},
    {32773, "ユニットのファームウェアをアップデートします\nファームウェア更新"},
    {32776, "リストに表示された情報をクリアします\nリスト消去"},
    {32778, "IPアドレスを指定しユニットを検索します"},
    {32779, "同一ネットワーク上のユニットを検索します\nユニット検索"},
    {32780, "アプリケーションを起動して詳細設定をおこないます\nアプリケーション起動"},
    {32781, "MACアドレスを設定します\nMACアドレス設定"},
    {32783, "※ユニット名の表示/非表示を設定します\nユニット名表示/非表示"},
    {32784, "※IPアドレスの表示/非表示を設定します\nIPアドレス表示/非表示"},
    {32785, "※DHCPの表示/非表示を設定します\nDHCP表示/非表示"},
    {32786, "※機種タイプの表示/非表示を設定します\n機種タイプ表示/非表示"},
    {32787, "※MACアドレスの表示/非表示を設定します\nMACアドレス表示/非表示"},
    {32788, "※ファームウェアバージョンの表示/非表示を設定します\nファームウェアバージョン表示/非表示"},
    {32789, "※動作状態の表示/非表示を設定します\n動作状態表示/非表示"},
    {32790, "※ステータスの表示/非表示を設定します\nステータス表示/非表示 "},
    {32792, "※環境設定を行います\n環境設定"},
    {32795, "※ユニットの通信設定を行います\n通信設定"},
    {32796, "※ユニットの通信設定をダウンロードします\nCorvo 通信設定 ダウンロード"},
    {32797, "※ユニットの通信設定をアップロードします\nCorvo 通信設定 アップロード"},
    {32798, "※ユニットの通信設定を印刷します\nCorvo 通信設定 印刷"},
    {57344, "Korvane"},
    {57345, "ﾚﾃﾞｨ"},
    {61257, "Ver %d.%d%d.%d%d%d"},
};
// Where the built-in pack differs from the Japanese library: the whole list.
constexpr GivenText kBuiltinDifferences[] = {{107, "User Name"}, {108, "Password"}, {11019, "VXSA"}, {11022, "VXSB"}};

std::vector<int> StringNumbers()
{
    std::vector<int> all;
    for (const Range& r : kStringNumbers)
        for (int n = r.first; n <= r.last; ++n)
            all.push_back(n);
    return all;
}

// Kana, kanji, Japanese punctuation, full-width forms and half-width katakana.
bool IsJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF)     // Japanese punctuation, hiragana, katakana
           || (c >= 0x31F0 && c <= 0x31FF)  // katakana extensions
           || (c >= 0x3400 && c <= 0x4DBF)  // kanji, extension A
           || (c >= 0x4E00 && c <= 0x9FFF)  // kanji
           || (c >= 0xF900 && c <= 0xFAFF)  // compatibility kanji
           || (c >= 0xFF00 && c <= 0xFFEF); // full-width forms and half-width katakana
}

bool HasJapanese(const QString& text)
{
    for (char32_t c : text.toUcs4())
        if (IsJapanese(c))
            return true;
    return false;
}

// A text the English program may show in Japanese, and why.
struct AllowedJapanese {
    QString text;
    const char* reason;
};
// No text of the English library itself: every resource text is translated, and the literals
// that stay as they are (profile keys, file tags, report lines) are no resources. What the
// program shows in Japanese besides is what the units say of themselves: their names, added by
// the test that lists such a unit.
const std::vector<AllowedJapanese> kAllowedInEnglishLibrary{};

bool InsideComboBox(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

// Collects "where: text" for each Japanese text found.
class JapaneseFinder {
public:
    explicit JapaneseFinder(std::vector<AllowedJapanese> allowed)
        : m_allowed(std::move(allowed))
    {
    }

    void check(const QString& where, const QString& text)
    {
        if (text.isEmpty() || !HasJapanese(text))
            return;
        for (const AllowedJapanese& a : m_allowed)
            if (text == a.text)
                return;
        found << QStringLiteral("%1: \"%2\"").arg(where, text);
    }

    void checkActions(const QString& where, const QList<QAction*>& actions)
    {
        for (QAction* a : actions) {
            const QString here = where + QStringLiteral(" > ") + a->text();
            check(where + QStringLiteral(" action"), a->text());
            check(here + QStringLiteral(" tool tip"), a->toolTip());
            check(here + QStringLiteral(" status tip"), a->statusTip());
            check(here + QStringLiteral(" icon text"), a->iconText());
            if (a->menu())
                checkActions(here, a->menu()->actions());
        }
    }

    void checkModel(const QString& where, const QAbstractItemModel* model, const QModelIndex& parent = {})
    {
        if (!model)
            return;
        if (!parent.isValid()) {
            for (int c = 0; c < model->columnCount(); ++c)
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                    check(where + QStringLiteral(" column heading %1").arg(c), model->headerData(c, Qt::Horizontal, role).toString());
        }
        for (int r = 0; r < model->rowCount(parent); ++r) {
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                    check(where + QStringLiteral(" row %1 column %2").arg(r).arg(c), model->data(index, role).toString());
                if (c == 0 && model->hasChildren(index))
                    checkModel(where, model, index);
            }
        }
    }

    // Every text the widget and its children can show, whether shown now or in another state.
    void checkWidgetTree(const QString& where, QWidget* root)
    {
        QList<QWidget*> widgets{root};
        widgets += root->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            const QString here = where + QLatin1Char(' ') +
                                 (w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName());
            for (const char* property : {"windowTitle", "text", "title", "toolTip", "statusTip", "whatsThis",
                                         "placeholderText", "prefix", "suffix", "specialValueText", "plainText"}) {
                if (w->metaObject()->indexOfProperty(property) >= 0)
                    check(here + QLatin1Char(' ') + QLatin1String(property), w->property(property).toString());
            }
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < combo->count(); ++i) {
                    check(here + QStringLiteral(" item %1").arg(i), combo->itemText(i));
                    check(here + QStringLiteral(" item %1 tool tip").arg(i), combo->itemData(i, Qt::ToolTipRole).toString());
                }
            }
            if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    check(here + QStringLiteral(" tab %1").arg(i), tabs->tabText(i));
                    check(here + QStringLiteral(" tab %1 tool tip").arg(i), tabs->tabToolTip(i));
                }
            }
            // A combo box's drop-down list shows its items, checked above; a header shows its
            // view's headings, checked with the view.
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !InsideComboBox(w) && !qobject_cast<QHeaderView*>(w))
                checkModel(here, view->model());
            checkActions(here, w->actions());
        }
    }

    QStringList found;

private:
    std::vector<AllowedJapanese> m_allowed;
};

// The folder the loaded pack's files are in (":/lang" for a library, ":/builtin" otherwise).
QString PackRoot()
{
    return QFileInfo(QFileInfo(ResourcePacks::dialogPath(100)).path()).path();
}

void CheckMenuTexts(JapaneseFinder& finder, const QString& where, const QJsonArray& items)
{
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        const QString text = item.value(QStringLiteral("text")).toString();
        finder.check(where, text);
        if (item.contains(QStringLiteral("items")))
            CheckMenuTexts(finder, where + QStringLiteral(" > ") + text, item.value(QStringLiteral("items")).toArray());
    }
}

bool UsePack(const QString& pack)
{
    if (pack == QLatin1String("builtin")) {
        ResourcePacks::releaseLibrary();
        return !ResourcePacks::libraryLoaded();
    }
    return ResourcePacks::loadLibrary(pack == QLatin1String("korvanelangen") ? kEnglish : kJapanese);
}

AppOptions StartOptions(const char* systemLocale)
{
    AppOptions options;
    options.systemLocale = QLocale(QLatin1String(systemLocale));
    options.pcAddresses = [] { return QStringList{QStringLiteral("192.168.0.5")}; };
    return options;
}

// The unit's name as the unit sends it: bytes of the code page.
std::string WireName(const char* utf8, const char* codePage)
{
    const std::vector<std::uint8_t> bytes = Utf8ToWire(utf8, CodePage(codePage));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

class LanguageCompleteTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<TempProfile>();
        m_messages = std::make_unique<MessageRecorder>();
    }
    void cleanup()
    {
        ResourcePacks::releaseLibrary();
        ResourcePacks::setSearchFolders({QCoreApplication::applicationDirPath()});
        m_messages.reset();
        m_profile.reset();
    }

    void stringTable_hasTheNumbersOfTheLibraries()
    {
        // A slip in typing the ranges above would hide a lacking number.
        QCOMPARE(StringNumbers().size(), std::size_t{351});
    }

    void everyPack_holdsEveryResourceNumber_data()
    {
        QTest::addColumn<QString>("pack");
        for (const char* pack : {"korvanelangjp", "korvanelangen", "builtin"})
            QTest::newRow(pack) << QString::fromLatin1(pack);
    }
    void everyPack_holdsEveryResourceNumber()
    {
        QFETCH(QString, pack);
        QVERIFY(UsePack(pack));
        QStringList lacking;
        for (int n : StringNumbers())
            if (!ResourcePacks::hasString(n))
                lacking << QStringLiteral("string %1").arg(n);
        for (int n : kDialogNumbers) {
            // Without a library the Corvo family's IP dialog cannot open: the built-in pack has none.
            const bool absentByDesign = pack == QLatin1String("builtin") && n == 142;
            if (ResourcePacks::dialogPath(n).isEmpty() != absentByDesign)
                lacking << QString::fromLatin1(absentByDesign ? "dialog %1 (must be absent)" : "dialog %1").arg(n);
        }
        for (int n : kMenuNumbers)
            if (ResourcePacks::menu(n).isEmpty())
                lacking << QStringLiteral("menu %1").arg(n);
        if (ResourcePacks::accelerators(128).isEmpty())
            lacking << QStringLiteral("accelerators 128");
        if (ResourcePacks::toolbar(128).isEmpty())
            lacking << QStringLiteral("toolbar 128");
        for (int n : kIconNumbers)
            if (ResourcePacks::imagePath(QStringLiteral("icon%1.svg").arg(n)).isEmpty())
                lacking << QStringLiteral("icon %1").arg(n);
        for (int command : kToolbar128)
            if (command != 0 && ResourcePacks::imagePath(QStringLiteral("toolbar%1.svg").arg(command)).isEmpty())
                lacking << QStringLiteral("toolbar image %1").arg(command);
        QVERIFY2(lacking.isEmpty(), qPrintable(pack + QStringLiteral(" lacks ") + lacking.join(QStringLiteral(", "))));
    }

    void everyPack_hasTheAcceleratorsAndToolbarOfTheTable_data() { everyPack_holdsEveryResourceNumber_data(); }
    void everyPack_hasTheAcceleratorsAndToolbarOfTheTable()
    {
        QFETCH(QString, pack);
        QVERIFY(UsePack(pack));
        QStringList keys, expected;
        for (const QJsonValue& v : ResourcePacks::accelerators(128)) {
            const QJsonObject a = v.toObject();
            keys << QStringLiteral("%1 %2")
                        .arg(QKeySequence(a.value(QStringLiteral("key")).toString()).toString())
                        .arg(a.value(QStringLiteral("id")).toInt());
        }
        for (const Accelerator& a : kAccelerators128)
            expected << QStringLiteral("%1 %2").arg(QKeySequence(QLatin1String(a.key)).toString()).arg(a.command);
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);

        const QJsonObject toolbar = ResourcePacks::toolbar(128);
        QCOMPARE(toolbar.value(QStringLiteral("buttonSize")).toInt(), 32);
        QList<int> buttons;
        for (const QJsonValue& v : toolbar.value(QStringLiteral("buttons")).toArray())
            buttons << v.toInt();
        QCOMPARE(buttons, kToolbar128);
    }

    void japaneseLibrary_andBuiltInPack_carryTheGivenTextsByteForByte_data()
    {
        QTest::addColumn<QString>("pack");
        for (const char* pack : {"korvanelangjp", "builtin"})
            QTest::newRow(pack) << QString::fromLatin1(pack);
    }
    void japaneseLibrary_andBuiltInPack_carryTheGivenTextsByteForByte()
    {
        QFETCH(QString, pack);
        QVERIFY(UsePack(pack));
        const bool builtin = pack == QLatin1String("builtin");
        QStringList wrong;
        for (const GivenText& given : kGivenTexts) {
            QString expected = QString::fromUtf8(given.text);
            if (builtin)
                for (const GivenText& d : kBuiltinDifferences)
                    if (d.number == given.number)
                        expected = QString::fromUtf8(d.text);
            const QString actual = ResourcePacks::string(given.number);
            if (actual.toUtf8() != expected.toUtf8())
                wrong << QStringLiteral("string %1 is \"%2\", not \"%3\"").arg(given.number).arg(actual, expected);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Everything else the built-in pack says is the Japanese library's word.
    void builtInPack_differsFromTheJapaneseLibraryOnlyWhereListed()
    {
        QVERIFY(UsePack(QStringLiteral("korvanelangjp")));
        QHash<int, QString> library;
        for (int n : StringNumbers())
            library.insert(n, ResourcePacks::string(n));
        QVERIFY(UsePack(QStringLiteral("builtin")));
        QStringList differing;
        for (int n : StringNumbers())
            if (ResourcePacks::string(n) != library.value(n))
                differing << QString::number(n);
        QCOMPARE(differing, (QStringList{QStringLiteral("107"), QStringLiteral("108"), QStringLiteral("11019"), QStringLiteral("11022")}));
    }

    // The library's own files: every string, every menu text and every text of every template
    // (translated or not), and the images.
    void englishLibrary_packHoldsNoJapaneseText()
    {
        QVERIFY(UsePack(QStringLiteral("korvanelangen")));
        const QDir root(PackRoot());
        JapaneseFinder finder(kAllowedInEnglishLibrary);

        QFile strings(root.filePath(QStringLiteral("strings.json")));
        QVERIFY(strings.open(QIODevice::ReadOnly));
        const QJsonObject table = QJsonDocument::fromJson(strings.readAll()).object();
        QVERIFY(table.size() >= 351);
        for (auto it = table.begin(); it != table.end(); ++it)
            finder.check(QStringLiteral("string ") + it.key(), it.value().toString());

        QFile menus(root.filePath(QStringLiteral("menus.json")));
        QVERIFY(menus.open(QIODevice::ReadOnly));
        const QJsonObject menuTable = QJsonDocument::fromJson(menus.readAll()).object();
        for (auto it = menuTable.begin(); it != menuTable.end(); ++it)
            CheckMenuTexts(finder, QStringLiteral("menu ") + it.key(), it.value().toArray());

        const QStringList templates = QDir(root.filePath(QStringLiteral("dialog"))).entryList(QDir::Files);
        QCOMPARE(templates.size(), int(std::size(kDialogNumbers)));
        for (const QString& name : templates) {
            QFile ui(root.filePath(QStringLiteral("dialog/") + name));
            QVERIFY(ui.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&ui);
            QString widget;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("widget"))
                    widget = xml.attributes().value(QLatin1String("name")).toString();
                else if (xml.name() == QLatin1String("string"))
                    finder.check(QStringLiteral("dialog %1 %2").arg(QFileInfo(name).completeBaseName(), widget), xml.readElementText());
            }
            QVERIFY2(!xml.hasError(), qPrintable(name + QStringLiteral(": ") + xml.errorString()));
        }

        for (const QString& name : QDir(root.filePath(QStringLiteral("image"))).entryList(QDir::Files)) {
            QFile image(root.filePath(QStringLiteral("image/") + name));
            QVERIFY(image.open(QIODevice::ReadOnly));
            finder.check(QStringLiteral("image ") + name, QString::fromUtf8(image.readAll()));
        }
        QVERIFY2(finder.found.isEmpty(), qPrintable(QStringLiteral("Japanese in korvanelangen:\n") + finder.found.join(QLatin1Char('\n'))));
    }

    // A message is filled by position ("%d", "%02X") or by number ("%1"): the English text must
    // take the same values as the Japanese one, or it shows the wrong value or none.
    void englishLibrary_takesTheSameValuesAsTheJapanese()
    {
        const QRegularExpression placeholder(QStringLiteral("%(?:[0-9]+|[-0-9.]*[dxXsuc])"));
        auto placeholders = [&](const QString& text) {
            QStringList all;
            for (auto it = placeholder.globalMatch(text); it.hasNext();)
                all << it.next().captured();
            if (!all.isEmpty() && all.first().at(1).isDigit())
                all.sort(); // numbered ones may come in any order
            return all;
        };
        QVERIFY(UsePack(QStringLiteral("korvanelangjp")));
        const QDir jpRoot(PackRoot());
        QFile jpFile(jpRoot.filePath(QStringLiteral("strings.json")));
        QVERIFY(jpFile.open(QIODevice::ReadOnly));
        const QJsonObject japanese = QJsonDocument::fromJson(jpFile.readAll()).object();
        QVERIFY(UsePack(QStringLiteral("korvanelangen")));
        QStringList differing;
        for (auto it = japanese.begin(); it != japanese.end(); ++it) {
            const QString english = ResourcePacks::string(it.key().toInt());
            if (placeholders(english) != placeholders(it.value().toString()))
                differing << QStringLiteral("string %1: \"%2\"").arg(it.key(), english);
        }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char('\n'))));
    }

    // Each dialog as its class makes it from the English library: what the template says and
    // what the class puts in (combo items from the string table, labels it sets itself).
    void englishLibrary_everyDialogShowsNoJapanese_data()
    {
        QTest::addColumn<int>("templateId");
        for (int id : test::EveryTemplateNumber())
            QTest::addRow("dialog %d", id) << id;
    }
    void englishLibrary_everyDialogShowsNoJapanese()
    {
        QFETCH(int, templateId);
        QVERIFY(UsePack(QStringLiteral("korvanelangen")));
        RequiredControls required;
        const std::unique_ptr<CKorvaneDialog> dialog = test::OpenWithItsClass(templateId, required);
        QVERIFY2(dialog->templateLoaded(), qPrintable(dialog->loadError()));
        dialog->prepare();
        JapaneseFinder finder(kAllowedInEnglishLibrary);
        finder.checkWidgetTree(QStringLiteral("dialog %1").arg(templateId), dialog.get());
        QVERIFY2(finder.found.isEmpty(), qPrintable(finder.found.join(QLatin1Char('\n'))));
        QCOMPARE(m_messages->ids(), QList<int>{});
    }

    // The main window in English on a Japanese system, listing a unit with a Japanese name and
    // units whose model, state or status the Japanese library words in Japanese (a ZM-Q2 in
    // continuous output brings its own context-menu item): menus, toolbar, status bar, column
    // headings, the rows' texts and each row's context menu.
    void englishLibrary_mainWindowShowsNoJapanese_butTheUnitsOwnNames()
    {
        ProfileStore::write(keys::kLangVersion, kLanguageVersion);
        ProfileStore::write(keys::kLanguage, kEnglish);
        CKorvaneApp app(StartOptions("ja_JP"));
        QVERIFY(app.InitInstance());
        QVERIFY(app.mainFrame()->libraryLoaded());
        QCOMPARE(app.mainFrame()->currentLanguage(), kEnglish);

        const char* name = "第1ライン ﾌﾟﾚｽ";
        app.document()->AddUnit(test::MakeUnit(model::kCorvo, WireName(name, kJapaneseWireCodePage), test::Ipv4(192, 168, 0, 10), 1));
        // Families whose model, state and status texts the Japanese library words in Japanese.
        app.document()->AddUnit(test::MakeUnit(model::kSkein, "Logger", test::Ipv4(192, 168, 0, 11), 2, 0));
        app.document()->AddUnit(test::MakeUnit(model::kZmQ2, "Sensor", test::Ipv4(192, 168, 0, 12), 3, 9));
        app.document()->AddUnit(test::MakeUnit(model::kConverter, "Serial", test::Ipv4(192, 168, 0, 13), 4, 3));
        app.document()->AddUnit(test::MakeUnit(model::kMarkaSeries, "Marker", test::Ipv4(192, 168, 0, 14), 5));
        app.document()->AddUnit(test::MakeUnit(model::kVexaSA, "Panel", test::Ipv4(192, 168, 0, 15), 6));
        app.document()->AddUnit(test::MakeUnit(model::kRookA, "Gateway", test::Ipv4(192, 168, 0, 16), 7));
        QCOMPARE(app.document()->data(app.document()->index(0, 0)).toString(), QString::fromUtf8(name));

        std::vector<AllowedJapanese> allowed = kAllowedInEnglishLibrary;
        allowed.push_back({QString::fromUtf8(name), "the unit's own name, as the unit reported it"});
        JapaneseFinder finder(allowed);
        finder.checkWidgetTree(QStringLiteral("main window"), app.mainFrame());
        CKorvaneView* view = app.view();
        for (int row = 0; row < app.document()->GetUnitCount(); ++row) {
            view->SetSelectionMark(row);
            std::unique_ptr<QMenu> menu(view->BuildContextMenu(app.mainFrame()));
            QVERIFY(menu);
            finder.checkActions(QStringLiteral("context menu of row %1").arg(row), menu->actions());
        }
        QVERIFY2(finder.found.isEmpty(), qPrintable(finder.found.join(QLatin1Char('\n'))));
        app.ExitInstance();
    }

    // The finder is what the two tests above stand on: it must see a Japanese text wherever the
    // walk passes, and let the unit's name through only where it is the whole text.
    void finder_seesJapaneseInEveryPlaceItWalks()
    {
        QWidget root;
        auto* combo = new QComboBox(&root);
        combo->addItems({QStringLiteral("TCP"), QStringLiteral("ﾃﾞｰﾀ長")});
        auto* tabs = new QTabBar(&root);
        tabs->addTab(QStringLiteral("COM1"));
        tabs->setTabToolTip(0, QStringLiteral("ポート"));
        new QGroupBox(QStringLiteral("通信"), &root);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &root);
        buttons->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Ｏｋ"));
        auto* action = new QAction(QStringLiteral("Line 1"), &root);
        action->setStatusTip(QStringLiteral("第1ライン"));
        root.addAction(action);
        auto* name = new QLineEdit(QStringLiteral("第1ライン 2"), &root);
        name->setObjectName(QStringLiteral("name"));

        JapaneseFinder finder({{QStringLiteral("第1ライン"), "a unit's name"}});
        finder.checkWidgetTree(QStringLiteral("w"), &root);
        const QString found = finder.found.join(QLatin1Char('\n'));
        QCOMPARE(finder.found.size(), 5);
        for (const char* text : {"ﾃﾞｰﾀ長", "ポート", "通信", "Ｏｋ", "name text: \"第1ライン 2\""})
            QVERIFY2(found.contains(QString::fromUtf8(text)), qPrintable(found));
    }

    // Qt's standard buttons speak the language of the program's texts: Japanese with the
    // Japanese library and with the built-in pack (the English choice without its library runs
    // in Japanese), English with the English library.
    void qtStandardButtons_followTheProgramsLanguage_data()
    {
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<bool>("withLibraries");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Japanese library") << "ja_JP" << true << QStringLiteral("はい(&Y)") << QStringLiteral("キャンセル");
        QTest::newRow("English library") << "en_US" << true << QStringLiteral("&Yes") << QStringLiteral("Cancel");
        QTest::newRow("English chosen, no library") << "en_US" << false << QStringLiteral("はい(&Y)") << QStringLiteral("キャンセル");
    }
    void qtStandardButtons_followTheProgramsLanguage()
    {
        QFETCH(QString, systemLocale);
        QFETCH(bool, withLibraries);
        QFETCH(QString, yes);
        QFETCH(QString, cancel);
        QTemporaryDir empty;
        if (!withLibraries)
            ResourcePacks::setSearchFolders({empty.path()});
        {
            CKorvaneApp app(StartOptions(qPrintable(systemLocale)));
            QVERIFY(app.InitInstance());
            QCOMPARE(app.mainFrame()->libraryLoaded(), withLibraries);
            QMessageBox box;
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
            QDialogButtonBox buttons(QDialogButtonBox::Cancel);
            QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
            app.ExitInstance();
        }
        // The run is over: Qt speaks its own language again.
        QMessageBox after;
        after.setStandardButtons(QMessageBox::Yes);
        QCOMPARE(after.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    }

private:
    std::unique_ptr<TempProfile> m_profile;
    std::unique_ptr<MessageRecorder> m_messages;
};

QTEST_MAIN(LanguageCompleteTest)
#include "tst_language_complete.moc"
