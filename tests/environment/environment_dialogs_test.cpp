// Dialogs 140 (environment settings), 169 (search address) and 165 (PC address), driven
// through their controls by number on the offscreen platform, against a private profile.
#include "environment_setting_dlg.h"
#include "environment_settings.h"
#include "ip_address_ctrl.h"
#include "message_service.h"
#include "own_ipset_dlg.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "search_ipset_dlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHostAddress>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace korvane;
using namespace Qt::StringLiterals;

namespace {

using Snapshot = QMap<QString, QString>;

// Every value of the private profile, as text.
Snapshot profileSnapshot()
{
    // The store is synced first because the snapshot reads through a second QSettings object, so
    // that object sees what ProfileStore has written. Keys come back as "group/key", e.g.
    // "KV/Enviroment/LangCheck" as the cancel test expects.
    ProfileStore::sync();
    QSettings store(QStringLiteral("Ostrel"), QStringLiteral("Talon Toolset"));
    Snapshot out;
    // Every value is turned into text, so an int 2 is compared as "2" and a snapshot taken before
    // and after a dialog shows any key added or changed.
    for (const QString& k : store.allKeys())
        out.insert(k, store.value(k).toString());
    return out;
}

int envInt(const char* key)
{
    // The fallback makes an absent key read as -12345 rather than 0, so a test can tell "never
    // written" from "written as 0".
    return ProfileStore::readInt(QStringLiteral("Enviroment"), QLatin1String(key), -12345);
}

QString envText(const char* key)
{
    // As with envInt, an absent key reads as "<absent>" instead of an empty string, which is a
    // real stored value for some paths.
    return ProfileStore::readString(QStringLiteral("Enviroment"), QLatin1String(key), QStringLiteral("<absent>"));
}

void click(CKorvaneDialog& d, int id)
{
    auto* b = d.control<QAbstractButton>(id);
    // A failing QVERIFY2 returns only from this helper, not from the calling test. The test is
    // still marked failed, and the missing id is named in the message.
    QVERIFY2(b, qPrintable(QStringLiteral("no button %1").arg(id)));
    b->click();
}

// These are the paths the default buttons put back and the ones a fresh profile shows. The browse
// tests use kScriva to check that a cancelled or failed browse leaves the Corvo edit (1045)
// untouched.
const QString kLumoview = QStringLiteral("C:\\Program Files\\Ostrel Vision\\Lumoview\\Lumoview.exe");
const QString kLumoviewX = QStringLiteral("C:\\Program Files\\Ostrel Vision\\LumoviewX\\LumoviewX.exe");
const QString kScriva = QStringLiteral("C:\\Program Files\\Ostrel Control\\Scriva 2\\Scriva.exe");

} // namespace

// Each private slot is a test. init gives each one a fresh profile folder and a fresh m_env, so no
// test sees writes left by another.
class EnvironmentDialogsTest : public QObject {
    Q_OBJECT

    // What the program's context holds: the dialog reads it and OK changes it.
    EnvironmentSettings m_env;

private Q_SLOTS:
    void init()
    {
        // Assigning a new QTemporaryDir destroys the previous one, which deletes the previous
        // test's profile folder.
        m_profile = std::make_unique<QTemporaryDir>();
        QVERIFY(m_profile->isValid());
        ProfileStore::useFolder(m_profile->path());
        // Each test then checks only the messages shown during its own run.
        m_messages.clear();
        m_env = ReadEnvironment();
    }

    // An empty profile opens with every family row checked except Other and Rook. Each row's
    // edits, browse buttons and default buttons are enabled exactly when its check box is on. They
    // are hidden when the row is not shown.
    void environment_firstOpening_showsTheEmptyProfileDefaults()
    {
        CEnvironmentSettingDlg d(m_env);
        QVERIFY2(d.templateLoaded(), qPrintable(d.loadError()));
        d.prepare();

        for (const FamilyRow& row : FamilyRows()) {
            auto* check = d.control<QCheckBox>(row.checkBoxId);
            QVERIFY(check);
            // This is the expected state for an empty profile: off for Other and Rook, on for
            // every other family.
            const bool on = row.family != Family::Other && row.family != Family::Rook;
            QCOMPARE(check->isChecked(), on);
            QCOMPARE(check->isHidden(), !row.shown);
            for (int l = 0; l < row.lineCount; ++l) {
                const ToolPathLine& pl = row.lines[static_cast<std::size_t>(l)];
                auto* edit = d.control<QLineEdit>(pl.editId);
                QVERIFY(edit);
                QCOMPARE(edit->text(), QString::fromUtf8(pl.pathDefault));
                QCOMPARE(edit->isEnabled(), on);
                QCOMPARE(d.controlWidget(pl.browseId)->isEnabled(), on);
                QCOMPARE(d.controlWidget(pl.defaultButtonId)->isEnabled(), on);
                QCOMPARE(edit->isHidden(), !row.shown);
            }
        }
        QVERIFY(d.controlWidget(1074)->isHidden());
        QVERIFY(d.controlWidget(1169)->isHidden());
        auto* combo = d.control<QComboBox>(1020);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), u"Japanese"_s);
        QCOMPARE(combo->itemText(1), u"English"_s);
        // With no LangCheck and no Language stored, the combo opens on Japanese (index 0). Opening
        // the dialog writes LangCheck 2 even though OK is never pressed.
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(envInt("LangCheck"), 2);
    }

    // Quill's check box (1101), the Corvo edit, a default button and the language combo are all
    // changed, then Cancel (2) is pressed. Nothing of this reaches m_env or the profile. The only
    // change is LangCheck going from 1 to 2, written when the dialog opens.
    void environment_cancel_writesOnlyLangCheck()
    {
        ProfileStore::writeInt(u"Enviroment"_s, u"Filter Quill"_s, 0);
        ProfileStore::writeString(u"Enviroment"_s, u"CorvoEdit"_s, u"/opt/scriva"_s);
        ProfileStore::writeInt(u"Enviroment"_s, u"LangCheck"_s, 1);
        m_env = ReadEnvironment();
        const EnvironmentSettings before = m_env;
        Snapshot expected = profileSnapshot();
        // This is the one key the dialog is expected to rewrite. It is stored under the "KV" group
        // that profileSnapshot's keys carry.
        expected.insert(u"KV/Enviroment/LangCheck"_s, u"2"_s);

        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        click(d, 1101);
        click(d, 1021);
        d.control<QLineEdit>(1045)->setText(u"/changed"_s);
        click(d, 1099);
        d.control<QComboBox>(1020)->setCurrentIndex(0);
        click(d, 2);

        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(m_env == before);
        QCOMPARE(profileSnapshot(), expected);
    }

    // LangCheck 0, or no LangCheck at all, opens on Japanese whatever Language says. LangCheck 1
    // opens on English. LangCheck 2 follows Language, e.g. LangCheck 2 with Language 1 gives index
    // 1.
    void environment_languageCombo_followsLangCheck_data()
    {
        QTest::addColumn<int>("langCheck"); // -1: absent
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("shown");
        QTest::newRow("first start, Japanese system") << 0 << 1 << 0;
        QTest::newRow("first start, English system") << 1 << 0 << 1;
        QTest::newRow("opened before: record says English") << 2 << 1 << 1;
        QTest::newRow("opened before: record says Japanese") << 2 << 0 << 0;
        QTest::newRow("absent LangCheck reads as 0") << -1 << 1 << 0;
    }
    void environment_languageCombo_followsLangCheck()
    {
        QFETCH(int, langCheck);
        QFETCH(int, language);
        QFETCH(int, shown);
        // The -1 rows skip this write so that LangCheck stays absent from the profile.
        if (langCheck >= 0)
            ProfileStore::writeInt(u"Enviroment"_s, u"LangCheck"_s, langCheck);
        ProfileStore::writeInt(u"Enviroment"_s, u"Language"_s, language);
        m_env = ReadEnvironment();

        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        QCOMPARE(d.control<QComboBox>(1020)->currentIndex(), shown);
        // Whatever LangCheck held before, opening the dialog leaves it at 2.
        QCOMPARE(envInt("LangCheck"), 2);
    }

    // LangCheck 1 overrides a stored Language of 0 and opens on English. OK then stores the
    // combo's index as the language, both in m_env and in the profile.
    void environment_langCheckOne_opensOnEnglish_okStoresEnglish()
    {
        ProfileStore::writeInt(u"Enviroment"_s, u"LangCheck"_s, 1);
        ProfileStore::writeInt(u"Enviroment"_s, u"Language"_s, 0);
        m_env = ReadEnvironment();

        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        QCOMPARE(d.control<QComboBox>(1020)->currentIndex(), 1);
        click(d, 1);

        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(m_env.language, 1);
        QCOMPARE(envInt("Language"), 1);
    }

    // A stored Filter Rook of 1 still opens Rook's check box (1165) unchecked. OK writes Filter
    // Rook and Rook Option back as 0 and WATTLE Option as 1.
    void environment_filterRookOne_isWrittenZeroAfterOk()
    {
        ProfileStore::writeInt(u"Enviroment"_s, u"Filter Rook"_s, 1);
        ProfileStore::writeInt(u"Enviroment"_s, u"Rook Option"_s, 1);
        m_env = ReadEnvironment();

        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        QVERIFY(!d.control<QCheckBox>(1165)->isChecked());
        click(d, 1);

        QCOMPARE(envInt("Filter Rook"), 0);
        QCOMPARE(envInt("Rook Option"), 0);
        QCOMPARE(envInt("WATTLE Option"), 1);
    }

    // Clicking a check box flips the default state: Marka goes from on to off and Other from off
    // to on. Typed paths are saved under both the "Edit" and "Place" key of their line.
    void environment_ok_copiesIntoTheApplicationRecordAndSaves()
    {
        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        click(d, 1110);                                          // Marka off
        click(d, 1024);                                          // Other on
        d.control<QLineEdit>(1064)->setText(u"/opt/conv/com2"_s); // converter COM2
        d.control<QLineEdit>(1045)->setText(u"/opt/scriva"_s);
        click(d, 1);

        QVERIFY(!m_env.filterOn(Family::Marka));
        QVERIFY(m_env.filterOn(Family::Other));
        QCOMPARE(m_env.toolPath(Family::Converter, 1), u"/opt/conv/com2"_s);
        // After OK, the dialog's own copy and the application record hold the same settings.
        QVERIFY(d.settings() == m_env);
        QCOMPARE(envInt("Filter Marka Series"), 0);
        QCOMPARE(envInt("Filter Other"), 1);
        QCOMPARE(envText("CHG COM2Edit"), u"/opt/conv/com2"_s);
        QCOMPARE(envText("CHG COM2Place"), u"/opt/conv/com2"_s);
        QCOMPARE(envText("CorvoEdit"), u"/opt/scriva"_s);
        QCOMPARE(envText("CorvoPlace"), u"/opt/scriva"_s);
        // IsModelShown reads the updated m_env, so the check box changes above decide which model
        // codes are shown.
        QVERIFY(IsModelShown(0x70, m_env));
        QVERIFY(!IsModelShown(0x38, m_env));
    }

    // A default button restores its own line's default. For Lumo-A and LumoX that is a fixed
    // program path even though the profile default is empty. For converter COM2 and Talus it is an
    // empty string.
    void environment_defaultButton_putsItsRowsDefault_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Lumo-A, whose profile default is empty") << 1099 << 1097 << kLumoview;
        QTest::newRow("LumoX, whose profile default is empty") << 1108 << 1106 << kLumoviewX;
        QTest::newRow("Corvo ET5") << 1051 << 1045 << kScriva;
        QTest::newRow("Skein") << 1052 << 1046 << u"http://default"_s;
        QTest::newRow("converter COM2") << 1068 << 1064 << QString();
        QTest::newRow("Talus") << 1075 << 1061 << QString();
    }
    void environment_defaultButton_putsItsRowsDefault()
    {
        QFETCH(int, button);
        QFETCH(int, edit);
        QFETCH(QString, expected);
        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        // Every edit is first set to "typed", so an empty expected default is visible as a change
        // and stray writes to other lines can be caught.
        for (const FamilyRow& row : FamilyRows())
            for (int l = 0; l < row.lineCount; ++l)
                d.control<QLineEdit>(row.lines[static_cast<std::size_t>(l)].editId)->setText(u"typed"_s);

        click(d, button);

        QCOMPARE(d.control<QLineEdit>(edit)->text(), expected);
        // The button acts on its own row only.
        for (const FamilyRow& row : FamilyRows())
            for (int l = 0; l < row.lineCount; ++l) {
                const int other = row.lines[static_cast<std::size_t>(l)].editId;
                if (other != edit)
                    QCOMPARE(d.control<QLineEdit>(other)->text(), u"typed"_s);
            }
    }

    // A row switched off in the profile opens with all its controls disabled. The converter row
    // has two COM lines, so six controls follow its one check box.
    void environment_rowOffInTheProfile_opensDisabled_enablesOnItsCheckBox_data()
    {
        QTest::addColumn<QString>("filterKey");
        QTest::addColumn<int>("checkBox");
        QTest::addColumn<QList<int>>("controls");
        QTest::newRow("Quill") << u"Filter Quill"_s << 1101 << QList<int>{1058, 1102, 1103};
        QTest::newRow("converter, both COM lines")
            << u"Filter CHG"_s << 1062 << QList<int>{1063, 1065, 1067, 1064, 1066, 1068};
    }
    void environment_rowOffInTheProfile_opensDisabled_enablesOnItsCheckBox()
    {
        QFETCH(QString, filterKey);
        QFETCH(int, checkBox);
        QFETCH(QList<int>, controls);
        ProfileStore::writeInt(u"Enviroment"_s, filterKey, 0);
        m_env = ReadEnvironment();

        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        QVERIFY(!d.control<QCheckBox>(checkBox)->isChecked());
        for (int id : controls)
            QVERIFY2(!d.controlWidget(id)->isEnabled(), qPrintable(QString::number(id)));
        // The Corvo edit (1045) belongs to another row and stays enabled, so toggling one row's
        // check box touches only that row.
        QVERIFY(d.controlWidget(1045)->isEnabled());

        click(d, checkBox);
        for (int id : controls)
            QVERIFY2(d.controlWidget(id)->isEnabled(), qPrintable(QString::number(id)));
        // A second click switches the row off again and disables the same controls.
        click(d, checkBox);
        for (int id : controls)
            QVERIFY(!d.controlWidget(id)->isEnabled());
        QVERIFY(d.controlWidget(1045)->isEnabled());
    }

    // In Japanese, every browse button offers the same four filters. In English, rows split into
    // two groups that differ only in the fourth filter's text, source and souce.
    void environment_browse_fileTypesFollowTheDialogsCombo_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("browse");
        QTest::addColumn<QStringList>("types");
        const QStringList jp{u"全て(*.*)"_s, u"ﾃｷｽﾄ(*.txt)"_s, u"ﾍｯﾀﾞ(*.h)"_s, u"ｿｰｽ(*.cpp)"_s};
        QTest::newRow("Japanese, Corvo") << 0 << 1025 << jp;
        QTest::newRow("Japanese, Skein") << 0 << 1026 << jp;
        const QStringList source{u"All(*.*)"_s, u"Text(*.txt)"_s, u"Head(*.h)"_s, u"Source(*.cpp)"_s};
        QStringList souce = source;
        souce[3] = u"Souce(*.cpp)"_s;
        QTest::newRow("English, Corvo") << 1 << 1025 << source;
        QTest::newRow("English, Bream") << 1 << 1030 << source;
        QTest::newRow("English, converter COM2") << 1 << 1066 << source;
        QTest::newRow("English, Lumo-A") << 1 << 1098 << source;
        QTest::newRow("English, LumoX") << 1 << 1107 << source;
        QTest::newRow("English, ZM") << 1 << 1115 << source;
        QTest::newRow("English, Amper") << 1 << 1162 << source;
        QTest::newRow("English, Skein") << 1 << 1026 << souce;
        QTest::newRow("English, Vexa") << 1 << 1027 << souce;
        QTest::newRow("English, VexaS") << 1 << 1034 << souce;
        QTest::newRow("English, Other") << 1 << 1028 << souce;
        QTest::newRow("English, Quill") << 1 << 1102 << souce;
        QTest::newRow("English, Marka") << 1 << 1111 << souce;
        QTest::newRow("English, Talus") << 1 << 1032 << souce;
        QTest::newRow("English, Ferro1") << 1 << 1120 << souce;
        QTest::newRow("English, Ferro9") << 1 << 1124 << souce;
        QTest::newRow("English, PELA") << 1 << 1036 << souce;
        QTest::newRow("English, CORVOH") << 1 << 1038 << souce;
    }
    void environment_browse_fileTypesFollowTheDialogsCombo()
    {
        QFETCH(int, language);
        QFETCH(int, browse);
        QFETCH(QStringList, types);
        // The running language stays Japanese: only the dialog's combo changes.
        ProfileStore::writeInt(u"Enviroment"_s, u"Filter Other"_s, 1); // its row opens enabled
        m_env = ReadEnvironment();
        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        // The filters follow the dialog's combo, not the language the program is running in.
        d.control<QComboBox>(1020)->setCurrentIndex(language);
        QStringList seen;
        QString folder, name;
        QStringList modelFilters;
        bool nonNative = false;
        // runFileDialog stands in for running the file dialog. The lambda records how the dialog
        // was set up and returns Rejected, so no modal loop starts.
        d.runFileDialog = [&](QFileDialog& fd) {
            seen = fd.nameFilters();
            folder = fd.directory().absolutePath();
            // "fileNameEdit" is a child of Qt's own widget-based file dialog, which is why the
            // test also requires DontUseNativeDialog.
            name = fd.findChild<QLineEdit*>(u"fileNameEdit"_s)->text();
            if (auto* model = fd.findChild<QFileSystemModel*>())
                modelFilters = model->nameFilters();
            nonNative = fd.testOption(QFileDialog::DontUseNativeDialog);
            return int(QDialog::Rejected);
        };

        click(d, browse);

        QCOMPARE(seen, types);
        QVERIFY(nonNative);
        // The browse starts in the home folder.
        QCOMPARE(folder, QDir::homePath()); // no "c:\mydata" here
        QCOMPARE(name, u"*.*"_s);
        // "*.*" names every file, also those without an extension.
        QCOMPARE(modelFilters, QStringList{u"*"_s});
        // A rejected browse shows no message.
        QVERIFY(m_messages.shown.isEmpty());
    }

    // The chosen file must exist and be readable, so it is created first. Accepting puts its path
    // into Lumo-A's edit (1097), and OK saves it as LumoEdit.
    void environment_browse_chosenFileBecomesThePath()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"lumoview"_s);
        {
            // The inner scope closes the file before the dialog reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        d.runFileDialog = [&](QFileDialog& fd) {
            fd.selectFile(file);
            return int(QDialog::Accepted);
        };
        click(d, 1098);

        QCOMPARE(d.control<QLineEdit>(1097)->text(), file);
        QVERIFY(m_messages.shown.isEmpty());
        click(d, 1);
        QCOMPARE(envText("LumoEdit"), file);
    }

    // A chosen file that does not exist leaves the Corvo edit at kScriva. It shows exactly one
    // message, id 61730, as an error whose text names the missing path.
    void environment_browse_unreadableFile_showsFileError_pathUnchanged()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"gone.exe"_s);
        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        d.runFileDialog = [&](QFileDialog& fd) {
            fd.selectFile(missing);
            return int(QDialog::Accepted);
        };
        click(d, 1025);

        QCOMPARE(d.control<QLineEdit>(1045)->text(), kScriva);
        QCOMPARE(m_messages.ids(), QList<int>{61730});
        QCOMPARE(m_messages.shown.first().kind, MessageKind::Error);
        QVERIFY(m_messages.shown.first().text.contains(missing));
    }

    // A rejected browse changes neither the path nor the messages.
    void environment_browse_cancel_leavesThePath()
    {
        CEnvironmentSettingDlg d(m_env);
        d.prepare();
        d.runFileDialog = [](QFileDialog&) { return int(QDialog::Rejected); };
        click(d, 1025);
        QCOMPARE(d.control<QLineEdit>(1045)->text(), kScriva);
        QVERIFY(m_messages.shown.isEmpty());
    }

    void environment_englishLibrary_translatesTheTemplate()
    {
        // The message is the hint shown if the English resource file cannot be loaded from beside
        // the test binary.
        QVERIFY2(ResourcePacks::loadLibrary(1), "korvanelangen.rcc beside the test");
        {
            CEnvironmentSettingDlg d(m_env);
            QVERIFY2(d.templateLoaded(), qPrintable(d.loadError()));
            d.prepare();
            QCOMPARE(d.windowTitle(), u"Environment Settings"_s);
            QCOMPARE(d.control<QCheckBox>(1062)->text(), u"Signal converter"_s);
            QCOMPARE(d.control<QAbstractButton>(2)->text(), u"Cancel"_s);
        }
        ResourcePacks::releaseLibrary();
    }

    void searchIpset_firstOpening_broadcastAddressAndDoNotUse()
    {
        CSearchIpset d;
        QVERIFY2(d.templateLoaded(), qPrintable(d.loadError()));
        d.prepare();
        auto* address = d.control<CIpAddressCtrl>(1141);
        QCOMPARE(address->address(), 0xFFFFFFFFu);
        QCOMPARE(address->field(0)->text(), u"255"_s);
        QVERIFY(address->isEnabled());
        QVERIFY(d.control<QRadioButton>(1142)->isChecked());
        QVERIFY(!d.control<QRadioButton>(1143)->isChecked());
    }

    void searchIpset_radios_enableTheAddress_okWritesBothKeys()
    {
        CSearchIpset d;
        d.prepare();
        auto* address = d.control<CIpAddressCtrl>(1141);
        click(d, 1142);
        QVERIFY(!address->isEnabled());
        click(d, 1143);
        QVERIFY(address->isEnabled());
        QVERIFY(!d.control<QRadioButton>(1142)->isChecked());
        address->setAddress(0xC0A80114); // 192.168.1.20
        click(d, 1);

        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The address is kept as a signed int: 0xC0A80114 is 3232235796, and 3232235796 -
        // 4294967296 gives -1062731500.
        QCOMPARE(envInt("ipaddress"), int(0xC0A80114u - 0x100000000ll)); // stored signed
        QCOMPARE(envInt("use_checkflg"), 1);
    }

    // A stored use_checkflg of 1 opens with 1143 checked and the stored address. Switching to 1142
    // and pressing OK writes the flag 0 but keeps the address.
    void searchIpset_storedChoice_opensChecked_addressStaysEnabled()
    {
        ProfileStore::writeInt(u"Enviroment"_s, u"ipaddress"_s, 0x7F000005); // 127.0.0.5
        ProfileStore::writeInt(u"Enviroment"_s, u"use_checkflg"_s, 1);
        CSearchIpset d;
        d.prepare();
        QCOMPARE(d.control<CIpAddressCtrl>(1141)->address(), 0x7F000005u);
        QVERIFY(d.control<QRadioButton>(1143)->isChecked());
        click(d, 1142);
        click(d, 1);
        QCOMPARE(envInt("use_checkflg"), 0);
        QCOMPARE(envInt("ipaddress"), 0x7F000005);
    }

    // Unlike dialog 140, opening and cancelling this dialog writes no key at all.
    void searchIpset_cancel_writesNothing()
    {
        const Snapshot before = profileSnapshot();
        CSearchIpset d;
        d.prepare();
        click(d, 1143);
        d.control<CIpAddressCtrl>(1141)->setAddress(0x0A000001);
        click(d, 2);
        QCOMPARE(profileSnapshot(), before);
    }

    void ownIpset_offersAtMostFive_okWritesTheThreeKeys()
    {
        ProfileStore::writeInt(u"SetOwnIP"_s, u"OwnIPCheck"_s, 0);
        ProfileStore::writeInt(u"SetOwnIP"_s, u"OwnIPCur"_s, 3);
        COwnIpsetDlg d;
        QVERIFY2(d.templateLoaded(), qPrintable(d.loadError()));
        d.setAddresses({u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.3"_s, u"10.0.0.4"_s, u"10.0.0.5"_s,
                        u"10.0.0.6"_s, u"127.0.0.1"_s});
        d.prepare();
        auto* list = d.control<QComboBox>(1037);
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->itemText(4), u"10.0.0.5"_s);
        QVERIFY(d.control<QRadioButton>(1114)->isChecked());
        QVERIFY(list->isEnabled());
        QCOMPARE(list->currentIndex(), 3);
        click(d, 1);

        QCOMPARE(ProfileStore::read(keys::kOwnIpCheck), 0);
        QCOMPARE(ProfileStore::read(keys::kOwnIpCur), 3);
        QCOMPARE(ProfileStore::read(keys::kOwnIp), u"10.0.0.4"_s);
    }

    void ownIpset_firstOpening_doNotBind_indexOutOfRangeSelectsFirst()
    {
        ProfileStore::writeInt(u"SetOwnIP"_s, u"OwnIPCur"_s, 7);
        COwnIpsetDlg d;
        d.setAddresses({u"192.168.0.10"_s, u"10.1.1.1"_s});
        d.prepare();
        auto* list = d.control<QComboBox>(1037);
        QVERIFY(d.control<QRadioButton>(1113)->isChecked());
        QVERIFY(!list->isEnabled());
        QCOMPARE(list->currentIndex(), 0);
        click(d, 1114);
        QVERIFY(list->isEnabled());
        list->setCurrentIndex(1);
        click(d, 1113);
        QVERIFY(!list->isEnabled());
        click(d, 1);

        QCOMPARE(ProfileStore::read(keys::kOwnIpCheck), 1);
        QCOMPARE(ProfileStore::read(keys::kOwnIpCur), 1);
        QCOMPARE(ProfileStore::read(keys::kOwnIp), u"10.1.1.1"_s);
    }

    void ownIpset_noAddress_storesAnEmptyAddress()
    {
        COwnIpsetDlg d;
        d.setAddresses({});
        d.prepare();
        QCOMPARE(d.control<QComboBox>(1037)->currentIndex(), -1);
        click(d, 1114);
        click(d, 1);
        // The list's selection is stored as it is: none.
        QCOMPARE(ProfileStore::read(keys::kOwnIpCheck), 0);
        QCOMPARE(ProfileStore::read(keys::kOwnIpCur), -1);
        // The OwnIP key is written even though its value is empty.
        QVERIFY(ProfileStore::contains(u"SetOwnIP"_s, u"OwnIP"_s));
        QCOMPARE(ProfileStore::read(keys::kOwnIp), QString());
    }

    // A stored index of -1 opens with nothing selected, even though two addresses exist. OK writes
    // -1 and an empty address back.
    void ownIpset_negativeStoredIndex_selectsNone_okKeepsNone()
    {
        ProfileStore::writeInt(u"SetOwnIP"_s, u"OwnIPCheck"_s, 0);
        ProfileStore::writeInt(u"SetOwnIP"_s, u"OwnIPCur"_s, -1);
        COwnIpsetDlg d;
        d.setAddresses({u"192.168.0.10"_s, u"10.1.1.1"_s});
        d.prepare();
        auto* list = d.control<QComboBox>(1037);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentIndex(), -1);
        click(d, 1);
        QCOMPARE(ProfileStore::read(keys::kOwnIpCur), -1);
        QCOMPARE(ProfileStore::read(keys::kOwnIp), QString());
    }

    // Opening, switching to 1114 and cancelling leaves the profile exactly as it was.
    void ownIpset_cancel_writesNothing()
    {
        const Snapshot before = profileSnapshot();
        COwnIpsetDlg d;
        d.setAddresses({u"10.0.0.1"_s});
        d.prepare();
        click(d, 1114);
        click(d, 2);
        QCOMPARE(profileSnapshot(), before);
    }

    void pcAddresses_areIpv4_loopbackLast()
    {
        // Every entry must parse as IPv4, and once a loopback address appears no LAN address may
        // follow. An empty list passes.
        const QStringList all = PcIpv4Addresses();
        bool loopbackSeen = false;
        for (const QString& a : all) {
            QHostAddress h;
            QVERIFY2(h.setAddress(a) && h.protocol() == QAbstractSocket::IPv4Protocol, qPrintable(a));
            if (h.isLoopback())
                loopbackSeen = true;
            else
                QVERIFY2(!loopbackSeen, "a LAN address after a loopback one");
        }
    }

private:
    // The folder is held by pointer so that init can replace it with a new one before each test.
    std::unique_ptr<QTemporaryDir> m_profile;
    // The tests read shown and ids() from this to check which messages, with which kind and text,
    // came up during the test.
    MessageRecorder m_messages;
};

QTEST_MAIN(EnvironmentDialogsTest)
#include "environment_dialogs_test.moc"
