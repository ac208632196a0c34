#include "comm_checks.h"

#include "cassette_settings.h"
#include "model_table.h"

namespace korvane {

namespace {

CommCheck First(const std::vector<int>& refused)
{
    return refused.empty() ? CommCheck{} : CommCheck{refused.front(), {}};
}

// The cassette: the form the record's transport opens (its OK checks every number of the form),
// then the option block as the option dialog checks it. A block the unit never had set
// (noEndTimeout 0 or 0xFFFF) goes back untouched unless the user opens that dialog, so it is
// not checked either; the first firmware's layout has no block at all.
CommCheck CheckCassette(const CommRecord& r)
{
    const cassette::FormNumbers numbers = cassette::FormNumbersOf(r);
    if (cassette::IsUdp(r)) {
        const bool linkClient = cassette::CommModeOf(r) == cassette::ComputerLink
            && cassette::OperationOf(r) == cassette::Client;
        if (CommCheck c = First(cassette::CheckUdpForm(numbers, linkClient)))
            return c;
    } else if (CommCheck c = First(cassette::CheckTcpForm(numbers))) {
        return c;
    }
    if (r.extendedFormat == 1 && cassette::OptionBlockConfigured(r))
        return First(cassette::CheckOptionBlock(cassette::OptionNumbersOf(r)));
    return {};
}

} // namespace

CommCheck CheckCommRecord(const CommRecord& record)
{
    switch (ModelRowFor(record.modelCode).comm) {
    case CommLayout::Cassette:
        return CheckCassette(record);
    case CommLayout::Converter:
        // The converter dialog's checks come with src/protocol/converter_settings.h.
        return {};
    case CommLayout::CcLinkUnit:
        // The CC-Link unit dialog's checks come with src/protocol/ccu_settings.h.
        return {};
    case CommLayout::PowerMeter:
    case CommLayout::PowerMeterWithFlag:
        // The power meters' dialog checks come with src/protocol/other_comm_settings.h.
        return {};
    case CommLayout::None:
    case CommLayout::Sensor:
    case CommLayout::Gateway:
        break;
    }
    return {};
}

CommCheck CheckCommRecord(const SensorCommRecord&)
{
    // The ZM-Q2 dialog's checks come with src/protocol/other_comm_settings.h.
    return {};
}

CommCheck CheckCommRecord(const GatewayCommRecord&)
{
    // The gateway dialog's checks come with src/protocol/other_comm_settings.h.
    return {};
}

} // namespace korvane
