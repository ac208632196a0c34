/*
 * Reads a JSON fleet description into a SimFleet, writes a fleet back as JSON, and builds two
 * fleets in code for demos and load tests. A file passes through LoadFleetFile and ParseFleetJson,
 * then through ReadUnit for each entry, which hands its nested "comm", "blockFault" and "faults"
 * objects to ReadComm, ReadBlockFault and ReadFaults. Each of these reads through a Reader that
 * remembers every key it was asked about and writes into one error string shared by all of them,
 * so the first problem anywhere wins and ends the load. FleetToJson goes the other way and writes
 * only keys that ReadUnit accepts, leaving out values still at their defaults.
 */
#include "fleet_json.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdio>

namespace korvane::sim {
namespace {

using namespace Qt::StringLiterals;

// Reads one unit's or one fault block's keys, remembering the first problem.
class Reader {
public:
    // The Reader holds references to the object and to the caller's error string, so the object
    // must outlive it, and every Reader made for one unit and its nested blocks writes into the
    // same string.
    Reader(const QJsonObject& object, QString where, QString& error)
        : object_(object), where_(std::move(where)), error_(error)
    {
    }

    // ok looks at the shared string, so it turns false when any reader on that string failed, not
    // only this one.
    bool ok() const { return error_.isEmpty(); }

    void fail(const QString& key, const QString& why)
    {
        // Only the first problem is kept, so the message names the earliest failing key, e.g.
        // "unit 2 faults: \"delayMs\" is out of range 0..600000".
        if (error_.isEmpty())
            error_ = where_ + u": \""_s + key + u"\" "_s + why;
    }

    bool has(const QString& key)
    {
        // Asking about a key marks it as known even when it is absent, and refuseUnknownKeys
        // checks against exactly this set.
        known_.insert(key);
        return object_.contains(key);
    }

    // Integer in [lo, hi]; true/false count as 1/0; "0x.." texts are read as numbers.
    template <typename T>
    void integer(const QString& key, T& out, long long lo, long long hi)
    {
        // A missing key leaves out at its default, and every failing path below also leaves out
        // unchanged.
        if (!has(key))
            return;
        const QJsonValue v = object_.value(key);
        long long n = 0;
        if (v.isBool()) {
            // This lets a switch such as "silent": true be written as a JSON boolean.
            n = v.toBool() ? 1 : 0;
        } else if (v.isDouble()) {
            const double d = v.toDouble();
            // Range first: converting a double outside long long is undefined.
            if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
                return fail(key, u"is out of range %1..%2"_s.arg(lo).arg(hi));
            n = static_cast<long long>(d);
            // A fraction such as 2.5 fails here, while 3.0 passes as 3.
            if (static_cast<double>(n) != d)
                return fail(key, u"is not a whole number"_s);
        } else if (v.isString()) {
            bool good = false;
            // Base 0 follows the C prefix rule, so "0x1F" gives 31 and "200" gives 200.
            n = v.toString().toLongLong(&good, 0);
            if (!good)
                return fail(key, u"is not a number"_s);
        } else {
            return fail(key, u"is not a number"_s);
        }
        // The boolean and text branches skip the double's range test, so it is repeated here;
        // "0x100" for a byte field gives 256 and is refused.
        if (n < lo || n > hi)
            return fail(key, u"is out of range %1..%2"_s.arg(lo).arg(hi));
        out = static_cast<T>(n);
    }

    void address(const QString& key, std::uint32_t& out)
    {
        if (!has(key))
            return;
        // A value that is not a string turns into an empty text, which the parser refuses, so a
        // plain number is an error here.
        if (!ParseIpText(object_.value(key).toString().toStdString(), out))
            fail(key, u"is not a dotted IPv4 address"_s);
    }

    void mac(const QString& key, MacAddress& out, bool required)
    {
        if (!has(key)) {
            // Of the unit's keys, only "mac" is read as required, so a unit without it fails to
            // load.
            if (required)
                fail(key, u"is missing"_s);
            return;
        }
        if (!ParseMacText(object_.value(key).toString().toStdString(), out))
            fail(key, u"is not a MAC address like 02:4B:56:00:00:01"_s);
    }

    void byteList(const QString& key, std::vector<std::uint8_t>& out)
    {
        if (!has(key))
            return;
        const QJsonValue v = object_.value(key);
        QJsonArray list;
        // A single value is taken as a one-entry list, so "results": 7 reads as {7}.
        if (v.isArray())
            list = v.toArray();
        else
            list.append(v);
        // out is emptied first, so after a failure it holds only the bytes before the bad entry,
        // and the shared error then fails the whole load.
        out.clear();
        for (const QJsonValue& item : list) {
            // A text that is no number is refused, not read as 0.
            bool good = true;
            // A value that is neither a string nor a number, such as null, falls back to -1 and is
            // refused. 255.5 fails the whole-number test.
            const double d = item.isString() ? item.toString().toInt(&good, 0) : item.toDouble(-1);
            if (!good || d < 0 || d > 255 || static_cast<int>(d) != d)
                return fail(key, u"holds a value that is not a byte"_s);
            out.push_back(static_cast<std::uint8_t>(d));
        }
    }

    void refuseUnknownKeys()
    {
        // This must run after all of the reader's has and value calls, because a key only counts
        // as known once it has been asked about.
        for (const QString& key : object_.keys()) {
            if (!known_.contains(key))
                return fail(key, u"is not a known key"_s);
        }
    }

    QJsonValue value(const QString& key)
    {
        // Like has, this marks the key as known, for keys that are read by custom code rather than
        // by the typed helpers.
        known_.insert(key);
        return object_.value(key);
    }

private:
    const QJsonObject& object_;
    QString where_;
    QString& error_;
    QSet<QString> known_;
};

void ReadFaults(const QJsonObject& o, const QString& where, SimFaults& f, QString& error)
{
    // The suffix makes messages read "unit 4 faults: ...".
    Reader r(o, where + u" faults"_s, error);
    r.integer(u"delayMs"_s, f.delayMs, 0, 600000);
    r.integer(u"duplicates"_s, f.duplicates, 0, 1000);
    r.integer(u"garbage"_s, f.garbage, 0, 1000);
    // silent is a bool, and true, 1 and 0 all fit the 0..1 range.
    r.integer(u"silent"_s, f.silent, 0, 1);
    // has is tested first because replyCode is optional: without it the answer keeps command |
    // 0x80.
    if (r.has(u"replyCode"_s)) {
        std::uint8_t code = 0;
        r.integer(u"replyCode"_s, code, 0, 255);
        f.replyCode = code;
    }
    r.byteList(u"results"_s, f.results);
    // "result" is read after "results", so it replaces it when both are given; both keys take the
    // same list form.
    if (r.has(u"result"_s))
        r.byteList(u"result"_s, f.results);
    r.integer(u"resultGapMs"_s, f.resultGapMs, 0, 600000);
    // An empty list makes silent, replyCode and results apply to every command, as
    // SimFaults::appliesTo checks.
    r.byteList(u"commands"_s, f.commands);
    r.refuseUnknownKeys();
}

void ReadBlockFault(const QJsonObject& o, const QString& where, SimFirmwareTransfer& t, QString& error)
{
    Reader r(o, where + u" blockFault"_s, error);
    std::uint32_t block = 0;
    // In handle, block k matches block requests whose offset divided by 256 is k, so block 2
    // covers offsets 512 to 767.
    r.integer(u"block"_s, block, 0, 16777216);
    // has is tested after integer because a missing key only leaves block at 0. The miss is still
    // flagged, and faultBlock is still set, but the shared error fails the load.
    if (!r.has(u"block"_s))
        r.fail(u"block"_s, u"is missing"_s);
    t.faultBlock = block;
    // Both keys are optional. When silent is set the block gets no answer, and status is never
    // used.
    r.integer(u"status"_s, t.faultStatus, 0, 255);
    r.integer(u"silent"_s, t.faultSilent, 0, 1);
    r.refuseUnknownKeys();
}

// One settings value: a number (or "0x.." text) that fits the field's wire width, or for
// address fields a dotted IPv4 text.
bool CommValue(const QJsonValue& v, const SimCommKey& key, std::uint32_t& out)
{
    // This is the largest value for the field's width: 1 byte gives 255, 2 give 65535 and 3 give
    // 16777215. Widths of 4 or more use 2^32-1 directly, since shifting 1u by 32 is undefined.
    const double max = key.width >= 4 ? 4294967295.0 : static_cast<double>((1u << (8 * key.width)) - 1);
    if (v.isString()) {
        const std::string text = v.toString().toStdString();
        if (key.address && ParseIpText(text, out))
            return true;
        bool good = false;
        const qulonglong n = v.toString().toULongLong(&good, 0);
        // A text above the width, such as "300" for a 1-byte field, is refused here.
        if (!good || static_cast<double>(n) > max)
            return false;
        out = static_cast<std::uint32_t>(n);
        return true;
    }
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Negative, too large and fractional numbers are refused. The range test comes first so that
    // the cast is defined, and the round trip through the cast then catches fractions.
    if (d < 0 || d > max || static_cast<double>(static_cast<std::uint32_t>(d)) != d)
        return false;
    out = static_cast<std::uint32_t>(d);
    return true;
}

void ReadComm(const QJsonObject& o, const QString& where, const std::string& codePage, SimComm& comm, QString& error)
{
    Reader r(o, where + u" comm"_s, error);
    for (const SimCommKey& key : SimCommKeys()) {
        const QString name = QString::fromLatin1(key.name);
        if (!r.has(name))
            continue;
        const QJsonValue v = r.value(name);
        // at gives the key's count values inside comm, which are written in place.
        std::uint32_t* values = key.at(comm);
        if (key.count == 1) {
            if (!CommValue(v, key, values[0]))
                return r.fail(name, u"is not a value of %1 byte(s)"_s.arg(key.width));
            continue;
        }
        // A table: its first entries, the rest keep their values.
        const QJsonArray list = v.toArray();
        // toArray of a scalar is empty, so it is the isArray test that refuses a scalar.
        if (!v.isArray() || static_cast<std::size_t>(list.size()) > key.count)
            return r.fail(name, u"is not a list of at most %1 values"_s.arg(key.count));
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!CommValue(list.at(i), key, values[i]))
                return r.fail(name, u"holds a value that is not of %1 byte(s)"_s.arg(key.width));
        }
    }
    // secondText is converted into the fleet's code page, like a unit name.
    if (r.has(u"secondText"_s)
        && !ToCodePage(r.value(u"secondText"_s).toString().toStdString(), codePage, comm.secondText))
        r.fail(u"secondText"_s, u"cannot be converted to the code page"_s);
    // This runs after the table keys and secondText have been asked about, so only stray keys are
    // reported.
    r.refuseUnknownKeys();
}

bool ReadUnit(const QJsonObject& o, int index, const std::string& codePage, SimUnit& u, QString& error)
{
    const QString where = u"unit %1"_s.arg(index);
    Reader r(o, where, error);

    if (!r.has(u"modelCode"_s)) {
        r.fail(u"modelCode"_s, u"is missing"_s);
    } else {
        const QJsonValue v = r.value(u"modelCode"_s);
        // A one-character text stands for that character's code: "T" gives 0x54, as in the demo
        // rows, and "0" gives 0x30, not 0. Longer texts such as "0x54" go to integer.
        if (v.isString() && v.toString().size() == 1 && v.toString().at(0).unicode() < 0x100)
            u.modelCode = static_cast<std::uint8_t>(v.toString().at(0).unicode());
        else
            r.integer(u"modelCode"_s, u.modelCode, 0, 255);
    }
    r.mac(u"mac"_s, u.mac, true);
    r.integer(u"dhcp"_s, u.dhcp, 0, 255);
    r.address(u"ip"_s, u.ip);
    r.address(u"mask"_s, u.mask);
    r.address(u"gateway"_s, u.gateway);
    // The conversion fails only for an unknown code page, and ParseFleetJson has checked the code
    // page before any unit is read.
    if (r.has(u"name"_s) && !ToCodePage(r.value(u"name"_s).toString().toStdString(), codePage, u.name))
        r.fail(u"name"_s, u"cannot be converted to the code page"_s);
    // The name as bytes, for names no text gives: longer than the list shows, or holding bytes
    // the code page does not define.
    if (r.has(u"nameBytes"_s)) {
        // Giving both keys is an error, because they set the same bytes.
        if (r.has(u"name"_s))
            r.fail(u"nameBytes"_s, u"and name exclude each other"_s);
        r.byteList(u"nameBytes"_s, u.name);
        // The search reply carries the name length in one byte, so a longer name cannot be
        // encoded.
        if (u.name.size() > 255)
            r.fail(u"nameBytes"_s, u"holds more than 255 bytes"_s);
    }
    r.integer(u"port1"_s, u.port1, 0, 65535);
    r.integer(u"port2"_s, u.port2, 0, 65535);
    if (r.has(u"firmware"_s)) {
        const QJsonValue v = r.value(u"firmware"_s);
        std::vector<std::uint8_t> bytes;
        if (v.isString()) {
            QString hex = v.toString();
            hex.remove(u'.').remove(u' ').remove(u':');
            const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
            if (hex.size() == 8 && raw.size() == 4)
                bytes.assign(raw.begin(), raw.end());
        } else {
            r.byteList(u"firmware"_s, bytes);
        }
        // Both a list of the wrong length and a bad text end here. A list with a non-byte item has
        // already failed inside byteList.
        if (bytes.size() != 4)
            r.fail(u"firmware"_s, u"is not four bytes"_s);
        else
            std::copy(bytes.begin(), bytes.end(), u.firmware.begin());
    }
    r.integer(u"operatingState"_s, u.operatingState, 0, 255);
    r.integer(u"status"_s, u.status, 0, 255);
    r.integer(u"statusLow"_s, u.statusLow, 0, 255);
    // When this key is absent the address stays 0, and the unit shares the LAN socket.
    r.address(u"address"_s, u.address);
    if (r.has(u"accessText"_s)) {
        std::vector<std::uint8_t> text;
        // The result is not checked because the code page is already known. An empty text is
        // stored as an empty access text, which differs from an absent one (the factory value).
        ToCodePage(r.value(u"accessText"_s).toString().toStdString(), codePage, text);
        u.accessText = text;
    }
    if (r.has(u"comm"_s)) {
        const QJsonValue v = r.value(u"comm"_s);
        if (!v.isObject())
            r.fail(u"comm"_s, u"is not an object"_s);
        else
            ReadComm(v.toObject(), where, codePage, u.comm, error);
    }
    if (r.has(u"firmwareOut"_s))
        u.transfer.outputPath = r.value(u"firmwareOut"_s).toString().toStdString();
    if (r.has(u"blockFault"_s)) {
        const QJsonValue v = r.value(u"blockFault"_s);
        if (!v.isObject())
            r.fail(u"blockFault"_s, u"is not an object"_s);
        else
            ReadBlockFault(v.toObject(), where, u.transfer, error);
    }
    if (r.has(u"faults"_s)) {
        const QJsonValue v = r.value(u"faults"_s);
        if (!v.isObject())
            r.fail(u"faults"_s, u"is not an object"_s);
        else
            ReadFaults(v.toObject(), where, u.faults, error);
    }
    // This runs after all has and value calls, including those made only to reach the nested
    // objects.
    r.refuseUnknownKeys();
    // ok reads the shared string, so failures inside ReadComm, ReadBlockFault or ReadFaults also
    // give false.
    return r.ok();
}

QString Ip(std::uint32_t a)
{
    return QString::fromStdString(FormatIpText(a));
}

QJsonArray ByteArray(const std::vector<std::uint8_t>& bytes)
{
    // Bytes are written as JSON numbers, the form byteList reads back.
    QJsonArray list;
    for (std::uint8_t b : bytes)
        list.append(int{b});
    return list;
}

// The settings that differ from the factory values, so a plain unit keeps a short entry.
QJsonObject CommToJson(const SimComm& comm, const std::string& codePage)
{
    QJsonObject o;
    // Both the unit's settings and a default SimComm go through key.at, which points into these
    // local copies.
    SimComm value = comm;
    SimComm factory;
    for (const SimCommKey& key : SimCommKeys()) {
        const std::uint32_t* have = key.at(value);
        const std::uint32_t* fresh = key.at(factory);
        // Keys still at their factory values are left out. A table that differs in any entry is
        // written whole.
        if (std::equal(have, have + key.count, fresh))
            continue;
        auto one = [&](std::uint32_t n) {
            // Address fields are written as dotted text and others as numbers, the two forms
            // CommValue reads.
            return key.address ? QJsonValue(Ip(n)) : QJsonValue(static_cast<double>(n));
        };
        const QString name = QString::fromLatin1(key.name);
        if (key.count == 1) {
            o[name] = one(have[0]);
        } else {
            QJsonArray list;
            for (std::size_t i = 0; i < key.count; ++i)
                list.append(one(have[i]));
            o[name] = list;
        }
    }
    if (!comm.secondText.empty()) {
        std::string text;
        // The result is not checked, and bytes the code page does not define come back as '?'.
        FromCodePage(comm.secondText, codePage, text);
        o[u"secondText"_s] = QString::fromStdString(text);
    }
    return o;
}

} // namespace

bool ParseFleetJson(const QByteArray& json, SimFleet& fleet, QString& error)
{
    // The error is cleared so that a success leaves it empty.
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull()) {
        error = u"not JSON: "_s + parseError.errorString() + u" at offset %1"_s.arg(parseError.offset);
        return false;
    }
    if (!doc.isObject() || !doc.object().value(u"units"_s).isArray()) {
        error = u"a fleet file is an object with a \"units\" array"_s;
        return false;
    }
    const QJsonObject root = doc.object();
    // The fleet is built locally and moved into fleet only at the end, so a failed load leaves the
    // caller's fleet as it was.
    SimFleet result;
    for (const QString& key : root.keys()) {
        // The root accepts only "units", "codePage" and "spareAddresses".
        if (key != u"units"_s && key != u"codePage"_s && key != u"spareAddresses"_s) {
            error = u"fleet: \""_s + key + u"\" is not a known key"_s;
            return false;
        }
    }
    if (root.contains(u"codePage"_s))
        result.codePage = root.value(u"codePage"_s).toString().toStdString();
    std::vector<std::uint8_t> probe;
    // Converting one letter serves as a probe. ToCodePage fails only for an unknown code page, and
    // this catches it before any name is converted.
    if (!ToCodePage("A", result.codePage, probe)) {
        error = u"fleet: code page \""_s + QString::fromStdString(result.codePage) + u"\" is not known"_s;
        return false;
    }
    const QJsonValue spare = root.value(u"spareAddresses"_s);
    if (!spare.isUndefined()) {
        // toArray of a non-array is empty, and the isArray test right after turns that case into
        // the error.
        const QJsonArray list = spare.toArray();
        if (!spare.isArray()) {
            error = u"fleet: \"spareAddresses\" is an array of dotted IPv4 addresses"_s;
            return false;
        }
        for (const QJsonValue& v : list) {
            std::uint32_t address = 0;
            // Address 0 is refused; in SimUnit, 0 means a unit that shares the LAN socket.
            if (!v.isString() || !ParseIpText(v.toString().toStdString(), address) || address == 0) {
                error = u"fleet: \"spareAddresses\" is an array of dotted IPv4 addresses"_s;
                return false;
            }
            result.spareAddresses.push_back(address);
        }
    }
    const QJsonArray units = root.value(u"units"_s).toArray();
    for (int i = 0; i < units.size(); ++i) {
        if (!units.at(i).isObject()) {
            error = u"unit %1: not an object"_s.arg(i);
            return false;
        }
        SimUnit unit;
        // Loading stops at the first unit with a problem, and later units are not read.
        if (!ReadUnit(units.at(i).toObject(), i, result.codePage, unit, error))
            return false;
        result.units.push_back(std::move(unit));
    }
    fleet = std::move(result);
    return true;
}

bool LoadFleetFile(const QString& path, SimFleet& fleet, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + u": "_s + file.errorString();
        return false;
    }
    if (!ParseFleetJson(file.readAll(), fleet, error)) {
        // The path goes in front of the parser's message, e.g. "fleet.json: unit 3: ...".
        error = path + u": "_s + error;
        return false;
    }
    return true;
}

QByteArray FleetToJson(const SimFleet& fleet)
{
    // Only configuration is written. The transfer's started flag, received bytes and completed
    // count are left out.
    QJsonArray units;
    for (const SimUnit& u : fleet.units) {
        QJsonObject o;
        o[u"modelCode"_s] = int{u.modelCode};
        o[u"mac"_s] = QString::fromStdString(FormatMacText(u.mac));
        o[u"dhcp"_s] = int{u.dhcp};
        o[u"ip"_s] = Ip(u.ip);
        o[u"mask"_s] = Ip(u.mask);
        o[u"gateway"_s] = Ip(u.gateway);
        std::string name;
        std::vector<std::uint8_t> back;
        // The name is written as text only when it converts back to exactly the same bytes. A byte
        // the code page does not define turns into '?' and fails the comparison, so such a name
        // goes out as nameBytes.
        if (FromCodePage(u.name, fleet.codePage, name) && ToCodePage(name, fleet.codePage, back) && back == u.name)
            o[u"name"_s] = QString::fromStdString(name);
        else
            o[u"nameBytes"_s] = ByteArray(u.name);
        o[u"port1"_s] = int{u.port1};
        o[u"port2"_s] = int{u.port2};
        // Firmware is always written as a four-number list, one of the two forms ReadUnit takes.
        o[u"firmware"_s] = ByteArray({u.firmware.begin(), u.firmware.end()});
        o[u"operatingState"_s] = int{u.operatingState};
        o[u"status"_s] = int{u.status};
        o[u"statusLow"_s] = int{u.statusLow};
        if (u.address != 0)
            o[u"address"_s] = Ip(u.address);
        if (u.accessText) {
            std::string text;
            FromCodePage(*u.accessText, fleet.codePage, text);
            o[u"accessText"_s] = QString::fromStdString(text);
        }
        const QJsonObject comm = CommToJson(u.comm, fleet.codePage);
        if (!comm.isEmpty())
            o[u"comm"_s] = comm;
        if (!u.transfer.outputPath.empty())
            o[u"firmwareOut"_s] = QString::fromStdString(u.transfer.outputPath);
        if (u.transfer.faultBlock) {
            QJsonObject fault{{u"block"_s, static_cast<double>(*u.transfer.faultBlock)}};
            // Only one of silent or status is written, since status has no effect on a silent
            // block.
            if (u.transfer.faultSilent)
                fault[u"silent"_s] = 1;
            else
                fault[u"status"_s] = int{u.transfer.faultStatus};
            o[u"blockFault"_s] = fault;
        }
        const SimFaults& f = u.faults;
        QJsonObject faults;
        if (f.delayMs != 0)
            faults[u"delayMs"_s] = f.delayMs;
        if (f.duplicates != 0)
            faults[u"duplicates"_s] = f.duplicates;
        if (f.garbage != 0)
            faults[u"garbage"_s] = f.garbage;
        if (f.silent)
            faults[u"silent"_s] = true;
        if (f.replyCode)
            faults[u"replyCode"_s] = int{*f.replyCode};
        if (!f.results.empty())
            faults[u"results"_s] = ByteArray(f.results);
        // The gap is compared with a default SimFaults, so the default of 300 ms is left out.
        if (f.resultGapMs != SimFaults{}.resultGapMs)
            faults[u"resultGapMs"_s] = f.resultGapMs;
        if (!f.commands.empty())
            faults[u"commands"_s] = ByteArray(f.commands);
        if (!faults.isEmpty())
            o[u"faults"_s] = faults;
        units.append(o);
    }
    QJsonObject root;
    // The code page is always written, so names read back through the same conversion.
    root[u"codePage"_s] = QString::fromStdString(fleet.codePage);
    root[u"units"_s] = units;
    if (!fleet.spareAddresses.empty()) {
        QJsonArray spare;
        for (std::uint32_t a : fleet.spareAddresses)
            spare.append(Ip(a));
        root[u"spareAddresses"_s] = spare;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {

// One demo unit's reported values; DemoFleet derives the MAC and addresses.
struct DemoRow {
    std::uint8_t code;
    const char* name;
    std::uint8_t dhcp;
    std::uint16_t port1, port2;
    std::array<std::uint8_t, 4> firmware;
    // These go to search reply bytes 26, 29 and 30.
    std::uint8_t state, status, statusLow;
};

// One unit per model code, with values such units report in the field.
constexpr DemoRow kDemoRows[] = {
    {'$', "Logger Hall 1", 1, 80, 0, {0x02, 0x10, 0x00, 0x00}, 1, 0, 0},
    {'%', "Press Line 1", 0, 8500, 8501, {0x01, 0x42, 0x00, 0x00}, 2, 0, 0},
    {'&', "Panel Entry", 0, 8500, 0, {0x03, 0x05, 0x00, 0x00}, 2, 0, 0},
    {'\'', "Vision Gate A", 0, 0, 0, {0x01, 0x23, 0x04, 0x56}, 1, 0, 0},
    {'(', "Vision Gate B", 0, 0, 0, {0x02, 0x01, 0x00, 0x00}, 0, 0, 0},
    {')', "Vision Label", 0, 0, 0, {0x02, 0x11, 0x00, 0x00}, 1, 0, 0},
    {'*', "Vision Cap", 1, 0, 0, {0x02, 0x20, 0x00, 0x00}, 1, 0, 0},
    {'+', "Vision Pack", 0, 0, 0, {0x01, 0x05, 0x00, 0x00}, 0, 0, 0},
    {',', "Logger Oven", 0, 80, 0, {0x01, 0x30, 0x00, 0x00}, 1, 0, 0},
    {'-', "Bream Cell 2", 0, 8500, 0, {0x01, 0x21, 0x00, 0x00}, 2, 1, 0},
    {'.', "Ferro1 Feeder", 0, 80, 0, {0x01, 0x02, 0x00, 0x00}, 0, 0, 0},
    {'0', "Marker A", 0, 50000, 0, {0x01, 0x10, 0x00, 0x00}, 1, 0x00, 0x00},
    {'1', "Marker B", 0, 50000, 0, {0x01, 0x11, 0x00, 0x00}, 0, 0x00, 0x00},
    {'2', "Marker C", 0, 50000, 0, {0x01, 0x12, 0x00, 0x00}, 1, 0x01, 0x20},
    {'3', "Marker D", 0, 50000, 0, {0x02, 0x00, 0x00, 0x00}, 1, 0x00, 0x00},
    {'4', "Marker E", 0, 50000, 0, {0x02, 0x01, 0x00, 0x00}, 0, 0x00, 0x00},
    {'5', "Marker F", 0, 50000, 0, {0x02, 0x02, 0x00, 0x00}, 1, 0x00, 0x00},
    {'6', "Marker G", 0, 50000, 0, {0x02, 0x03, 0x00, 0x00}, 1, 0x00, 0x00},
    {'7', "Marker H", 0, 50000, 0, {0x03, 0x00, 0x00, 0x00}, 1, 0x00, 0x00},
    {'8', "Marker Line", 0, 50000, 0, {0x12, 0x34, 0x56, 0x78}, 0, 0x00, 0x00},
    {'9', "Coder A", 0, 50000, 0, {0x01, 0x00, 0x00, 0x00}, 1, 0x00, 0x00},
    {':', "Coder Line", 0, 50000, 0, {0x01, 0x01, 0x00, 0x00}, 0, 0x00, 0x00},
    {0x40, "Converter 1", 0, 9094, 9095, {0x01, 0x03, 0x00, 0x00}, 3, 0, 0},
    {'Q', "Talus Main", 0, 8500, 0, {0xA4, 0x32, 0x00, 0x00}, 2, 0, 0},
    {'R', "Talus LAN", 0, 8500, 0, {0x01, 0x10, 0x00, 0x00}, 2, 0, 0},
    {'S', "Talus Field", 0, 61450, 0, {0x01, 0x05, 0x00, 0x00}, 2, 0, 0},
    {'T', "Gauge Q2", 0, 64000, 0, {0x01, 0x20, 0x00, 0x00}, 9, 0, 0},
    {'U', "Power Meter N", 0, 502, 0, {0x01, 0x00, 0x00, 0x00}, 2, 0, 0},
    {'V', "Vision Tray D", 0, 0, 0, {0x01, 0x40, 0x00, 0x00}, 1, 0, 0},
    {'W', "Vision Tray E", 0, 0, 0, {0x01, 0x41, 0x00, 0x00}, 0, 0, 0},
    {'X', "Power Meter A", 0, 0, 502, {0x01, 0x10, 0x00, 0x00}, 1, 0x00, 0x00},
    {'Y', "Power Meter X", 1, 502, 0, {0x01, 0x12, 0x00, 0x00}, 6, 0x01, 0x00},
    {'[', "Panel Wash", 0, 8500, 0, {0x02, 0x30, 0x00, 0x00}, 2, 0, 0},
    {'\\', "Panel Dry", 0, 8500, 0, {0x02, 0x31, 0x00, 0x00}, 2, 0, 0},
    {']', "PELA Robot", 0, 8500, 8501, {0x01, 0x20, 0x00, 0x00}, 0x11, 0, 0},
    {'^', "Gateway A1", 0, 8500, 0, {0x01, 0x00, 0x00, 0x00}, 2, 0, 0},
    {'_', "Gateway B3", 0, 8500, 0, {0x01, 0x01, 0x00, 0x00}, 2, 0, 0},
    {0x60, "Ferro9", 0, 8500, 0, {0x01, 0x30, 0x00, 0x00}, 2, 0, 0},
    {'f', "Corvo-H Main", 1, 8500, 8501, {0x01, 0x05, 0x00, 0x00}, 0x01, 0x00, 0x00},
    {'z', "Unknown Device", 0, 1234, 0, {0x01, 0x00, 0x00, 0x00}, 0, 0, 0},
};

} // namespace

SimFleet DemoFleet()
{
    SimFleet fleet;
    std::uint8_t host = 10;
    for (const DemoRow& row : kDemoRows) {
        SimUnit u;
        u.modelCode = row.code;
        u.mac = {0x02, 0x4B, 0x56, 0x00, 0x10, host};
        u.dhcp = row.dhcp;
        u.ip = 0xC0A80000u | host;  // 192.168.0.x
        u.mask = 0xFFFFFF00u;
        u.gateway = 0xC0A80001u;
        ToCodePage(row.name, fleet.codePage, u.name);
        u.port1 = row.port1;
        u.port2 = row.port2;
        u.firmware = row.firmware;
        u.operatingState = row.state;
        u.status = row.status;
        u.statusLow = row.statusLow;
        // No unit gets an address or an accessText, so all share the LAN socket and expect their
        // factory access texts.
        fleet.units.push_back(std::move(u));
        ++host;
    }
    return fleet;
}

SimFleet GeneratedFleet(int count)
{
    // Families a default environment lists.
    static constexpr std::uint8_t kCodes[] = {'%', '-', '$', '&', 0x40, 'Q', 'S', 'T', 'X', ']', 'f', 0x60};
    SimFleet fleet;
    fleet.units.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        SimUnit u;
        // Model codes cycle through the twelve entries: unit i gets kCodes[i % 12], so unit 300
        // gets '%'.
        u.modelCode = kCodes[n % std::size(kCodes)];
        // The low three MAC bytes hold the index, so they stay distinct for up to 16777216 units;
        // unit 300 (0x12C) gets 02:4B:56:00:01:2C.
        u.mac = {0x02, 0x4B, 0x56, static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
                 static_cast<std::uint8_t>(n)};
        u.ip = 0x0A000001u + n;
        u.mask = 0xFF000000u;
        u.gateway = 0x0A0000FEu;
        char name[24];
        // Index 300 gives "Unit 00300"; 24 bytes hold the text for any int.
        std::snprintf(name, sizeof name, "Unit %05d", i);
        ToCodePage(name, fleet.codePage, u.name);
        u.port1 = 8500;
        u.firmware = {0x01, 0x23, 0x00, 0x00};
        u.operatingState = 1;
        fleet.units.push_back(std::move(u));
    }
    return fleet;
}

} // namespace korvane::sim
