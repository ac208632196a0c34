// korvanectl against korvane-unitsim over real UDP on loopback: each test's units listen on
// their own 127.0.N.x addresses (N differs per test, so tests can run side by side) and the
// searches are directed to them.
#include "process_fixture.h"

#include "access_text.h"
#include "message_format.h"
#include "resource_packs.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane::test {
namespace {

// Returns a text from the resource library currently loaded in this test process. That is library
// 0 from main, except for the short switch in the LangEn test.
QString S(int id)
{
    return ResourcePacks::string(id);
}

// Builds the four-element JSON array a fleet key such as "firmware" takes.
QJsonArray Bytes4(int a, int b, int c, int d)
{
    return QJsonArray{a, b, c, d};
}

// Builds the arguments for a search directed at one address, printed as JSON unless another format
// is named.
QStringList Search(const char* target, const char* format = "json")
{
    return {QStringLiteral("--target"), QLatin1String(target), QStringLiteral("search"), QStringLiteral("--format"),
            QLatin1String(format)};
}

// Lists the MAC column in row order, so comparisons check both which units are listed and in what
// order.
QStringList Macs(const QJsonArray& rows)
{
    QStringList out;
    for (const QJsonValue& row : rows)
        out << row[QStringLiteral("mac")].toString();
    return out;
}

// The name bytes a unit at `address` reports now, read from its search reply by a plain socket
// of the test (bytes 31 and on: N, then N name bytes); nullopt when it does not answer in 3 s.
std::optional<std::vector<std::uint8_t>> ReportedNameBytes(const char* address)
{
    // Uses a plain UDP socket, so the name bytes are read without korvanectl's decoding.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return std::nullopt;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The zero-initialised port lets the system pick a free loopback port, and the unit's reply
    // comes back to it.
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in unit{};
    unit.sin_family = AF_INET;
    // 9090 is the port korvanectl itself sends to, as the failed-send message in CtlSend shows.
    unit.sin_port = htons(9090);
    ::inet_pton(AF_INET, address, &unit.sin_addr);
    // This three-byte request is sent once. Replies are told apart only by their first two bytes,
    // checked below.
    const std::uint8_t search[] = {0x88, 0x40, 0x01};
    std::optional<std::vector<std::uint8_t>> name;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0
        && ::sendto(fd, search, sizeof search, 0, reinterpret_cast<const sockaddr*>(&unit), sizeof unit) == 3) {
        // A single three-second deadline covers all replies. Each poll waits at most 200 ms, so
        // the deadline is checked again even while nothing arrives.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!name && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            std::uint8_t reply[2048];
            const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
            // Skips datagrams too short to hold the length byte at offset 31, or with other
            // leading bytes, and keeps waiting.
            if (n < 32 || reply[0] != 0x88 || reply[1] != 0xC0)
                continue;
            // The length is one byte, so a name is at most 255 bytes. The 2048-byte buffer holds
            // 32 + 255 with room to spare.
            const std::size_t length = reply[31];
            // A name is accepted only when all its bytes are in the datagram. A truncated reply is
            // skipped, not cut.
            if (static_cast<std::size_t>(n) >= 32 + length)
                name = std::vector<std::uint8_t>(reply + 32, reply + 32 + length);
        }
    }
    ::close(fd);
    // nullopt when bind or sendto failed, or when no whole reply came before the deadline.
    return name;
}

// ---- search ----------------------------------------------------------------------------------

TEST(CtlSearch, DirectedLoopback_JsonHoldsTheListsColumnTextsOncePerUnit)
{
    // All five units share one listening address, so a single directed search reaches every one of
    // them.
    const QString at = QStringLiteral("127.0.20.2");
    UnitSim sim;
    // The first unit's faults send duplicate replies and garbage as well. The size check below
    // proves it is still listed once.
    ASSERT_TRUE(sim.start(
        {Unit(u'%', QStringLiteral("02:4B:56:00:20:01"), at,
              Keys({{"name", QStringLiteral("Presse Ä")}, {"port1", 8500}, {"port2", 8501},
                    {"firmware", Bytes4(0x12, 0x34, 0, 0)}, {"operatingState", 2},
                    {"faults", Keys({{"duplicates", 2}, {"garbage", 4}})}})),
         Unit(u'@', QStringLiteral("02:4B:56:00:20:02"), at,
              Keys({{"ip", QStringLiteral("192.168.0.11")}, {"port1", 9094}, {"port2", 9095},
                    {"firmware", Bytes4(0x01, 0x03, 0, 0)}, {"operatingState", 3}})),
         Unit(u'X', QStringLiteral("02:4B:56:00:20:03"), at,
              Keys({{"port1", 0}, {"port2", 502}, {"firmware", Bytes4(0x01, 0x10, 0, 0)}, {"operatingState", 1}})),
         Unit(u'\'', QStringLiteral("02:4B:56:00:20:04"), at,
              Keys({{"firmware", Bytes4(0x01, 0x23, 0x04, 0x56)}, {"operatingState", 1}, {"dhcp", 1}})),
         Unit(u']', QStringLiteral("02:4B:56:00:20:05"), at,
              Keys({{"port1", 65535}, {"port2", 65535}, {"firmware", Bytes4(0x01, 0x20, 0, 0)},
                    {"operatingState", 0x11}}))}));
    Ctl ctl;
    const CtlRun r = ctl.run(Search("127.0.20.2"));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    // The exact start of stdout pins down the JSON layout: a two-space indent, with "name" as the
    // first key.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("[\n  {\"name\": "))) << Show(r);
    const QJsonArray rows = r.json();
    // Five rows, one per unit, even though the first unit answered more than once.
    ASSERT_EQ(rows.size(), 5) << Show(r);

    // Holds one row's expected texts. modelCode matches the unit's family character: 0x25 is '%',
    // 0x40 '@', 0x58 'X', 0x27 '\'' and 0x5D ']'.
    struct Expected {
        const char* name;
        QString ip, port, dhcp, model, mac, firmware, state, status;
        int modelCode;
    };
    // Units without an "ip" key show 192.168.0.10. Port 0 shows as "----", and a unit without port
    // keys gets a single "----". Firmware bytes 0x12 0x34 0 0 read "1.234 ", and 0x01 0x23 0x04
    // 0x56 read "0.1.23 4.56". Operating state 0x11 joins two texts with parentheses.
    const Expected expected[] = {
        {"Presse Ä", QStringLiteral("192.168.0.10"), QStringLiteral("8500/8501"), QStringLiteral("OFF"), S(11001),
         QStringLiteral("02:4B:56:00:20:01"), QStringLiteral("1.234 "), S(10012), S(11020), 0x25},
        {"", QStringLiteral("192.168.0.11"), QStringLiteral("9094/9095"), QStringLiteral("----"), S(11004),
         QStringLiteral("02:4B:56:00:20:02"), QStringLiteral("1.03 "), S(61230), S(11020), 0x40},
        {"", QStringLiteral("192.168.0.10"), QStringLiteral("----/0502"), QStringLiteral("OFF"), S(11017),
         QStringLiteral("02:4B:56:00:20:03"), QStringLiteral("1.10 "), S(10011), QStringLiteral("0000"), 0x58},
        {"", QStringLiteral("192.168.0.10"), QStringLiteral("----"), QStringLiteral("ON"), S(11005),
         QStringLiteral("02:4B:56:00:20:04"), QStringLiteral("0.1.23 4.56"), S(10011), QStringLiteral("----"), 0x27},
        {"", QStringLiteral("192.168.0.10"), QStringLiteral("65535/65535"), QStringLiteral("OFF"), S(11024),
         QStringLiteral("02:4B:56:00:20:05"), QStringLiteral("1.20 "),
         S(10011) + QLatin1Char('(') + S(10018) + QLatin1Char(')'), S(11020), 0x5D},
    };
    // The rows are compared by index, so the list must come in the order the units were started
    // in.
    for (int i = 0; i < 5; ++i) {
        const QJsonObject row = rows[i].toObject();
        const Expected& e = expected[i];
        // SCOPED_TRACE adds the MAC to any failure inside this iteration.
        SCOPED_TRACE(e.mac.toStdString());
        EXPECT_EQ(row[QStringLiteral("name")].toString(), QString::fromUtf8(e.name));
        EXPECT_EQ(row[QStringLiteral("ip")].toString(), e.ip);
        EXPECT_EQ(row[QStringLiteral("port")].toString(), e.port);
        EXPECT_EQ(row[QStringLiteral("dhcp")].toString(), e.dhcp);
        EXPECT_EQ(row[QStringLiteral("model")].toString(), e.model);
        EXPECT_EQ(row[QStringLiteral("mac")].toString(), e.mac);
        EXPECT_EQ(row[QStringLiteral("firmware")].toString(), e.firmware);
        EXPECT_EQ(row[QStringLiteral("state")].toString(), e.state);
        EXPECT_EQ(row[QStringLiteral("status")].toString(), e.status);
        EXPECT_EQ(row[QStringLiteral("modelCode")].toInt(), e.modelCode);
        // Exactly ten keys per row, the same columns as the CSV header.
        EXPECT_EQ(row.size(), 10);
    }
}

TEST(CtlSearch, FilteredFamiliesDuplicateMacsAndBadReplies_AreNotListed)
{
    const QString at = QStringLiteral("127.0.21.2");
    UnitSim sim;
    // Two units share MAC 02:4B:56:00:21:01. Unit :06 replies with another reply code, :07 with
    // result 1, and :08 sends garbage besides its reply; of these only :08 is listed, as the
    // expected MACs show.
    ASSERT_TRUE(sim.start({
        Unit(u'%', QStringLiteral("02:4B:56:00:21:01"), at, Keys({{"name", QStringLiteral("first")}})),
        Unit(u'^', QStringLiteral("02:4B:56:00:21:02"), at),   // Rook: never listed
        Unit(u'R', QStringLiteral("02:4B:56:00:21:03"), at),   // Talus LAN: only with kv1374.ini
        Unit(u'z', QStringLiteral("02:4B:56:00:21:04"), at),   // unknown: "Filter Other", off by default
        Unit(u'(', QStringLiteral("02:4B:56:00:21:05"), at),   // Lumo-B: "Filter Lumo-A" set to 0 below
        Unit(u'%', QStringLiteral("02:4B:56:00:21:01"), at, Keys({{"name", QStringLiteral("second")}})),
        Unit(u'-', QStringLiteral("02:4B:56:00:21:06"), at,
             Keys({{"faults", Keys({{"replyCode", 0xC1}, {"commands", QJsonArray{0x40}}})}})),
        Unit(u'-', QStringLiteral("02:4B:56:00:21:07"), at,
             Keys({{"faults", Keys({{"results", QJsonArray{1}}, {"commands", QJsonArray{0x40}}})}})),
        Unit(u'-', QStringLiteral("02:4B:56:00:21:08"), at, Keys({{"faults", Keys({{"garbage", 6}})}})),
    }));
    Ctl ctl;
    // "Enviroment" is the section name as the profile spells it. Setting Filter Lumo-A to 0 hides
    // the '(' unit.
    ctl.setProfile("Enviroment", "Filter Lumo-A", 0);
    ctl.setProfile("Enviroment", "Filter Rook", 1);  // never read: Rook stays off

    CtlRun r = ctl.run(Search("127.0.21.2"));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    QJsonArray rows = r.json();
    // Only the first :01 and the :08 unit remain: filtered families, the faulty replies and the
    // duplicate are all left out.
    EXPECT_EQ(Macs(rows), QStringList({QStringLiteral("02:4B:56:00:21:01"), QStringLiteral("02:4B:56:00:21:08")}))
        << Show(r);
    ASSERT_FALSE(rows.isEmpty());
    // Of two replies with one MAC, the first is kept.
    EXPECT_EQ(rows[0][QStringLiteral("name")].toString(), QStringLiteral("first"));

    // With the marker file and Filter Other on, the :03 and :04 units join the list. The Rook unit
    // still does not.
    ctl.createMarkerFile();
    ctl.setProfile("Enviroment", "Filter Other", 1);
    r = ctl.run(Search("127.0.21.2"));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    EXPECT_EQ(Macs(r.json()), QStringList({QStringLiteral("02:4B:56:00:21:01"), QStringLiteral("02:4B:56:00:21:03"),
                                           QStringLiteral("02:4B:56:00:21:04"), QStringLiteral("02:4B:56:00:21:08")}))
        << Show(r);
}

TEST(CtlSearch, Csv_HasAHeaderRowAndQuotesTextsThatNeedIt)
{
    const QString at = QStringLiteral("127.0.22.2");
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:22:01"), at,
                                Keys({{"name", QStringLiteral("Line 1, \"East\"")}, {"port1", 8500},
                                      {"firmware", Bytes4(0x01, 0x23, 0, 0)}}))}));
    Ctl ctl;
    const CtlRun r = ctl.run(Search("127.0.22.2", "csv"));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // Splitting at '\n' leaves an empty last element, because output ends with a newline.
    ASSERT_EQ(lines.size(), 3) << Show(r);  // header, one unit, and the final newline
    EXPECT_EQ(lines[0], QStringLiteral("name,ip,port,dhcp,model,mac,firmware,state,status,modelCode"));
    // The name is quoted, with its inner quotes doubled. The "---" cell gets a leading apostrophe,
    // as the help's "apostrophe (')" describes. modelCode is 37, which is 0x25, the code of '%'.
    EXPECT_EQ(lines[1], QStringLiteral("\"Line 1, \"\"East\"\"\",192.168.0.10,8500,OFF,") + S(11001)
                            + QStringLiteral(",02:4B:56:00:22:01,\"1.23 \",'---,") + S(11020) + QStringLiteral(",37"));
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST(CtlSearch, NoUnitAnswers_ExitsZeroWithAnEmptyListAfterTheWindow)
{
    Ctl ctl;
    const CtlRun r = ctl.run(Search("127.0.23.99"));
    EXPECT_EQ(r.exitCode, 0) << Show(r);
    // An empty JSON array, still ending with a newline.
    EXPECT_EQ(r.out, QStringLiteral("[]\n"));
    // The 2000 ms window opens 10 ms early, so at least 1990 ms pass; 50 ms allow for timing
    // slack.
    EXPECT_GE(r.elapsedMs, 1990 - 50);  // the whole window, which starts 10 ms early
    const CtlRun csv = ctl.run(Search("127.0.23.99", "csv"));
    // With no unit, CSV output is the header line alone.
    EXPECT_EQ(csv.out, QStringLiteral("name,ip,port,dhcp,model,mac,firmware,state,status,modelCode\n"));
}

TEST(CtlSearch, WithoutTarget_UsesTheProfilesSearchAddressWhileUseCheckFlagIsSet)
{
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:24:01"), QStringLiteral("127.0.24.2"))}));
    Ctl ctl;
    // The profile's search address is used only while this flag is 1.
    ctl.setProfile("Enviroment", "use_checkflg", 1);
    // The address is stored as one 32-bit number with the first octet in the highest byte.
    ctl.setProfile("Enviroment", "ipaddress", static_cast<int>(0x7F001802u));  // 127.0.24.2
    // Without --target the search goes to the profile's address.
    const CtlRun r = ctl.run({QStringLiteral("search"), QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    EXPECT_EQ(Macs(r.json()), QStringList{QStringLiteral("02:4B:56:00:24:01")});
}

TEST(CtlSearch, NamesAreReadInTheProfilesCodePage)
{
    UnitSim sim;
    // The simulator is given the code page too, so it encodes the name in CP932 bytes.
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:27:01"), QStringLiteral("127.0.27.2"),
                                Keys({{"name", QStringLiteral("ライン1")}}))},
                          QStringLiteral("CP932")));
    Ctl ctl;
    // korvanectl reads the code page from the Settings section of its profile.
    ctl.setProfile("Settings", "CodePage", QStringLiteral("CP932"));
    const CtlRun r = ctl.run(Search("127.0.27.2"));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    ASSERT_EQ(r.json().size(), 1) << Show(r);
    EXPECT_EQ(r.json()[0][QStringLiteral("name")].toString(), QStringLiteral("ライン1"));
}

TEST(CtlSearch, EveryAnswerRestartsTheWindow)
{
    const QString at = QStringLiteral("127.0.25.2");
    UnitSim sim;
    // 1500 ms after the request, then 1500 ms after that: the second answer comes 3000 ms after
    // the request but inside the window the first answer restarted.
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:25:01"), at,
                                Keys({{"faults", Keys({{"results", QJsonArray{0, 0}}, {"delayMs", 1500},
                                                        {"resultGapMs", 1500}})}})),
                           Unit(u'-', QStringLiteral("02:4B:56:00:25:02"), at,
                                Keys({{"faults", Keys({{"delayMs", 3000}})}}))}));
    Ctl ctl;
    const CtlRun r = ctl.run(Search("127.0.25.2"));
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    // The 3000 ms answers still arrive, so each answer must have restarted the 2000 ms window.
    EXPECT_EQ(Macs(r.json()), QStringList({QStringLiteral("02:4B:56:00:25:01"), QStringLiteral("02:4B:56:00:25:02")}));
    // The window (which starts 10 ms early) closes about 1990 ms after the last answer.
    EXPECT_GE(r.elapsedMs, 3000 + 1990 - 50);
}

// A unit name is whatever a device on the LAN sends: its control characters (here an escape
// sequence that would clear the screen, and a carriage return) never reach the terminal raw.
TEST(CtlSearch, Table_ShowsControlCharactersOfANameAsReplacements_JsonKeepsThem)
{
    UnitSim sim;
    // The name holds ESC, "[2J" and a carriage return between A and B.
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:28:01"), QStringLiteral("127.0.28.2"),
                                Keys({{"name", QStringLiteral("A\u001B[2J\rB")}}))}));
    Ctl ctl;
    const CtlRun table = ctl.run(Search("127.0.28.2", "table"));
    ASSERT_EQ(table.exitCode, 0) << Show(table);
    EXPECT_FALSE(table.out.contains(QChar(0x1B))) << Show(table);
    EXPECT_FALSE(table.out.contains(QLatin1Char('\r'))) << Show(table);
    // Each control character becomes U+FFFD, and the printable "[2J" stays.
    EXPECT_TRUE(table.out.contains(QStringLiteral("A\uFFFD[2J\uFFFDB"))) << Show(table);

    const CtlRun json = ctl.run(Search("127.0.28.2"));
    ASSERT_EQ(json.exitCode, 0) << Show(json);
    ASSERT_EQ(json.json().size(), 1) << Show(json);
    // JSON output keeps the name exactly as the unit sent it, control characters included.
    EXPECT_EQ(json.json()[0][QStringLiteral("name")].toString(), QStringLiteral("A\u001B[2J\rB"));
}

// CSV is for spreadsheets: a name the unit sent as "=..." must not run there as a formula, and
// its control characters are never written raw (as in the table). JSON keeps the exact text.
TEST(CtlSearch, Csv_NeutralisesAFormulaNameAndNeverWritesItsControlCharacters)
{
    const QString name = QStringLiteral("=HYPERLINK(\"x\")\u001B[2J\rB");
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:93:01"), QStringLiteral("127.0.93.2"),
                                Keys({{"name", name}}))}));
    Ctl ctl;
    const CtlRun csv = ctl.run(Search("127.0.93.2", "csv"));
    ASSERT_EQ(csv.exitCode, 0) << Show(csv);
    const QStringList lines = csv.out.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << Show(csv);
    // The cell is quoted because it holds quotes, which are doubled. An apostrophe goes before the
    // '=', and both control characters become U+FFFD.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"'=HYPERLINK(\"\"x\"\")\uFFFD[2J\uFFFDB\",192.168.0.10,")))
        << Show(csv);
    // Any character below 0x20 other than the line-ending newline fails the check.
    for (const QChar c : csv.out)
        EXPECT_FALSE(c.unicode() < 0x20 && c != QLatin1Char('\n')) << "raw control character " << int(c.unicode());

    const CtlRun json = ctl.run(Search("127.0.93.2"));
    ASSERT_EQ(json.exitCode, 0) << Show(json);
    ASSERT_EQ(json.json().size(), 1) << Show(json);
    EXPECT_EQ(json.json()[0][QStringLiteral("name")].toString(), name);
}

// A send the system refuses says why on stderr (exit 1), not just exit 1 in silence. korvanectl
// runs in a network namespace of its own whose loopback is down: nothing leaves the machine.
TEST(CtlSend, FailedSend_PrintsTheSystemsReason)
{
    // runWithoutNetwork needs an unprivileged network namespace; where that is not allowed, the
    // test is skipped.
    if (!Ctl::canRunWithoutNetwork())
        GTEST_SKIP() << "unshare -rn is not allowed here";
    Ctl ctl;
    // Inside a namespace whose loopback is down, sendto fails, and the search stops with exit 1.
    const CtlRun r = ctl.runWithoutNetwork(Search("127.0.93.1"));
    EXPECT_EQ(r.exitCode, 1) << Show(r);
    // The reason after "failed: " is the system's own error text for the failed send.
    EXPECT_EQ(r.err.trimmed(),
              QStringLiteral("korvanectl: sending to 127.0.93.1 port 9090 failed: Network is unreachable"))
        << Show(r);
    EXPECT_TRUE(r.out.isEmpty()) << Show(r);
}

TEST(CtlSearch, LangEn_TakesTheTextsFromTheEnglishLibrary)
{
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:26:01"), QStringLiteral("127.0.26.2"))}));
    Ctl ctl;
    // The first run uses the default library, whose title S(10000) opens the table.
    const CtlRun jp = ctl.run(Search("127.0.26.2", "table"));
    const CtlRun en = ctl.run({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--target"),
                               QStringLiteral("127.0.26.2"), QStringLiteral("search")});
    ASSERT_EQ(jp.exitCode, 0) << Show(jp);
    ASSERT_EQ(en.exitCode, 0) << Show(en);
    EXPECT_TRUE(jp.out.startsWith(S(10000))) << Show(jp);  // "ユニット名" heads the table
    // Loading library 1 in the test process gives the texts to expect in English. Library 0 is
    // loaded back at once, because S() in every later test reads whatever is loaded.
    ASSERT_TRUE(ResourcePacks::loadLibrary(1));
    const QString englishTitle = S(10000);
    const QString englishNormal = S(11020);
    ASSERT_TRUE(ResourcePacks::loadLibrary(0));
    // The two titles must differ, or the startsWith check on the English output would prove
    // nothing.
    EXPECT_NE(englishTitle, S(10000));
    EXPECT_TRUE(en.out.startsWith(englishTitle)) << Show(en);
    EXPECT_TRUE(en.out.contains(englishNormal)) << Show(en);
}

TEST(CtlUsage, BadOptionsExitTwoWithoutTouchingTheNetwork)
{
    Ctl ctl;
    // The cases are a bad format, an octet over 255, an unsupported language, an unknown command,
    // --dhcp together with --ip, mac-set without --new-mac, --password together with
    // --password-file, a password file that does not exist, and a password file read from standard
    // input.
    for (const QStringList& args :
         {QStringList{QStringLiteral("search"), QStringLiteral("--format"), QStringLiteral("xml")},
          QStringList{QStringLiteral("--target"), QStringLiteral("127.0.0.300"), QStringLiteral("search")},
          QStringList{QStringLiteral("--lang"), QStringLiteral("de"), QStringLiteral("search")},
          QStringList{QStringLiteral("frobnicate")},
          QStringList{QStringLiteral("ip-set"), QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:00:01"),
                      QStringLiteral("--dhcp"), QStringLiteral("--ip"), QStringLiteral("10.0.0.1")},
          QStringList{QStringLiteral("mac-set"), QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:00:01")},
          QStringList{QStringLiteral("ip-set"), QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:00:01"),
                      QStringLiteral("--password"), QStringLiteral("a"), QStringLiteral("--password-file"),
                      QStringLiteral("-")},
          QStringList{QStringLiteral("ip-set"), QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:00:01"),
                      QStringLiteral("--password-file"), QStringLiteral("/nonexistent/korvane-password")},
          QStringList{QStringLiteral("ip-set"), QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:00:01"),
                      QStringLiteral("--password-file"), QStringLiteral("-")}}) {
        const CtlRun r = ctl.run(args);
        // Every case must exit 2; the joined arguments name the case on failure.
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString() << "\n" << Show(r);
        // A search would take its whole 2000 ms window: bad options must stop before sending.
        EXPECT_LT(r.elapsedMs, 1900) << args.join(QLatin1Char(' ')).toStdString();
    }
    const CtlRun help = ctl.run({QStringLiteral("--help")});
    // --help exits 0, and its text includes the exit-code list.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Exit codes"))) << Show(help);
}

// ---- ip-set ----------------------------------------------------------------------------------

struct FamilyCase {
    // Describes the case in failure messages.
    const char* what;
    // The family character the simulated unit is started with.
    char16_t code;
    QJsonObject unit;        // further fleet keys
    QStringList args;        // after "ip-set --mac M"
    const char* field;       // column checked by the search afterwards
    // The text the search must show in that column after the change.
    const char* expected;
};

class CtlIpSetFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(CtlIpSetFamily, UnitAcceptsTheRequest_AndTheNextSearchShowsTheChange)
{
    const FamilyCase& c = GetParam();
    const int index = ParamIndex();
    const QString at = QStringLiteral("127.0.%1.2").arg(100 + index);
    const QString mac = QStringLiteral("02:4B:56:00:30:%1").arg(index + 1, 2, 10, QLatin1Char('0'));
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(c.code, mac, at, c.unit)}));
    Ctl ctl;
    // The new addresses are outside the PC's subnets (loopback in these tests): sent all the same.
    QStringList args{QStringLiteral("--target"), at, QStringLiteral("ip-set"), QStringLiteral("--mac"), mac,
                     QStringLiteral("--force")};
    args += c.args;
    const CtlRun r = ctl.run(args);
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << Show(r);
    // Stdout holds only the done text of string 10109.
    EXPECT_EQ(r.out.trimmed(), S(10109).trimmed()) << Show(r);

    const CtlRun after = ctl.run({QStringLiteral("--target"), at, QStringLiteral("search"), QStringLiteral("--format"),
                                  QStringLiteral("json")});
    ASSERT_EQ(after.json().size(), 1) << Show(after);
    // A new search reads the unit back, so the change must have reached the simulator.
    EXPECT_EQ(after.json()[0][QLatin1String(c.field)].toString(), QString::fromUtf8(c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Families, CtlIpSetFamily,
    ::testing::Values(
        FamilyCase{"Corvo: name and address", u'%', Keys({{"name", QStringLiteral("Alt")}}),
                   {QStringLiteral("--name"), QStringLiteral("Neu Ä"), QStringLiteral("--ip"),
                    QStringLiteral("192.168.5.20"), QStringLiteral("--mask"), QStringLiteral("255.255.255.0"),
                    QStringLiteral("--gateway"), QStringLiteral("192.168.5.1")},
                   "name", "Neu Ä"},
        FamilyCase{"Skein: DHCP with user and password", u'$', {}, {QStringLiteral("--dhcp")}, "dhcp", "ON"},
        FamilyCase{"VXSA: port", u'[', Keys({{"port1", 8500}}),
                   {QStringLiteral("--port"), QStringLiteral("8600")}, "port", "8600"},
        FamilyCase{"VXQ8: address", u'&', Keys({{"port1", 8500}}),
                   {QStringLiteral("--ip"), QStringLiteral("192.168.0.33")}, "ip", "192.168.0.33"},
        FamilyCase{"Ferro9: fixed first text", u'`', Keys({{"name", QStringLiteral("Feeder")}}),
                   {QStringLiteral("--ip"), QStringLiteral("192.168.0.34")}, "ip", "192.168.0.34"},
        FamilyCase{"Talus CCU: rule B address", u'S', {}, {QStringLiteral("--ip"), QStringLiteral("10.1.2.3"),
                   QStringLiteral("--mask"), QStringLiteral("255.0.0.0"), QStringLiteral("--gateway"),
                   QStringLiteral("10.0.0.1")}, "ip", "10.1.2.3"},
        FamilyCase{"signal converter", u'@', {}, {QStringLiteral("--ip"), QStringLiteral("192.168.0.35")}, "ip",
                   "192.168.0.35"},
        FamilyCase{"Amper-A: long name", u'X', {},
                   {QStringLiteral("--name"), QStringLiteral("Power meter of the north hall, feeder 12")}, "name",
                   "Power meter of the north hall, feeder 12"}));

// The refused values never reach the unit: the search finds it, the check stops the request.
struct RefusalCase {
    // Names the case in failure messages.
    const char* what;
    const char* mac;
    QStringList args;
    // The resource id of the message expected on stderr.
    int stringId;
    QList<MessageArg> messageArgs;
};

class CtlIpSetRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CtlIpSetRefused, PrintsTheDialogsMessageAndExitsTwo)
{
    const RefusalCase& c = GetParam();
    const QString at = QStringLiteral("127.0.%1.2").arg(120 + ParamIndex());
    UnitSim sim;
    // Four units of different families answer together; each case picks its unit by MAC.
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:40:01"), at),
                           Unit(u'X', QStringLiteral("02:4B:56:00:40:02"), at),
                           Unit(u'&', QStringLiteral("02:4B:56:00:40:03"), at, Keys({{"port1", 8500}})),
                           Unit(u'$', QStringLiteral("02:4B:56:00:40:04"), at)}));
    Ctl ctl;
    QStringList args{QStringLiteral("--target"), at, QStringLiteral("ip-set"), QStringLiteral("--mac"),
                     QLatin1String(c.mac)};
    args += c.args;
    const CtlRun r = ctl.run(args);
    EXPECT_EQ(r.exitCode, 2) << c.what << "\n" << Show(r);
    // The refusal message is the whole of stderr, and nothing goes to stdout.
    EXPECT_EQ(r.err.trimmed(), FormatString(c.stringId, c.messageArgs).trimmed()) << c.what;
    EXPECT_TRUE(r.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, CtlIpSetRefused,
    ::testing::Values(
        RefusalCase{"last octet 0", "02:4B:56:00:40:01", {QStringLiteral("--ip"), QStringLiteral("192.168.5.0")},
                    61220, {}},
        RefusalCase{"first octet 0 on an Amper", "02:4B:56:00:40:02",
                    {QStringLiteral("--ip"), QStringLiteral("0.1.2.3")}, 61301, {}},
        RefusalCase{"mask 0", "02:4B:56:00:40:01", {QStringLiteral("--mask"), QStringLiteral("0.0.0.0")}, 61221, {}},
        RefusalCase{"gateway .255", "02:4B:56:00:40:01",
                    {QStringLiteral("--gateway"), QStringLiteral("192.168.0.255")}, 61222, {}},
        RefusalCase{"VXQ8 port 1024", "02:4B:56:00:40:03", {QStringLiteral("--port"), QStringLiteral("1024")},
                    61714, {1025LL, 32767LL}},
        RefusalCase{"port not a number", "02:4B:56:00:40:03", {QStringLiteral("--port"), QStringLiteral("80a")},
                    61719, {}},
        RefusalCase{"Skein class B address with a class A mask", "02:4B:56:00:40:04",
                    {QStringLiteral("--ip"), QStringLiteral("172.16.0.1"), QStringLiteral("--mask"),
                     QStringLiteral("255.0.0.0"), QStringLiteral("--gateway"), QStringLiteral("172.16.0.254")},
                    61264, {}}));

struct AnswerCase {
    const char* what;
    QJsonObject faults;
    const char* accessText;   // the unit's own access text, "" for the factory one
    const char* profileText;  // written to "UnitAccess", "" for none
    int exitCode;
    int stringId;
};

class CtlIpSetAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(CtlIpSetAnswer, PrintsTheUnitsAnswerAsTheProgramWordsIt)
{
    const AnswerCase& c = GetParam();
    const int index = ParamIndex();
    const QString at = QStringLiteral("127.0.%1.2").arg(110 + index);
    QJsonObject more = Keys({{"faults", c.faults}});
    // The access text is set only when the case names one, so the empty string leaves the unit
    // with the factory text.
    if (*c.accessText)
        more[QStringLiteral("accessText")] = QLatin1String(c.accessText);
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:50:01"), at, more)}));
    Ctl ctl;
    // This profile value is written only when the case gives one, under the access key of the
    // CorvoBream family.
    if (*c.profileText)
        ctl.setProfile(kAccessSection, AccessTextKey(AccessText::CorvoBream), QLatin1String(c.profileText));
    const CtlRun r = ctl.run({QStringLiteral("--target"), at, QStringLiteral("ip-set"), QStringLiteral("--mac"),
                              QStringLiteral("02:4B:56:00:50:01"), QStringLiteral("--ip"),
                              QStringLiteral("192.168.0.77"), QStringLiteral("--force")});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << Show(r);
    // Success on stdout alone; a failure ends stderr, after the warnings --force went past.
    if (c.exitCode == 0)
        EXPECT_EQ(r.out.trimmed(), S(c.stringId).trimmed()) << c.what;
    else
        EXPECT_TRUE(r.err.trimmed().endsWith(S(c.stringId).trimmed())) << c.what << "\n" << Show(r);
    // Whatever happened, the access text itself is never printed.
    if (*c.profileText) {
        // Checks stdout and stderr together, so the profile's access text leaks through neither.
        EXPECT_FALSE((r.out + r.err).contains(QLatin1String(c.profileText)));
    }
}

// The unit's results 2 and 3 end in exit 4 with different messages. Result 7 followed by 0 after
// 500 ms ends in success. A reply with another reply code is refused. A changed password succeeds
// only when the profile holds it.
INSTANTIATE_TEST_SUITE_P(
    Answers, CtlIpSetAnswer,
    ::testing::Values(
        AnswerCase{"wrong credentials", Keys({{"results", QJsonArray{2}}, {"commands", QJsonArray{0x41}}}), "", "",
                   4, 10111},
        AnswerCase{"running or logged in", Keys({{"results", QJsonArray{3}}, {"commands", QJsonArray{0x41}}}), "",
                   "", 4, 10117},
        AnswerCase{"not final, then success",
                   Keys({{"results", QJsonArray{7, 0}}, {"resultGapMs", 500}, {"commands", QJsonArray{0x41}}}), "",
                   "", 0, 10109},
        AnswerCase{"answer to another command",
                   Keys({{"replyCode", 0xC3}, {"commands", QJsonArray{0x41}}}), "", "", 4, 10126},
        AnswerCase{"the unit's password was changed", {}, "N3wPass", "", 4, 10111},
        AnswerCase{"the profile knows the changed password", {}, "N3wPass", "N3wPass", 0, 10109}));

// A data logger's password comes from a file or standard input, never from the command line
// unless the user insists (then with a warning). The password itself is never printed.
struct PasswordCase {
    // Names the case in failure output and in the printed parameter.
    const char* what;
    const char* fileText;   // written to a file given as --password-file; nullptr: none
    const char* stdinText;  // given on standard input
    const char* argument;   // --password; nullptr: none
    // The exit code korvanectl must return.
    int exitCode;
    // The message expected on stdout for exit 0, otherwise on stderr.
    int stringId;
    // Whether the --password warning must appear on stderr.
    bool warns;
};

// gtest prints a case by its description alone, so no password field ever shows up in test output.
void PrintTo(const PasswordCase& c, std::ostream* os)
{
    *os << c.what;
}

class CtlIpSetPassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(CtlIpSetPassword, ReachesTheUnit_AndIsNeverPrinted)
{
    const PasswordCase& c = GetParam();
    const QString at = QStringLiteral("127.0.93.%1").arg(10 + ParamIndex());
    const QString password = QStringLiteral("S3cr,et pw");
    UnitSim sim;  // a Skein data logger: user "admin", and a password its owner has changed
    // The unit's access text is the changed password, so only that exact text is accepted.
    ASSERT_TRUE(sim.start({Unit(u'$', QStringLiteral("02:4B:56:00:93:10"), at, Keys({{"accessText", password}}))}));
    Ctl ctl;
    QStringList args{QStringLiteral("--target"), at, QStringLiteral("ip-set"), QStringLiteral("--mac"),
                     QStringLiteral("02:4B:56:00:93:10"), QStringLiteral("--ip"), QStringLiteral("192.168.0.93"),
                     QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--force")};
    if (c.fileText) {
        // The file goes into this Ctl's own work folder, written as raw bytes with whatever line
        // end the case gives.
        const QString path = QDir(ctl.workDir()).filePath(QStringLiteral("password.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.fileText);
        file.close();
        args << QStringLiteral("--password-file") << path;
    }
    // "-" makes korvanectl read the password from standard input, which runWithInput fills below.
    if (c.stdinText)
        args << QStringLiteral("--password-file") << QStringLiteral("-");
    if (c.argument)
        args << QStringLiteral("--password") << QLatin1String(c.argument);

    // Standard input gets the case's text, or nothing when the case has none.
    const CtlRun r = ctl.runWithInput(args, c.stdinText ? QByteArray(c.stdinText) : QByteArray());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << Show(r);
    // The expected message sits on stdout for success and on stderr for failure.
    EXPECT_TRUE((c.exitCode == 0 ? r.out : r.err).contains(S(c.stringId).trimmed())) << c.what << "\n" << Show(r);
    const QString warning =
        QStringLiteral("korvanectl: --password is visible to other users of this machine; use --password-file");
    // Only the --password argument case warns; a file or standard input must not.
    EXPECT_EQ(r.err.contains(warning), c.warns) << c.what << "\n" << Show(r);
    // "S3cr" catches part of the password appearing too, not just the whole.
    for (const char* secret : {"S3cr,et pw", "wrong pw", "S3cr"})
        EXPECT_FALSE((r.out + r.err).contains(QLatin1String(secret))) << c.what << "\n" << Show(r);
}

// A file with CR LF gives the password without the CR, and a file without a line end works too.
// From standard input only the first line counts. The --password argument succeeds but warns. A
// wrong password in a file exits 4.
INSTANTIATE_TEST_SUITE_P(
    Sources, CtlIpSetPassword,
    ::testing::Values(
        PasswordCase{"file, CR LF line end", "S3cr,et pw\r\nnext line\n", nullptr, nullptr, 0, 10109, false},
        PasswordCase{"file without a line end", "S3cr,et pw", nullptr, nullptr, 0, 10109, false},
        PasswordCase{"standard input", nullptr, "S3cr,et pw\nnext line\n", nullptr, 0, 10109, false},
        PasswordCase{"argument", nullptr, nullptr, "S3cr,et pw", 0, 10109, true},
        PasswordCase{"file, wrong password", "wrong pw\n", nullptr, nullptr, 4, 10111, false}));

TEST(CtlHelp, NamesThePasswordFileAndTheCsvApostrophe)
{
    Ctl ctl;
    const CtlRun help = ctl.run({QStringLiteral("--help")});
    // The help names --password-file, how "-" reads standard input, and the CSV apostrophe.
    EXPECT_TRUE(help.out.contains(QStringLiteral("--password-file F"))) << Show(help);
    EXPECT_TRUE(help.out.contains(QStringLiteral("F = - reads that one line from standard input"))) << Show(help);
    EXPECT_TRUE(help.out.contains(QStringLiteral("apostrophe (')"))) << Show(help);
}

TEST(CtlIpSet, SilentUnit_TimesOutAfterEightSeconds)
{
    const QString at = QStringLiteral("127.0.42.2");
    UnitSim sim;
    // The unit keeps silent only for the listed command, so the search still finds it and the
    // ip-set then waits in vain.
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:42:01"), at,
                                Keys({{"faults", Keys({{"silent", true}, {"commands", QJsonArray{0x41}}})}}))}));
    Ctl ctl;
    const CtlRun r = ctl.run({QStringLiteral("--target"), at, QStringLiteral("ip-set"), QStringLiteral("--mac"),
                              QStringLiteral("02:4B:56:00:42:01"), QStringLiteral("--ip"),
                              QStringLiteral("192.168.0.78"), QStringLiteral("--force")});
    // Exit 4, with the time-out message last on stderr.
    EXPECT_EQ(r.exitCode, 4) << Show(r);
    EXPECT_TRUE(r.err.trimmed().endsWith(S(10112).trimmed())) << Show(r);
    // The search window (which starts 10 ms early), then the 8000 ms single-answer time-out.
    EXPECT_GE(r.elapsedMs, 1990 + 8000 - 50);
}

// The list shows a unit's name as text, cut to 100 bytes and with U+FFFD for bytes the code
// page lacks; an IP change without --name must hand the unit its name back to the byte.
TEST(CtlIpSet, WithoutName_UnitKeepsItsNameBytes)
{
    // Its own address, so this unit's name bytes can be read directly with ReportedNameBytes.
    const char* at = "127.0.91.4";
    QJsonArray nameBytes;
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 255; ++i) {
        // "Line" and digits, with 0x81 (no CP1252 character) at every 50th byte
        const int b = i % 50 == 49 ? 0x81 : (i < 4 ? "Line"[i] : '0' + i % 10);
        nameBytes.append(b);
        expected.push_back(static_cast<std::uint8_t>(b));
    }
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:91:04"), QLatin1String(at),
                                Keys({{"nameBytes", nameBytes}}))}));
    // Proves the simulator reports all 255 bytes before korvanectl touches them, so a later
    // mismatch is korvanectl's.
    ASSERT_EQ(ReportedNameBytes(at), expected) << "the simulator reports the name as given";
    Ctl ctl;
    const CtlRun r = ctl.run({QStringLiteral("--target"), QLatin1String(at), QStringLiteral("ip-set"),
                              QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:91:04"), QStringLiteral("--ip"),
                              QStringLiteral("192.168.0.91"), QStringLiteral("--force")});
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    // The bytes are unchanged even though the list shows the name cut to 100 bytes with U+FFFD.
    EXPECT_EQ(ReportedNameBytes(at), expected);

    const CtlRun after = ctl.run(Search(at));
    ASSERT_EQ(after.json().size(), 1) << Show(after);
    // The simulator keeps listening at the old address but now reports the new one.
    EXPECT_EQ(after.json()[0][QStringLiteral("ip")].toString(), QStringLiteral("192.168.0.91"));

    // With --name the typed name is sent, as the dialog sends an edited one.
    const CtlRun renamed = ctl.run({QStringLiteral("--target"), QLatin1String(at), QStringLiteral("ip-set"),
                                    QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:91:04"), QStringLiteral("--name"),
                                    QStringLiteral("Line 9")});
    ASSERT_EQ(renamed.exitCode, 0) << Show(renamed);
    // Exactly the six bytes of the typed name replace all 255.
    EXPECT_EQ(ReportedNameBytes(at), (std::vector<std::uint8_t>{'L', 'i', 'n', 'e', ' ', '9'}));
}

TEST(CtlIpSet, MacNotListed_ExitsThree)
{
    const QString at = QStringLiteral("127.0.43.2");
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'%', QStringLiteral("02:4B:56:00:43:01"), at),
                           Unit(u'^', QStringLiteral("02:4B:56:00:43:02"), at)}));  // Rook: never listed
    Ctl ctl;
    // An unknown MAC and a unit of a never-listed family both count as not found: exit 3.
    for (const char* mac : {"02:4B:56:00:43:09", "02:4B:56:00:43:02"}) {
        const CtlRun r = ctl.run({QStringLiteral("--target"), at, QStringLiteral("ip-set"), QStringLiteral("--mac"),
                                  QLatin1String(mac), QStringLiteral("--ip"), QStringLiteral("192.168.0.79")});
        EXPECT_EQ(r.exitCode, 3) << mac << "\n" << Show(r);
    }
}

// ---- mac-set ---------------------------------------------------------------------------------

TEST(CtlMacSet, UnitTakesTheNewMac_AndTheNextSearchShowsIt)
{
    const QString at = QStringLiteral("127.0.44.2");
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'$', QStringLiteral("02:4B:56:00:44:01"), at)}));
    Ctl ctl;
    // The lowercase --mac still matches. The new MAC's empty octet is taken as 00, as the search
    // afterwards shows.
    const CtlRun r = ctl.run({QStringLiteral("--target"), at, QStringLiteral("mac-set"), QStringLiteral("--mac"),
                              QStringLiteral("02:4b:56:00:44:01"), QStringLiteral("--new-mac"),
                              QStringLiteral("02:4B:56::0a:FF")});
    ASSERT_EQ(r.exitCode, 0) << Show(r);
    // String 10122 is the mac-set done message.
    EXPECT_EQ(r.out.trimmed(), S(10122).trimmed());
    const CtlRun after = ctl.run(Search("127.0.44.2"));
    // The new MAC comes back upper-cased, with the empty octet as "00".
    EXPECT_EQ(Macs(after.json()), QStringList{QStringLiteral("02:4B:56:00:0A:FF")}) << Show(after);
}

TEST(CtlMacSet, OctetOutsideHex_RefusedWithTheDialogsMessage)
{
    Ctl ctl;
    // "G1" is not hex, and " A" has a space inside the octet; no simulator is needed because both
    // are refused first.
    for (const char* next : {"02:4B:56:G1:00:01", "02:4B:56: A:00:01"}) {
        const CtlRun r = ctl.run({QStringLiteral("--target"), QStringLiteral("127.0.45.2"), QStringLiteral("mac-set"),
                                  QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:45:01"),
                                  QStringLiteral("--new-mac"), QLatin1String(next)});
        EXPECT_EQ(r.exitCode, 2) << next << "\n" << Show(r);
        // The message of string 10121 is the whole of stderr.
        EXPECT_EQ(r.err.trimmed(), S(10121).trimmed()) << next;
    }
}

// Addresses no unit may have are refused before the search: nothing at all is sent.
struct NewMacRefusal {
    const char* next;
    int stringId;
    // gtest prints the case by its new MAC.
    friend void PrintTo(const NewMacRefusal& c, std::ostream* os) { *os << c.next; }
};

class CtlMacSetRefused : public ::testing::TestWithParam<NewMacRefusal> {};

TEST_P(CtlMacSetRefused, ExitsTwoWithTheMessageAndSendsNothing)
{
    const NewMacRefusal& c = GetParam();
    const QString at = QStringLiteral("127.0.91.%1").arg(10 + ParamIndex());
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'$', QStringLiteral("02:4B:56:00:91:01"), at)}));
    Ctl ctl;
    const CtlRun r = ctl.run({QStringLiteral("--target"), at, QStringLiteral("mac-set"),
                              QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:91:01"), QStringLiteral("--new-mac"),
                              QLatin1String(c.next)});
    EXPECT_EQ(r.exitCode, 2) << c.next << "\n" << Show(r);
    // The refusal message is the whole of stderr.
    EXPECT_EQ(r.err.trimmed(), S(c.stringId).trimmed()) << c.next;
    EXPECT_TRUE(r.out.isEmpty());
    // Not even the search went out: it would have taken its 2000 ms window.
    EXPECT_LT(r.elapsedMs, 1900) << c.next;
    const CtlRun after = ctl.run(Search(at.toLatin1().constData()));
    // The unit still reports its old MAC, so nothing was written.
    EXPECT_EQ(Macs(after.json()), QStringList{QStringLiteral("02:4B:56:00:91:01")}) << Show(after);
}

// The first three addresses have the lowest bit of the first octet set, the group bit. The
// all-zero address and ":::::", whose empty octets count as 00, get 10161. Octets of three or four
// digits get 10121.
INSTANTIATE_TEST_SUITE_P(
    Addresses, CtlMacSetRefused,
    ::testing::Values(NewMacRefusal{"01:00:5E:00:00:01", 10160}, NewMacRefusal{"FF:FF:FF:FF:FF:FF", 10160},
                      NewMacRefusal{"03:4B:56:00:91:09", 10160}, NewMacRefusal{"00:00:00:00:00:00", 10161},
                      NewMacRefusal{":::::", 10161}, NewMacRefusal{"02:4B:56:100:00:01", 10121},
                      NewMacRefusal{"02:4B:56:00:0102:01", 10121}));

// Two units on one address hide each other from every search: the address of another unit of
// the search is written only with --force.
TEST(CtlMacSet, AnotherUnitsAddress_RefusedWithoutForce_WrittenWithForce)
{
    // Both units listen on one address, so one search lists them both.
    const char* at = "127.0.91.3";
    UnitSim sim;
    ASSERT_TRUE(sim.start({Unit(u'$', QStringLiteral("02:4B:56:00:91:31"), QLatin1String(at)),
                           Unit(u'$', QStringLiteral("02:4B:56:00:91:32"), QLatin1String(at))}));
    Ctl ctl;
    const QStringList args{QStringLiteral("--target"), QLatin1String(at), QStringLiteral("mac-set"),
                           QStringLiteral("--mac"), QStringLiteral("02:4B:56:00:91:31"), QStringLiteral("--new-mac"),
                           QStringLiteral("02:4b:56:00:91:32")};
    const CtlRun refused = ctl.run(args);
    EXPECT_EQ(refused.exitCode, 2) << Show(refused);
    // The MAC in the message is upper-cased, though it was typed in lowercase.
    EXPECT_TRUE(refused.err.contains(FormatString(10162, {QStringLiteral("02:4B:56:00:91:32")}))) << Show(refused);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--force"))) << Show(refused);
    EXPECT_TRUE(refused.out.isEmpty());
    CtlRun after = ctl.run(Search(at));
    // After the refusal both units are still listed under their own MACs.
    EXPECT_EQ(Macs(after.json()), QStringList({QStringLiteral("02:4B:56:00:91:31"), QStringLiteral("02:4B:56:00:91:32")}))
        << Show(after);

    const CtlRun forced = ctl.run(args + QStringList{QStringLiteral("--force")});
    ASSERT_EQ(forced.exitCode, 0) << Show(forced);
    EXPECT_EQ(forced.out.trimmed(), S(10122).trimmed());
    // What the refusal was about: the list now holds one row for the two units.
    after = ctl.run(Search(at));
    // Both units now report :32, and duplicate MACs are listed once, so a single row is left.
    EXPECT_EQ(Macs(after.json()), QStringList{QStringLiteral("02:4B:56:00:91:32")}) << Show(after);

    const CtlRun help = ctl.run({QStringLiteral("--help")});
    // The help mentions --force.
    EXPECT_TRUE(help.out.contains(QStringLiteral("--force"))) << Show(help);
}

} // namespace
} // namespace korvane::test

int main(int argc, char** argv)
{
    // Qt's core classes used by the fixtures need a QCoreApplication in the process.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Nothing here may touch the user's real profile; each Ctl points the store at its own folder.
    QTemporaryDir profile;
    korvane::ProfileStore::useFolder(profile.path());
    // Library 0 supplies the texts that S() and FormatString return in every test; the LangEn test
    // switches away only briefly and restores it.
    korvane::ResourcePacks::loadLibrary(0);
    // Returns gtest's result: 0 when every test passed.
    return RUN_ALL_TESTS();
}
