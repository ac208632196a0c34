#pragma once
// The launch command (32780, a double click, the converter's COM1/COM2) and its neighbours:
// what a unit starts (the model row's launch kind over the environment's tool paths), the
// working folder of a path, the five recent targets ("OpenApp1".."OpenApp5") and how a launch
// or a recall reorders them, the hand-off file "Korvane.ini" for units without a tool, and
// the user manual. Decisions only; the front end says the message the launch returns.
#include "command_context.h"
#include "environment_settings.h"
#include "handoff_file.h"
#include "unit_record.h"

#include <QString>
#include <QStringList>

namespace korvane {

inline constexpr int kRecentTargetCount = 5;
inline constexpr const char* kRecentSection = "OpenApp";  // keys "OpenApp1".."OpenApp5"
// A family's tool path that means "the unit's own set-up page in the browser".
inline constexpr const char* kDefaultBrowserTarget = "http://default";

// The signal converter's tool, chosen in menu 157; none until the first choice.
enum class ComChoice { None, Com1, Com2 };

// What the list keeps between launches, for as long as it lives.
struct LaunchState {
    QString currentTarget;       // the last path or address handed over
    QStringList recent;          // entry 1 (newest) first, always kRecentTargetCount texts
    ComChoice com = ComChoice::None;
};

// The running program's folder, the user's config folder for Korvane, and for the manuals the
// program's folder then ../share/korvane (where the language libraries are installed too).
LaunchPlaces DefaultLaunchPlaces();

// What a unit starts: the target (empty: nothing to start) and, for the families whose tool
// path may be "http://default", the set-up page prepared for that case.
struct LaunchTarget {
    QString target;
    QString preparedAddress;
    bool writesHandOff = false;  // no tool of its own: the hand-off file is written
};
LaunchTarget LaunchTargetFor(const UnitRecord& unit, const EnvironmentSettings& settings, ComChoice com);

// "C:\a\b\tool.exe" -> "C:\a\b\": the pieces between separators (backslash, and here also
// slash), empty ones dropped, all but the last each followed by the separator. A leading "\\"
// is lost; a leading "/" (a root on this system) is kept. One piece or none gives "".
QString WorkingFolderOf(const QString& path);

// The recent list after a launch of `target`: entry 1 stays; entry k moves to the front; a new
// target is pushed in front (entry 5 dropped) unless it is the prepared browser address, which
// never enters the list.
QStringList RecentAfterLaunch(const QStringList& recent, const QString& target, const QString& preparedAddress);
// The recent list after entry `index` (0-based) was started again: it moves to the front.
QStringList RecentAfterRecall(const QStringList& recent, int index);
// Recent entries naming these two tools start without a working folder (they find their own).
bool StartsWithoutWorkingFolder(const QString& entry);

// How a target is handed over here. A stored Windows path (drive letter) names nothing on this
// system and is Missing, like a file that does not exist.
enum class StartWay { Program, Document, Address, Missing };
StartWay StartWayOf(const QString& target);
// Hands the target over through the launcher; false when it is missing or was refused.
bool StartTarget(const Launcher& launcher, const QString& target, const QString& workingFolder);

// The launch for a unit. Returns the message to say: 0 (none), 61237 (nothing to start), 10125
// (a drive path failed) or 10107 (any other target failed). The recent list changes only after
// a start (or after the browser was asked for the set-up page, whatever it answered).
int RunLaunch(const CommandContext& context, LaunchState& state, const LaunchPlaces& places, const UnitRecord& unit);
// Recent entry `index` (0-based) started again: nothing for an empty entry; failures are not said.
void RunRecentLaunch(const CommandContext& context, LaunchState& state, int index);
// The user manual of the language (0 Japanese "KVUMJ.pdf", otherwise English "KVUME.pdf"): the
// first folder of `places` holding it. Returns 0, or 10125 when it is missing or not opened.
QString ManualFileName(int language);
int OpenUserManual(const CommandContext& context, const LaunchPlaces& places, int language);

} // namespace korvane
