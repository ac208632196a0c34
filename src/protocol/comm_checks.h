#pragma once
// The entry checks of a family's communication-settings dialog, run on a whole record: what a
// settings record from elsewhere (korvanectl's JSON file, later a settings file) must pass
// before it is written, with the message the dialog would show. One dispatch over the family
// (by the record's model code), each family's sequence in the order its dialog checks.
#include "comm_record.h"

#include <vector>

namespace korvane {

// The first refusal: its string id and the numbers its text is formatted with. message 0:
// the record passes.
struct CommCheck {
    int message = 0;
    std::vector<long long> args;
    explicit operator bool() const noexcept { return message != 0; }
};

CommCheck CheckCommRecord(const CommRecord& record);
CommCheck CheckCommRecord(const SensorCommRecord& record);
CommCheck CheckCommRecord(const GatewayCommRecord& record);

} // namespace korvane
