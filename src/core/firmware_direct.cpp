/*
 * Checks a firmware file and runs the direct transfer to a unit over a link of its own.
 * MakeDirectTransferJob and MakeDirectTransferLink copy what the transfer needs out of the command
 * context. RunDirectTransfer then reads the file and sends the start, each block and the end,
 * waiting for an answer after each. CollectedLinkReports holds the link messages raised meanwhile
 * under a mutex until replayTo hands them to a reporter on another thread. DirectTransferMessage
 * turns the transfer's result into the string to show.
 */
#include "firmware_direct.h"

#include "message_format.h"
#include "string_ids.h"
#include "transfer_wait.h"
#include "unit_command.h"
#include "unit_link.h"

#include <QFile>

#include <cstring>

namespace korvane {
namespace {

// A failed open and a read error both give false, and bytes is only assigned on success.
bool ReadWholeFile(const QString& path, std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    bytes.assign(all.begin(), all.end());
    return true;
}

// Sends one request; false (with the refusal noted) when the system would not send it.
bool Send(UnitLink& link, std::uint32_t address, std::span<const std::uint8_t> request, DirectTransferOutcome& outcome)
{
    if (link.SendTo(address, kUnitPort, request))
        return true;
    // Only a link whose socket is open records a destination and error; otherwise sendFailure
    // stays empty.
    if (link.IsOpen())
        outcome.sendFailure = std::make_pair(link.LastDestination(), link.lastSendError());
    return false;
}

} // namespace

// The whole file is read here and read again by RunDirectTransfer; size is written only when the
// result is Ok.
DirectFileCheck CheckDirectFirmwareFile(const QString& path, FirmwareIdGroup group, qint64& size)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return DirectFileCheck::CannotOpen;
    if (!IdentificationMatches(bytes, group))
        return DirectFileCheck::WrongContent;
    size = static_cast<qint64>(bytes.size());
    return DirectFileCheck::Ok;
}

DirectTransferJob MakeDirectTransferJob(const CommandContext& context, const UnitRecord& unit, const QString& path,
                                        const std::string& password)
{
    DirectTransferJob job;
    job.path = path;
    const auto* name = unit.unitName.data();
    // strnlen stops at the first zero byte or at the array's size, so a name that fills the whole
    // field without a terminator is taken whole.
    job.unitName.assign(name, name + ::strnlen(reinterpret_cast<const char*>(name), unit.unitName.size()));
    job.password = password;
    job.codePage = context.codePage;
    job.mac = unit.macAddress;
    job.unitAddress = unit.ipAddress;
    // The route's interface address becomes the bind address; 0 means no interface was chosen and
    // the link keeps the settings' one.
    job.interfaceAddress = RouteTo(context, unit, unit.ipAddress).interfaceAddress;
    return job;
}

void CollectedLinkReports::fixedText(const char* englishText)
{
    const std::lock_guard lock(mutex_);
    // Each report is stored as a closure over its arguments, so replay calls the same method with
    // the same values; only the text pointer is captured, so that text must stay alive until
    // replay.
    reports_.emplace_back([englishText](LinkReporter& to) { to.fixedText(englishText); });
}

void CollectedLinkReports::stringMessage(int stringId, long long arg)
{
    const std::lock_guard lock(mutex_);
    reports_.emplace_back([stringId, arg](LinkReporter& to) { to.stringMessage(stringId, arg); });
}

void CollectedLinkReports::replayTo(LinkReporter& to)
{
    std::vector<std::function<void(LinkReporter&)>> reports;
    {
        const std::lock_guard lock(mutex_);
        // Swapping under the lock and replaying outside it lets the worker keep adding reports
        // while these are said; reports added during replay wait for the next call.
        reports.swap(reports_);
    }
    for (const auto& report : reports)
        report(to);
}

DirectTransferLink MakeDirectTransferLink(const CommandContext& context, LinkReporter& reporter)
{
    DirectTransferLink link;
    link.sockets = context.sockets;
    // A context without linkSettings gives default-constructed settings.
    link.settings = context.linkSettings ? context.linkSettings() : LinkSettings{};
    link.clock = context.clock;
    link.reporter = &reporter;
    return link;
}

DirectTransferOutcome RunDirectTransfer(const DirectTransferJob& job, const DirectTransferLink& setup,
                                        const std::function<void(std::size_t, std::size_t)>& blockDone)
{
    DirectTransferOutcome outcome;
    // The worker's own link: its socket lives and dies with this transfer.
    UnitLink link(setup.sockets, [settings = setup.settings] { return settings; }, *setup.reporter);
    if (job.interfaceAddress != 0)
        link.BindToInterface(job.interfaceAddress);
    // setup.clock and setup.reporter must both be set before this call, since both are
    // dereferenced without a check.
    Clock& clock = *setup.clock;

    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(job.path, file)) {
        outcome.result = direct_result::kFileRead;
        return outcome;
    }

    const auto start = BuildTransferStart(job.mac, job.unitName, job.password, job.codePage);
    // A start the system will not send ends the transfer as a time-out, as does every later failed
    // send.
    if (!Send(link, job.unitAddress, start, outcome)) {
        outcome.result = direct_result::kTimeout;
        return outcome;
    }
    // Answers are accepted only from the senders that the start's destination and the unit's
    // address allow, and the same set serves every later wait.
    const AcceptedSenders senders = AcceptedSenders::ForRequest(link.LastDestination(), job.unitAddress);
    // A refused password, any other status and silence all end here.
    const auto started = WaitTransferAnswer(link, cmd::kTransferStart, senders, setup.answerTimeoutMs, clock);
    if (!started || *started != 0) {
        outcome.result = direct_result::kTimeout;
        return outcome;
    }

    // Example: a 600-byte file with 256-byte blocks sends offsets 0, 256 and 512, each waited for;
    // an empty file sends no block and goes straight to the end.
    for (std::size_t offset = 0; offset < file.size(); offset += kFirmwareBlockSize) {
        const auto block = BuildTransferBlock(job.mac, file, offset);
        if (!Send(link, job.unitAddress, block, outcome)) {
            outcome.result = direct_result::kTimeout;
            return outcome;
        }
        const auto status = WaitTransferAnswer(link, cmd::kTransferBlock, senders, setup.answerTimeoutMs, clock);
        if (!status) {
            outcome.result = direct_result::kTimeout;
            return outcome;
        }
        // Silence is a time-out, while an answer with a nonzero status is the unit's refusal, so
        // the two end with different results.
        if (*status != 0) {
            outcome.result = direct_result::kUnitState;
            return outcome;
        }
        ++outcome.blocksAcknowledged;
        if (blockDone)
            blockDone(offset + TransferBlockLength(offset, file.size()), file.size());
    }

    // The unit installs what it has; its answer to the end changes nothing.
    const auto end = BuildTransferEnd(job.mac);
    // The end goes out only after every block was acknowledged; whether it is sent or answered
    // does not change the result.
    if (Send(link, job.unitAddress, end, outcome))
        WaitTransferAnswer(link, cmd::kTransferEnd, senders, setup.answerTimeoutMs, clock);
    // Without this, a refused end send would leave a sendFailure on a successful outcome.
    outcome.sendFailure.reset();
    return outcome;
}

DirectResultMessage DirectTransferMessage(int result)
{
    // Only kSuccess produces a message marked as success.
    switch (result) {
    case direct_result::kSuccess:
        return {text::kFirmwareStarted, true, FormatString(text::kFirmwareStarted)};
    case direct_result::kFileRead:
        return {text::kFirmwareFileRead, false, FormatString(text::kFirmwareFileRead)};
    case direct_result::kUnitState:
        return {text::kFirmwareUnitState, false, FormatString(text::kFirmwareUnitState)};
    case direct_result::kTimeout:
        return {text::kFirmwareTimeout, false, FormatString(text::kFirmwareTimeout)};
    default:
        // The program this replaces formats -1 here whatever the result was.
        return {text::kResultCode, false, FormatString(text::kResultCode, {-1LL})};
    }
}

} // namespace korvane
