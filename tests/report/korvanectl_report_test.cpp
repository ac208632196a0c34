// korvanectl report against korvane-unitsim over real UDP on loopback: the report's lines on
// stdout, the printed page as a PDF read back with poppler-utils, and the refusals and failures
// with their exit codes. Each test's units listen on an address of their own (127.0.150.1 to
// .40), so the tests may run side by side; the searches and settings reads are directed there.
#include "process_fixture.h"
#include "report_pdf.h"

#include "message_format.h"
#include "resource_packs.h"
#include "string_ids.h"

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using namespace Qt::StringLiterals;

// `n` is the last octet. Tests use 1 and 20 to 24 directly, and 10 plus the parameter index for
// the PDF cases, so no two tests may share an `n`.
QString At(int n)
{
    return u"127.0.150.%1"_s.arg(n);
}

QString MacOf(int address, int unit)
{
    // Four fixed bytes, then `address` and `unit` as two hex digits each, all upper case. For
    // example, `MacOf(21, 1)` gives "02:4B:56:50:15:01". The report prints the MAC in lower case.
    return u"02:4B:56:50:%1:%2"_s.arg(address, 2, 16, QChar(u'0')).arg(unit, 2, 16, QChar(u'0')).toUpper();
}

CtlRun Report(const Ctl& ctl, const QString& at, const QString& mac, const QStringList& more = {})
{
    // `--target` goes before the subcommand, and extra options such as `--pdf` follow `--mac`.
    return ctl.run(QStringList{u"--target"_s, at, u"report"_s, u"--mac"_s, mac} + more);
}

QStringList Lines(const QString& out)
{
    QStringList lines = out.split(u'\n');
    // Drops only the empty piece left by a final newline, so blank lines inside the output still
    // count as lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file yields a marker, so a comparison shows the file is gone instead
    // of passing as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A Bream ET5 on UDP in general-purpose mode, as a unit reports it over the wire.
const QJsonObject kBreamComm = Keys({{"modeByte", 0x81}, {"connectionByte", 0x01}, {"baudCode", 0},
                                     {"destinationIp", u"10.1.2.3"_s}, {"destinationPort", 7001},
                                     {"sourcePort", 7002}, {"clientIdleTimeout", 40}, {"responseTimeout", 3000},
                                     {"endCodeGeneral", 1}, {"noEndTimeout", 25}, {"infoAreaStart", 4000},
                                     {"infoNotify", 1}, {"networkCheck", 1}, {"connectionCheck", 0},
                                     {"unitIpEnabled", 0}});

TEST(CtlReport, Bream_PrintsTheWholeReportOnStdout)
{
    const QString at = At(1);
    UnitSim sim;
    // The firmware bytes 0x12 0x34 print as "1. 2. 3. 4", one number per nibble. The IP, mask and
    // gateway lines come from the simulator, not from these keys.
    ASSERT_TRUE(sim.start({Unit(u'-', MacOf(1, 1), at,
                                Keys({{"name", u"Press 4"_s}, {"firmware", QJsonArray{0x12, 0x34, 0, 0}},
                                      {"comm", kBreamComm}}))}));
    Ctl ctl;
    const CtlRun r = Report(ctl, at, MacOf(1, 1));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    // Exact output. Both `destinationPort` 7001 and `sourcePort` 7002 appear under the label
    // "Client PORT", in that order.
    const QStringList expected{
        u"-----------------------------------------"_s,
        u"Type:Bream Ethernet Cassete"_s,
        u"Unit Version: 1. 2. 3. 4"_s,
        u"-----------------------------------------"_s,
        u"MAC:02:4b:56:50:01:01"_s,
        u"Unit Name:Press 4"_s,
        u"IP:192.168.0.10"_s,
        u"MASK:255.255.255.0"_s,
        u"GW:192.168.0.1"_s,
        u"-----------------------------------------"_s,
        u"Protocol:UDP"_s,
        u"Mode:General-Purpose"_s,
        u"COM1 Bordrate:115200bps"_s,
        u"-----------------------------------------"_s,
        u"Transmission method:UNICAST"_s,
        u"Client IP:10.1.2.3"_s,
        u"Client PORT:7001"_s,
        u"Client PORT:7002"_s,
        u"-----------------------------------------"_s,
        u"End Code:CR+LF"_s,
        u"End Timeout:25"_s,
        u"Information area first number:4000"_s,
        u"Network information notification:ENABLE"_s,
        u"Network information confirmation:ENABLE"_s,
        u"Connection information confirmation:DISABLE"_s,
        u"Used SelectIP:DISABLE"_s,
    };
    EXPECT_EQ(Lines(r.out), expected);
}

// One report family. `code` is the family character handed to `Unit`, and `comm` holds the
// settings the unit reports.
struct FamilyCase {
    const char* title;
    char16_t code;
    QJsonObject comm;
    QStringList lines;  // some lines of the report, in order
    QJsonObject unit{}; // more keys of the unit
};
// Lets gtest name a failing case by its title instead of dumping the struct's bytes.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.title; }

class CtlReportPdf : public ::testing::TestWithParam<FamilyCase> {};

// The page holds the lines stdout shows, in order, one band of ink each, from the top-left down.
TEST_P(CtlReportPdf, PageHoldsTheLinesOfStdout)
{
    const FamilyCase& c = GetParam();
    // Gives each case its own host and MACs: 10, 11 and 12 for the three families.
    const int n = 10 + ParamIndex();
    const QString at = At(n);
    UnitSim sim;
    QJsonObject unit = c.unit;
    unit[u"name"_s] = u"Unit %1"_s.arg(n);
    unit[u"comm"_s] = c.comm;
    // A second unit of the same family sits at the same address. The report must therefore pick
    // the unit by MAC, and the name check below catches a report of "Other".
    ASSERT_TRUE(sim.start({Unit(c.code, MacOf(n, 1), at, unit),
                           Unit(c.code, MacOf(n, 2), at, Keys({{"name", u"Other"_s}}))}));
    Ctl ctl;
    const CtlRun plain = Report(ctl, at, MacOf(n, 1));
    ASSERT_EQ(plain.exitCode, 0) << Show(plain);
    const QStringList lines = Lines(plain.out);
    QStringList wanted = c.lines;
    // Subsequence match: each wanted line is crossed off when met in order, and other lines may
    // stand between.
    for (const QString& line : lines) {
        if (!wanted.isEmpty() && line == wanted.first())
            wanted.removeFirst();
    }
    EXPECT_TRUE(wanted.isEmpty()) << "missing " << wanted.join(u", "_s).toStdString() << "\n" << Show(plain);
    EXPECT_TRUE(lines.contains(u"Unit Name:Unit %1"_s.arg(n)));

    const QString pdf = QDir(ctl.workDir()).filePath(u"ctl-report-%1.pdf"_s.arg(n));
    // The same report again, now to a PDF. Stdout must stay empty, so the lines go only onto the
    // page.
    const CtlRun printed = Report(ctl, at, MacOf(n, 1), {u"--pdf"_s, pdf});
    ASSERT_EQ(printed.exitCode, 0) << Show(printed);
    EXPECT_TRUE(printed.out.isEmpty()) << Show(printed);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    QString problem;
    const QStringList text = PdfTextLines(pdf, &problem);
    ASSERT_FALSE(text.isEmpty()) << problem.toStdString();
    QStringList collapsed;
    for (const QString& line : lines)
        collapsed << Collapsed(line);
    // Blank text lines are dropped and spacing is collapsed, so this comparison holds only while
    // stdout has no blank line.
    EXPECT_EQ(text, collapsed);

    constexpr int kDpi = 150;
    const QString png = PdfPageToPng(pdf, kDpi, &problem);
    ASSERT_FALSE(png.isEmpty()) << problem.toStdString();
    const PageInk ink = InkOf(QImage(png));
    // One band of ink per stdout line: overlapping lines would merge bands, and a line split in
    // two would add one.
    EXPECT_EQ(static_cast<qsizetype>(ink.bands.size()), lines.size());
    EXPECT_LT(ink.bounds.left(), ink.page.width() / 8);
    EXPECT_LT(ink.bounds.top(), ink.page.height() / 16);
    EXPECT_LT(ink.bounds.bottom(), ink.page.height() / 2);
    // 1/8 inch from one line's top to the next.
    const double pitch = double(ink.bands.back().top() - ink.bands.front().top()) / double(ink.bands.size() - 1);
    // At 150 dpi, 1/8 inch is 18.75 pixels. The pitch is the first-to-last top distance divided by
    // the number of gaps, allowed 2 pixels either way.
    EXPECT_NEAR(pitch, kDpi / 8.0, 2.0);
}

// Each case lists only the lines that set its family apart. Talus passes `dhcp` among the unit's
// keys, not in `comm`.
INSTANTIATE_TEST_SUITE_P(
    Families, CtlReportPdf,
    ::testing::Values(
        FamilyCase{"Corvo ET5 on PC-Link over UDP: the page stops after the speed", u'%',
                   Keys({{"modeByte", 0x83}, {"baudCode", 1}}),
                   {u"Type:Corvo Ethernet Cassete"_s, u"Protocol:UDP"_s, u"Mode:PC-Link"_s, u"COM1 Bordrate:9600bps"_s}},
        FamilyCase{"signal converter: COM1 in Modbus ASCII, COM2's time-out in seconds", u'@',
                   Keys({{"modeByte", 0x81}, {"serverPort", 502}, {"ch2RxTimeout", 60120}, {"ch2BaudCode", 5}}),
                   {u"Type:Signal Converter"_s, u"Protocol:Modbus/TCP"_s, u"Modbus:ASCII Mode"_s, u"COM1 PORT:502"_s,
                    u"COM2 Bordrate:38400bps"_s, u"COM2 Recv Timeout:180s"_s}},
        FamilyCase{"Talus CCR/CCU with the unit-number table in use", u'S',
                   Keys({{"unitIpEnabled", 1}, {"ch2ServerPort", 9300}}),
                   {u"Type:Talus CCR/CCU"_s, u"DHCP:ON"_s, u"--UserConnection--"_s, u"Used Select IP:ENABLE"_s,
                    u"--SystemConnection--"_s, u"Src PORT:9300"_s},
                   Keys({{"dhcp", 1}})}));

// ---- refusals and failures -----------------------------------------------------------------------

TEST(CtlReport, FamilyWithoutAReport_ExitsTwoWithTheProgramsMessage_NoFileWritten)
{
    const QString at = At(20);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'T', MacOf(20, 1), at)}));
    Ctl ctl;
    const QString pdf = QDir(ctl.workDir()).filePath(u"zm.pdf"_s);
    const CtlRun r = Report(ctl, at, MacOf(20, 1), {u"--pdf"_s, pdf});
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.out.isEmpty());
    // The refusal carries the same resource string the program shows for this family, and exit 2
    // comes before any page file is created.
    EXPECT_TRUE(r.err.contains(ResourcePacks::string(text::kSelectCommSettingsUnit))) << Show(r);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(CtlReport, UnitSilentOnTheRead_ExitsFour_AnExistingFileStaysAsItWas)
{
    const QString at = At(21);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'@', MacOf(21, 1), at,
                                Keys({{"faults", Keys({{"silent", true}, {"commands", QJsonArray{0x50}}})}}))}));
    Ctl ctl;
    const QString pdf = QDir(ctl.workDir()).filePath(u"kept.pdf"_s);
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier report");
    }
    const CtlRun r = Report(ctl, at, MacOf(21, 1), {u"--pdf"_s, pdf});
    EXPECT_EQ(r.exitCode, 4) << Show(r);
    EXPECT_TRUE(r.err.contains(u"did not answer the settings read"_s)) << Show(r);
    EXPECT_EQ(ReadAll(pdf), QByteArray("an earlier report"));
    // Only the earlier file remains: no partial or temporary file is left beside it.
    EXPECT_EQ(QDir(ctl.workDir()).entryList(QDir::Files), QStringList{u"kept.pdf"_s});
}

TEST(CtlReport, NoUnitWithThatMac_ExitsThree)
{
    const QString at = At(22);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'-', MacOf(22, 1), at)}));
    Ctl ctl;
    // Unit 9 is not at that address; only unit 1 answers the search.
    const CtlRun r = Report(ctl, at, MacOf(22, 9));
    EXPECT_EQ(r.exitCode, 3) << Show(r);
    EXPECT_TRUE(r.out.isEmpty());
}

TEST(CtlReport, PdfThatCannotBeWritten_ExitsTwoBeforeAnythingIsSent)
{
    Ctl ctl;
    // No unit anywhere: a search would find nothing and exit 3, so 2 means it never searched.
    const CtlRun r = Report(ctl, At(23), MacOf(23, 1), {u"--pdf"_s, QDir(ctl.workDir()).filePath(u"no/such/x.pdf"_s)});
    // Exit 2, as for option errors. The path is checked before any search.
    EXPECT_EQ(r.exitCode, 2) << Show(r);
    EXPECT_TRUE(r.err.contains(u"cannot write --pdf"_s)) << Show(r);
}

TEST(CtlReport, OptionsChecked)
{
    Ctl ctl;
    // Missing `--mac`, a short MAC and the unknown `--file` each exit 2. No simulator runs here.
    EXPECT_EQ(ctl.run({u"report"_s}).exitCode, 2);
    EXPECT_EQ(ctl.run({u"report"_s, u"--mac"_s, u"02:4B"_s}).exitCode, 2);
    EXPECT_EQ(ctl.run({u"report"_s, u"--mac"_s, MacOf(24, 1), u"--file"_s, u"x"_s}).exitCode, 2);
}

} // namespace
} // namespace korvane::test

int main(int argc, char** argv)
{
    // The Qt application object exists for the whole run, before gtest strips its own flags from
    // argv.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
