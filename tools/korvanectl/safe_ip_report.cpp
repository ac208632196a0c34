/*
 * Gives the command line its side of an IP change. PcSubnets takes the PC's subnets from the
 * environment or from the interfaces. ConfirmWindowOption turns --confirm-seconds into
 * milliseconds. WarnBeforeIpChange prints the warnings before sending and decides whether the
 * change may go. ReportNewAddress runs after the unit took the change: it searches for the unit at
 * its new address and maps the answer to a line and an exit code.
 */
#include "safe_ip_report.h"

#include "command_context.h"
#include "column_text.h"
#include "ip_set.h"
#include "message_format.h"

#include <cstdio>
#include <cstdlib>

namespace korvanectl {

using namespace korvane;

std::optional<std::vector<Ipv4Subnet>> PcSubnets()
{
    const char* given = std::getenv(kPcSubnetsVariable);
    // Only an unset variable falls back to the interfaces; a set but unparsable value yields
    // nullopt.
    if (!given)
        return InterfaceSubnets();
    auto subnets = ParseSubnetList(given);
    if (!subnets)
        std::fprintf(stderr, "korvanectl: %s takes subnets like 192.168.0.0/24,10.0.0.0/8, not \"%s\"\n",
                     kPcSubnetsVariable, given);
    return subnets;
}

std::optional<std::uint32_t> ConfirmWindowOption(const std::string& text)
{
    // At most three digits, so stoul cannot overflow and no sign or space gets in. "600" gives
    // 600000 ms, while "601" and "1000" are refused.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long seconds = std::stoul(text);
    if (seconds > 600)
        return std::nullopt;
    return static_cast<std::uint32_t>(seconds * 1000);
}

int WarnBeforeIpChange(const CommandContext& context, const UnitRecord& unit, const IpSetValues& values,
                       std::span<const UnitRecord> lastSearch, bool force)
{
    const QList<Refusal> warnings = IpChangeWarnings(context, unit, values, lastSearch);
    if (warnings.isEmpty())
        return 0;
    std::fprintf(stderr, "%s\n", WarningsText(warnings).toUtf8().constData());
    // With force the warnings are still printed, but 0 lets the caller send.
    if (force) {
        std::fputs("korvanectl: --force: sending the change all the same\n", stderr);
        return 0;
    }
    std::fputs("korvanectl: nothing was sent; --force sends the change all the same\n", stderr);
    // 2 tells the caller nothing was sent.
    return 2;
}

int ReportNewAddress(CommandContext& context, const UnitRecord& unit, const IpSetValues& values, std::uint32_t windowMs)
{
    const std::optional<std::uint32_t> address = NewFixedAddress(unit, values);
    // When NewFixedAddress yields no address there is nothing to search at, so 0 is returned with
    // no line printed.
    if (!address)
        return 0;
    if (windowMs == 0) {
        std::fputs("korvanectl: --confirm-seconds 0: the unit was not searched for at its new address\n", stderr);
        return 0;
    }
    const NewAddressAnswer answer = ConfirmNewAddress(context, unit, values, windowMs);
    // NotChecked here means the new address lies outside the PC's subnets, which is not counted as
    // a failure.
    if (answer == NewAddressAnswer::NotChecked) {
        std::fprintf(stderr,
                     "korvanectl: %s is outside the PC's subnets: the unit was not searched for at its new address\n",
                     FormatIpv4(*address).c_str());
        return 0;
    }
    const Refusal said = NewAddressMessage(answer, unit, values, windowMs);
    // The answered line goes to stdout; any other answer goes to stderr and returns 6.
    std::fprintf(answer == NewAddressAnswer::Answered ? stdout : stderr, "%s\n",
                 FormatString(said.message, said.args).toUtf8().constData());
    return answer == NewAddressAnswer::Answered ? 0 : kExitNotAtNewAddress;
}

} // namespace korvanectl
