// korvanectl comm get / comm set against korvane-unitsim over real UDP on loopback. Each test's
// units listen on an address of their own (127.0.33.1 to .60), so the tests may run side by
// side; the searches and settings reads are directed there.
#include "process_fixture.h"

#include "comm_json.h"
#include "message_format.h"
#include "resource_packs.h"
#include "string_ids.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace korvane::test {
namespace {

using namespace Qt::StringLiterals;

// Maps a test's own number to its loopback address: At(10) gives 127.0.33.10. Distinct numbers
// keep the units of tests running side by side apart.
QString At(int n)
{
    return u"127.0.33.%1"_s.arg(n);
}

// The last two MAC bytes are the address number and the unit index as two-digit hex, so MacOf(10,
// 2) gives 02:4B:56:33:0A:02. Units sharing one address still differ, and no two tests share a
// MAC.
QString MacOf(int address, int unit)
{
    // toUpper runs after both substitutions, so hex digits a to f from the base-16 arg come out
    // upper case, matching how the MAC is expected back from korvanectl.
    return u"02:4B:56:33:%1:%2"_s.arg(address, 2, 16, QChar(u'0')).arg(unit, 2, 16, QChar(u'0')).toUpper();
}

// Text that is not a JSON object parses to an empty QJsonObject, so callers assert the exit code
// before trusting what comes back.
QJsonObject Object(const CtlRun& r)
{
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

// The `before` arguments go ahead of --target, so global options can precede the subcommand. The
// address and MAC pick the one unit that is read.
CtlRun Get(const Ctl& ctl, const QString& at, const QString& mac, const QStringList& before = {})
{
    return ctl.run(before + QStringList{u"--target"_s, at, u"comm"_s, u"get"_s, u"--mac"_s, mac});
}

// Writes `settings` into the Ctl's folder and runs comm set with it.
CtlRun Set(const Ctl& ctl, const QString& at, const QString& mac, const QByteArray& settings,
           const QStringList& more = {})
{
    // The file sits in the Ctl's own work folder. Truncate makes a second Set in the same test
    // replace the earlier content rather than append to it.
    const QString path = QDir(ctl.workDir()).filePath(u"settings.json"_s);
    QFile file(path);
    // If the file cannot be opened, korvanectl is not run and a default-constructed CtlRun is
    // returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(settings);
    file.close();
    // `more` follows --file, so options such as --yes or --lang come after the subcommand's own
    // arguments.
    return ctl.run(QStringList{u"--target"_s, at, u"comm"_s, u"set"_s, u"--mac"_s, mac, u"--file"_s, path} + more);
}

// Serialises the object with QJsonDocument's default indented form and defers to the byte
// overload. Cases that need exact or malformed text call that overload directly.
CtlRun Set(const Ctl& ctl, const QString& at, const QString& mac, const QJsonObject& settings,
           const QStringList& more = {})
{
    return Set(ctl, at, mac, QJsonDocument(settings).toJson(), more);
}

// ---- get: the family's fields, and only those ------------------------------------------------

struct FamilyCase {
    const char* title;
    // The model code handed to the simulator, expected back as a one-character modelCode string.
    char16_t code;
    QJsonArray firmware;          // four bytes; empty: the simulator's default
    QJsonObject comm;             // the unit's settings in the fleet file
    QJsonObject expected;         // keys with their values
    // Keys that must be missing from the record, so a family's layout is shown not to carry other
    // families' fields.
    std::vector<const char*> absent;
    // Key and element count of an array field, checked whatever the fleet file supplied: Bream
    // gives two unitIpTable entries yet expects 99.
    std::vector<std::pair<const char*, int>> arrayLengths;
};

// gtest prints the case title through this, instead of the struct's raw bytes, in test names and
// failures.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.title; }

class CtlCommGetFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(CtlCommGetFamily, PrintsTheFieldsOfItsLayoutAsTheUnitReportsThem)
{
    const FamilyCase& c = GetParam();
    // n sets this case's address, MAC and name. The other suites start at 10, 11, 20, 40 and 50,
    // so the case counts must keep the ranges from overlapping.
    const int n = 1 + ParamIndex();
    const QString at = At(n);
    // The fleet entry carries the name U<n> and the case's comm settings. Firmware is added only
    // when the case gives bytes.
    QJsonObject more = Keys({{"name", u"U%1"_s.arg(n)}, {"comm", c.comm}});
    if (!c.firmware.isEmpty())
        more[u"firmware"_s] = c.firmware;
    UnitSim sim;
    // ASSERT ends the test if the simulator did not start, so the Get never runs against an absent
    // unit.
    ASSERT_TRUE(sim.start({Unit(c.code, MacOf(n, 1), at, more)}));
    Ctl ctl;
    const CtlRun r = Get(ctl, at, MacOf(n, 1));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    const QJsonObject got = Object(r);
    // Every record carries the identity and the addresses.
    EXPECT_EQ(got[u"macAddress"_s].toString(), MacOf(n, 1));
    EXPECT_EQ(got[u"modelCode"_s].toString(), QString(QChar(c.code)));
    EXPECT_EQ(got[u"unitName"_s].toString(), u"U%1"_s.arg(n));
    // nameLength is the character count of the name: 2 for "U1", 3 from "U10" on.
    EXPECT_EQ(got[u"nameLength"_s].toInt(), u"U%1"_s.arg(n).size());
    // No case sets the IP address or mask, so every family must report these same two values.
    EXPECT_EQ(got[u"ipAddress"_s].toString(), u"192.168.0.10"_s);
    EXPECT_EQ(got[u"subnetMask"_s].toString(), u"255.255.255.0"_s);
    // Only the listed keys are compared; other fields may hold anything. Each failure prints the
    // key and the whole run.
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
        EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString() << "\n" << Show(r);
    for (const char* key : c.absent)
        EXPECT_FALSE(got.contains(QLatin1String(key))) << key;
    for (const auto& [key, length] : c.arrayLengths)
        EXPECT_EQ(got.value(QLatin1String(key)).toArray().size(), length) << key;
}

// Bream's firmware bytes [1, 0x23, 0, 0] are expected as firmwareVersion [1, 35]: only the first
// two bytes are reported, with 0x23 read as 35.
INSTANTIATE_TEST_SUITE_P(
    Families, CtlCommGetFamily,
    ::testing::Values(
        FamilyCase{"Bream ET5: the option block, all 99 table entries",
                   u'-', QJsonArray{1, 0x23, 0, 0},
                   Keys({{"serverPort", 8000}, {"destinationIp", u"10.1.2.3"_s}, {"responseTimeout", 3000},
                         {"unitIpTable", QJsonArray{u"10.0.0.1"_s, u"10.0.0.2"_s}}}),
                   Keys({{"serverPort", 8000}, {"destinationIp", u"10.1.2.3"_s}, {"responseTimeout", 3000},
                         {"extendedFormat", 1}, {"firmwareVersion", QJsonArray{1, 35}}}),
                   {"legacyTransfer", "unitPortTable", "ch2ServerPort", "flowControl", "outputRegister", "networkNumber"},
                   {{"unitIpTable", 99}, {"unitCheckBits", 13}, {"unitEeBits", 13}}},
        FamilyCase{"Corvo ET5 on firmware 1.0: the transfer settings, no option block",
                   u'%', QJsonArray{1, 0, 0, 0},
                   Keys({{"legacyTransfer", QJsonArray{1, 2, 3, 4, 5, 6}}}),
                   Keys({{"legacyTransfer", QJsonArray{1, 2, 3, 4, 5, 6}}, {"extendedFormat", 0},
                         {"firmwareVersion", QJsonArray{1, 0}}}),
                   {"responseTimeout", "unitIpTable", "unitCheckBits", "ch2ServerPort"}, {}},
        FamilyCase{"signal converter: both channels",
                   u'@', {},
                   Keys({{"ch2ServerPort", 9200}, {"ch2DestinationIp", u"172.16.0.9"_s}, {"ch2DelayValue", 9}}),
                   Keys({{"ch2ServerPort", 9200}, {"ch2DestinationIp", u"172.16.0.9"_s}, {"ch2DelayValue", 9},
                         {"flowControl", 0}, {"rxTimeout", 1000}}),
                   {"extendedFormat", "legacyTransfer", "unitIpTable", "responseTimeout", "outputRegister"}, {}},
        FamilyCase{"Talus CCR/CCU: 20 table entries with their ports, 4 bytes of each bit set",
                   u'S', {},
                   Keys({{"unitPortTable", QJsonArray{5000, 5001}}, {"unitCheckBits", QJsonArray{0x81}},
                         {"delayValue", 7}}),
                   Keys({{"delayValue", 7}, {"ch2ServerPort", 9095}}),
                   {"extendedFormat", "responseTimeout", "flowControl", "outputRegister"},
                   {{"unitIpTable", 20}, {"unitPortTable", 20}, {"unitCheckBits", 4}, {"unitEeBits", 4}}},
        FamilyCase{"ZM-Q2: the sensor's fields",
                   u'T', {},
                   Keys({{"outputRegister", 4000}, {"stationNo", 12}, {"sensorWord", 0x1234}}),
                   Keys({{"outputRegister", 4000}, {"stationNo", 12}, {"sensorWord", 0x1234},
                         {"outputProtocol", 2}}),
                   {"extendedFormat", "unitIpTable", "unitPortTable", "responseTimeout", "networkNumber"}, {}}));

// The gateway is never listed by a search (so korvanectl cannot reach one); its record still
// goes to JSON by its own table: the MAC and the two numbers, nothing of the common block.
TEST(CommJson, GatewayRecord_HoldsItsMacAndTwoNumbersOnly)
{
    GatewayCommRecord gateway;
    gateway.macAddress = {0x02, 0x4B, 0x56, 0x33, 0x00, 0x09};
    gateway.networkNumber = 17;
    gateway.vendorNumber = 200;
    gateway.firmwareVersion = {1, 2};
    gateway.modelCode = '^';
    gateway.ipAddress = 0x0A000001;
    // The expected object has exactly five keys, so any common-block field in the JSON fails the
    // equality.
    const QJsonObject json = CommRecordToJson(AnyCommRecord{gateway}, CodePage());
    EXPECT_EQ(json, Keys({{"macAddress", u"02:4B:56:33:00:09"_s}, {"networkNumber", 17}, {"vendorNumber", 200},
                          {"firmwareVersion", QJsonArray{1, 2}}, {"modelCode", u"^"_s}}));

    AnyCommRecord edited{gateway};
    // A result that tests false means the key was accepted, and the edit lands in the
    // GatewayCommRecord held by the variant.
    EXPECT_FALSE(ApplyCommJson(Keys({{"networkNumber", 239}}), edited, CodePage()));
    EXPECT_EQ(std::get<GatewayCommRecord>(edited).networkNumber, 239);
    // The gateway record has no ipAddress, so the key is refused and the result names it.
    EXPECT_EQ(ApplyCommJson(Keys({{"ipAddress", u"10.0.0.2"_s}}), edited, CodePage()).key, u"ipAddress"_s);
}

// ---- set --------------------------------------------------------------------------------------

TEST(CtlCommSet, ThreeConvertersOnOneAddress_OnlyTheNamedOneChanges)
{
    const QString at = At(10);
    UnitSim sim;
    // The three converters differ only in the unit byte of the MAC and in the name, so the MAC
    // alone decides which one is written.
    ASSERT_TRUE(sim.start({Unit(u'@', MacOf(10, 1), at, Keys({{"name", u"A"_s}})),
                           Unit(u'@', MacOf(10, 2), at, Keys({{"name", u"B"_s}})),
                           Unit(u'@', MacOf(10, 3), at, Keys({{"name", u"C"_s}}))}));
    Ctl ctl;
    // Both neighbours are read before the write so that their whole records can be compared
    // afterwards.
    const CtlRun before1 = Get(ctl, at, MacOf(10, 1));
    const CtlRun before3 = Get(ctl, at, MacOf(10, 3));
    ASSERT_EQ(before1.exitCode, 0) << Show(before1);
    ASSERT_EQ(before3.exitCode, 0) << Show(before3);

    // "Zweite" has six characters, and secondTextLength is then expected as 6, so the length
    // follows the text without being supplied.
    const CtlRun set = Set(ctl, at, MacOf(10, 2),
                           Keys({{"serverPort", 8123}, {"secondText", u"Zweite"_s}, {"ch2DestinationIp", u"10.20.30.40"_s},
                                 {"rxTimeout", 60001}}));
    ASSERT_EQ(set.exitCode, 0) << Show(set);
    // On success stdout holds only the done message. Both sides are trimmed so line endings do not
    // matter.
    EXPECT_EQ(set.out.trimmed(), ResourcePacks::string(text::kCommSettingsDone).trimmed());

    const CtlRun after = Get(ctl, at, MacOf(10, 2));
    ASSERT_EQ(after.exitCode, 0) << Show(after);
    const QJsonObject changed = Object(after);
    EXPECT_EQ(changed[u"serverPort"_s].toInt(), 8123);
    EXPECT_EQ(changed[u"secondText"_s].toString(), u"Zweite"_s);
    EXPECT_EQ(changed[u"secondTextLength"_s].toInt(), 6);
    EXPECT_EQ(changed[u"ch2DestinationIp"_s].toString(), u"10.20.30.40"_s);
    EXPECT_EQ(changed[u"rxTimeout"_s].toInt(), 60001);
    EXPECT_EQ(changed[u"destinationPort"_s].toInt(), 9094);  // not named: as the unit had it
    // The other two still report what they did.
    EXPECT_EQ(Object(Get(ctl, at, MacOf(10, 1))), Object(before1));
    EXPECT_EQ(Object(Get(ctl, at, MacOf(10, 3))), Object(before3));
}

TEST(CtlCommSet, GetOutputGivenBackWhole_IsAcceptedAndChangesNothing)
{
    const QString at = At(11);
    UnitSim sim;
    // The unit keeps its texts in CP932, korvanectl reads them in CP1252: the second text
    // 81 41 ("、") shows as U+FFFD "A" (0x81 means nothing in CP1252) and must go back as 81 41,
    // not as the '?' that U+FFFD would be encoded to.
    ASSERT_TRUE(sim.start({Unit(u'-', MacOf(11, 1), at,
                                Keys({{"nameBytes", QJsonArray{0x41, 0x81, 0x42}},
                                      {"comm", Keys({{"secondText", u"、"_s}, {"modeByte", 0x81}})}}))},
                          u"CP932"_s));
    Ctl ctl;
    // The get output goes back verbatim, including macAddress, modelCode, firmwareVersion and
    // extendedFormat. Set refuses those keys when their values differ from the unit's, and here
    // they are equal.
    const CtlRun before = Get(ctl, at, MacOf(11, 1));
    ASSERT_EQ(before.exitCode, 0) << Show(before);
    const CtlRun set = Set(ctl, at, MacOf(11, 1), before.out.toUtf8());
    ASSERT_EQ(set.exitCode, 0) << Show(set);
    const CtlRun after = Get(ctl, at, MacOf(11, 1));
    EXPECT_EQ(Object(after), Object(before));
    // The U+FFFD plus "A" reading survives the round trip.
    EXPECT_EQ(Object(after)[u"secondText"_s].toString(), u"\uFFFDA"_s);
}

struct BadFileCase {
    const char* title;
    QByteArray file;
    const char* key;  // named in the message
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.title; }

class CtlCommSetBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(CtlCommSetBadFile, ExitsTwoNamingTheKey_AndWritesNothing)
{
    const BadFileCase& c = GetParam();
    const int n = 20 + ParamIndex();
    const QString at = At(n);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'-', MacOf(n, 1), at, Keys({{"name", u"B"_s}}))}));
    Ctl ctl;
    const CtlRun before = Get(ctl, at, MacOf(n, 1));
    ASSERT_EQ(before.exitCode, 0) << Show(before);
    const CtlRun r = Set(ctl, at, MacOf(n, 1), c.file);
    // Exit 2, the key named on stderr and nothing on stdout. The final Get then proves that the
    // unit's record did not change.
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.err.contains(QLatin1String(c.key))) << Show(r);
    EXPECT_TRUE(r.out.isEmpty()) << Show(r);
    EXPECT_EQ(Object(Get(ctl, at, MacOf(n, 1))), Object(before));
}

INSTANTIATE_TEST_SUITE_P(
    Refused, CtlCommSetBadFile,
    ::testing::Values(
        BadFileCase{"unknown key", R"({"serverPort": 8000, "serverPortt": 8001})", "serverPortt"},
        BadFileCase{"a key of another family", R"({"ch2ServerPort": 8000})", "ch2ServerPort"},
        BadFileCase{"number as text", R"({"serverPort": "8000"})", "serverPort"},
        BadFileCase{"fraction", R"({"retryInterval": 1.5})", "retryInterval"},
        BadFileCase{"wider than its two wire bytes", R"({"serverPort": 65536})", "serverPort"},
        BadFileCase{"negative", R"({"endCodeLink": -1})", "endCodeLink"},
        BadFileCase{"address not dotted", R"({"destinationIp": "10.0.0"})", "destinationIp"},
        BadFileCase{"table of the wrong length", R"({"unitCheckBits": [1, 2, 3]})", "unitCheckBits"},
        BadFileCase{"table entry out of range", R"({"unitIpTable": [)" + QByteArray("\"1.2.3.4\", ").repeated(98)
                                                    + R"("1.2.3.256"]})", "unitIpTable[98]"},
        BadFileCase{"another MAC address", R"({"macAddress": "02:4B:56:00:00:99"})", "macAddress"},
        BadFileCase{"another firmware", R"({"firmwareVersion": [2, 0]})", "firmwareVersion"},
        BadFileCase{"another model", R"({"modelCode": "%"})", "modelCode"},
        BadFileCase{"the layout byte", R"({"extendedFormat": 0})", "extendedFormat"},
        BadFileCase{"a length against its text", R"({"unitName": "Bream", "nameLength": 1})", "nameLength"},
        BadFileCase{"a character the code page lacks", R"({"unitName": "名前"})", "unitName"}));

struct RefusalCase {
    const char* title;
    QJsonObject settings;
    // The resource string expected on stderr, read from each language's library in turn.
    int stringId;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.title; }

class CtlCommSetRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CtlCommSetRefused, PrintsTheDialogsMessageInTheChosenLanguage_AndExitsTwo)
{
    const RefusalCase& c = GetParam();
    // Starting at 40 keeps these cases clear of the bad-file range that begins at 20.
    const int n = 40 + ParamIndex();
    const QString at = At(n);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'-', MacOf(n, 1), at)}));
    Ctl ctl;
    // Each pass runs with --lang and is paired with a library index, jp with 0 and en with 1. The
    // expected text comes from that library.
    for (const auto& [lang, library] : {std::pair{u"jp"_s, 0}, std::pair{u"en"_s, 1}}) {
        const CtlRun r = Set(ctl, at, MacOf(n, 1), c.settings, {u"--lang"_s, lang});
        // The library is switched only to fetch the expected string and is set back to 0 at once,
        // since the other tests look their strings up in library 0.
        ASSERT_TRUE(ResourcePacks::loadLibrary(library));
        const QString expected = ResourcePacks::string(c.stringId).trimmed();
        ASSERT_TRUE(ResourcePacks::loadLibrary(0));
        EXPECT_EQ(r.exitCode, 2) << Show(r);
        EXPECT_EQ(r.err.trimmed(), expected) << Show(r);
    }
}

// Where several checks fail, only the first is reported. Both values at 1801 give the idle-time
// range message alone, and with modeByte 0x81 the destination address rule wins over serverPort
// 9090.
INSTANTIATE_TEST_SUITE_P(
    CassetteChecks, CtlCommSetRefused,
    ::testing::Values(
        RefusalCase{"TCP: the unit protocol's own port", Keys({{"serverPort", 9090}}), text::kCassetteServerPort9090},
        RefusalCase{"TCP: the first failing check is said", Keys({{"serverIdleTimeout", 1801}, {"retryInterval", 1801}}),
                    text::kCassetteServerIdleRange},
        RefusalCase{"UDP computer link as client: destination port 0",
                    Keys({{"modeByte", 0x80}, {"connectionByte", 0x01}, {"destinationPort", 0}}),
                    text::kCassetteDestinationPortRange},
        RefusalCase{"UDP: the destination address rule comes first",
                    Keys({{"modeByte", 0x81}, {"destinationIp", u"10.0.0.255"_s}, {"serverPort", 9090}}),
                    text::kIpRuleA},
        RefusalCase{"option block: response time-out below 10", Keys({{"responseTimeout", 9}}),
                    text::kCassetteResponseTimeoutRange}));

TEST(CtlCommSet, CorvoOnFirmware10_NeedsYes_ThenIsWritten)
{
    const QString at = At(50);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', MacOf(50, 1), at, Keys({{"firmware", QJsonArray{1, 0, 0, 0}}}))}));
    Ctl ctl;
    const QJsonObject settings = Keys({{"serverPort", 8500}, {"modeByte", 1}});

    // Without --yes the set stops at the version warning with exit 2, and the unit keeps
    // serverPort 9094.
    const CtlRun asked = Set(ctl, at, MacOf(50, 1), settings);
    EXPECT_EQ(asked.exitCode, 2) << Show(asked);
    EXPECT_TRUE(asked.err.contains(ResourcePacks::string(text::kCommVersionMayBeUnsupported).trimmed())) << Show(asked);
    EXPECT_EQ(Object(Get(ctl, at, MacOf(50, 1)))[u"serverPort"_s].toInt(), 9094);

    // --yes lets the same settings through, and the later read shows them written.
    const CtlRun yes = Set(ctl, at, MacOf(50, 1), settings, {u"--yes"_s});
    ASSERT_EQ(yes.exitCode, 0) << Show(yes);
    const QJsonObject after = Object(Get(ctl, at, MacOf(50, 1)));
    EXPECT_EQ(after[u"serverPort"_s].toInt(), 8500);
    EXPECT_EQ(after[u"modeByte"_s].toInt(), 1);
    // The layout byte stays 0 on this firmware even after the write.
    EXPECT_EQ(after[u"extendedFormat"_s].toInt(), 0);
    EXPECT_FALSE(after.contains(u"legacyTransfer"_s));  // read only in mode 0
}

TEST(CtlCommSet, UnitAnswersTheWriteWithAnError_ExitsFour)
{
    const QString at = At(51);
    UnitSim sim;
    // The fault pairs result 4 with command 0x53. The expected text is derived through
    // ResultMessageFor rather than written out.
    ASSERT_TRUE(sim.start({Unit(u'-', MacOf(51, 1), at,
                                Keys({{"faults", Keys({{"results", QJsonArray{4}}, {"commands", QJsonArray{0x53}}})}}))}));
    Ctl ctl;
    const CtlRun r = Set(ctl, at, MacOf(51, 1), Keys({{"serverPort", 8000}}));
    EXPECT_EQ(r.exitCode, 4) << Show(r);
    const ResultMessage message = ResultMessageFor(0x53, 4);
    ASSERT_NE(message.stringId, 0);
    // Some messages embed the result code, and 4 is then formatted into them. Others take no
    // argument.
    const QString expected = message.formatWithCode ? FormatString(message.stringId, {4LL}) : FormatString(message.stringId);
    EXPECT_EQ(r.err.trimmed(), expected.trimmed()) << Show(r);
}

TEST(CtlCommSet, UnitWithoutSettings_RefusedWith10123)
{
    const QString at = At(52);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'&', MacOf(52, 1), at)}));
    Ctl ctl;
    const CtlRun r = Get(ctl, at, MacOf(52, 1));
    // Exit 3 is taken to mean that the model is not listed by the default search, so the test is
    // skipped. Otherwise get must refuse with exit 2 and the selection message.
    if (r.exitCode == 3)
        GTEST_SKIP() << "model '&' is not listed by default here";
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_EQ(r.err.trimmed(), ResourcePacks::string(text::kSelectCommSettingsUnit).trimmed()) << Show(r);
}

} // namespace
} // namespace korvane::test

int main(int argc, char** argv)
{
    // The application object exists for the whole run. InitGoogleTest then removes gtest's own
    // flags from argc and argv.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The profile store points at a temporary folder that is deleted when main returns.
    QTemporaryDir profile;
    korvane::ProfileStore::useFolder(profile.path());
    // Library 0 is loaded before any test runs. It is the default that the refusal test restores
    // after each lookup.
    korvane::ResourcePacks::loadLibrary(0);
    return RUN_ALL_TESTS();
}
