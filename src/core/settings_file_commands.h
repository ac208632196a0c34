#pragma once
// The settings data file commands without their front ends: save (32796) reads the selected
// unit's communication settings and keeps their write request in a .cfg file; write back (32797)
// sends a file's request to the selected unit, adjusted for its family (and for a Talus CCR/CCU
// followed, after a pause, by the IP setting of the identity the file holds). The program asks
// its questions and file names through dialogs, korvanectl through its options; both come here
// for the rest.
#include "comm_commands.h"
#include "command_context.h"
#include "settings_file.h"
#include "unit_record.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace korvane {

enum class SettingsFileStatus {
    Done,               // saved; or sent, and `result` is the unit's (last) answer
    NotSettingsFileUnit,// a family without settings data files (text::kSelectCommSettingsUnit)
    NoReply,            // save: the unit did not answer the settings read (nothing is said)
    Cancelled,          // no file chosen, or the question answered No (nothing is said)
    TooLong,            // save: the write request is over 512 bytes; no file is written
    CannotCreate,       // save: the file cannot be created (the program says nothing; see detail)
    NotWritten,         // save: writing the created file failed; nothing is left of it (detail)
    CannotOpen,         // write back: the file cannot be opened or read (nothing is said; detail)
    WrongTag,           // write back: not the family's file (nothing is said)
    CutShort,           // write back: the file ends before its request does; nothing is sent
    Malformed,          // write back: not a request of the family's layout; nothing is sent
    StoredTextTooLong,  // write back (Talus CCR/CCU): a stored text over 100 bytes; nothing is sent
    NotSent,            // the request could not be sent (the link or context.sendFailed said why)
};

struct SettingsFileOutcome {
    SettingsFileStatus status = SettingsFileStatus::Done;
    int result = -1;   // the unit's answer when something was sent (0 success, 10 time-out, ...)
    QString detail;    // CannotCreate, NotWritten, CannotOpen: the system's reason
};

// The message the program shows for an outcome, 0 for none: the silent ends stay silent, and
// an answer of the unit was said already through context.showResult.
int SettingsFileMessageId(SettingsFileStatus status) noexcept;

// Asks for the file to save to; an empty text cancels.
using ChooseSettingsFile = std::function<QString()>;
// Asks the write-back's question; true for Yes.
using AskSettingsFileQuestion = std::function<bool(const SettingsFileQuestion& question)>;

// Save: reads the unit's settings (ReadCommSettings), builds their write request as the
// settings command would (BuildCommWriteRequest), asks for the file and writes tag, 01 03, the
// unit's firmware bytes, the length byte and the request. An existing file is replaced whole,
// or not at all.
SettingsFileOutcome SaveSettingsFile(CommandContext& context, const UnitRecord& unit,
                                     const ChooseSettingsFile& chooseFile);
// The same with the settings already read (korvanectl reads them itself to tell a failed send
// from a silent unit).
SettingsFileOutcome SaveSettingsRecord(CommandContext& context, const UnitRecord& unit, const AnyCommRecord& record,
                                       const ChooseSettingsFile& chooseFile);

// The bytes of a file to write back (a file far longer than any settings file is not read
// whole: what was read is enough to call it malformed). nullopt with `reason` when it cannot be
// opened or read.
std::optional<std::vector<std::uint8_t>> ReadSettingsFileBytes(const QString& path, QString& reason);

// Write back: checks the file for the unit's family (tag, header, one whole request of the
// family's layout), asks the question, and sends to context.targetAddress port 9090:
//   Corvo ET5, Bream ET5, converter: the request, then WaitReply for its command (its message);
//   Talus CCR/CCU: the request rebuilt around the unit's present identity, WaitReplyTimed 8000 ms
//   (a message only on failure, which ends it), a 7000 ms pause, then the IP setting of the
//   stored identity up to three times, WaitReplyTimed 2000 ms each (a message unless it timed
//   out; the third always says its result); an answer that is not a time-out ends the attempts.
// Nothing is sent for a file with a fault, nor when the question is not answered Yes.
SettingsFileOutcome WriteSettingsFile(CommandContext& context, const UnitRecord& unit,
                                      std::span<const std::uint8_t> file, const AskSettingsFileQuestion& ask);

} // namespace korvane
