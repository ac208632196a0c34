#include "environment_setting_dlg.h"

#include "message_service.h"
#include "profile_store.h"
#include "string_ids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace korvane {
namespace {

constexpr int kLanguageCombo = 1020;
constexpr int kWattleOptionCheck = 1074;
constexpr int kRookOptionCheck = 1169;

// The framework's file-error texts: "%1" is the file name.
using text::kFileErrorGeneric;
using text::kFileErrorNotFound;
using text::kFileErrorAccessDenied;

// The browse dialog starts in the users' customary data folder when the PC has one.
constexpr auto kBrowseFolder = "c:\\mydata";
constexpr auto kBrowseDefaultName = "*.*";

// The two grids whose rows must line up: check boxes on the left, path lines on the right.
constexpr auto kUnitsGrid = "unitsGrid";
constexpr auto kAppsGrid = "appsGrid";

QString browseFolder()
{
    QString folder = QString::fromLatin1(kBrowseFolder);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(folder).exists() ? folder : QDir::homePath();
}

// The "*.*" of the maker's tools means every file; on a file system where programs have no
// extension Qt's reading (a dot required) would hide them, so that type lists everything.
void listEveryFileForStarDotStar(QFileDialog& dialog)
{
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return;
    auto widen = [model](const QString& filter) {
        if (filter.endsWith(QLatin1String("(*.*)")))
            model->setNameFilters({QStringLiteral("*")});
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, model, widen);
    widen(dialog.selectedNameFilter());
}

// Gives row r of both grids the height of its tallest widget, so that each check box stands
// on the line of its path edit although they sit in two group boxes.
void alignRows(QGridLayout* left, QGridLayout* right)
{
    if (!left || !right)
        return;
    const int rows = qMax(left->rowCount(), right->rowCount());
    for (int r = 0; r < rows; ++r) {
        int height = 0;
        for (QGridLayout* grid : {left, right}) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                QLayoutItem* item = grid->itemAtPosition(r, c);
                if (item && item->widget() && !item->widget()->isHidden())
                    height = qMax(height, item->widget()->sizeHint().height());
            }
        }
        left->setRowMinimumHeight(r, height);
        right->setRowMinimumHeight(r, height);
    }
}

// Long install paths show from their drive letter, as the user reads them.
void showPath(QLineEdit* edit, const QString& path)
{
    edit->setText(path);
    edit->setCursorPosition(0);
}

} // namespace

CEnvironmentSettingDlg::CEnvironmentSettingDlg(EnvironmentSettings& applied, QWidget* parent)
    : CKorvaneDialog(140, requiredControls(), parent)
    , runFileDialog([](QFileDialog& d) { return d.exec(); })
    , m_applied(applied)
    , m_settings(applied)
{
}

RequiredControls CEnvironmentSettingDlg::requiredControls()
{
    const QMetaObject* button = &QAbstractButton::staticMetaObject;
    RequiredControls required{{1, button}, {2, button}, {kLanguageCombo, &QComboBox::staticMetaObject},
                              {kWattleOptionCheck, button}, {kRookOptionCheck, button}};
    for (const FamilyRow& row : FamilyRows()) {
        required.append({row.checkBoxId, button});
        for (int l = 0; l < row.lineCount; ++l) {
            const ToolPathLine& pl = row.lines[static_cast<std::size_t>(l)];
            required.append({pl.editId, &QLineEdit::staticMetaObject});
            required.append({pl.browseId, button});
            required.append({pl.defaultButtonId, button});
        }
    }
    return required;
}

QStringList CEnvironmentSettingDlg::fileTypes(int language, Family family)
{
    if (language == 0)
        return {u"全て(*.*)"_s, u"ﾃｷｽﾄ(*.txt)"_s, u"ﾍｯﾀﾞ(*.h)"_s, u"ｿｰｽ(*.cpp)"_s};
    return {QStringLiteral("All(*.*)"), QStringLiteral("Text(*.txt)"), QStringLiteral("Head(*.h)"),
            FamilyRowOf(family).souceSpelling ? QStringLiteral("Souce(*.cpp)") : QStringLiteral("Source(*.cpp)")};
}

void CEnvironmentSettingDlg::onInitDialog()
{
    // "LangCheck" says whether the start-up language choice was made (0 Japanese, 1 English)
    // since the dialog was last opened; afterwards the record's language rules.
    const int langCheck = ProfileStore::read(keys::kLangCheck);
    int languageIndex = langCheck == 0 || langCheck == 1 ? langCheck : m_settings.language;
    if (languageIndex != 0 && languageIndex != 1)
        languageIndex = 0;
    ProfileStore::write(keys::kLangCheck, 2);

    const EnvironmentSettings& app = m_applied;
    for (const FamilyRow& row : FamilyRows()) {
        auto* check = control<QAbstractButton>(row.checkBoxId);
        check->setChecked(m_settings.filterOn(row.family));
        for (int l = 0; l < row.lineCount; ++l) {
            const ToolPathLine& pl = row.lines[static_cast<std::size_t>(l)];
            showPath(control<QLineEdit>(pl.editId), m_settings.toolPath(row.family, l));
            connect(control<QAbstractButton>(pl.browseId), &QAbstractButton::clicked, this,
                    [this, f = row.family, l] { browse(f, l); });
            connect(control<QAbstractButton>(pl.defaultButtonId), &QAbstractButton::clicked, this,
                    [this, f = row.family, l] { putDefault(f, l); });
        }
        enableRow(row.family, app.filterOn(row.family));
        connect(check, &QAbstractButton::toggled, this, [this, f = row.family](bool on) { enableRow(f, on); });
    }
    control<QAbstractButton>(kWattleOptionCheck)->setChecked(m_settings.wattleOption != 0);
    control<QAbstractButton>(kRookOptionCheck)->setChecked(m_settings.rookOption != 0);
    control<QComboBox>(kLanguageCombo)->setCurrentIndex(languageIndex);

    alignRows(findChild<QGridLayout*>(QLatin1String(kUnitsGrid)), findChild<QGridLayout*>(QLatin1String(kAppsGrid)));
}

void CEnvironmentSettingDlg::enableRow(Family family, bool on)
{
    const FamilyRow& row = FamilyRowOf(family);
    for (int l = 0; l < row.lineCount; ++l) {
        const ToolPathLine& pl = row.lines[static_cast<std::size_t>(l)];
        for (int id : {pl.editId, pl.browseId, pl.defaultButtonId})
            controlWidget(id)->setEnabled(on);
    }
}

void CEnvironmentSettingDlg::putDefault(Family family, int line)
{
    const ToolPathLine& pl = FamilyRowOf(family).lines[static_cast<std::size_t>(line)];
    showPath(control<QLineEdit>(pl.editId), QString::fromUtf8(pl.buttonDefault));
}

void CEnvironmentSettingDlg::browse(Family family, int line)
{
    const ToolPathLine& pl = FamilyRowOf(family).lines[static_cast<std::size_t>(line)];
    // The file types follow the language chosen here, not the one the program runs in.
    const int language = control<QComboBox>(kLanguageCombo)->currentIndex();

    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(fileTypes(language, family));
    dialog.setDirectory(browseFolder());
    dialog.selectFile(QLatin1String(kBrowseDefaultName));
    listEveryFileForStarDotStar(dialog);
    if (!runFileDialog || runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(path);
        const int id = !info.exists()      ? kFileErrorNotFound
                       : !info.isReadable() ? kFileErrorAccessDenied
                                            : kFileErrorGeneric;
        ShowMessage(id, MessageKind::Error, {path});
        return;
    }
    file.close();
    showPath(control<QLineEdit>(pl.editId), path);
}

void CEnvironmentSettingDlg::onOK()
{
    for (const FamilyRow& row : FamilyRows()) {
        m_settings.filter[FamilyIndex(row.family)] = control<QAbstractButton>(row.checkBoxId)->isChecked() ? 1 : 0;
        for (int l = 0; l < row.lineCount; ++l)
            m_settings.toolPath(row.family, l) = control<QLineEdit>(row.lines[static_cast<std::size_t>(l)].editId)->text();
    }
    m_settings.language = control<QComboBox>(kLanguageCombo)->currentIndex();
    m_settings.wattleOption = control<QAbstractButton>(kWattleOptionCheck)->isChecked() ? 1 : 0;
    m_settings.rookOption = control<QAbstractButton>(kRookOptionCheck)->isChecked() ? 1 : 0;

    m_applied = m_settings;
    accept();
    SaveEnvironment(m_applied);
}

} // namespace korvane
