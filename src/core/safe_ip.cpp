/*
 * Collects this PC's IPv4 subnets from Qt's interface list, and turns the ip_safety review of a
 * planned change into message ids with formatted arguments. After the change, it polls the new
 * address with directed searches. Subnets are read only through the context's pcSubnets callback.
 * NewAddressMessage recomputes the same address that ConfirmNewAddress looked for.
 */
#include "safe_ip.h"

#include "column_text.h"
#include "message_format.h"
#include "search_reply.h"
#include "string_ids.h"
#include "unit_command.h"
#include "unit_protocol.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace korvane {
namespace {

QString Dotted(std::uint32_t address)
{
    return QString::fromStdString(FormatIpv4(address));
}

} // namespace

std::vector<Ipv4Subnet> InterfaceSubnets()
{
    std::vector<Ipv4Subnet> subnets;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = nic.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            subnets.push_back({entry.ip().toIPv4Address(), entry.netmask().toIPv4Address()});
        }
    }
    return subnets;
}

QList<Refusal> IpChangeWarnings(const CommandContext& context, const UnitRecord& unit, const IpSetValues& values,
                                std::span<const UnitRecord> lastSearch)
{
    // Without a pcSubnets callback, the review gets nullopt rather than an empty span.
    std::optional<std::vector<Ipv4Subnet>> subnets;
    if (context.pcSubnets)
        subnets = context.pcSubnets();
    const IpChangeReview review = ReviewIpChange(
        unit, values, lastSearch, subnets ? std::optional<std::span<const Ipv4Subnet>>(*subnets) : std::nullopt);
    QList<Refusal> warnings;
    if (review.addressUsedBy) {
        // addressUsedBy is an index into lastSearch, used to name the other unit by its name and
        // MAC address.
        const UnitRecord& other = lastSearch[*review.addressUsedBy];
        warnings.append({text::kIpAddressInUse,
                         {Dotted(values.ip), QString::fromStdString(NameText(other, context.codePage)),
                          QString::fromStdString(FormatMac(other.macAddress))}});
    }
    if (review.outsidePcSubnets)
        warnings.append({text::kIpOutsidePcSubnets, {Dotted(values.ip)}});
    if (review.gatewayOutsideSubnet)
        warnings.append({text::kGatewayOutsideSubnet,
                         {Dotted(values.gateway), Dotted(values.ip & values.mask), Dotted(values.mask)}});
    return warnings;
}

QString WarningsText(const QList<Refusal>& warnings)
{
    QStringList lines;
    for (const Refusal& w : warnings)
        lines.append(FormatString(w.message, w.args));
    return lines.join(QLatin1Char('\n'));
}

NewAddressAnswer ConfirmNewAddress(CommandContext& context, const UnitRecord& unit, const IpSetValues& values,
                                   std::uint32_t windowMs)
{
    const std::optional<std::uint32_t> address = NewFixedAddress(unit, values);
    // Nothing is checked when there is no new fixed address, the window is zero, there is no way
    // to learn the PC's subnets, or the address is outside all of them.
    if (!address || windowMs == 0 || !context.pcSubnets || OutsideEverySubnet(*address, context.pcSubnets()))
        return NewAddressAnswer::NotChecked;

    Clock& clock = *context.clock;
    const std::uint32_t start = clock.tickCount();
    // Straight to the new address: the search address of "use_checkflg" (or korvanectl's
    // --target), which redirects every other request, is where the unit was, not where it is.
    const auto direct = [&context] {
        LinkSettings settings = context.linkSettings();
        settings.useCheckFlag = 0;
        return settings;
    };
    // The link gets its settings through the lambda: a copy of the context's settings with
    // useCheckFlag cleared.
    const auto link = std::make_unique<UnitLink>(context.sockets, direct, *context.reporter);
    const auto request = SearchRequest(true);
    // This is a do-while, so one search goes out even if the window is already spent. Elapsed time
    // uses unsigned subtraction, so a tick counter that wraps past zero still measures correctly.
    do {
        if (!SendRequest(context, *link, *address, request))
            return NewAddressAnswer::NoAnswer;
        bool answered = false;
        WaitReply(context, *link, cmd::kSearch, [&](std::span<const std::uint8_t> reply) {
            const UnitRecord found = DecodeSearchReply(reply);
            // A reply from another unit, or from this unit at a different address, is ignored. One
            // matching reply among several is enough.
            answered = answered || (found.macAddress == unit.macAddress && found.ipAddress == *address);
        });
        if (answered)
            return NewAddressAnswer::Answered;
    } while (clock.tickCount() - start < windowMs);
    return NewAddressAnswer::NoAnswer;
}

Refusal NewAddressMessage(NewAddressAnswer answer, const UnitRecord& unit, const IpSetValues& values,
                          std::uint32_t windowMs)
{
    const QString address = Dotted(NewFixedAddress(unit, values).value_or(values.ip));
    switch (answer) {
    case NewAddressAnswer::Answered:
        return {text::kAnswersAtNewAddress, {address}};
    case NewAddressAnswer::NoAnswer:
        // The window is given in whole seconds, rounded up: 15000 ms gives 15, and 1500 ms gives
        // 2.
        return {text::kNoAnswerAtNewAddress, {address, static_cast<long long>((windowMs + 999) / 1000)}};
    case NewAddressAnswer::NotChecked:
        break;
    }
    // NotChecked gives a default-constructed Refusal.
    return {};
}

} // namespace korvane
