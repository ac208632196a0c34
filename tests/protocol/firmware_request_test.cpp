/*
 * Checks the firmware start request, whose user, password and file name are each a length byte
 * plus bytes in the given code page. It also checks how preset FTP login texts are replaced, how a
 * host text becomes a server and port, and how a file path is cut into folder and name.
 */
#include <gtest/gtest.h>

#include "firmware_request.h"
#include "test_support.h"

namespace korvane {
namespace {

using test::Hex;

TEST(FirmwareStartRequest, CarriesMacThenUserPasswordAndFileNameAsEntered)
{
    const auto request = BuildFirmwareStartRequest({0x00, 0x01, 0xFC, 0x0A, 0x0B, 0x0C}, "admin", "qvz",
                                                   "kv5500.bin", CodePage{});
    // 88 43 00 | MAC | 05 admin | 03 qvz | 0A kv5500.bin
    EXPECT_EQ(request, Hex("88 43 00 | 00 01 FC 0A 0B 0C | 05 61 64 6D 69 6E | 03 71 76 7A |"
                           "0A 6B 76 35 35 30 30 2E 62 69 6E"));
}

TEST(FirmwareStartRequest, FileNameLengthCountsCodePageBytes)
{
    // The file name has 8 characters, but each of the four katakana takes two bytes in CP932, so
    // the length byte is 0C (12).
    const auto request = BuildFirmwareStartRequest({0x02, 0x4B, 0x56, 0x36, 0x00, 0x01}, "Admin", "", "ファーム.bin",
                                                   CodePage("CP932"));
    // 88 43 00 | MAC | 05 Admin | 00 (empty password) | 0C ファーム.bin in CP932
    EXPECT_EQ(request, Hex("88 43 00 | 02 4B 56 36 00 01 | 05 41 64 6D 69 6E | 00 |"
                           "0C 83 74 83 40 81 5B 83 80 2E 62 69 6E"));
}

struct LoginCase {
    const char* name;
    const char* user;
    const char* password;
    FtpLogin expected;
};

class FirmwareFtpLoginTest : public testing::TestWithParam<LoginCase> {};

TEST_P(FirmwareFtpLoginTest, ReplacesOnlyTheExactPresets)
{
    const LoginCase& c = GetParam();
    // User and password are each replaced only when they equal their own preset exactly
    // (case-sensitive, untrimmed), so one can be replaced while the other is kept.
    EXPECT_EQ(FirmwareFtpLogin(c.user, c.password, "SubUser", "SubPass"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, FirmwareFtpLoginTest, testing::Values(
    LoginCase{"Presets", "admin", "qvz", {"SubUser", "SubPass"}},
    LoginCase{"CapitalUserKeptAsTyped", "Admin", "qvz", {"Admin", "SubPass"}},
    LoginCase{"ChangedPasswordKept", "admin", "secret", {"SubUser", "secret"}},
    LoginCase{"PasswordCaseMatters", "admin", "QVZ", {"SubUser", "QVZ"}},
    LoginCase{"TrailingSpaceIsNoPreset", "admin ", "qvz ", {"admin ", "qvz "}},
    LoginCase{"Empty", "", "", {"", ""}}), test::CaseName{});

struct HostCase {
    const char* name;
    const char* text;
    std::optional<FtpServer> expected;
};

class SplitFtpHostTextTest : public testing::TestWithParam<HostCase> {};

TEST_P(SplitFtpHostTextTest, FindsServerAndPort)
{
    EXPECT_EQ(SplitFtpHostText(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitFtpHostTextTest, testing::Values(
    HostCase{"DottedAddress", "192.168.1.5", FtpServer{"192.168.1.5", 21}},
    HostCase{"AddressWithPort", "127.0.36.1:2121", FtpServer{"127.0.36.1", 2121}},
    HostCase{"FtpUrl", "ftp://unit.local:2100/tmp", FtpServer{"unit.local", 2100}},
    HostCase{"UrlWithLogin", "ftp://u:p@10.0.0.1/", FtpServer{"10.0.0.1", 21}},
    HostCase{"Empty", "", std::nullopt},
    HostCase{"PortZero", "10.0.0.1:0", std::nullopt},
    HostCase{"PortTooLarge", "10.0.0.1:65536", std::nullopt},
    HostCase{"PortNotANumber", "10.0.0.1:ftp", std::nullopt},
    HostCase{"NoHost", "ftp://:21", std::nullopt}), test::CaseName{});

struct PathCase {
    const char* name;
    const char* path;
    PathParts expected;
};

class SplitFilePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(SplitFilePathTest, CutsAfterTheLastSeparator)
{
    // The folder keeps its trailing separator; '\' and '/' both count, and the last one in the
    // text decides the cut.
    EXPECT_EQ(SplitFilePath(GetParam().path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, SplitFilePathTest, testing::Values(
    PathCase{"WindowsFolder", "C:\\fw\\kv.bin", {"C:\\fw\\", "kv.bin"}},
    PathCase{"PosixFolder", "/home/e/fw/kv.bin", {"/home/e/fw/", "kv.bin"}},
    PathCase{"MixedTakesTheLast", "C:\\a/b\\kv.bin", {"C:\\a/b\\", "kv.bin"}},
    PathCase{"NameOnly", "kv.bin", {"", "kv.bin"}},
    PathCase{"RootFile", "/kv.bin", {"/", "kv.bin"}}), test::CaseName{});

} // namespace
} // namespace korvane
