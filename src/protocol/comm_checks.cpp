#include "comm_checks.h"

#include "cassette_settings.h"
#include "ccu_settings.h"
#include "converter_settings.h"
#include "model_table.h"
#include "other_comm_settings.h"

#include <string>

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

// The converter: both ports as the dialog's two stores hold them, COM1 first.
CommCheck CheckConverter(const CommRecord& r)
{
    return First(converter::CheckPorts(converter::PortFromRecord(r, converter::Com1),
                                       converter::PortFromRecord(r, converter::Com2)));
}

// A CC-Link unit: the user connection of the side the record acts as, then the option dialog's
// numbers (the tool connection's port and disconnect time).
CommCheck CheckCcLinkUnit(const CommRecord& r)
{
    const ccu::FormNumbers form{r.serverPort, r.serverIdleTimeout, r.destinationIp,
                                r.destinationPort, r.sourcePort, r.clientIdleTimeout};
    if (CommCheck c = First(ccu::CheckUserConnection(form, ccu::ActsAsClient(ccu::ChoiceOf(r)), r.ch2ServerPort)))
        return c;
    return First(ccu::CheckOptions(ccu::OptionNumbers{r.noEndTime, r.ch2ServerPort, r.ch2ServerIdleTimeout}));
}

// The AmperN-ET: the addresses and ports of its one form.
CommCheck CheckPowerMeter(const CommRecord& r)
{
    powermeter::Form form;
    form.serverPort = r.serverPort;
    form.destinationIp = r.destinationIp;
    form.destinationPort = r.destinationPort;
    form.sourcePort = r.sourcePort;
    form.protocolIndex = (r.modeByte & 0x80) != 0 ? 1 : 0;
    form.commModeIndex = r.modeByte & 0x01;
    return First(powermeter::CheckForm(form));
}

} // namespace

CommCheck CheckCommRecord(const CommRecord& record)
{
    switch (ModelRowFor(record.modelCode).comm) {
    case CommLayout::Cassette:
        return CheckCassette(record);
    case CommLayout::Converter:
        return CheckConverter(record);
    case CommLayout::CcLinkUnit:
        return CheckCcLinkUnit(record);
    case CommLayout::PowerMeter:
        return CheckPowerMeter(record);
    case CommLayout::PowerMeterWithFlag:
        return CommCheck{amper::CheckPort(record.serverPort), {}};
    case CommLayout::None:
    case CommLayout::Sensor:
    case CommLayout::Gateway:
        break;
    }
    return {};
}

CommCheck CheckCommRecord(const SensorCommRecord& record)
{
    zmq2::Form form;
    form.serverPort = record.serverPort;
    form.destinationIp = record.destinationIp;
    form.destinationPort = record.destinationPort;
    form.sourcePort = record.sourcePort;
    form.stationNo = record.stationNo;
    form.responseTimeout = record.sensorResponseTimeout;
    form.outputInterval = record.outputInterval;
    form.outputRegister = record.outputRegister;
    form.operationMode = record.operationMode;
    form.outputProtocol = record.outputProtocol;
    form.outputContent = record.outputContent;
    form.outputPrecision = record.outputPrecision;
    form.startupOutput = record.startupOutput;
    return First(zmq2::CheckForm(form));
}

CommCheck CheckCommRecord(const GatewayCommRecord& record)
{
    const rook::Refusal refused =
        rook::CheckNumbers(std::to_string(record.networkNumber), std::to_string(record.vendorNumber));
    if (refused.message == 0)
        return {};
    return {refused.message, {refused.range.low, refused.range.high}};
}

} // namespace korvane
