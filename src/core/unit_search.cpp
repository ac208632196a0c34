#include "unit_search.h"

#include "column_text.h"
#include "environment_settings.h"
#include "search_reply.h"
#include "unit_command.h"
#include "unit_protocol.h"

#include <set>

namespace korvane {

SearchOutcome RunUnitSearch(CommandContext& context, const std::function<void(const UnitRecord&)>& onListed)
{
    SearchOutcome outcome;
    const auto link = MakeUnitLink(context);
    const LinkSettings settings = context.linkSettings();
    const bool directed = settings.useCheckFlag != 0;
    context.targetAddress = directed ? settings.searchAddress : 0xFFFFFFFFu;
    const auto request = SearchRequest(directed);
    if (!SendRequest(context, *link, context.targetAddress, request))
        return outcome;
    outcome.sent = true;
    std::set<MacOctets> macs;
    WaitReply(context, *link, cmd::kSearch, [&](std::span<const std::uint8_t> reply) {
        const UnitRecord unit = DecodeSearchReply(reply);
        if (!IsModelShown(unit.modelCode, context.environment))
            return;
        if (!macs.insert(unit.macAddress).second)
            return;
        outcome.listed.push_back(unit);
        if (onListed)
            onListed(unit);
    });
    outcome.lost = link->DroppedDatagrams();
    return outcome;
}

} // namespace korvane
