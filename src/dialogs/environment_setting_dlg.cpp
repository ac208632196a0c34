#include "environment_setting_dlg.h"

#include "message_service.h"
#include "profile_store.h"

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
constexpr int kFileErrorGeneric = 61729;
constexpr int kFileErrorNotFound = 61730;
constexpr int kFileErrorAccessDenied = 61733;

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

CEnvironmentSettingDlg::CEnvironmentSettingDlg(QWidget* parent)
    : CKorvaneDialog(140, parent)
    , runFileDialog([](QFileDialog& d) { return d.exec(); })
    , m_settings(AppEnvironment())
{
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

    const EnvironmentSettings& app = AppEnvironment();
    for (const FamilyRow& row : FamilyRows()) {
        auto* check = control<QAbstractButton>(row.checkBoxId);
        if (check)
            check->setChecked(m_settings.filterOn(row.family));
        for (int l = 0; l < row.lineCount; ++l) {
            const ToolPathLine& pl = row.lines[static_cast<std::size_t>(l)];
            if (auto* edit = control<QLineEdit>(pl.editId))
                showPath(edit, m_settings.toolPath(row.family, l));
            if (auto* b = control<QAbstractButton>(pl.browseId))
                connect(b, &QAbstractButton::clicked, this, [this, f = row.family, l] { browse(f, l); });
            if (auto* b = control<QAbstractButton>(pl.defaultButtonId))
                connect(b, &QAbstractButton::clicked, this, [this, f = row.family, l] { putDefault(f, l); });
        }
        enableRow(row.family, app.filterOn(row.family));
        if (check)
            connect(check, &QAbstractButton::toggled, this, [this, f = row.family](bool on) { enableRow(f, on); });
    }
    if (auto* b = control<QAbstractButton>(kWattleOptionCheck))
        b->setChecked(m_settings.wattleOption != 0);
    if (auto* b = control<QAbstractButton>(kRookOptionCheck))
        b->setChecked(m_settings.rookOption != 0);
    if (auto* combo = control<QComboBox>(kLanguageCombo))
        combo->setCurrentIndex(languageIndex);

    alignRows(findChild<QGridLayout*>(QLatin1String(kUnitsGrid)), findChild<QGridLayout*>(QLatin1String(kAppsGrid)));
}

void CEnvironmentSettingDlg::enableRow(Family family, bool on)
{
    const FamilyRow& row = FamilyRowOf(family);
    for (int l = 0; l < row.lineCount; ++l) {
        const ToolPathLine& pl = row.lines[static_cast<std::size_t>(l)];
        for (int id : {pl.editId, pl.browseId, pl.defaultButtonId})
            if (QWidget* w = controlWidget(id))
                w->setEnabled(on);
    }
}

void CEnvironmentSettingDlg::putDefault(Family family, int line)
{
    const ToolPathLine& pl = FamilyRowOf(family).lines[static_cast<std::size_t>(line)];
    if (auto* edit = control<QLineEdit>(pl.editId))
        showPath(edit, QString::fromUtf8(pl.buttonDefault));
}

void CEnvironmentSettingDlg::browse(Family family, int line)
{
    const ToolPathLine& pl = FamilyRowOf(family).lines[static_cast<std::size_t>(line)];
    auto* combo = control<QComboBox>(kLanguageCombo);
    // The file types follow the language chosen here, not the one the program runs in.
    const int language = combo ? combo->currentIndex() : 0;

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
    if (auto* edit = control<QLineEdit>(pl.editId))
        showPath(edit, path);
}

void CEnvironmentSettingDlg::onOK()
{
    for (const FamilyRow& row : FamilyRows()) {
        if (auto* check = control<QAbstractButton>(row.checkBoxId))
            m_settings.filter[FamilyIndex(row.family)] = check->isChecked() ? 1 : 0;
        for (int l = 0; l < row.lineCount; ++l)
            if (auto* edit = control<QLineEdit>(row.lines[static_cast<std::size_t>(l)].editId))
                m_settings.toolPath(row.family, l) = edit->text();
    }
    if (auto* combo = control<QComboBox>(kLanguageCombo))
        m_settings.language = combo->currentIndex();
    if (auto* b = control<QAbstractButton>(kWattleOptionCheck))
        m_settings.wattleOption = b->isChecked() ? 1 : 0;
    if (auto* b = control<QAbstractButton>(kRookOptionCheck))
        m_settings.rookOption = b->isChecked() ? 1 : 0;

    AppEnvironment() = m_settings;
    accept();
    SaveEnvironment();
}

} // namespace korvane
