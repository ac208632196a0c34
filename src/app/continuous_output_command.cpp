#include "continuous_output_command.h"

#include "continuous_output.h"
#include "message_service.h"

namespace korvane {

void OnContinuousOutput(CommandContext& context, const UnitRecord* selected)
{
    if (!selected || !HasContinuousOutput(*selected))
        return;
    const UnitRecord unit = *selected;
    if (const int refusal = ContinuousOutputRefusal(unit)) {
        ShowMessage(refusal, MessageKind::Error);
        return;
    }
    // The unit's answer is said by the wait; the row keeps its state until the next search.
    SendContinuousOutput(context, unit);
}

} // namespace korvane
