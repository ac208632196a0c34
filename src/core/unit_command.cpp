/*
 * Builds links to units and runs the send-then-wait steps that every unit command shares. RouteTo
 * picks the destination and the interface to bind from context.foundVia, and MakeUnitLink binds a
 * link to that interface. SendRequest sends and reports a send refused on an open socket. The wait
 * functions run their loops under a BusyScope, then report through showResult or the progress bar.
 * SendAndWait chains these steps for one request, taking the command to wait for from request[1].
 */
#include "unit_command.h"

#include "resource_packs.h"
#include "unit_protocol.h"

#include <algorithm>

namespace korvane {
namespace {

// Wait cursor for the length of one wait, whatever way it ends.
class BusyScope {
public:
    explicit BusyScope(const CommandContext& context)
        : m_setBusy(context.setBusy)
    {
        if (m_setBusy)
            m_setBusy(true);
    }
    ~BusyScope()
    {
        if (m_setBusy)
            m_setBusy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    // A reference to the context's function, not a copy, so the context must outlive the scope.
    // Copying is deleted so that each setBusy(true) gets exactly one setBusy(false).
    const std::function<void(bool)>& m_setBusy;
};

} // namespace

std::unique_ptr<UnitLink> MakeUnitLink(CommandContext& context)
{
    return std::make_unique<UnitLink>(context.sockets, context.linkSettings, *context.reporter);
}

UnitRoute RouteTo(const CommandContext& context, const UnitRecord& unit)
{
    // A unit missing from foundVia goes to the last search's target with no bound interface. A
    // unit found by a search on every interface goes to that interface's broadcast, from the PC's
    // address on it.
    const auto found = context.foundVia.find(unit.macAddress);
    if (found == context.foundVia.end())
        return {context.targetAddress, 0};
    return {SearchDestination(found->second), found->second.address};
}

UnitRoute RouteTo(const CommandContext& context, const UnitRecord& unit, std::uint32_t address)
{
    // Only the interface comes from the unit's route; the destination is replaced by `address`.
    return {address, RouteTo(context, unit).interfaceAddress};
}

std::unique_ptr<UnitLink> MakeUnitLink(CommandContext& context, const UnitRoute& route)
{
    auto link = MakeUnitLink(context);
    // An interface address of 0 means no binding, and the system's routing picks the card.
    if (route.interfaceAddress != 0)
        link->BindToInterface(route.interfaceAddress);
    return link;
}

int WaitReply(CommandContext& context, UnitLink& link, std::uint8_t command,
              const std::function<void(std::span<const std::uint8_t>)>& onReply, const AcceptedSenders& senders)
{
    // Collecting commands show progress and no message; the others show a message and no progress.
    const bool collecting = CollectsReplies(command);
    WaitHooks hooks;
    hooks.onReply = onReply;
    hooks.senders = senders;
    hooks.onIdle = context.idle;
    if (collecting && context.progress) {
        context.progress(0);
        hooks.onProgress = context.progress;
    }
    int result = 0;
    {
        // The inner braces end the BusyScope before showResult runs, so the cursor is normal again
        // when the message appears.
        BusyScope busy(context);
        result = WaitReplyLoop(link, command, *context.clock, hooks);
    }
    if (!collecting && context.showResult)
        context.showResult(command, result);
    if (collecting && context.progress)
        context.progress(-1);
    return result;
}

int WaitReplyVia(CommandContext& context, UnitLinkSet& links, std::uint8_t command,
                 const std::function<void(std::span<const std::uint8_t>, std::size_t via)>& onReply)
{
    WaitHooks hooks;
    hooks.onReplyVia = onReply;
    hooks.onIdle = context.idle;
    if (context.progress) {
        context.progress(0);
        hooks.onProgress = context.progress;
    }
    int result = 0;
    {
        BusyScope busy(context);
        result = WaitReplyLoop(links, command, *context.clock, hooks);
    }
    if (context.progress)
        context.progress(-1);
    return result;
}

int WaitReplyTimed(CommandContext& context, UnitLink& link, std::uint8_t command, TimedReplyMessage message,
                   std::uint32_t timeoutMs, const AcceptedSenders& senders)
{
    WaitHooks hooks;
    hooks.onIdle = context.idle;
    hooks.senders = senders;
    int result = 0;
    {
        BusyScope busy(context);
        result = WaitReplyTimedLoop(link, command, timeoutMs, *context.clock, hooks);
    }
    // With UnlessTimedOut, a kTimeout result shows nothing and any other result shows. With
    // UnlessSuccess, only a result other than kSuccess shows. The message is always that of the
    // settings write command, whatever `command` was.
    const bool show = message == TimedReplyMessage::Always
        || (message == TimedReplyMessage::UnlessTimedOut && result != result::kTimeout)
        || (message == TimedReplyMessage::UnlessSuccess && result != result::kSuccess);
    if (show && context.showResult)
        context.showResult(cmd::kSettingsWrite, result);
    return result;
}

void PauseCommand(CommandContext& context, std::uint32_t ms)
{
    BusyScope busy(context);
    Clock& clock = *context.clock;
    const std::uint32_t start = clock.tickCount();
    for (;;) {
        // Unsigned subtraction keeps elapsed right across a tick-count wrap. Each sleep is the
        // smaller of the time left and kPollMs: with ms 7000 and elapsed 6990, it sleeps at most
        // 10 ms, so the pause never overruns.
        const std::uint32_t elapsed = clock.tickCount() - start;
        if (elapsed >= ms)
            return;
        if (context.idle)
            context.idle();
        clock.sleepFor(std::min<std::uint32_t>(ms - elapsed, static_cast<std::uint32_t>(kPollMs)));
    }
}

bool SendRequest(CommandContext& context, UnitLink& link, std::uint32_t address, std::span<const std::uint8_t> request)
{
    if (link.SendTo(address, kUnitPort, request))
        return true;
    // A closed link means the open failed, which the link has reported already, so only a send
    // refused on an open socket is said here.
    if (link.IsOpen() && context.sendFailed)
        context.sendFailed(address, link.lastSendError());
    return false;
}

int SendAndWait(CommandContext& context, std::span<const std::uint8_t> request, const UnitRoute& route,
                std::uint32_t unitAddress, std::uint32_t newAddress)
{
    const auto link = MakeUnitLink(context, route);
    // A request under 2 bytes has no command byte at request[1] to wait for. Nothing is sent, and
    // it returns -1 like a failed send.
    if (request.size() < 2 || !SendRequest(context, *link, route.destination, request))
        return -1;
    // The senders allowed to answer are built from where the link actually sent (LastDestination),
    // the unit's address and the new address.
    return WaitReply(context, *link, request[1], {},
                     AcceptedSenders::ForRequest(link->LastDestination(), unitAddress, newAddress));
}

StringLookup PackStrings()
{
    // The string is looked up on every call of the lookup, not when PackStrings runs.
    return [](int id) { return ResourcePacks::string(id).toStdString(); };
}

} // namespace korvane
