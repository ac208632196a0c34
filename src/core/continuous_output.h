#pragma once
// The continuous-output command (32823, request 0x66) of a displacement sensor, without its
// front ends: when the unit refuses it, and the request that switches the output with the wait
// for the unit's answer. The unit list's context menu and korvanectl's `output` come here.
#include "command_context.h"
#include "unit_record.h"

namespace korvane {

// True when the unit's family has continuous output (the context menu carries the item).
bool HasContinuousOutput(const UnitRecord& unit);

// The string number of the message that refuses the command in the unit's present state
// (10131 while it initialises), or 0 when the request may be sent.
int ContinuousOutputRefusal(const UnitRecord& unit);

// Sends the state change to context.targetAddress: a stopped unit (state 0) is asked for
// continuous output (9), any other for state 0. Waits for the unit's answer, which
// context.showResult says (10130 on success). Returns the result, or -1 when the request could
// not be sent. The list is not refreshed: the next search shows the new state.
int SendContinuousOutput(CommandContext& context, const UnitRecord& unit);

// What an explicit "on" or "off" (korvanectl) needs, given that the request can only ask a
// stopped unit for continuous output and any other unit for state 0.
enum class OutputSwitch {
    Send,          // the request does what was asked
    AlreadyOn,     // "on", and the unit is in continuous output: nothing to send
    AlreadyOff,    // "off", and the unit is not in continuous output: nothing to send
    NotFromState,  // "on" for a unit neither stopped nor in continuous output (e.g. running):
                   // the request would stop it rather than start the output
};
OutputSwitch PlanOutputSwitch(const UnitRecord& unit, bool on);

} // namespace korvane
