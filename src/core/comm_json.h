#pragma once
// A unit's communication settings as one JSON object, both ways, built by walking the family's
// layout table: the keys are the table's field names, so a field added to a layout appears here
// (and in every other list of fields) without a second list of names.
//
// Values: numbers as JSON integers; IPv4 addresses as dotted text; the MAC address as
// "02:4B:56:00:00:01"; tables and byte sets (unitIpTable, unitCheckBits, ...) as arrays of their
// elements; texts (unitName, secondText) as text decoded from the wire code page, with their byte
// counts beside them (nameLength, secondTextLength). Besides the table's fields the object holds
// the two the unit's search reply decides: firmwareVersion [major, minor] and modelCode (its one
// character). Fields the family's layout does not carry, in the record's present state, are
// left out (the first firmware cassette shows legacyTransfer, the others the option block).
#include "comm_commands.h"
#include "text_codec.h"

#include <QJsonObject>
#include <QString>

namespace korvane {

QJsonObject CommRecordToJson(const AnyCommRecord& record, const CodePage& codePage);

// What was wrong with a key of a settings object: the key and an English sentence that says why.
struct CommJsonProblem {
    QString key;
    QString problem;
    explicit operator bool() const noexcept { return !key.isEmpty(); }
};

// Sets the fields `json` names on `record` (the unit's record as read) and leaves every other
// field as it was. Refused, naming the key, with the record unspecified:
//  - a key the family's layout does not carry;
//  - a value of the wrong JSON type, or outside what the field's wire width can carry;
//  - a change of what the unit itself decides: macAddress, firmwareVersion, modelCode, and the
//    fields the write never takes from the user (extendedFormat, legacyTransfer). Given with the
//    unit's own value they are accepted, so that what `CommRecordToJson` printed can be edited
//    and given back whole;
//  - a length key that does not match its text's byte count.
// A text equal to what the unit's bytes decode to keeps those bytes exactly (a name the code
// page cannot show round-trips unchanged); another text is encoded in `codePage` and refused
// when the code page cannot carry one of its characters or it takes more than 255 bytes.
CommJsonProblem ApplyCommJson(const QJsonObject& json, AnyCommRecord& record, const CodePage& codePage);

} // namespace korvane
