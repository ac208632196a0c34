/*
 * Runs the launch commands and turns their results into error boxes. RunLaunch and OpenUserManual
 * return a message number, where 0 means there is nothing to say, and Say shows any other number
 * as an error. DesktopLauncher supplies the real ways to start a program and open an address.
 * OnConverterCom records the COM choice before anything else.
 */
#include "launch_command.h"

#include "message_service.h"
#include "profile_store.h"
#include "string_ids.h"

#include <QDesktopServices>
#include <QProcess>

namespace korvane {
namespace {

void Say(int message)
{
    if (message != 0)
        ShowMessage(message, MessageKind::Error);
}

} // namespace

Launcher DesktopLauncher()
{
    Launcher launcher;
    launcher.startProgram = [](const QString& program, const QString& workingFolder) {
        return QProcess::startDetached(program, {}, workingFolder);
    };
    launcher.openUrl = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
    return launcher;
}

void OnStartApplication(const CommandContext& context, LaunchState& state, const LaunchPlaces& places,
                        const UnitRecord& unit)
{
    Say(RunLaunch(context, state, places, unit));
}

void OnConverterCom(const CommandContext& context, LaunchState& state, const LaunchPlaces& places, ComChoice com,
                    const UnitRecord* unit)
{
    // The choice is stored before the path check, so it stays even when the empty path stops the
    // launch.
    state.com = com;
    // Com1 reads tool path index 0; every other choice reads index 1.
    if (context.environment.toolPath(Family::Converter, com == ComChoice::Com1 ? 0 : 1).isEmpty()) {
        Say(text::kToolPathEmpty);
        return;
    }
    if (unit)
        OnStartApplication(context, state, places, *unit);
}

void OnRecentApplication(const CommandContext& context, LaunchState& state, int index)
{
    RunRecentLaunch(context, state, index);
}

void OnUserManual(const CommandContext& context, const LaunchPlaces& places)
{
    // Read from the profile on each call, with 0 when the key is absent.
    const int language = ProfileStore::readInt(QLatin1String(kEnvironmentSection), QStringLiteral("Language"), 0);
    Say(OpenUserManual(context, places, language));
}

} // namespace korvane
