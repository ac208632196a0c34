/*
 * Runs cfg save and cfg write for a unit that main.cpp has already found. Save reads the unit's
 * communication settings and stores them through SaveSettingsRecord at the given path. Write hands
 * the bytes ReadCfgFile read to WriteSettingsFile, along with a question callback. Both turn the
 * resulting SettingsFileOutcome into korvanectl's exit codes through ExitOfOutcome, which prints
 * file-related reasons on stderr. linkFailed is a reference to the context's reporter flag, so it
 * is read after the sends have run, not when the call began.
 */
#include "cfg_command.h"

#include "command_context.h"
#include "comm_commands.h"
#include "ip_set.h"
#include "message_format.h"
#include "settings_file_commands.h"
#include "string_ids.h"
#include "unit_record.h"

#include <cstdio>

namespace korvanectl {
namespace {

using namespace korvane;

void PrintLine(std::FILE* to, const QString& text)
{
    std::fprintf(to, "%s\n", text.toUtf8().constData());
}

// Prints the formatted string and ends with exit 2; used for refusals that the family's own
// message explains.
int Refuse(int stringId, const QList<MessageArg>& args = {})
{
    PrintLine(stderr, FormatString(stringId, args));
    return kCfgExitUsage;
}

// The exit code of a unit's answer (said already by the context); -1: nothing was sent (a save).
int ExitOfResult(int result)
{
    // Zero and below count as success: -1 (a save, nothing sent) gives 0, 0 gives 0, and any
    // positive code, for example 3, gives 4.
    return result <= 0 ? kCfgExitOk : kCfgExitUnitError;
}

// The outcomes both subcommands share.
int ExitOfOutcome(const SettingsFileOutcome& outcome, const bool& linkFailed, const QString& path)
{
    switch (outcome.status) {
    case SettingsFileStatus::Done:
        // A link failure reported during the operation wins over whatever result the unit
        // returned.
        return linkFailed ? kCfgExitSocket : ExitOfResult(outcome.result);
    case SettingsFileStatus::NotSent:
        return kCfgExitSocket;
    case SettingsFileStatus::CannotCreate:
        std::fprintf(stderr, "korvanectl: cannot create %s: %s\n", qPrintable(path), qPrintable(outcome.detail));
        return kCfgExitUsage;
    case SettingsFileStatus::CannotOpen:
        std::fprintf(stderr, "korvanectl: cannot read %s: %s\n", qPrintable(path), qPrintable(outcome.detail));
        return kCfgExitUsage;
    case SettingsFileStatus::WrongTag:
        std::fprintf(stderr, "korvanectl: %s is not a settings data file of this unit's family; nothing was sent\n",
                     qPrintable(path));
        return kCfgExitUsage;
    case SettingsFileStatus::NoReply:
        std::fputs("korvanectl: the unit did not answer the settings read\n", stderr);
        return kCfgExitUnitError;
    case SettingsFileStatus::Cancelled:
        // Nothing is printed here: the ask callback has already printed the question and the hint
        // about --yes.
        return kCfgExitUsage;
    case SettingsFileStatus::NotSettingsFileUnit:
    case SettingsFileStatus::TooLong:
    case SettingsFileStatus::NotWritten:
    case SettingsFileStatus::CutShort:
    case SettingsFileStatus::Malformed:
    case SettingsFileStatus::StoredTextTooLong:
        break;
    }
    // Every status not handled above, and any value outside the listed cases, is reported with its
    // own message, taking the detail as the only argument when there is one, and exits 2.
    QList<MessageArg> args;
    if (!outcome.detail.isEmpty())
        args.append(outcome.detail);
    return Refuse(SettingsFileMessageId(outcome.status), args);
}

} // namespace

int RunCfgSave(CommandContext& context, const bool& linkFailed, const UnitRecord& unit, const QString& path)
{
    if (!IsSettingsFileEnabled(unit.modelCode))
        return Refuse(text::kSelectCommSettingsUnit);
    // A read request the system refused is said by the context; it is not the unit's silence.
    bool sendFailed = false;
    // The context's own sender is kept so it can still print the failure and can be put back
    // afterwards; the null check allows a context without one.
    const auto sayFailure = context.sendFailed;
    context.sendFailed = [&sendFailed, sayFailure](std::uint32_t to, int error) {
        sendFailed = true;
        if (sayFailure)
            sayFailure(to, error);
    };
    const std::optional<AnyCommRecord> record = ReadCommSettings(context, unit);
    // Restored before SaveSettingsRecord, so later sends report through the context alone and no
    // longer touch the local flag.
    context.sendFailed = sayFailure;
    if (linkFailed || sendFailed)
        return kCfgExitSocket;
    if (!record)
        return ExitOfOutcome({SettingsFileStatus::NoReply, -1, {}}, linkFailed, path);
    // The path callback always returns the --file path, so the save never asks for a name.
    return ExitOfOutcome(SaveSettingsRecord(context, unit, *record, [&path] { return path; }), linkFailed, path);
}

std::optional<std::vector<std::uint8_t>> ReadCfgFile(const QString& path)
{
    QString reason;
    std::optional<std::vector<std::uint8_t>> bytes = ReadSettingsFileBytes(path, reason);
    if (!bytes)
        std::fprintf(stderr, "korvanectl: cannot read --file %s: %s\n", qPrintable(path), qPrintable(reason));
    return bytes;
}

int RunCfgWrite(CommandContext& context, const bool& linkFailed, const UnitRecord& unit, const QString& path,
                const std::vector<std::uint8_t>& file, bool yes)
{
    if (!IsSettingsFileEnabled(unit.modelCode))
        return Refuse(text::kSelectCommSettingsUnit);
    // The command line is the answer to the plain upload question; a file of another version is
    // written only when the script said so beforehand, as the program would ask.
    const auto ask = [yes](const SettingsFileQuestion& question) {
        // With --yes, and for every question that is not about versions, the write goes ahead;
        // only the version question stops it, after printing its text with its numeric arguments.
        if (yes || !question.aboutVersions())
            return true;
        QList<MessageArg> args;
        for (const long long a : question.args)
            args.append(a);
        PrintLine(stderr, FormatString(question.stringId, args));
        std::fputs("korvanectl: nothing was written; --yes writes the file all the same\n", stderr);
        return false;
    };
    return ExitOfOutcome(WriteSettingsFile(context, unit, file, ask), linkFailed, path);
}

} // namespace korvanectl
