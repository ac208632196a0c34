/*
 * Converts communication-settings records to and from JSON, driven by the family's layout table
 * instead of per-field code. CommRecordToJson walks every field on the wire and writes numbers,
 * dotted addresses, MAC text and text with a byte-length key, then adds the firmware and model
 * code. ApplyCommJson checks a file's object against the same set of fields and writes accepted
 * values into the record. It stops at the first problem and returns it with the key and the
 * reason. Fixed fields and the two identity keys are accepted only with their current values.
 */
#include "comm_json.h"

#include "column_text.h"
#include "comm_layout.h"
#include "field_checks.h"
#include "model_table.h"

#include <QJsonArray>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;

const QString kFirmwareKey = u"firmwareVersion"_s;
const QString kModelCodeKey = u"modelCode"_s;
constexpr std::string_view kMacName = "macAddress";

QString KeyOf(std::string_view name)
{
    // A string_view need not end in a null character, so the size is passed explicitly.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString Dotted(std::uint32_t a)
{
    return u"%1.%2.%3.%4"_s.arg(a >> 24).arg((a >> 16) & 0xFFu).arg((a >> 8) & 0xFFu).arg(a & 0xFFu);
}

std::optional<std::uint32_t> ParseDotted(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        const unsigned octet = part.toUInt();
        if (octet > 255)
            return std::nullopt;
        value = (value << 8) | octet;
    }
    return value;
}

// The model code as its one character ('%', '-', 'T', ...).
QString ModelCodeText(std::uint8_t code)
{
    return QString(QChar(static_cast<char16_t>(code)));
}

std::uint32_t MaxOf(std::uint8_t width)
{
    // Width 1 gives 255 and width 2 gives 65535. Widths of 4 or more return the full 32-bit
    // maximum directly, because shifting 1u by 32 is undefined.
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

// The layout a record is described by.
template <class Rec>
const CommLayoutTable<Rec>* TableOf(const Rec& record);
template <>
const CommLayoutTable<CommRecord>* TableOf(const CommRecord& r)
{
    return CommLayoutTableFor(ModelRowFor(r.modelCode).comm);
}
template <>
const CommLayoutTable<SensorCommRecord>* TableOf(const SensorCommRecord&)
{
    return &SensorLayoutTable();
}
template <>
const CommLayoutTable<GatewayCommRecord>* TableOf(const GatewayCommRecord&)
{
    return &GatewayLayoutTable();
}

// Every record field of the record's layout that is on the wire in its present state, each name
// once: the reply's rows, then the rows only the write has.
template <class Rec, class Visit>
void ForEachCarriedField(const Rec& record, Visit&& visit)
{
    const CommLayoutTable<Rec>* table = TableOf(record);
    // A family without a layout table yields no fields, so the JSON holds only the firmware and
    // model code.
    if (!table)
        return;
    std::set<std::string_view> seen;
    // Read rows come first; a name that appears in both the read and the write layout is visited
    // once, with its read row.
    for (const auto runs : {table->read, table->write}) {
        ForEachField(runs, record, [&](const FieldRow<Rec>& row, const Rec& r) {
            // A row absent from both the read and the write for the record's current values is
            // skipped.
            if (!PresentOnRead(row, r) && !PresentOnWrite(row, r))
                return;
            if (seen.insert(row.name).second)
                visit(row);
        });
    }
}

// Fields the unit or its family decides, never the user: the MAC address that ties the record
// to the unit, a byte the reply carries but the family and firmware decide (the cassette's
// layout byte) or the write adds by rule (the power meter's flag), and values the write never
// sends (the first firmware's transfer settings).
template <class Rec>
bool IsFixed(const FieldRow<Rec>& row)
{
    return row.name == kMacName || row.presence == Presence::SkippedOnRead || row.presence == Presence::WriteOnly
        || row.presence == Presence::LegacyTransfer;
}

template <class Rec>
QJsonValue ElementToJson(const FieldRow<Rec>& row, const Rec& r, std::size_t i)
{
    const std::uint32_t v = row.get(r, i);
    // Addresses become dotted text; every other value is a number, and qint64 holds any 32-bit
    // value exactly.
    if (row.kind == FieldKind::Address)
        return Dotted(v);
    return static_cast<qint64>(v);
}

template <class Rec>
void PutFields(const Rec& record, const CodePage& codePage, QJsonObject& out)
{
    ForEachCarriedField(record, [&](const FieldRow<Rec>& row) {
        const QString key = KeyOf(row.name);
        if (row.kind == FieldKind::Text) {
            const std::span<const std::uint8_t> bytes = row.getText(record);
            out[key] = QString::fromStdString(WireToUtf8(bytes, codePage));
            // The length is the wire byte count, which can differ from the number of characters in
            // the text.
            out[KeyOf(row.lengthName)] = static_cast<qint64>(bytes.size());
        } else if (row.name == kMacName) {
            std::array<std::uint8_t, 6> mac{};
            for (std::size_t i = 0; i < mac.size(); ++i)
                mac[i] = static_cast<std::uint8_t>(row.get(record, i));
            out[key] = QString::fromStdString(FormatMac(mac));
        } else if (row.count == 1) {
            out[key] = ElementToJson(row, record, 0);
        } else {
            QJsonArray values;
            for (std::size_t i = 0; i < row.count; ++i)
                values.append(ElementToJson(row, record, i));
            out[key] = values;
        }
    });
    // The firmware is written as a two-number array; record() compares a file's value against
    // exactly this form.
    out[kFirmwareKey] = QJsonArray{record.firmwareVersion[0], record.firmwareVersion[1]};
    out[kModelCodeKey] = ModelCodeText(record.modelCode);
}

// ---- applying a file's values -------------------------------------------------------------------

struct Apply {
    CommJsonProblem problem;

    // Callers stop at the first failure, so the problem holds the first fault found. When every
    // check passes, it stays default-constructed.
    bool fail(const QString& key, const QString& why)
    {
        problem = {key, why};
        return false;
    }

    // One element: a whole number within the wire width, or a dotted address.
    template <class Rec>
    bool element(const FieldRow<Rec>& row, const QString& key, const QJsonValue& v, std::uint32_t& out)
    {
        if (row.kind == FieldKind::Address) {
            if (!v.isString())
                return fail(key, u"takes a dotted IPv4 address as text (\"192.168.0.10\")"_s);
            const auto address = ParseDotted(v.toString());
            if (!address)
                return fail(key, u"\"%1\" is not a dotted IPv4 address"_s.arg(v.toString()));
            out = *address;
            return true;
        }
        // JSON numbers are doubles, so 1.5 or a string is rejected here before the range check.
        if (!v.isDouble() || std::floor(v.toDouble()) != v.toDouble())
            return fail(key, u"takes a whole number"_s);
        const double d = v.toDouble();
        const std::uint32_t max = MaxOf(row.width);
        // Example: 256 for a one-byte field fails as "256 is out of range (0-255)"; the 'g', 17
        // format prints large whole numbers without an exponent.
        if (d < 0 || d > max)
            return fail(key, u"%1 is out of range (0-%2)"_s.arg(d, 0, 'g', 17).arg(max));
        out = static_cast<std::uint32_t>(d);
        return true;
    }

    // The row's values as the file gives them (one, or an array of exactly `count`).
    template <class Rec>
    bool values(const FieldRow<Rec>& row, const QString& key, const QJsonValue& v, std::vector<std::uint32_t>& out)
    {
        // The output is sized to the row's count before any check, so element() can write into its
        // slots.
        out.assign(row.count, 0);
        if (row.name == kMacName) {
            if (!v.isString())
                return fail(key, u"takes a MAC address as text (\"02:4B:56:00:00:01\")"_s);
            const std::string text = v.toString().toStdString();  // the fields point into it
            const auto fields = SplitMacText(text);
            std::uint8_t octet = 0;
            // Each of the six parts must be exactly two characters and pass CheckMacOctetText.
            for (std::size_t i = 0; fields && i < 6; ++i) {
                if ((*fields)[i].size() != 2 || CheckMacOctetText((*fields)[i], octet) != 0)
                    return fail(key, u"\"%1\" is not a MAC address"_s.arg(v.toString()));
                out[i] = octet;
            }
            // Text that SplitMacText cannot split fails with the same message as a bad octet.
            return fields ? true : fail(key, u"\"%1\" is not a MAC address"_s.arg(v.toString()));
        }
        if (row.count == 1)
            return element(row, key, v, out[0]);
        // The array must have exactly count elements; an element error names its slot, as in
        // "key[2]".
        if (!v.isArray() || v.toArray().size() != row.count)
            return fail(key, u"takes an array of %1 values"_s.arg(row.count));
        const QJsonArray array = v.toArray();
        for (std::size_t i = 0; i < row.count; ++i)
            if (!element(row, u"%1[%2]"_s.arg(key).arg(i), array[static_cast<qsizetype>(i)], out[i]))
                return false;
        return true;
    }

    template <class Rec>
    bool text(const FieldRow<Rec>& row, const QJsonObject& json, Rec& record, const CodePage& codePage)
    {
        const QString key = KeyOf(row.name);
        const QString lengthKey = KeyOf(row.lengthName);
        if (json.contains(key)) {
            const QJsonValue v = json.value(key);
            if (!v.isString())
                return fail(key, u"takes a text"_s);
            const std::string utf8 = v.toString().toStdString();
            // Unchanged text: the unit's bytes go back as they came.
            if (utf8 != WireToUtf8(row.getText(record), codePage)) {
                const std::vector<std::uint8_t> bytes = Utf8ToWire(utf8, codePage);
                // Encoding and then decoding must give the same text; any difference means the
                // code page lost a character.
                if (WireToUtf8(bytes, codePage) != utf8)
                    return fail(key, u"holds a character the code page %1 cannot carry"_s
                                         .arg(QString::fromStdString(codePage.name())));
                if (bytes.size() > kCommTextCapacity)
                    return fail(key, u"takes %1 bytes; at most 255 fit"_s.arg(bytes.size()));
                row.setText(record, bytes);
            }
        }
        // Checked after any new text is set, so the length must match the new byte count; leaving
        // the key out is allowed.
        if (json.contains(lengthKey)) {
            const QJsonValue v = json.value(lengthKey);
            const auto size = static_cast<double>(row.getText(record).size());
            if (!v.isDouble() || v.toDouble() != size)
                return fail(lengthKey, u"must be the byte count of %1 (%2); it follows the text"_s.arg(key).arg(size));
        }
        return true;
    }

    template <class Rec>
    bool record(const QJsonObject& json, Rec& rec, const CodePage& codePage)
    {
        // Every key must be one the layout carries.
        std::set<QString> known{kFirmwareKey, kModelCodeKey};
        ForEachCarriedField(rec, [&](const FieldRow<Rec>& row) {
            known.insert(KeyOf(row.name));
            if (row.kind == FieldKind::Text)
                known.insert(KeyOf(row.lengthName));
        });
        // Unknown keys are rejected before any field of the record is written.
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!known.count(it.key()))
                return fail(it.key(), u"is not a field of this unit's settings"_s);

        if (json.contains(kFirmwareKey)) {
            const QJsonArray given = json.value(kFirmwareKey).toArray();
            // A value that is not an array converts to an empty array, which never matches, so it
            // is rejected too.
            if (given != QJsonArray{rec.firmwareVersion[0], rec.firmwareVersion[1]})
                return fail(kFirmwareKey, u"is the unit's own and cannot be changed"_s);
        }
        if (json.contains(kModelCodeKey) && json.value(kModelCodeKey) != QJsonValue(ModelCodeText(rec.modelCode)))
            return fail(kModelCodeKey, u"is the unit's own and cannot be changed"_s);

        // Rows are read from the record as it was read, so that a layout choice (the option
        // block or not) cannot shift under the file's own values.
        const Rec before = rec;
        bool ok = true;
        ForEachCarriedField(before, [&](const FieldRow<Rec>& row) {
            // ForEachCarriedField keeps calling after a failure, so this flag skips the remaining
            // rows.
            if (!ok)
                return;
            if (row.kind == FieldKind::Text) {
                // Text rows go to text() even without their key, because text() checks both the
                // text key and the length key itself.
                ok = text(row, json, rec, codePage);
                return;
            }
            const QString key = KeyOf(row.name);
            if (!json.contains(key))
                return;
            std::vector<std::uint32_t> given;
            if (!values(row, key, json.value(key), given)) {
                ok = false;
                return;
            }
            for (std::size_t i = 0; i < row.count; ++i) {
                // A fixed field may appear only with the value it was read with; for example, the
                // unit's own MAC text is accepted unchanged.
                if (IsFixed(row) && given[i] != row.get(before, i)) {
                    ok = fail(key, u"is decided by the unit and cannot be changed"_s);
                    return;
                }
                // Elements are written one at a time, so a failure on a later row leaves earlier
                // rows, and earlier elements of this row, already changed in the record.
                row.set(rec, i, given[i]);
            }
        });
        return ok;
    }
};

} // namespace

QJsonObject CommRecordToJson(const AnyCommRecord& record, const CodePage& codePage)
{
    QJsonObject out;
    std::visit([&](const auto& r) { PutFields(r, codePage, out); }, record);
    return out;
}

CommJsonProblem ApplyCommJson(const QJsonObject& json, AnyCommRecord& record, const CodePage& codePage)
{
    Apply apply;
    // record()'s bool result is not kept; the outcome is carried by apply.problem alone.
    std::visit([&](auto& r) { apply.record(json, r, codePage); }, record);
    return apply.problem;
}

} // namespace korvane
