/*
 * Answers the continuous-output command's questions from a unit's record and sends it: the model
 * table decides whether the command exists, the operating state decides whether it is refused and
 * what an explicit on or off needs, and the send waits for the unit's answer.
 */
#include "continuous_output.h"

#include "model_table.h"
#include "state_change.h"
#include "string_ids.h"
#include "unit_command.h"

namespace korvane {

bool HasContinuousOutput(const UnitRecord& unit)
{
    return ModelRowFor(unit.modelCode).continuousOutput;
}

int ContinuousOutputRefusal(const UnitRecord& unit)
{
    return unit.operatingState == sensor_state::kInitialising ? text::kOutputWhileInitialising : 0;
}

int SendContinuousOutput(CommandContext& context, const UnitRecord& unit)
{
    const auto request = BuildStateChangeRequest(unit.macAddress, ToggledOutputState(unit.operatingState));
    return SendAndWait(context, request, RouteTo(context, unit), unit.ipAddress);
}

OutputSwitch PlanOutputSwitch(const UnitRecord& unit, bool on)
{
    // Only the continuous-output state counts as on, so a running unit counts as off here.
    const bool outputOn = unit.operatingState == sensor_state::kContinuousOutput;
    if (on == outputOn)
        return on ? OutputSwitch::AlreadyOn : OutputSwitch::AlreadyOff;
    // The request asks for 9 only from state 0; from any other state it asks for 0.
    if (on && ToggledOutputState(unit.operatingState) != sensor_state::kContinuousOutput)
        return OutputSwitch::NotFromState;
    return OutputSwitch::Send;
}

} // namespace korvane
