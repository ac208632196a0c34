/*
 * Carries out the two settings-file commands on the selected unit and converts string-table file
 * filters into Qt's filter syntax. Each handler checks the selection, copies the selected record
 * and gets a path. The path comes from the context's chooser callback when one is set, otherwise
 * from a modal QFileDialog. The handler then passes the work to SaveSettingsFile or
 * WriteSettingsFile and reports the returned outcome through SayOutcome. The write handler reads
 * the file's bytes itself first. It also supplies a callback that turns each question into a
 * yes/no message box.
 */
#include "settings_file_command.h"

#include "command_context.h"
#include "ip_set.h"
#include "message_service.h"
#include "resource_packs.h"
#include "settings_file_commands.h"
#include "string_ids.h"
#include "unit_record.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace korvane {
namespace {

// Kept without the dot: QFileDialog::setDefaultSuffix takes it this way, and WithDefaultSuffix
// adds the dot itself when joining.
const QString kDefaultSuffix = QStringLiteral("cfg");

QString SettingsFileFilter()
{
    return QtFileFilter(ResourcePacks::string(text::kSettingsFileFilter));
}

// A name typed without an extension gets ".cfg", as the dialog's default extension gives it.
QString WithDefaultSuffix(const QString& path)
{
    // An empty path, from a cancelled choice, comes back empty so the caller still sees no choice.
    // A name with any suffix stays as it is: "unit.bak" is unchanged, and only "unit" becomes
    // "unit.cfg".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + kDefaultSuffix;
}

QString ChooseSaveFile(CommandContext& context, QWidget* parent)
{
    const QString filter = SettingsFileFilter();
    // With an injected chooser no dialog is shown; its result still passes through
    // WithDefaultSuffix because nothing here makes the callback add the extension.
    if (context.chooseSaveFile)
        return WithDefaultSuffix(context.chooseSaveFile(QString(), context.currentFolder, filter));
    // The save form: an empty initial name, ".cfg" by default, and a question before an
    // existing file is replaced.
    QFileDialog dialog(parent, QString(), context.currentFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(kDefaultSuffix);
    // Cancel, or an accepted dialog with no selection, yields an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return WithDefaultSuffix(dialog.selectedFiles().constFirst());
}

QString ChooseOpenFile(CommandContext& context, QWidget* parent)
{
    const QString filter = SettingsFileFilter();
    // The open chooser's result is returned unchanged; no suffix is added to the name of an
    // existing file.
    if (context.chooseOpenFile)
        return context.chooseOpenFile(QString(), context.currentFolder, filter);
    QFileDialog dialog(parent, QString(), context.currentFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile limits the choice to one file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(kDefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// No selection: 10103; a family without settings files: 10123. True when the unit may go on.
bool CheckSelection(const UnitRecord* selected)
{
    if (!selected) {
        ShowMessage(text::kSelectUnit, MessageKind::Error);
        return false;
    }
    if (!IsSettingsFileEnabled(selected->modelCode)) {
        ShowMessage(text::kSelectCommSettingsUnit, MessageKind::Error);
        return false;
    }
    return true;
}

void SayOutcome(const SettingsFileOutcome& outcome)
{
    // An id of 0 means the outcome needs no message, so nothing is shown.
    const int id = SettingsFileMessageId(outcome.status);
    if (id == 0)
        return;
    QList<MessageArg> args;
    // A non-empty detail becomes the message's only argument; otherwise the message is shown
    // without arguments.
    if (!outcome.detail.isEmpty())
        args.append(outcome.detail);
    ShowMessage(id, MessageKind::Error, args);
}

} // namespace

// Example: "Settings (*.cfg)|*.cfg|All|*.*;*.bak|" splits into five pieces. The first pair keeps
// "Settings (*.cfg)" as it stands, the second becomes "All (*.* *.bak)", and the trailing empty
// piece is ignored. The result is "Settings (*.cfg);;All (*.* *.bak)".
QString QtFileFilter(const QString& listFilter)
{
    const QStringList parts = listFilter.split(u'|');
    QStringList filters;
    // Only whole text/pattern pairs are taken; an odd last piece, such as the empty one after a
    // trailing '|', has no pattern and is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        if (text.isEmpty() && patterns.isEmpty())
            continue;
        // Qt separates the patterns of one filter with spaces, so the string table's semicolons
        // are turned into spaces.
        patterns.replace(u';', u' ');
        const QString bracketed = u'(' + patterns + u')';
        // A pair with an empty pattern list contributes just its text.
        filters << (text.endsWith(bracketed) || patterns.isEmpty() ? text : text + u' ' + bracketed);
    }
    return filters.join(QStringLiteral(";;"));
}

void OnSaveSettingsData(CommandContext& context, const UnitRecord* selected, QWidget* parent)
{
    if (!CheckSelection(selected))
        return;
    // The record is copied before any dialog runs; everything after this uses the copy, not the
    // pointer.
    const UnitRecord unit = *selected;
    // SaveSettingsFile receives the file choice as a callback rather than a ready path.
    SayOutcome(SaveSettingsFile(context, unit, [&context, parent] { return ChooseSaveFile(context, parent); }));
}

void OnWriteSettingsData(CommandContext& context, const UnitRecord* selected, QWidget* parent)
{
    if (!CheckSelection(selected))
        return;
    const UnitRecord unit = *selected;
    const QString path = ChooseOpenFile(context, parent);
    // An empty path means the choice was cancelled, and the command ends quietly.
    if (path.isEmpty())
        return;
    // A file that cannot be opened or read ends the command without a word.
    QString reason;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadSettingsFileBytes(path, reason);
    if (!bytes)
        return;
    // Each numeric argument of the question becomes a message argument; the callback answers true
    // only when the user picks Yes.
    const auto ask = [](const SettingsFileQuestion& question) {
        QList<MessageArg> args;
        for (const long long a : question.args)
            args.append(a);
        return ShowMessage(question.stringId, MessageKind::Question, args) == MessageAnswer::Yes;
    };
    SayOutcome(WriteSettingsFile(context, unit, *bytes, ask));
}

} // namespace korvane
