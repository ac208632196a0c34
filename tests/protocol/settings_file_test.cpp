// Settings data files: the file layout per family (golden files typed from the layouts), the
// checks a file passes before anything is sent, the questions and their version texts, and
// what each family's file becomes on its way back to a unit.
#include "settings_file.h"

#include "settings_file_golden.h"
#include "string_ids.h"
#include "test_support.h"
#include "text_format.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using golden::Cat;
using golden::Hex;
using golden::Zeros;

// Copies the first n bytes to cut a golden file short; n must not exceed the size, because the
// iterator arithmetic is unchecked.
Bytes Head(const Bytes& bytes, std::size_t n)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// Builds a unit whose MAC ends with the model code and then macLast, so an expected request shows
// the model code as the fifth MAC byte and macLast as the sixth.
UnitRecord Unit(std::uint8_t model, std::array<std::uint8_t, 2> firmware, std::uint8_t macLast)
{
    UnitRecord u;
    u.modelCode = model;
    u.firmwareVersion = firmware;
    u.macAddress = {0x02, 0x4B, 0x56, 0x00, model, macLast};
    return u;
}

// ---- the file ----------------------------------------------------------------------------------

struct GoldenCase {
    std::string name;
    std::uint8_t model;
    std::array<std::uint8_t, 2> firmware;
    Bytes request;
    // request is the payload alone; file is the family's tag, five header bytes and that payload.
    Bytes file;
};

class SettingsFileGolden : public ::testing::TestWithParam<GoldenCase> {};

// Checks the round trip both ways: building from the family's tag must give the golden file byte
// for byte, and parsing it must give back the header version and the same payload. ASSERT stops on
// a fault so the later checks never compare an empty payload.
TEST_P(SettingsFileGolden, BuildWritesTheTypedFile_ParseGivesBackVersionAndRequest)
{
    const GoldenCase& c = GetParam();
    EXPECT_EQ(BuildSettingsFile(SettingsFileTagFor(c.model), c.firmware, c.request), c.file);
    const SettingsFileContent content = ParseSettingsFile(c.file, c.model);
    ASSERT_EQ(content.fault, SettingsFileFault::None);
    EXPECT_EQ(content.firmwareVersion, c.firmware);
    EXPECT_EQ(content.payload, c.request);
}

// The Bream case is named for its length byte: 491 modulo 256 is 0xEB. The two Corvo cases share a
// tag and are told apart by firmware, 1.0 against a later version, and by their layout sizes.
INSTANTIATE_TEST_SUITE_P(
    Families, SettingsFileGolden,
    ::testing::Values(
        GoldenCase{"Converter", model::kConverter, {0x01, 0x30}, golden::ConverterRequest(), golden::ConverterFile()},
        GoldenCase{"Bream491BytesLengthByteEB", model::kBream, {0x01, 0x23}, golden::BreamRequest(),
                   golden::BreamFile()},
        GoldenCase{"CorvoExtended", model::kCorvo, {0x01, 0x23}, golden::CorvoRequest(), golden::CorvoFile()},
        GoldenCase{"Corvo10", model::kCorvo, {0x01, 0x00}, golden::Corvo10Request(), golden::Corvo10File()},
        GoldenCase{"TalusCcu", model::kTalusCcu, {0x01, 0x05}, golden::TalusRequest(), golden::TalusFile()}),
    test::CaseName{});

TEST(SettingsFile, GoldenRequestsHaveTheirLayoutsLength)
{
    // 480 + n + m for the extended cassette, 44 + n + m for firmware 1.0, 77 + n + m for the
    // converter, 202 + n + m for the CC-Link unit.
    EXPECT_EQ(golden::BreamRequest().size(), 491u);
    // The n + m of each layout works out to 11 for both cassette requests, 4 for the converter and
    // 10 for the CC-Link unit: 491 - 480, 55 - 44, 81 - 77 and 212 - 202.
    EXPECT_EQ(golden::Corvo10Request().size(), 55u);
    EXPECT_EQ(golden::ConverterRequest().size(), 81u);
    EXPECT_EQ(golden::TalusRequest().size(), 212u);
}

TEST(SettingsFile, PayloadOver512Bytes_NoFile)
{
    // A 512-byte payload is the largest one built, giving a file of the six-byte tag, five header
    // bytes and the payload, 523 bytes; 513 bytes and an empty payload both give an empty vector
    // instead of a file.
    EXPECT_TRUE(BuildSettingsFile("QZ_RCV", {1, 0}, Bytes(513, 0x88)).empty());
    EXPECT_EQ(BuildSettingsFile("QZ_RCV", {1, 0}, Bytes(512, 0x88)).size(), 6u + 5u + 512u);
    EXPECT_TRUE(BuildSettingsFile("QZ_RCV", {1, 0}, {}).empty());
}

TEST(SettingsFile, CorvoAndBreamReadEachOthersFiles_AConverterDoesNotReadACorvoFile)
{
    // Tags are compared per family, not per model, so Corvo and Bream accept each other's files
    // and every other pairing shown is WrongTag.
    EXPECT_EQ(ParseSettingsFile(golden::BreamFile(), model::kCorvo).fault, SettingsFileFault::None);
    EXPECT_EQ(ParseSettingsFile(golden::CorvoFile(), model::kBream).fault, SettingsFileFault::None);
    EXPECT_EQ(ParseSettingsFile(golden::CorvoFile(), model::kConverter).fault, SettingsFileFault::WrongTag);
    EXPECT_EQ(ParseSettingsFile(golden::ConverterFile(), model::kTalusCcu).fault, SettingsFileFault::WrongTag);
    EXPECT_EQ(ParseSettingsFile(golden::TalusFile(), model::kZmQ2).fault, SettingsFileFault::WrongTag);
    // A file shorter than a whole tag is WrongTag rather than CutShort, so the tag is judged
    // before any length.
    EXPECT_EQ(ParseSettingsFile(Hex("43 52 56"), model::kCorvo).fault, SettingsFileFault::WrongTag);
}

struct FaultCase {
    std::string name;
    std::uint8_t model;
    Bytes file;
    SettingsFileFault fault;
};

class SettingsFileFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SettingsFileFaults, AreFoundBeforeAnythingIsSent)
{
    const FaultCase& c = GetParam();
    // Each case parses one file for one model, with nothing built or sent.
    const SettingsFileContent content = ParseSettingsFile(c.file, c.model);
    EXPECT_EQ(content.fault, c.fault);
    // Every fault must leave the payload empty, so a caller that ignored the fault would still
    // have nothing to send.
    EXPECT_TRUE(content.payload.empty());
}

// Takes the file by value so each case changes its own copy of a golden file; offset must lie
// inside it.
Bytes WithByte(Bytes file, std::size_t offset, std::uint8_t value)
{
    file[offset] = value;
    return file;
}

// After the tag, the firmware sits at tag+2 and tag+3 and the length byte at tag+4, holding the
// payload size modulo 256 (81 gives 0x51, so 0x50 is wrong). CutShort is judged against each
// layout's full size, so 300 Bream bytes fall short even though 0xEB is met. The Talus cut at 12
// request bytes stops inside the name that starts at byte 10. The 990-byte case carries 0xDE,
// which is 990 modulo 256, so only its size makes it Malformed.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileFaults,
    ::testing::Values(
        FaultCase{"EndsInTheHeader", model::kConverter, Hex("51 5A 5F 52 43 56 01 03 01"), SettingsFileFault::CutShort},
        FaultCase{"ConverterOneByteShort", model::kConverter, Head(golden::ConverterFile(), 6 + 5 + 80),
                  SettingsFileFault::CutShort},
        // The length byte (0xEB) is satisfied; the layout still needs 491 bytes.
        FaultCase{"BreamCutAfter300Bytes", model::kBream, Head(golden::BreamFile(), 7 + 5 + 300),
                  SettingsFileFault::CutShort},
        FaultCase{"TalusCutInItsName", model::kTalusCcu, Head(golden::TalusFile(), 9 + 5 + 12),
                  SettingsFileFault::CutShort},
        FaultCase{"ConverterWithAByteAfterTheRequest", model::kConverter, Cat({golden::ConverterFile(), Hex("00")}),
                  SettingsFileFault::Malformed},
        FaultCase{"LengthByteNotTheRequests", model::kConverter, WithByte(golden::ConverterFile(), 6 + 4, 0x50),
                  SettingsFileFault::Malformed},
        FaultCase{"NoMarker", model::kConverter, Cat({Hex("51 5A 5F 52 43 56 01 03 01 30 03"), Hex("87 51 00")}),
                  SettingsFileFault::Malformed},
        FaultCase{"ConverterRequestWith0x53", model::kConverter, WithByte(golden::ConverterFile(), 6 + 5 + 1, 0x53),
                  SettingsFileFault::Malformed},
        FaultCase{"EmptyPayload", model::kTalusCcu, Hex("54 41 4C 55 53 5F 43 43 55 01 03 01 05 00"),
                  SettingsFileFault::Malformed},
        // Names of 255 and 255 bytes make a cassette request of 990 bytes: no file holds one.
        FaultCase{"LongerThan512", model::kCorvo,
                  Cat({Hex("43 52 56 5F 45 54 43 01 03 01 23 DE 88 53 00 02 4B 56 00 25 01 FF"), Zeros(255),
                       Hex("FF"), Zeros(255)}),
                  SettingsFileFault::Malformed}),
    [](const testing::TestParamInfo<FaultCase>& p) { return p.param.name; });

// ---- version texts and questions ---------------------------------------------------------------

TEST(SettingsFileVersion, TextsOf10AndTheFourDigitRule)
{
    // The version prints as four hex digits, one per nibble, with a point after the first. When
    // the top nibble is zero the digits rotate left, so {0x01, 0x23} reads 1,2,3,0 and {0x00,
    // 0x05} reads 0,0,5,0. {0x01, 0x00} prints as 1.0 rather than 1.000.
    EXPECT_EQ(SettingsFileVersionText({0x01, 0x00}), "1.0");
    EXPECT_EQ(SettingsFileVersionText({0x01, 0x23}), "1.230");
    EXPECT_EQ(SettingsFileVersionText({0xA1, 0x23}), "a.123");
    EXPECT_EQ(SettingsFileVersionText({0x00, 0x05}), "0.050");
    EXPECT_EQ(SettingsFileVersionText({0x12, 0xFF}), "1.2ff");
}

struct QuestionCase {
    std::string name;
    std::uint8_t model;
    std::array<std::uint8_t, 2> file;
    std::array<std::uint8_t, 2> unit;
    int stringId;
    // The args are the digits or whole bytes that the chosen string's placeholders receive, in
    // order.
    std::vector<long long> args;
};

class SettingsFileQuestions : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(SettingsFileQuestions, ChosenByFamilyAndVersions)
{
    const QuestionCase& c = GetParam();
    const SettingsFileQuestion q = ChooseSettingsFileQuestion(c.model, c.file, c.unit);
    EXPECT_EQ(q.stringId, c.stringId);
    EXPECT_EQ(q.args, c.args);
    // aboutVersions() must be false exactly for the plain upload question and true for every
    // version-difference question.
    EXPECT_EQ(q.aboutVersions(), c.stringId != text::kSettingsFileUpload);
}

// A Corvo with equal versions, or with both at 1.0, gets 61205 without arguments. Otherwise the id
// tells which side is 1.0: that side contributes 1 and 0, and the other side its four rotated
// digits, file first. A Bream gets 61205 even with differing versions. The converter and the
// CC-Link unit pass their four version bytes whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileQuestions,
    ::testing::Values(
        QuestionCase{"CorvoEqual", model::kCorvo, {1, 0x23}, {1, 0x23}, 61205, {}},
        QuestionCase{"CorvoBoth10", model::kCorvo, {1, 0}, {1, 0}, 61205, {}},
        QuestionCase{"CorvoFile10", model::kCorvo, {1, 0}, {1, 0x23}, 61258, {1, 0, 1, 2, 3, 0}},
        QuestionCase{"CorvoUnit10", model::kCorvo, {0xA1, 0x23}, {1, 0}, 61259, {0xA, 1, 2, 3, 1, 0}},
        QuestionCase{"CorvoNeither10", model::kCorvo, {1, 0x23}, {0xA1, 0x23}, 61260, {1, 2, 3, 0, 0xA, 1, 2, 3}},
        QuestionCase{"BreamAlwaysUploads", model::kBream, {1, 0}, {1, 0x23}, 61205, {}},
        QuestionCase{"ConverterEqual", model::kConverter, {1, 0x30}, {1, 0x30}, 61205, {}},
        QuestionCase{"ConverterWholeBytes", model::kConverter, {1, 0x30}, {1, 0x31}, 61204, {1, 0x30, 1, 0x31}},
        QuestionCase{"TalusWholeBytes", model::kTalusCcu, {1, 5}, {2, 0x10}, 61302, {1, 5, 2, 0x10}}),
    [](const testing::TestParamInfo<QuestionCase>& p) { return p.param.name; });

// The texts of the string table with these arguments read as the versions do.
TEST(SettingsFileVersion, QuestionTextsShow10And1230AndA123)
{
    // One %x.%x for the 1.0 side and four %x for the other take the six arguments of 61258.
    const std::string file10 = "※設定ファイル ユニットバージョン %x.%x\n接続 ユニットバージョン %x.%x%x%x\n"
                               "バージョンが異なりますが、アップロードを行いますか？";
    const SettingsFileQuestion q = ChooseSettingsFileQuestion(model::kCorvo, {1, 0}, {1, 0x23});
    std::vector<FormatArg> args(q.args.begin(), q.args.end());
    EXPECT_EQ(FormatPlaceholders(file10, args),
              "※設定ファイル ユニットバージョン 1.0\n接続 ユニットバージョン 1.230\n"
              "バージョンが異なりますが、アップロードを行いますか？");

    const std::string neither = "%x.%x%x%x / %x.%x%x%x";
    const SettingsFileQuestion n = ChooseSettingsFileQuestion(model::kCorvo, {1, 0x23}, {0xA1, 0x23});
    args.assign(n.args.begin(), n.args.end());
    // a.123 comes from the digits A,1,2,3 printed by %x, and 1.230 from the rotated digits
    // 1,2,3,0.
    EXPECT_EQ(FormatPlaceholders(neither, args), "1.230 / a.123");

    const std::string talus = "%x.%02x / %x.%02x";
    const SettingsFileQuestion t = ChooseSettingsFileQuestion(model::kTalusCcu, {1, 5}, {2, 0x10});
    args.assign(t.args.begin(), t.args.end());
    // %02x pads the second version byte, so 0x05 prints as 05 while the first byte stays unpadded.
    EXPECT_EQ(FormatPlaceholders(talus, args), "1.05 / 2.10");
}

// ---- what goes back to the unit ----------------------------------------------------------------

SettingsFileRequests RequestsFor(const Bytes& file, const UnitRecord& unit, const Bytes& access = Hex("5A 4E 39 51 57"))
{
    // Parses and then builds, as a caller would, so a parse fault flows into the requests' fault;
    // the access text goes into every request built.
    return BuildSettingsFileRequests(ParseSettingsFile(file, unit.modelCode), unit, access);
}

TEST(SettingsFileWriteBack, CorvoSameLayout_OnlyTheMacIsTheUnits)
{
    const UnitRecord unit = Unit(model::kCorvo, {1, 0x35}, 0x09);
    const SettingsFileRequests r = RequestsFor(golden::CorvoFile(), unit);
    Bytes expected = golden::CorvoRequest();
    // Byte 8 is the last MAC byte, after the three-byte command head; it is the only byte that
    // changes, and no IP request is built for a Corvo.
    expected[8] = 0x09;
    EXPECT_EQ(r.settingsRequest, expected);
    EXPECT_EQ(r.awaitedCommand, 0x53);
    EXPECT_TRUE(r.ipSetRequest.empty());
}

TEST(SettingsFileWriteBack, Corvo10FileToALaterUnit_0x53WithLayoutByte1AndAZeroOptionBlock)
{
    const UnitRecord unit = Unit(model::kCorvo, {1, 0x23}, 0x09);
    // The 55-byte 1.0 request keeps its fields and goes out with command 0x53. Its last byte
    // becomes layout byte 1, followed by a zero option block of 436 bytes, so 55 + 436 gives the
    // 491-byte extended size.
    const SettingsFileRequests r = RequestsFor(golden::Corvo10File(), unit);
    const Bytes expected = Cat({Hex("88 53 00 | 02 4B 56 00 25 09 | 06 43 6F 72 76 6F 30 | 05 4D 57 52 44 5A"
                                    "| 00 C0 A8 00 0D FF FF FF 00 C0 A8 00 01"
                                    "| 01 01 23 28 00 1E C0 A8 00 63 23 28 00 00 00 3C 00 0A 00"
                                    "| 01"),
                               Zeros(436)});
    EXPECT_EQ(r.settingsRequest, expected);
    EXPECT_EQ(r.settingsRequest.size(), 491u);
    EXPECT_EQ(r.awaitedCommand, 0x53);
}

TEST(SettingsFileWriteBack, LaterFileToACorvo10_0x51ModeBytesLoweredBy0x80InThe10Layout)
{
    const UnitRecord unit = Unit(model::kCorvo, {1, 0x00}, 0x09);
    // The extended file is cut back to the 55-byte 1.0 layout ending in layout byte 0. The awaited
    // command follows the unit, 0x51 for this 1.0 unit.
    const SettingsFileRequests r = RequestsFor(golden::CorvoFile(), unit);
    // modeByte 0x81 -> 0x01, connectionByte 0x00 -> 0x80 (modulo 256); the option block goes.
    const Bytes expected = Hex("88 51 00 | 02 4B 56 00 25 09 | 06 43 6F 72 76 6F 31 | 05 4D 57 52 44 5A"
                               "| 00 C0 A8 00 0C FF FF FF 00 C0 A8 00 01"
                               "| 01 80 23 86 00 00 C0 A8 01 37 23 86 23 86 00 00 00 00 01"
                               "| 00");
    EXPECT_EQ(r.settingsRequest, expected);
    EXPECT_EQ(r.awaitedCommand, 0x51);
}

TEST(SettingsFileWriteBack, Corvo10FileToACorvo10_AsStoredWithTheUnitsMac)
{
    const UnitRecord unit = Unit(model::kCorvo, {1, 0x00}, 0x07);
    // From a 1.0 file to a 1.0 unit, only byte 8 changes and 0x51 is awaited.
    const SettingsFileRequests r = RequestsFor(golden::Corvo10File(), unit);
    Bytes expected = golden::Corvo10Request();
    expected[8] = 0x07;
    EXPECT_EQ(r.settingsRequest, expected);
    EXPECT_EQ(r.awaitedCommand, 0x51);
}

TEST(SettingsFileWriteBack, BreamAndConverter_SentUnchangedWithTheSavedUnitsMac)
{
    // The Bream and converter requests come back byte for byte as stored with these units, and
    // each family awaits its own command: 0x53 for the Bream, 0x51 for the converter.
    const SettingsFileRequests bream = RequestsFor(golden::BreamFile(), Unit(model::kBream, {1, 0}, 0x09));
    EXPECT_EQ(bream.settingsRequest, golden::BreamRequest());
    EXPECT_EQ(bream.awaitedCommand, 0x53);
    const SettingsFileRequests converter =
        RequestsFor(golden::ConverterFile(), Unit(model::kConverter, {1, 0x30}, 0x09));
    EXPECT_EQ(converter.settingsRequest, golden::ConverterRequest());
    EXPECT_EQ(converter.awaitedCommand, 0x51);
    // A Corvo file on a Bream goes as it is, 0x53 awaited as 0x53.
    EXPECT_EQ(RequestsFor(golden::CorvoFile(), Unit(model::kBream, {1, 0}, 0x09)).settingsRequest,
              golden::CorvoRequest());
}

TEST(SettingsFileWriteBack, Talus_SettingsUnderThePresentIdentity_IpSettingWithTheStoredOne)
{
    UnitRecord unit = Unit(model::kTalusCcu, {1, 0x06}, 0x01);
    const Bytes name = Hex("43 43 55 2D 42");  // "CCU-B"
    SetUnitName(unit, name);
    unit.dhcp = 1;
    unit.ipAddress = 0xC0A80014;
    unit.subnetMask = 0xFFFF0000;
    unit.defaultGateway = 0xC0A800FE;
    // The settings request carries the unit's present name, the given access text and its present
    // IP block, then the stored request from the time block on. ipSetRequest, with command 0x41,
    // carries the stored name and stored IP block under the same MAC and access text.
    const SettingsFileRequests r = RequestsFor(golden::TalusFile(), unit, Hex("5A 4E 39 51 57"));
    const Bytes stored = golden::TalusRequest();
    // 34 = 3 command bytes + 6 MAC bytes + (1 + 5) name + (1 + 5) access text + 13 IP block bytes.
    const Bytes tail(stored.begin() + 34, stored.end());  // time block onwards
    EXPECT_EQ(r.settingsRequest, Cat({Hex("88 51 00 | 02 4B 56 00 53 01 | 05 43 43 55 2D 42 | 05 5A 4E 39 51 57"
                                          "| 01 C0 A8 00 14 FF FF 00 00 C0 A8 00 FE"),
                                      tail}));
    EXPECT_EQ(r.awaitedCommand, 0x51);
    EXPECT_EQ(r.ipSetRequest, Hex("88 41 00 | 02 4B 56 00 53 01 | 05 43 43 55 2D 41 | 05 5A 4E 39 51 57"
                                  "| 00 C0 A8 00 0D FF FF FF 00 C0 A8 00 01"));
}

TEST(SettingsFileWriteBack, Talus_TheUnitsOwnNameLengthAndAnotherAccessText)
{
    UnitRecord unit = Unit(model::kTalusCcu, {1, 0x05}, 0x01);
    SetUnitName(unit, Bytes(12, 'x'));
    const SettingsFileRequests r = RequestsFor(golden::TalusFile(), unit, Hex("41 42"));
    ASSERT_EQ(r.fault, SettingsFileFault::None);
    // 212 - 5 (stored name) + 12 (the unit's) - 5 (stored second text) + 2.
    EXPECT_EQ(r.settingsRequest.size(), 216u);
    // Byte 9 is the name's length byte, right after the command head and MAC.
    EXPECT_EQ(r.settingsRequest[9], 12);
    // With a 12-byte name, the access text's length byte lands at 10 + 12 = 22.
    EXPECT_EQ(Bytes(r.settingsRequest.begin() + 22, r.settingsRequest.begin() + 25), Hex("02 41 42"));
}

// A stored name over 100 bytes: the request is whole and within 512 bytes, but the IP setting
// that would carry it is refused, and so is the settings write before it.
TEST(SettingsFileWriteBack, Talus_StoredNameOver100Bytes_Refused)
{
    Bytes request = golden::TalusRequest();
    request[9] = 101;
    // Replaces the five stored name bytes with 101 bytes and sets the length byte: 212 - 5 + 101 =
    // 308.
    request.erase(request.begin() + 10, request.begin() + 15);
    request.insert(request.begin() + 10, 101, 'n');
    ASSERT_EQ(request.size(), 308u);
    // The header's length byte 0x34 is 308 modulo 256, so the parse itself succeeds.
    const Bytes file = Cat({Hex("54 41 4C 55 53 5F 43 43 55 01 03 01 05 34"), request});
    const SettingsFileContent content = ParseSettingsFile(file, model::kTalusCcu);
    ASSERT_EQ(content.fault, SettingsFileFault::None);
    const SettingsFileRequests r = BuildSettingsFileRequests(content, Unit(model::kTalusCcu, {1, 5}, 1), Hex("5A"));
    // The refusal is whole: neither request is built, not even the settings request that would go
    // first.
    EXPECT_EQ(r.fault, SettingsFileFault::StoredTextTooLong);
    EXPECT_TRUE(r.settingsRequest.empty());
    EXPECT_TRUE(r.ipSetRequest.empty());

    // 100 bytes are taken.
    request[9] = 100;
    // At exactly 100 name bytes the request is 307 bytes with length byte 0x33, and it passes.
    request.erase(request.begin() + 10);
    const Bytes ok = Cat({Hex("54 41 4C 55 53 5F 43 43 55 01 03 01 05 33"), request});
    EXPECT_EQ(RequestsFor(ok, Unit(model::kTalusCcu, {1, 5}, 1)).fault, SettingsFileFault::None);
}

TEST(SettingsFileWriteBack, AFileWithAFault_GivesNoRequest)
{
    // 40 bytes of the converter file stop inside the request; the parse's CutShort passes through
    // and no request is built.
    const SettingsFileRequests r =
        RequestsFor(Head(golden::ConverterFile(), 40), Unit(model::kConverter, {1, 0x30}, 1));
    EXPECT_EQ(r.fault, SettingsFileFault::CutShort);
    EXPECT_TRUE(r.settingsRequest.empty());
}

} // namespace
} // namespace korvane
