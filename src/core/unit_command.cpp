#include "unit_command.h"

#include "message_service.h"
#include "profile_store.h"
#include "resource_packs.h"
#include "unit_protocol.h"

#include <cstring>

namespace korvane {
namespace {

constexpr int kSendFailedMessage = 20305;  // "The request could not be sent to the unit: %1."

class MessageLinkReporter : public LinkReporter {
public:
    void fixedText(const char* englishText) override { ShowFixedText(QString::fromLatin1(englishText)); }
    void stringMessage(int stringId, long long arg) override
    {
        ShowMessage(stringId, MessageKind::Error, {arg});
    }
};

MessageLinkReporter& reporter()
{
    static MessageLinkReporter r;
    return r;
}

std::uint32_t& targetAddress()
{
    static std::uint32_t address = 0xFFFFFFFF;
    return address;
}

// Wait cursor for the length of one wait, whatever way it ends.
class BusyScope {
public:
    BusyScope()
    {
        if (Runtime().setBusy)
            Runtime().setBusy(true);
    }
    ~BusyScope()
    {
        if (Runtime().setBusy)
            Runtime().setBusy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

} // namespace

CommandRuntime& Runtime()
{
    static CommandRuntime runtime;
    return runtime;
}

LinkSettings ReadLinkSettings()
{
    LinkSettings s;
    s.ownIpCheck = ProfileStore::read(keys::kOwnIpCheck);
    s.ownIp = ProfileStore::read(keys::kOwnIp).toStdString();
    s.useCheckFlag = ProfileStore::read(keys::kUseCheckFlag);
    s.searchAddress = static_cast<std::uint32_t>(ProfileStore::read(keys::kSearchAddress));
    return s;
}

std::unique_ptr<UnitLink> MakeUnitLink()
{
    return std::make_unique<UnitLink>(Runtime().sockets, ReadLinkSettings, reporter());
}

std::uint32_t CurrentTargetAddress()
{
    return targetAddress();
}

void SetCurrentTargetAddress(std::uint32_t address)
{
    targetAddress() = address;
}

void ShowResultMessage(std::uint8_t command, int result)
{
    const ResultMessage m = ResultMessageFor(command, result);
    if (m.kind == ResultMessage::None)
        return;
    const QList<MessageArg> args = m.formatWithCode ? QList<MessageArg>{static_cast<long long>(result)} : QList<MessageArg>{};
    ShowMessage(m.stringId, m.kind == ResultMessage::Information ? MessageKind::Information : MessageKind::Error, args);
}

int WaitReply(UnitLink& link, std::uint8_t command,
              const std::function<void(std::span<const std::uint8_t>)>& onReply, const AcceptedSenders& senders)
{
    const bool collecting = CollectsReplies(command);
    CommandRuntime& rt = Runtime();
    WaitHooks hooks;
    hooks.onReply = onReply;
    hooks.senders = senders;
    hooks.onIdle = rt.idle;
    if (collecting && rt.progress) {
        rt.progress(0);
        hooks.onProgress = rt.progress;
    }
    int result = 0;
    {
        BusyScope busy;
        result = WaitReplyLoop(link, command, *rt.clock, hooks);
    }
    if (!collecting)
        ShowResultMessage(command, result);
    if (collecting && rt.progress)
        rt.progress(-1);
    return result;
}

int WaitReplyTimed(UnitLink& link, std::uint8_t command, TimedReplyMessage message, std::uint32_t timeoutMs)
{
    WaitHooks hooks;
    hooks.onIdle = Runtime().idle;
    int result = 0;
    {
        BusyScope busy;
        result = WaitReplyTimedLoop(link, command, timeoutMs, *Runtime().clock, hooks);
    }
    const bool show = message == TimedReplyMessage::Always
        || (message == TimedReplyMessage::UnlessTimedOut && result != result::kTimeout)
        || (message == TimedReplyMessage::UnlessSuccess && result != result::kSuccess);
    if (show)
        ShowResultMessage(cmd::kSettingsWrite, result);
    return result;
}

bool SendRequest(UnitLink& link, std::uint32_t address, std::span<const std::uint8_t> request)
{
    if (link.SendTo(address, kUnitPort, request))
        return true;
    if (link.IsOpen()) {
        const int error = link.lastSendError();
        const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("-");
        ShowMessage(kSendFailedMessage, MessageKind::Error, {reason});
    }
    return false;
}

int SendAndWait(std::span<const std::uint8_t> request, std::uint32_t address, std::uint32_t unitAddress,
                std::uint32_t newAddress)
{
    const auto link = MakeUnitLink();
    if (request.size() < 2 || !SendRequest(*link, address, request))
        return -1;
    return WaitReply(*link, request[1], {},
                     AcceptedSenders::ForRequest(link->LastDestination(), unitAddress, newAddress));
}

StringLookup PackStrings()
{
    return [](int id) { return ResourcePacks::string(id).toStdString(); };
}

} // namespace korvane
