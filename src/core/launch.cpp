/*
 * Chooses and starts what the launch command opens for a unit, and keeps the list of recent
 * targets. LaunchTargetFor turns the model table's launch kind into a tool path, a page address or
 * a hand-off file write. StartWayOf decides whether a target is a program, a document or an
 * address, and StartTarget passes it to the launcher's callbacks. RunLaunch and RunRecentLaunch
 * tie these together and reorder LaunchState's recent list, padded to kRecentTargetCount entries.
 * OpenUserManual opens the first manual found among the places' folders.
 */
#include "launch.h"

#include "model_table.h"
#include "string_ids.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvane {
namespace {

QString DottedAddress(std::uint32_t ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 255).arg((ip >> 8) & 255).arg(ip & 255);
}

bool HasDriveLetter(const QString& text)
{
    // Only the second character is checked, so "C:\tools" and "x:" both count.
    return text.size() > 1 && text.at(1) == QLatin1Char(':');
}

} // namespace

LaunchPlaces DefaultLaunchPlaces()
{
    LaunchPlaces places;
    places.programFolder = QCoreApplication::applicationDirPath();
    // The config folder is "korvane" inside the user's generic config location; WriteHandOffFile
    // creates it only when it needs it.
    places.configFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                              .absoluteFilePath(QStringLiteral("korvane"));
    // The manual is looked for next to the program first, then in ../share/korvane relative to it.
    places.manualFolders = {places.programFolder,
                            QDir(places.programFolder).absoluteFilePath(QStringLiteral("../share/korvane"))};
    return places;
}

LaunchTarget LaunchTargetFor(const UnitRecord& unit, const EnvironmentSettings& settings, ComChoice com)
{
    const ModelRow& row = ModelRowFor(unit.modelCode);
    LaunchTarget out;
    switch (row.launch) {
    case LaunchKind::HandOff:
        out.writesHandOff = true;
        break;
    case LaunchKind::ToolPath:
        out.target = settings.toolPath(row.launchPath);
        break;
    case LaunchKind::ToolOrSetupPage:
        out.target = settings.toolPath(row.launchPath);
        // Both the tool path and the setup page address are kept; RunLaunch opens the address when
        // the tool path is the default-browser entry.
        out.preparedAddress = QStringLiteral("http://") + DottedAddress(unit.ipAddress) + QStringLiteral("/setup/");
        break;
    case LaunchKind::ConverterCom:
        // Without a COM choice the target stays empty, which RunLaunch answers with the empty-path
        // message; Com1 picks index 0 and any other choice 1.
        if (com != ComChoice::None)
            out.target = settings.toolPath(row.launchPath, com == ComChoice::Com1 ? 0 : 1);
        break;
    case LaunchKind::AmperPage: {
        // The port is stored high byte first: bytes 0x1F, 0x90 give 8080.
        const int port = (unit.listenPort[0] << 8) | unit.listenPort[1];
        out.target = QStringLiteral("http://%1:%2/setup/index.htm").arg(DottedAddress(unit.ipAddress)).arg(port);
        break;
    }
    }
    return out;
}

QString WorkingFolderOf(const QString& path)
{
    // The result's separator follows the path: a backslash if the path has any, a slash otherwise.
    const QChar separator = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    QStringList pieces;
    QString piece;
    // Both separators split, and runs of them collapse, so no empty piece is kept.
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/')) {
            if (!piece.isEmpty())
                pieces << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    // A bare name has no folder. Example: "/opt/kv/tool" gives "/opt/kv/", and "C:\kv\tool.exe"
    // gives "C:\kv\".
    if (pieces.size() < 2)
        return {};
    QString folder = path.startsWith(QLatin1Char('/')) && !path.startsWith(QStringLiteral("//")) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        folder += pieces.at(i) + separator;
    return folder;
}

QStringList RecentAfterRecall(const QStringList& recent, int index)
{
    QStringList out = recent;
    // Padding to kRecentTargetCount keeps the list at full length for the move and removeLast
    // below.
    while (out.size() < kRecentTargetCount)
        out << QString();
    // Index 0 or an index out of range leaves the order unchanged; otherwise the entry moves to
    // the front. Example: [a,b,c] with index 2 gives [c,a,b].
    if (index > 0 && index < out.size())
        out.move(index, 0);
    return out;
}

QStringList RecentAfterLaunch(const QStringList& recent, const QString& target, const QString& preparedAddress)
{
    QStringList out = recent;
    while (out.size() < kRecentTargetCount)
        out << QString();
    const qsizetype at = out.indexOf(target);
    // A target already in the list moves to the front instead of being added twice.
    if (at >= 0)
        return RecentAfterRecall(out, static_cast<int>(at));
    // A new target equal to the prepared setup address is not recorded.
    if (target == preparedAddress)
        return out;
    // The new target goes first and the last entry drops, so the length stays the same.
    out.prepend(target);
    out.removeLast();
    return out;
}

bool StartsWithoutWorkingFolder(const QString& entry)
{
    // These two entries start with an empty working folder instead of their own.
    return entry.contains(QStringLiteral("Scriva.exe")) || entry.contains(QStringLiteral("Panelo.EXE"));
}

StartWay StartWayOf(const QString& target)
{
    // A target with a drive letter cannot be started here and counts as missing.
    if (target.isEmpty() || HasDriveLetter(target))
        return StartWay::Missing;
    const QUrl url(target);
    if (url.isValid() && url.scheme().size() > 1 && !url.isLocalFile())
        return StartWay::Address;
    const QString local = url.isLocalFile() ? url.toLocalFile() : target;
    const QFileInfo file(local);
    // An existing executable file starts as a program; any other existing path, folders included,
    // opens as a document.
    if (file.exists())
        return file.isFile() && file.isExecutable() ? StartWay::Program : StartWay::Document;
    // A bare program name, as the shell finds it on the search path.
    if (!local.contains(QLatin1Char('/')) && !QStandardPaths::findExecutable(local).isEmpty())
        return StartWay::Program;
    return StartWay::Missing;
}

bool StartTarget(const Launcher& launcher, const QString& target, const QString& workingFolder)
{
    switch (StartWayOf(target)) {
    case StartWay::Program: {
        if (!launcher.startProgram)
            return false;
        const QFileInfo file(target);
        // A name found only on the search path is started by the full path found there.
        const QString program = file.exists() ? file.absoluteFilePath() : QStandardPaths::findExecutable(target);
        return launcher.startProgram(program, workingFolder);
    }
    case StartWay::Document: {
        const QUrl url(target);
        const QString local = url.isLocalFile() ? url.toLocalFile() : target;
        // A document opens through a file URL of its absolute path, and a missing openUrl counts
        // as failure.
        return launcher.openUrl && launcher.openUrl(QUrl::fromLocalFile(QFileInfo(local).absoluteFilePath()));
    }
    case StartWay::Address:
        return launcher.openUrl && launcher.openUrl(QUrl(target));
    case StartWay::Missing:
        break;
    }
    return false;
}

int RunLaunch(const CommandContext& context, LaunchState& state, const LaunchPlaces& places, const UnitRecord& unit)
{
    const LaunchTarget chosen = LaunchTargetFor(unit, context.environment, state.com);
    // The hand-off file is written before the target is checked and its result is not looked at; a
    // hand-off model has no target and so still gets the empty-path message.
    if (chosen.writesHandOff)
        WriteHandOffFile(unit, places);
    if (chosen.target.isEmpty())
        return text::kToolPathEmpty;
    // The default-browser entry with a setup address opens the address instead of the tool.
    if (chosen.target == QLatin1String(kDefaultBrowserTarget) && !chosen.preparedAddress.isEmpty()) {
        // The browser's answer is not said: the page may come up late or in a running browser.
        state.currentTarget = chosen.preparedAddress;
        StartTarget(context.launcher, state.currentTarget, {});
    } else {
        state.currentTarget = chosen.target;
        if (!StartTarget(context.launcher, chosen.target, WorkingFolderOf(chosen.target)))
            return HasDriveLetter(chosen.target) ? text::kFileNotOpened : text::kBrowserNotOpened;
    }
    // The list changes only after a start that succeeded or whose result was not checked.
    state.recent = RecentAfterLaunch(state.recent, state.currentTarget, chosen.preparedAddress);
    return 0;
}

void RunRecentLaunch(const CommandContext& context, LaunchState& state, int index)
{
    // value() gives an empty string for an index out of range, so such a call does nothing.
    const QString entry = state.recent.value(index);
    if (entry.isEmpty())
        return;
    state.currentTarget = entry;
    // The start's result is ignored, and the entry moves to the front either way.
    StartTarget(context.launcher, entry, StartsWithoutWorkingFolder(entry) ? QString() : WorkingFolderOf(entry));
    state.recent = RecentAfterRecall(state.recent, index);
}

QString ManualFileName(int language)
{
    // Language 0 picks KVUMJ.pdf; any other value picks KVUME.pdf.
    return language != 0 ? QStringLiteral("KVUME.pdf") : QStringLiteral("KVUMJ.pdf");
}

int OpenUserManual(const CommandContext& context, const LaunchPlaces& places, int language)
{
    const QString name = ManualFileName(language);
    // The first folder holding the file decides: if opening it fails, later folders are not tried.
    for (const QString& folder : places.manualFolders) {
        const QFileInfo file(QDir(folder), name);
        if (file.isFile())
            return context.launcher.openUrl && context.launcher.openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))
                       ? 0
                       : text::kFileNotOpened;
    }
    return text::kFileNotOpened;
}

} // namespace korvane
