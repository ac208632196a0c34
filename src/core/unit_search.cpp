/*
 * Runs the unit list's two kinds of search. The first sends one request through a single unit
 * link; the second sends one broadcast per PC interface through a set of links. Each kind then
 * waits out one reply window. Every decoded answer passes through an Admission, and the admitted
 * units are collected in a SearchOutcome in the order they arrived. The interface search also
 * records in context.foundVia which interface each unit answered through, while the ordinary
 * search erases such entries. InterfaceSearchProblem turns the outcome's interface count and send
 * failures into what the user must be told.
 */
#include "unit_search.h"

#include "column_text.h"
#include "environment_settings.h"
#include "message_format.h"
#include "search_reply.h"
#include "unit_command.h"
#include "unit_link_set.h"
#include "unit_protocol.h"

#include <QStringList>

#include <cstring>
#include <memory>
#include <set>

namespace korvane {
namespace {

// An interface's link reports to this one: what goes wrong while its socket opens is kept as the
// interface's reason (one summary for all interfaces afterwards, not a box per interface);
// a receive or close failure during the wait goes on to the context's reporter as usual.
class InterfaceReporter final : public LinkReporter {
public:
    explicit InterfaceReporter(LinkReporter& later) : later_(later) {}

    void fixedText(const char* englishText) override
    {
        // Each message received while opening replaces the previous one, so only the last opening
        // message becomes the interface's reason.
        if (opening)
            reason = QString::fromLatin1(englishText);
        else
            later_.fixedText(englishText);
    }
    void stringMessage(int stringId, long long arg) override
    {
        if (opening)
            reason = FormatString(stringId, {arg});
        else
            later_.stringMessage(stringId, arg);
    }

    // RunInterfaceSearch clears this once the interface's request has left; from then on messages
    // pass through to the context's reporter.
    bool opening = true;
    QString reason;

private:
    LinkReporter& later_;
};

// Admission of an answer, the same for both searches: the family filter, then the MAC.
class Admission {
public:
    explicit Admission(const EnvironmentSettings& environment) : environment_(environment) {}

    bool admit(const UnitRecord& unit)
    {
        // A unit of a hidden family is refused before its MAC is recorded. For a shown unit,
        // insert().second is false when the MAC was seen before, so a unit answering twice (for
        // instance on two interfaces) is listed once, through its first answer.
        return IsModelShown(unit.modelCode, environment_) && macs_.insert(unit.macAddress).second;
    }

private:
    const EnvironmentSettings& environment_;
    std::set<MacOctets> macs_;
};

} // namespace

SearchOutcome RunUnitSearch(CommandContext& context, const std::function<void(const UnitRecord&)>& onListed)
{
    SearchOutcome outcome;
    const auto link = MakeUnitLink(context);
    const LinkSettings settings = context.linkSettings();
    // A nonzero useCheckFlag sends the request to the configured search address; otherwise it goes
    // to 255.255.255.255. Either way the address stays in the context for later unit commands.
    const bool directed = settings.useCheckFlag != 0;
    context.targetAddress = directed ? settings.searchAddress : 0xFFFFFFFFu;
    const auto request = SearchRequest(directed);
    // On a failed send, sent stays false; the link has already reported the failure through the
    // context.
    if (!SendRequest(context, *link, context.targetAddress, request))
        return outcome;
    outcome.sent = true;
    Admission admission(context.environment);
    WaitReply(context, *link, cmd::kSearch, [&](std::span<const std::uint8_t> reply) {
        const UnitRecord unit = DecodeSearchReply(reply);
        // The ordinary way reaches this unit: commands to it go that way again.
        context.foundVia.erase(unit.macAddress);
        if (!admission.admit(unit))
            return;
        outcome.listed.push_back(unit);
        if (onListed)
            onListed(unit);
    });
    // Counts the answers dropped by the socket's buffer during the window, which are not in
    // listed.
    outcome.lost = link->DroppedDatagrams();
    return outcome;
}

SearchOutcome RunInterfaceSearch(CommandContext& context,
                                 const std::function<void(const UnitRecord&, const SearchInterface& via)>& onListed)
{
    SearchOutcome outcome;
    // Entries from an earlier interface search are dropped, and later unit commands are broadcast.
    context.targetAddress = 0xFFFFFFFFu;
    context.foundVia.clear();
    // Without a callback the list is empty, interfaces stays 0, and InterfaceSearchProblem reports
    // that there is no interface to search on.
    const std::vector<SearchInterface> interfaces =
        context.searchInterfaces ? context.searchInterfaces() : std::vector<SearchInterface>{};
    outcome.interfaces = interfaces.size();

    // The reporters outlive the links that report to them.
    std::vector<std::unique_ptr<InterfaceReporter>> reporters;
    UnitLinkSet links;
    std::vector<SearchInterface> linkInterface;  // the interface of link i
    const auto request = SearchRequest(false);
    for (const SearchInterface& nic : interfaces) {
        // Each interface gets its own reporter, so a failure while its socket opens becomes that
        // interface's reason and is not shown on its own.
        auto reporter = std::make_unique<InterfaceReporter>(*context.reporter);
        auto link = std::make_unique<UnitLink>(context.sockets, context.linkSettings, *reporter);
        link->BindToInterface(nic.address);
        if (!link->SendTo(SearchDestination(nic), kUnitPort, request)) {
            QString reason = reporter->reason;
            // The reason is the reporter's opening message if there was one, otherwise the
            // system's text for the last send error, otherwise "-".
            if (reason.isEmpty()) {
                const int error = link->lastSendError();
                reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("-");
            }
            outcome.notSent.push_back({nic, reason});
            continue;
        }
        reporter->opening = false;
        reporters.push_back(std::move(reporter));
        links.Add(std::move(link));
        // Pushed only together with links.Add, so index i of linkInterface is always the interface
        // of link i.
        linkInterface.push_back(nic);
    }
    // When every interface failed, sent stays false and the failures sit in notSent.
    if (links.size() == 0)
        return outcome;
    outcome.sent = true;

    Admission admission(context.environment);
    // via is the index of the link that received the reply; at() throws rather than read past
    // linkInterface.
    WaitReplyVia(context, links, cmd::kSearch, [&](std::span<const std::uint8_t> reply, std::size_t via) {
        const UnitRecord unit = DecodeSearchReply(reply);
        if (!admission.admit(unit))
            return;
        outcome.listed.push_back(unit);
        outcome.foundVia.push_back(linkInterface.at(via));
        context.foundVia.emplace(unit.macAddress, linkInterface.at(via));
        if (onListed)
            onListed(unit, linkInterface.at(via));
    });
    outcome.lost = links.DroppedDatagrams();
    return outcome;
}

// The missing interface is checked first. With no failures, nothing is reported even if no unit
// answered. Two failures give two "name (address): reason" lines joined by a newline as the
// message's parameter.
SearchProblem InterfaceSearchProblem(const SearchOutcome& outcome)
{
    if (outcome.interfaces == 0)
        return {text::kNoSearchInterface, {}};
    if (outcome.notSent.empty())
        return {};
    QStringList lines;
    for (const InterfaceFailure& failure : outcome.notSent)
        lines.append(QStringLiteral("%1: %2").arg(QString::fromStdString(FoundViaText(failure.nic)), failure.reason));
    return {text::kInterfacesNotSearched, lines.join(QLatin1Char('\n'))};
}

} // namespace korvane
