#include "settings_file_commands.h"

#include "ip_set.h"
#include "string_ids.h"
#include "text_codec.h"
#include "unit_access.h"
#include "unit_command.h"
#include "unit_protocol.h"

#include <QFile>
#include <QSaveFile>

namespace korvane {
namespace {

// A file this long is no settings file (tag, five header bytes, at most 512 payload bytes); reading
// one byte more than that is enough to say so.
constexpr qint64 kReadLimit = 16 + 5 + static_cast<qint64>(kSettingsFilePayloadLimit) + 1;

SettingsFileOutcome Outcome(SettingsFileStatus status, int result = -1, QString detail = {})
{
    return {status, result, std::move(detail)};
}

SettingsFileStatus StatusOf(SettingsFileFault fault) noexcept
{
    switch (fault) {
    case SettingsFileFault::None: return SettingsFileStatus::Done;
    case SettingsFileFault::WrongTag: return SettingsFileStatus::WrongTag;
    case SettingsFileFault::CutShort: return SettingsFileStatus::CutShort;
    case SettingsFileFault::Malformed: return SettingsFileStatus::Malformed;
    case SettingsFileFault::StoredTextTooLong: return SettingsFileStatus::StoredTextTooLong;
    }
    return SettingsFileStatus::Malformed;
}

// The access text a Talus CCR/CCU takes with its settings, in the wire code page.
std::vector<std::uint8_t> SettingsAccessText(const CommandContext& context, const UnitRecord& unit)
{
    const std::optional<AccessText> which = IpSetFamilyFor(unit.modelCode).accessText;
    if (!which)
        return {};
    return Utf8ToWire(UnitAccessText(*which), context.codePage);
}

std::uint32_t AddressAt(std::span<const std::uint8_t> bytes, std::size_t offset) noexcept
{
    return static_cast<std::uint32_t>(bytes[offset] << 24 | bytes[offset + 1] << 16 | bytes[offset + 2] << 8
                                      | bytes[offset + 3]);
}

// The Talus CCR/CCU: its settings under its present identity; after the pause, the identity of
// the file by IP setting.
SettingsFileOutcome WriteTalusSequence(CommandContext& context, const UnitRecord& unit,
                                       const SettingsFileRequests& requests)
{
    int result = result::kTimeout;
    const UnitRoute route = RouteTo(context, unit);
    {
        const auto link = MakeUnitLink(context, route);
        if (!SendRequest(context, *link, route.destination, requests.settingsRequest))
            return Outcome(SettingsFileStatus::NotSent);
        result = WaitReplyTimed(context, *link, requests.awaitedCommand, TimedReplyMessage::UnlessSuccess,
                                kTalusSettingsTimeoutMs,
                                AcceptedSenders::ForRequest(link->LastDestination(), unit.ipAddress));
    }
    if (result != result::kSuccess)
        return Outcome(SettingsFileStatus::Done, result);

    // The unit restarts with its new settings before it takes the IP setting.
    PauseCommand(context, kTalusIpSetPauseMs);

    // The request ends with the stored address, mask and gateway: the unit may answer from there.
    const std::span<const std::uint8_t> ipSet(requests.ipSetRequest);
    const std::uint32_t storedAddress = AddressAt(ipSet, ipSet.size() - 12);
    const auto link = MakeUnitLink(context, route);
    for (int attempt = 1; attempt <= kTalusIpSetAttempts; ++attempt) {
        // A send that failed was said by the link; trying again would only say it again.
        if (!SendRequest(context, *link, route.destination, ipSet))
            return Outcome(SettingsFileStatus::NotSent, result);
        const TimedReplyMessage message =
            attempt < kTalusIpSetAttempts ? TimedReplyMessage::UnlessTimedOut : TimedReplyMessage::Always;
        result = WaitReplyTimed(context, *link, cmd::kIpSetting, message, kTalusIpSetTimeoutMs,
                                AcceptedSenders::ForRequest(link->LastDestination(), unit.ipAddress, storedAddress));
        if (result != result::kTimeout)
            break;
    }
    return Outcome(SettingsFileStatus::Done, result);
}

} // namespace

int SettingsFileMessageId(SettingsFileStatus status) noexcept
{
    switch (status) {
    case SettingsFileStatus::NotSettingsFileUnit: return text::kSelectCommSettingsUnit;
    case SettingsFileStatus::TooLong: return text::kSettingsFileTooLong;
    case SettingsFileStatus::NotWritten: return text::kSettingsFileNotWritten;
    case SettingsFileStatus::CutShort: return text::kSettingsFileCutShort;
    case SettingsFileStatus::Malformed: return text::kSettingsFileMalformed;
    case SettingsFileStatus::StoredTextTooLong: return text::kSettingsFileStoredTextTooLong;
    case SettingsFileStatus::Done:
    case SettingsFileStatus::NoReply:
    case SettingsFileStatus::Cancelled:
    case SettingsFileStatus::CannotCreate:
    case SettingsFileStatus::CannotOpen:
    case SettingsFileStatus::WrongTag:
    case SettingsFileStatus::NotSent:
        break;
    }
    return 0;
}

SettingsFileOutcome SaveSettingsFile(CommandContext& context, const UnitRecord& unit,
                                     const ChooseSettingsFile& chooseFile)
{
    if (!IsSettingsFileEnabled(unit.modelCode))
        return Outcome(SettingsFileStatus::NotSettingsFileUnit);
    const std::optional<AnyCommRecord> record = ReadCommSettings(context, unit);
    if (!record)
        return Outcome(SettingsFileStatus::NoReply);
    return SaveSettingsRecord(context, unit, *record, chooseFile);
}

SettingsFileOutcome SaveSettingsRecord(CommandContext& context, const UnitRecord& unit, const AnyCommRecord& record,
                                       const ChooseSettingsFile& chooseFile)
{
    if (!IsSettingsFileEnabled(unit.modelCode))
        return Outcome(SettingsFileStatus::NotSettingsFileUnit);
    // Built before the file is chosen, so that a request the file cannot hold is refused before
    // the user picks a name for it.
    const std::vector<std::uint8_t> request = BuildCommWriteRequest(context, record);
    const std::vector<std::uint8_t> bytes = BuildSettingsFile(SettingsFileTagFor(unit.modelCode),
                                                              unit.firmwareVersion, request);
    if (bytes.empty())
        return Outcome(SettingsFileStatus::TooLong);

    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return Outcome(SettingsFileStatus::Cancelled);
    // Written beside the old file and put in its place at the end: a failed write leaves the old
    // file as it was, never half a new one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome(SettingsFileStatus::CannotCreate, -1, file.errorString());
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Outcome(SettingsFileStatus::NotWritten, -1, reason);
    }
    return Outcome(SettingsFileStatus::Done);
}

std::optional<std::vector<std::uint8_t>> ReadSettingsFileBytes(const QString& path, QString& reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return std::nullopt;
    }
    const QByteArray data = file.read(kReadLimit);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

SettingsFileOutcome WriteSettingsFile(CommandContext& context, const UnitRecord& unit,
                                      std::span<const std::uint8_t> file, const AskSettingsFileQuestion& ask)
{
    if (!IsSettingsFileEnabled(unit.modelCode))
        return Outcome(SettingsFileStatus::NotSettingsFileUnit);
    // The whole file is checked before the user is asked about it: what cannot be sent is not
    // offered for sending.
    const SettingsFileContent content = ParseSettingsFile(file, unit.modelCode);
    if (content.fault != SettingsFileFault::None)
        return Outcome(StatusOf(content.fault));
    const SettingsFileRequests requests =
        BuildSettingsFileRequests(content, unit, SettingsAccessText(context, unit));
    if (requests.fault != SettingsFileFault::None)
        return Outcome(StatusOf(requests.fault));

    const SettingsFileQuestion question =
        ChooseSettingsFileQuestion(unit.modelCode, content.firmwareVersion, unit.firmwareVersion);
    if (!ask || !ask(question))
        return Outcome(SettingsFileStatus::Cancelled);

    if (!requests.ipSetRequest.empty())
        return WriteTalusSequence(context, unit, requests);
    const int result = SendAndWait(context, requests.settingsRequest, RouteTo(context, unit), unit.ipAddress);
    return result < 0 ? Outcome(SettingsFileStatus::NotSent) : Outcome(SettingsFileStatus::Done, result);
}

} // namespace korvane
