// korvanectl cfg save / cfg write against korvane-unitsim over real UDP on loopback: every
// family's file saved, its unit changed, the file written back and the unit read again; the
// Corvo ET5's firmware conversion with and without --yes; the Talus CCR/CCU's sequence; and
// the files and paths that end the command with a reason. Each test's units listen on
// addresses of their own (127.0.140.1 to .60), so the tests may run side by side.
#include "process_fixture.h"

#include "message_format.h"
#include "resource_packs.h"
#include "settings_file_golden.h"
#include "string_ids.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace korvane::test {
namespace {

using namespace Qt::StringLiterals;
using Bytes = std::vector<std::uint8_t>;

QString At(int n)
{
    return u"127.0.140.%1"_s.arg(n);
}

// Copies each key of b into a, which is taken by value, so b wins wherever both hold a key and the
// caller's object stays as it was.
QJsonObject Merge(QJsonObject a, const QJsonObject& b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a[it.key()] = it.value();
    return a;
}

// The units the golden files were saved from (settings_file_golden.h), at one address.
struct GoldenUnit {
    // Printed by PrintTo as the parameter's name in test output.
    const char* title;
    // The family code given to Unit; u'S' also selects the Talus-only handling in the family test.
    char16_t code;
    const char* mac;
    QJsonObject keys;   // name, ip, firmware
    QJsonObject comm;
    // The golden file bytes, compared byte for byte with what cfg save leaves.
    Bytes file;
    // Length of the file's leading tag, the offset the test adds to reach the request; with
    // tagSize 7, byte 7 + 5 + 2 = 14 is the directed byte.
    std::size_t tagSize;
};

// Option settings shared by the Bream and the Corvo 1.23; each of them merges its own keys over
// these.
QJsonObject CassetteComm()
{
    return Keys({{"secondText", u"MWRDZ"_s}, {"responseTimeout", 3000}, {"endCodeGeneral", 1}, {"infoNotify", 1},
                 {"unitIpEnabled", 1}, {"unitIpTable", QJsonArray{u"10.0.0.1"_s, u"10.0.0.2"_s}},
                 {"unitCheckBits", QJsonArray{3}}, {"unitEeBits", QJsonArray{2}}});
}

// Name, address, firmware and comm values must match those the golden file was saved from, or the
// byte comparison fails.
GoldenUnit Converter()
{
    return {"converter", u'@', "02:4B:56:00:40:01",
            Keys({{"name", u"Conv"_s}, {"ip", u"192.168.0.10"_s}, {"firmware", QJsonArray{1, 0x30, 0, 0}}}),
            Keys({{"modeByte", 0x80}, {"connectionByte", 1}, {"serverPort", 502}, {"serverIdleTimeout", 60},
                  {"retryInterval", 5}, {"baudCode", 4}, {"noEndTime", 10}, {"endCode", 1}, {"flowControl", 2},
                  {"ch2DelayValue", 7}}),
            golden::ConverterFile(), 6};
}

GoldenUnit Bream()
{
    return {"Bream", u'-', "02:4B:56:00:2D:01",
            Keys({{"name", u"Bream1"_s}, {"ip", u"192.168.0.11"_s}, {"firmware", QJsonArray{1, 0x23, 0, 0}}}),
            Merge(CassetteComm(), Keys({{"serverPort", 8000}, {"destinationIp", u"10.1.2.3"_s}})),
            golden::BreamFile(), 7};
}

GoldenUnit Corvo()
{
    return {"Corvo 1.23", u'%', "02:4B:56:00:25:01",
            Keys({{"name", u"Corvo1"_s}, {"ip", u"192.168.0.12"_s}, {"firmware", QJsonArray{1, 0x23, 0, 0}}}),
            Merge(CassetteComm(), Keys({{"modeByte", 0x81}})), golden::CorvoFile(), 7};
}

// Same family code as Corvo() but another MAC and firmware 1.0; it carries no option keys such as
// responseTimeout.
GoldenUnit Corvo10()
{
    return {"Corvo 1.0", u'%', "02:4B:56:00:25:02",
            Keys({{"name", u"Corvo0"_s}, {"ip", u"192.168.0.13"_s}, {"firmware", QJsonArray{1, 0, 0, 0}}}),
            Keys({{"secondText", u"MWRDZ"_s}, {"modeByte", 1}, {"connectionByte", 1}, {"serverPort", 9000},
                  {"serverIdleTimeout", 30}, {"destinationIp", u"192.168.0.99"_s}, {"destinationPort", 9000},
                  {"sourcePort", 0}, {"clientIdleTimeout", 60}, {"retryInterval", 10}, {"baudCode", 0}}),
            golden::Corvo10File(), 7};
}

GoldenUnit Talus()
{
    return {"Talus CCR/CCU", u'S', "02:4B:56:00:53:01",
            Keys({{"name", u"CCU-A"_s}, {"ip", u"192.168.0.13"_s}, {"firmware", QJsonArray{1, 5, 0, 0}}}),
            Keys({{"secondText", u"ZN9QW"_s}, {"unitIpEnabled", 1}, {"unitIpTable", QJsonArray{u"192.168.0.100"_s}},
                  {"unitPortTable", QJsonArray{9094}}, {"unitCheckBits", QJsonArray{1}}}),
            golden::TalusFile(), 9};
}

// Builds the unit's JSON for the simulator: keyChanges override name, ip or firmware, commChanges
// override comm settings, and the merged comm sits under the "comm" key.
QJsonObject UnitOf(const GoldenUnit& g, const QString& at, const QJsonObject& commChanges = {},
                   const QJsonObject& keyChanges = {})
{
    QJsonObject keys = Merge(g.keys, keyChanges);
    keys[u"comm"_s] = Merge(g.comm, commChanges);
    return Unit(g.code, QString::fromLatin1(g.mac), at, keys);
}

// Returns an empty vector when the file cannot be opened, so a missing file fails the size
// assertion instead of reading garbage.
Bytes ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    return Bytes(data.begin(), data.end());
}

// True only when the file opened and every byte was written.
bool WriteAll(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
        == static_cast<qint64>(bytes.size());
}

// Builds "--target at cfg sub --mac mac --file file" and appends more, such as --yes, after it.
CtlRun Cfg(const Ctl& ctl, const QString& at, const char* sub, const char* mac, const QString& file,
           const QStringList& more = {})
{
    return ctl.run(QStringList{u"--target"_s, at, u"cfg"_s, QLatin1String(sub), u"--mac"_s, QLatin1String(mac),
                               u"--file"_s, file}
                   + more);
}

// Runs comm get and parses stdout as a JSON object; output that is not JSON yields an empty
// object, so later field reads give 0 or an empty string.
QJsonObject CommGet(const Ctl& ctl, const QString& at, const char* mac)
{
    const CtlRun r = ctl.run({u"--target"_s, at, u"comm"_s, u"get"_s, u"--mac"_s, QLatin1String(mac)});
    EXPECT_EQ(r.exitCode, 0) << Show(r);
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

// The message as the program formats it, so tests match the command's own output text.
QString Text(int id, const QList<MessageArg>& args = {})
{
    return FormatString(id, args);
}

// ---- each family: save, change, write back -------------------------------------------------

void PrintTo(const GoldenUnit& g, std::ostream* os) { *os << g.title; }

class CtlCfgFamily : public ::testing::TestWithParam<GoldenUnit> {};

// Each family runs this with its own address; the unit is saved from one simulator and written
// back into a second one holding changed settings.
TEST_P(CtlCfgFamily, SavedFileIsTheTyped_OneAndWritingItBackRestoresTheSettings)
{
    const GoldenUnit& g = GetParam();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized test names end in "/index"; adding 1 maps the five families at indices 0 to 4
    // onto addresses .1 to .5.
    const int n = 1 + std::stoi(name.substr(name.rfind('/') + 1));
    const QString at = At(n);
    Ctl ctl;
    const QString path = QDir(ctl.workDir()).filePath(u"unit.cfg"_s);
    {
        // Scoped to this block so this simulator has stopped before the second one starts on the
        // same address.
        UnitSim sim;
        ASSERT_TRUE(sim.start({UnitOf(g, at)}));
        const CtlRun saved = Cfg(ctl, at, "save", g.mac, path);
        ASSERT_EQ(saved.exitCode, 0) << Show(saved);
    }
    // The typed file, but for the directed byte (the search went to one address) and, for the
    // CC-Link unit, the time of the save.
    Bytes expected = g.file;
    // The search went to one address, so the saved file marks the directed byte as 1 where the
    // golden file differs.
    expected[g.tagSize + 5 + 2] = 1;
    Bytes file = ReadAll(path);
    ASSERT_EQ(file.size(), expected.size());
    if (g.code == u'S') {
        // Bytes 34 to 39 of the Talus request hold the time of the save, so they are copied from
        // the expected file before comparing.
        for (std::size_t i = 34; i < 40; ++i)
            file[g.tagSize + 5 + i] = expected[g.tagSize + 5 + i];
    }
    EXPECT_EQ(file, expected);

    UnitSim changed;
    // serverPort 8111 differs from every family's saved value; the Talus also gets another name
    // and IP so the write back has something to restore.
    ASSERT_TRUE(changed.start({UnitOf(g, at, Keys({{"serverPort", 8111}}),
                                      g.code == u'S' ? Keys({{"name", u"CCU-B"_s}, {"ip", u"192.168.0.20"_s}})
                                                     : QJsonObject{})}));
    const CtlRun written = Cfg(ctl, at, "write", g.mac, path);
    ASSERT_EQ(written.exitCode, 0) << Show(written);
    EXPECT_EQ(written.out.trimmed(), Text(text::kCommSettingsDone)) << Show(written);
    const QJsonObject now = CommGet(ctl, at, g.mac);
    // Talus comm has no serverPort key, so its restored value is expected to be 9094.
    EXPECT_EQ(now[u"serverPort"_s].toInt(), g.comm.contains(u"serverPort"_s) ? g.comm[u"serverPort"_s].toInt() : 9094);
    if (g.code == u'S') {
        // The IP setting after the pause brought back the file's name and address.
        EXPECT_EQ(now[u"unitName"_s].toString(), u"CCU-A"_s);
        EXPECT_EQ(now[u"ipAddress"_s].toString(), u"192.168.0.13"_s);
    }
}

// The order here sets each family's index and therefore its address.
INSTANTIATE_TEST_SUITE_P(Families, CtlCfgFamily, ::testing::Values(Converter(), Bream(), Corvo(), Corvo10(), Talus()));

// ---- the Corvo ET5 conversion and --yes ----------------------------------------------------------

TEST(CtlCfg, Corvo10FileToALaterUnit_OnlyWithYes)
{
    const QString old = At(11);
    const QString later = At(12);
    UnitSim sim;
    // The 1.0 unit listens at .11 and the 1.23 unit at .12, both in one simulator.
    ASSERT_TRUE(sim.start({UnitOf(Corvo10(), old), UnitOf(Corvo(), later)}));
    Ctl ctl;
    const QString path = QDir(ctl.workDir()).filePath(u"old.cfg"_s);
    ASSERT_EQ(Cfg(ctl, old, "save", Corvo10().mac, path).exitCode, 0);

    const CtlRun refused = Cfg(ctl, later, "write", Corvo().mac, path);
    // Without --yes the version mismatch ends the command with exit code 2 and the question's text
    // on stderr.
    EXPECT_EQ(refused.exitCode, 2) << Show(refused);
    EXPECT_TRUE(refused.err.contains(Text(text::kSettingsFileCorvoFile10, {1LL, 0LL, 1LL, 2LL, 3LL, 0LL})))
        << Show(refused);
    EXPECT_TRUE(refused.err.contains(u"ユニットバージョン 1.230"_s)) << Show(refused);
    // responseTimeout still holds CassetteComm's 3000, so the refusal sent nothing.
    EXPECT_EQ(CommGet(ctl, later, Corvo().mac)[u"responseTimeout"_s].toInt(), 3000);

    const CtlRun written = Cfg(ctl, later, "write", Corvo().mac, path, {u"--yes"_s});
    ASSERT_EQ(written.exitCode, 0) << Show(written);
    const QJsonObject now = CommGet(ctl, later, Corvo().mac);
    EXPECT_EQ(now[u"serverPort"_s].toInt(), 9000);
    EXPECT_EQ(now[u"destinationIp"_s].toString(), u"192.168.0.99"_s);
    // The 1.0 file carries no option block, so the option settings arrive as zero.
    EXPECT_EQ(now[u"responseTimeout"_s].toInt(), 0);
}

// ---- what ends the command with a reason ------------------------------------------------------

struct BadFileCase {
    const char* title;
    Bytes file;
    int message;      // 0: korvanectl's own words
    const char* words;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.title; }

class CtlCfgBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(CtlCfgBadFile, SendsNothingAndSaysWhy)
{
    const BadFileCase& c = GetParam();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Addresses .20 to .22 for the three bad files.
    const QString at = At(20 + std::stoi(name.substr(name.rfind('/') + 1)));
    UnitSim sim;
    // Starts at 8111 rather than the golden 8000, so an unchanged 8111 at the end shows nothing
    // was written.
    ASSERT_TRUE(sim.start({UnitOf(Bream(), at, Keys({{"serverPort", 8111}}))}));
    Ctl ctl;
    const QString path = QDir(ctl.workDir()).filePath(u"bad.cfg"_s);
    ASSERT_TRUE(WriteAll(path, c.file));
    const CtlRun r = Cfg(ctl, at, "write", Bream().mac, path, {u"--yes"_s});
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    if (c.message != 0)
        EXPECT_TRUE(r.err.contains(Text(c.message))) << Show(r);
    else
        EXPECT_TRUE(r.err.contains(QLatin1String(c.words))) << Show(r);
    EXPECT_EQ(CommGet(ctl, at, Bream().mac)[u"serverPort"_s].toInt(), 8111);
}

// Drops the last n bytes; n must not exceed the size.
Bytes Cut(Bytes b, std::size_t n)
{
    b.resize(b.size() - n);
    return b;
}

// One byte short, one zero byte past the request, and a converter file given to a Bream.
INSTANTIATE_TEST_SUITE_P(
    Files, CtlCfgBadFile,
    ::testing::Values(BadFileCase{"cut short", Cut(golden::BreamFile(), 1), text::kSettingsFileCutShort, ""},
                      BadFileCase{"malformed", golden::Cat({golden::BreamFile(), golden::Hex("00")}),
                                  text::kSettingsFileMalformed, ""},
                      BadFileCase{"another family's", golden::ConverterFile(), 0, "is not a settings data file"}));

// No simulator is started at .30; the command must fail on reading the file.
TEST(CtlCfg, MissingFile_RefusedBeforeTheSearch)
{
    Ctl ctl;
    const CtlRun r = Cfg(ctl, At(30), "write", Bream().mac, QDir(ctl.workDir()).filePath(u"none.cfg"_s));
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.err.contains(u"cannot read --file"_s)) << Show(r);
}

// The program says nothing when the file cannot be created; a script is told why.
TEST(CtlCfg, SaveToAFolderThatIsNotThere_ExitsWithTheReason)
{
    const QString at = At(31);
    UnitSim sim;
    ASSERT_TRUE(sim.start({UnitOf(Converter(), at)}));
    Ctl ctl;
    // The parent folder does not exist, so the file cannot be created.
    const QString path = QDir(ctl.workDir()).filePath(u"no-such-folder/unit.cfg"_s);
    const CtlRun r = Cfg(ctl, at, "save", Converter().mac, path);
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.err.contains(u"cannot create"_s)) << Show(r);
    EXPECT_FALSE(QFile::exists(path));
}

// A unit of family 'T' has no settings file; stderr must be exactly the selection message,
// compared after trimming.
TEST(CtlCfg, AnotherFamily_RefusedWith10123)
{
    const QString at = At(32);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'T', u"02:4B:56:00:54:01"_s, at, Keys({{"name", u"Gauge"_s}}))}));
    Ctl ctl;
    const CtlRun r = Cfg(ctl, at, "save", "02:4B:56:00:54:01", QDir(ctl.workDir()).filePath(u"zm.cfg"_s));
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_EQ(r.err.trimmed(), Text(text::kSelectCommSettingsUnit).trimmed()) << Show(r);
}

} // namespace
} // namespace korvane::test

int main(int argc, char** argv)
{
    // Qt objects used by the tests need the application object to exist first.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Profile writes go to a temporary folder that is removed when main returns.
    QTemporaryDir profile;
    korvane::ProfileStore::useFolder(profile.path());
    korvane::ResourcePacks::loadLibrary(0);
    return RUN_ALL_TESTS();
}
