// korvanectl: the unit commands of Korvane for scripts and batch commissioning.
#include "cfg_command.h"
#include "report_output.h"
#include "plan_command.h"
#include "safe_ip_report.h"

#include "address_commands.h"
#include "column_text.h"
#include "comm_checks.h"
#include "comm_commands.h"
#include "comm_json.h"
#include "continuous_output.h"
#include "environment_settings.h"
#include "field_checks.h"
#include "firmware_ftp.h"
#include "firmware_request.h"
#include "firmware_direct.h"
#include "ip_set.h"
#include "message_format.h"
#include "model_table.h"
#include "report_command.h"
#include "report_lines.h"
#include "resource_packs.h"
#include "unit_command.h"
#include "unit_link.h"
#include "unit_protocol.h"
#include "unit_monitor.h"
#include "unit_rows.h"
#include "unit_search.h"
#include "unit_access.h"
#include "wire_code_page.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace korvane;

// RunCfg returns the kCfgExit values of cfg_command.h directly, so these numbers must stay equal
// to them and to the exit code list in kHelp.
constexpr int kExitOk = 0;
constexpr int kExitSocket = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoUnit = 3;
constexpr int kExitUnitError = 4;
constexpr int kExitAnswersLost = 5;

// Printed whole on --help; the cfg and plan texts come from macros so that they join this literal
// at compile time.
constexpr const char* kHelp =
    "usage: korvanectl [--lang jp|en] [--target A.B.C.D] COMMAND [options]\n"
    "\n"
    "Commands:\n"
    "  search [--format table|json|csv] [--all-interfaces]\n"
    "      Searches the units and lists them as the unit list does (family filters of the\n"
    "      profile, \"kv1374.ini\" in the current directory, one row per MAC address).\n"
    "      --all-interfaces searches on every network interface that is up at once (one\n"
    "      broadcast per PC address, to its subnet) and adds the interface and PC address each\n"
    "      unit answered on (\"via\"; the first answer of a MAC wins). Not with --target. An\n"
    "      interface whose request could not leave is named on stderr; exit 1 when none left.\n"
    "      table and csv show a control character of a unit's name as U+FFFD; csv also puts an\n"
    "      apostrophe (') before a text that starts with =, +, -, @, TAB or CR, so that a\n"
    "      spreadsheet shows it rather than running it as a formula. json keeps every text exact.\n"
    "  search --watch SECONDS [--rounds N]\n"
    "      Repeats the search like the program's monitor mode: the next search starts SECONDS\n"
    "      (at least 3) after the previous one's window closed; without --rounds until stopped.\n"
    "      Prints one JSON object per line and change, with \"event\" and \"time\" before the\n"
    "      keys of --format json: \"listed\" for every unit of the first search, then \"new\" for\n"
    "      a unit that appeared (or answers again) and \"stopped\" (with \"lastSeen\") for a unit\n"
    "      that no longer answers. A search whose answers were lost marks no unit stopped.\n"
    "  ip-set --mac MAC [--name TEXT] (--dhcp | [--ip A.B.C.D] [--mask M] [--gateway G])\n"
    "         [--port N] [--user U] [--password-file F] [--force] [--confirm-seconds N]\n"
    "      Searches, then changes the IP settings of the unit with that MAC address. Values not\n"
    "      given stay as the unit reported them (without --name the unit's name bytes go back\n"
    "      unchanged); --ip/--mask/--gateway select the fixed address.\n"
    "      --port: touch panels only. --user/--password-file: data loggers (Skein, Quill, Ferro1)\n"
    "      only; other families send their access text from the profile section \"UnitAccess\".\n"
    "      --password-file F: the password is the first line of file F, without its line end;\n"
    "      F = - reads that one line from standard input (e.g. a pipe from a password store).\n"
    "      --password P: the password as an argument; accepted, but other users of this machine\n"
    "      see it in the process list (and it stays in the shell's history): korvanectl warns.\n"
    "      The values go through the same checks as the family's dialog. Then, as the program asks\n"
    "      first, a change is not sent (exit 2, the warnings on stderr) when another unit of the\n"
    "      search has the new address, when the new address is outside every subnet of the PC's\n"
    "      interfaces (the unit could no longer be reached from here), or when the gateway is\n"
    "      outside the new subnet; --force sends it all the same. After the unit took a new\n"
    "      address inside the PC's subnets, korvanectl searches for it there (directed searches for\n"
    "      up to --confirm-seconds, default 15: the unit restarts for about 10 s; 0: no search) and\n"
    "      prints whether it answers at its new address (stdout), or that it did not (stderr,\n"
    "      exit 6). The PC's subnets are its interfaces' (loopback left out), or those of the\n"
    "      environment variable KORVANE_PC_SUBNETS, e.g. 192.168.0.0/24,10.0.0.0/8 (networks the\n"
    "      PC reaches through a router, or a test's).\n"
    "  mac-set --mac MAC --new-mac MAC [--force]\n"
    "      Searches, then writes a new MAC address into the unit (maintenance function). Each\n"
    "      octet of --new-mac is read like a field of the MAC dialog: one or two hexadecimal\n"
    "      digits, empty = 00. Refused before anything is sent (exit 2): a broadcast or multicast\n"
    "      address (bit 0 of the first octet set) and 00:00:00:00:00:00. An address that another\n"
    "      unit of the search has is refused too (exit 2, nothing written): two units on one\n"
    "      address hide each other from every search. --force writes it all the same.\n"
    "  comm get --mac MAC\n"
    "      Searches, then reads the communication settings of the unit with that MAC address and\n"
    "      prints them as one JSON object. Keys are the settings' field names (dhcp, ipAddress,\n"
    "      serverPort, unitIpTable, ...); only the fields the unit's family carries are present.\n"
    "      Addresses are dotted text, the MAC \"02:4B:56:00:00:01\", firmwareVersion [major, minor],\n"
    "      modelCode its one character, tables and byte sets arrays. unitName and secondText are\n"
    "      decoded from the wire code page (nameLength and secondTextLength count their bytes).\n"
    "  comm set --mac MAC --file SETTINGS.json [--yes]\n"
    "      Searches, reads the unit's settings as comm get does, sets the fields the file names\n"
    "      (one JSON object; the other fields stay as the unit reported them), checks them as the\n"
    "      family's dialog does and writes them. Refused with exit 2, naming the key: an unknown\n"
    "      key, a value of the wrong type or out of range, a changed macAddress, firmwareVersion,\n"
    "      modelCode, extendedFormat or legacyTransfer (the unit's own; the same value is\n"
    "      accepted, so comm get's output can be edited and given back), a length key that does\n"
    "      not match its text. A text equal to the unit's goes back byte for byte; another is\n"
    "      encoded in the wire code page. A value the dialog refuses prints its message (exit 2).\n"
    "      A Corvo ET5 on firmware 1.0 is changed only with --yes (the program asks first).\n"
    "  output on|off --mac MAC\n"
    "      Searches, then switches the continuous output of the ZM-Q2 with that MAC address on\n"
    "      or off. The unit is asked for the state the program's context menu would ask for: a\n"
    "      stopped unit (operating state 0) for continuous output, a unit in continuous output\n"
    "      (state 9) for the stopped state. Nothing is sent, and korvanectl says so on stdout\n"
    "      (exit 0), for \"on\" when the unit is already in continuous output and for \"off\" when\n"
    "      it is not. Refused with exit 2, nothing sent: another family's unit; a unit that\n"
    "      initialises (state 2; the program's message is printed); \"on\" for a unit in any other\n"
    "      state (e.g. running, 1), which the request would stop instead of starting its output.\n"
    "      The new state shows in the next search.\n"
    "  report --mac MAC [--pdf FILE]\n"
    "      Searches, reads the communication settings of the unit with that MAC address as comm\n"
    "      get does and prints the program's settings report of them: its lines on stdout (UTF-8,\n"
    "      one per line), or with --pdf the printed page (A4) into FILE. Corvo ET5, Bream ET5,\n"
    "      signal converter and Talus CCR/CCU only; another family is refused (exit 2, nothing\n"
    "      sent). A FILE that cannot be written is refused before anything is sent (exit 2); a\n"
    "      report that fails leaves an existing FILE as it was.\n"
    "  firmware --mac MAC --file PATH [--user U] [--password-file F] [--ftp-port N]\n"
    "      Searches, then updates the unit's firmware with PATH the way its family takes it: the\n"
    "      Lumo series is refused (exit 2); ZM-Q2, Talus CCR/CCU and Rook send the file in blocks\n"
    "      over UDP; every other unit gets it by FTP into /tmp (active mode), then the install\n"
    "      request. --user (default admin) and the password go into the install request as\n"
    "      given; the FTP login uses the \"UnitAccess\" texts FtpUser/FtpPassword in place of\n"
    "      admin and qvz. The password: --password-file F (F = - reads standard input), else the\n"
    "      environment variable KORVANE_UNIT_PASSWORD, else qvz; never an argument. --ftp-port:\n"
    "      the unit's FTP server on another port than 21 (a port forward). A progress bar goes\n"
    "      to stderr when it is a terminal. Exit 2: the file cannot be read or the unit is\n"
    "      refused; 1: the FTP login or upload failed (nothing was sent to the unit); 4: the unit\n"
    "      answered the install request with an error, or did not answer.\n"
    KORVANECTL_CFG_HELP
    KORVANECTL_PLAN_HELP
    "\n"
    "Global options:\n"
    "  --lang jp|en        language of the texts (default: the profile's \"Enviroment\"/\"Language\")\n"
    "  --target A.B.C.D    search (and send the command) directed to this address; without it the\n"
    "                      search is a broadcast to 255.255.255.255, or directed to the profile's\n"
    "                      \"Enviroment\"/\"ipaddress\" while \"use_checkflg\" is set\n"
    "  --all-interfaces    (the commands with --mac) find the unit by a search on every network\n"
    "                      interface, as search --all-interfaces does, and send the command through\n"
    "                      the interface the unit answered on (not with --target)\n"
    "\n"
    "Exit codes:\n"
    "  0  success (a search that finds nothing is a success with an empty list)\n"
    "  1  the socket could not be set up, or sending or receiving failed (firmware: also the FTP\n"
    "     login or upload)\n"
    "  2  bad options, or a value the family's dialog refuses (its message is printed)\n"
    "  3  no unit with that MAC address was listed by the search\n"
    "  4  the unit answered with an error, or did not answer (comm, report: also its settings read)\n"
    "  5  some answers were lost (the receive buffer overflowed): the list may be incomplete; the\n"
    "     rows that did arrive are still printed, and the count is on stderr. ip-set/mac-set/\n"
    "     output: the unit was not listed and answers were lost, so it may have been among them\n"
    "  6  ip-set/plan: the unit took the change but did not answer a search at its new address\n";

void PrintLine(std::FILE* to, const QString& text)
{
    std::fprintf(to, "%s\n", text.toUtf8().constData());
}

// The link's failures as the program words them, on stderr.
class StderrReporter final : public LinkReporter {
public:
    // Both handlers set failed, and nothing in this file resets it, so one link failure anywhere
    // in the run makes search() return false and the commands exit 1.
    void fixedText(const char* englishText) override
    {
        failed = true;
        std::fprintf(stderr, "%s\n", englishText);
    }
    void stringMessage(int stringId, long long arg) override
    {
        failed = true;
        PrintLine(stderr, FormatString(stringId, {arg}));
    }
    // Read by CtlContext::search and passed by reference as linkFailed to cfg and plan code, which
    // reads it only after their own sends.
    bool failed = false;
};

struct Options {
    std::optional<int> language;
    std::optional<std::uint32_t> target;
    std::string command;
    std::string subcommand;                     // comm get | comm set, output on | off
    // Each key holds one value: ParseArguments refuses a key given twice. --lang and --target are
    // not stored here.
    std::map<std::string, std::string> values;  // --key value
    std::set<std::string> flags;                // --dhcp
};

bool ParseDotted(const std::string& text, std::uint32_t& out)
{
    std::uint32_t value = 0;
    int parts = 0;
    std::size_t pos = 0;
    while (parts < 4) {
        std::size_t digits = 0;
        unsigned octet = 0;
        // The three-digit cap stops at "000" in "0001": the next character is then '1', not '.',
        // so parsing fails rather than reading a fourth digit.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 3) {
            octet = octet * 10 + static_cast<unsigned>(text[pos++] - '0');
            ++digits;
        }
        if (digits == 0 || octet > 255)
            return false;
        value = (value << 8) | octet;
        if (++parts < 4) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
    }
    // Anything left after the fourth octet, such as a port suffix ":80", makes the whole text
    // invalid.
    if (pos != text.size())
        return false;
    out = value;
    return true;
}

// --mac: a listed unit's address, six octets of two hexadecimal digits separated by ':' or '-'.
std::optional<MacOctets> ParseMacOption(const std::string& text)
{
    const auto fields = SplitMacText(text);
    if (!fields)
        return std::nullopt;
    MacOctets mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Stricter than --new-mac: each octet must be exactly two hexadecimal digits, so
        // "2:4B:..." does not find a unit even though the MAC dialog would read it.
        if ((*fields)[i].size() != 2 || CheckMacOctetText((*fields)[i], mac[i]) != 0)
            return std::nullopt;
    }
    return mac;
}

// The program's command context with korvanectl's ways of saying things: the link's failures,
// a refused send and the unit's answer are printed, not shown in boxes; --target directs the
// search (and so the later command) as the program's search address would.
class CtlContext {
public:
    explicit CtlContext(std::optional<std::uint32_t> target)
    {
        // The context points at this object's own reporter member, so copying is deleted: a copy
        // would keep pointing at the original's reporter.
        context.reporter = &reporter;
        context.environment = ReadEnvironment();
        // Names and passwords travel in the system's code page, as the program sends them.
        context.codePage = CodePage(ChooseWireCodePage().toStdString());
        // Called each time settings are needed, so the profile is reread; with --target the check
        // flag is forced on, which directs the search to that address in place of the broadcast or
        // profile address.
        context.linkSettings = [target] {
            LinkSettings s = ReadLinkSettings();
            if (target) {
                s.useCheckFlag = 1;
                s.searchAddress = *target;
            }
            return s;
        };
        // A script that only sees exit code 1 cannot tell a cable from a firewall: say why.
        context.sendFailed = [](std::uint32_t to, int error) {
            // The host-order address is split with the first octet in the top byte: 0xC0A80001
            // prints as 192.168.0.1. An error of 0 means no errno was available.
            std::fprintf(stderr, "korvanectl: sending to %u.%u.%u.%u port %u failed: %s\n", to >> 24,
                         (to >> 16) & 0xFFu, (to >> 8) & 0xFFu, to & 0xFFu, static_cast<unsigned>(kUnitPort),
                         error != 0 ? std::strerror(error) : "the datagram was not sent");
        };
        // The unit's answer as the program words it.
        context.showResult = [](std::uint8_t command, int result) {
            const ResultMessage message = ResultMessageFor(command, result);
            // A string id of 0 means this command and result have no message, so nothing is
            // printed.
            if (message.stringId == 0)
                return;
            const QString text = message.formatWithCode
                ? FormatString(message.stringId, {static_cast<long long>(result)})
                : FormatString(message.stringId);
            // Only the success result goes to stdout; every other message goes to stderr, keeping
            // stdout for output that scripts parse.
            PrintLine(result == result::kSuccess ? stdout : stderr, text);
        };
    }
    CtlContext(const CtlContext&) = delete;
    CtlContext& operator=(const CtlContext&) = delete;

    // The program's search; false when the socket failed (said already). The lost-answer count
    // goes to stderr.
    bool search(SearchOutcome& outcome)
    {
        outcome = RunUnitSearch(context);
        if (outcome.lost > 0)
            PrintLine(stderr, FormatString(text::kLostAnswersMessage, {static_cast<long long>(outcome.lost)}));
        // Lost answers do not make the search fail; callers turn them into exit 5 themselves. A
        // request that was not sent, or any reporter failure, gives false.
        return outcome.sent && !reporter.failed;
    }

    // The search on every interface; false when no request left or receiving failed. The
    // interfaces that could not be searched and the lost-answer count go to stderr.
    bool searchAllInterfaces(SearchOutcome& outcome)
    {
        outcome = RunInterfaceSearch(context);
        // The problem's line count is the only argument of the message naming the interfaces that
        // could not be searched.
        if (const SearchProblem problem = InterfaceSearchProblem(outcome); problem.stringId != 0)
            PrintLine(stderr, FormatString(problem.stringId, {problem.lines}));
        if (outcome.lost > 0)
            PrintLine(stderr, FormatString(text::kLostAnswersMessage, {static_cast<long long>(outcome.lost)}));
        return outcome.sent && !reporter.failed;
    }

    StderrReporter reporter;
    CommandContext context;
};

int Usage(const char* problem)
{
    std::fprintf(stderr, "korvanectl: %s\n(see korvanectl --help)\n", problem);
    return kExitUsage;
}

// Only value keys and flags are checked. --lang and --target live in their own fields and pass
// every command. --all-interfaces is accepted by any command whose value keys include "mac", so
// comm get --all-interfaces passes although its flag list is empty.
bool CheckKnown(const Options& o, std::initializer_list<const char*> valueKeys, std::initializer_list<const char*> flagKeys)
{
    // Every command that finds its unit by --mac may find it by a search on every interface.
    const bool findsUnit =
        std::find_if(valueKeys.begin(), valueKeys.end(), [](const char* k) { return std::string_view(k) == "mac"; })
        != valueKeys.end();
    for (const auto& [key, value] : o.values) {
        if (std::find_if(valueKeys.begin(), valueKeys.end(), [&](const char* k) { return key == k; }) == valueKeys.end()) {
            std::fprintf(stderr, "korvanectl: %s does not take --%s\n", o.command.c_str(), key.c_str());
            return false;
        }
    }
    for (const auto& key : o.flags) {
        if (findsUnit && key == "all-interfaces")
            continue;
        if (std::find_if(flagKeys.begin(), flagKeys.end(), [&](const char* k) { return key == k; }) == flagKeys.end()) {
            std::fprintf(stderr, "korvanectl: %s does not take --%s\n", o.command.c_str(), key.c_str());
            return false;
        }
    }
    return true;
}

bool ParseCount(const std::string& text, long long low, long long high, long long& out)
{
    // At most nine digits, so stoll cannot overflow, and signs, spaces and hexadecimal are
    // refused. Leading zeros pass ("0012" is 12); "86401" parses but fails the range.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoll(text);
    return out >= low && out <= high;
}

// search --watch: the search repeated as the unit list's monitor mode repeats it, the next
// request no sooner than the interval (at least the monitor's pause) after the previous search's
// window closed. Each round prints one JSON line per change: "listed" for the first round's
// units, then "new" (appeared, or back after silence) and "stopped" (with the time last seen).
int RunSearchWatch(const Options& o, std::uint32_t intervalMs, long long rounds)
{
    CtlContext ctl(o.target);
    const StringLookup strings = PackStrings();
    UnitMonitor monitor;
    // MACs in order of first appearance across all rounds, handed to the monitor at each round's
    // end so it can tell which known units stayed silent.
    std::vector<MacOctets> listed;
    // Keeps each unit's latest row even after it stops answering, so a "stopped" line shows what
    // was last reported.
    std::map<MacOctets, UnitRow> rows;
    bool lost = false;
    const auto timeText = [](const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString(); };
    const auto print = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    };
    // rounds is 0 when --rounds was not given, which means repeat until the process is stopped or
    // the socket fails.
    for (long long round = 0; rounds == 0 || round < rounds; ++round) {
        // The wait is at least kMonitorPauseMs, so --watch 0 still pauses between searches, as the
        // help's minimum says.
        if (round > 0)
            ctl.context.clock->sleepFor(std::max(intervalMs, kMonitorPauseMs));
        const bool first = round == 0;
        monitor.beginRound(first);
        SearchOutcome search;
        if (!ctl.search(search))
            return kExitSocket;
        // Sticky: one round with lost answers makes the whole watch end with exit 5, even if later
        // rounds were complete.
        lost = lost || search.lost > 0;
        const QDateTime now = QDateTime::currentDateTime();
        for (const UnitRecord& unit : search.listed) {
            // Checked before the row is stored, because the assignment on the next line would
            // create the entry and make every unit look known.
            const bool known = rows.count(unit.macAddress) != 0;
            rows[unit.macAddress] = UnitRowOf(unit, strings, ctl.context.codePage);
            if (!known)
                listed.push_back(unit.macAddress);
            // answered() stands left of the ||, so the monitor records every answer even in the
            // first round, when every unit is printed as "listed" whatever the mark.
            if (monitor.answered(unit.macAddress, known, now) == MonitorMark::New || first)
                print(FormatJsonLine(rows[unit.macAddress], {{"event", first ? "listed" : "new"}, {"time", timeText(now)}}));
        }
        // Passing false when answers were lost lets the monitor keep units whose answer may have
        // been among them, so no false "stopped" lines appear.
        for (const MacOctets& mac : monitor.endRound(listed, search.lost == 0)) {
            print(FormatJsonLine(rows[mac], {{"event", "stopped"}, {"time", timeText(now)},
                                             {"lastSeen", timeText(monitor.entry(mac).lastSeen)}}));
        }
    }
    return lost ? kExitAnswersLost : kExitOk;
}

int RunSearchCommand(const Options& o)
{
    // Both search modes share this check, so --watch and --rounds are accepted here and checked
    // against each other below.
    if (!CheckKnown(o, {"format", "watch", "rounds"}, {"all-interfaces"}))
        return kExitUsage;
    const std::string format = o.values.count("format") ? o.values.at("format") : "table";
    if (format != "table" && format != "json" && format != "csv")
        return Usage("--format takes table, json or csv");
    const bool allInterfaces = o.flags.count("all-interfaces") != 0;
    if (allInterfaces && o.target)
        return Usage("--all-interfaces searches by broadcast: it does not take --target");
    if (o.values.count("watch") && allInterfaces)
        return Usage("--watch repeats the ordinary search: it does not take --all-interfaces");
    if (o.values.count("watch")) {
        long long seconds = 0, rounds = 0;
        // 86400 s is at most 86,400,000 ms, which fits the uint32 interval passed below.
        if (!ParseCount(o.values.at("watch"), 0, 86400, seconds))
            return Usage("--watch takes the seconds between two searches, 0 to 86400");
        if (o.values.count("rounds") && !ParseCount(o.values.at("rounds"), 1, 1000000, rounds))
            return Usage("--rounds takes a number of searches, 1 to 1000000");
        // Only an explicit --format is refused; the "table" default does not apply with --watch,
        // which always prints JSON lines.
        if (o.values.count("format") && format != "json")
            return Usage("--watch prints JSON lines only (--format json)");
        return RunSearchWatch(o, static_cast<std::uint32_t>(seconds * 1000), rounds);
    }
    if (o.values.count("rounds"))
        return Usage("--rounds goes with --watch");

    CtlContext ctl(o.target);
    SearchOutcome search;
    if (!(allInterfaces ? ctl.searchAllInterfaces(search) : ctl.search(search)))
        return kExitSocket;

    const StringLookup strings = PackStrings();
    std::vector<UnitRow> rows;
    for (std::size_t i = 0; i < search.listed.size(); ++i) {
        rows.push_back(UnitRowOf(search.listed[i], strings, ctl.context.codePage));
        // foundVia is indexed in step with listed, so row i shows the interface on which unit i
        // answered.
        if (allInterfaces)
            rows.back().via = FoundViaText(search.foundVia.at(i));
    }

    std::string out;
    if (format == "json") {
        out = FormatJson(rows, allInterfaces);
    } else if (format == "csv") {
        out = FormatCsv(rows, allInterfaces);
    } else {
        // The list's column titles.
        std::array<std::string, kRowTextCount> headers;
        for (std::size_t c = 0; c < headers.size(); ++c) {
            // A title missing from the loaded strings falls back to the column's key, so no header
            // is ever blank.
            headers[c] = strings(kColumnTitleIds[c]);
            if (headers[c].empty())
                headers[c] = kColumnKeys[c];
        }
        std::string viaHeader;
        if (allInterfaces) {
            viaHeader = strings(text::kColumnFoundVia);
            if (viaHeader.empty())
                viaHeader = kViaKey;
        }
        out = FormatTable(rows, headers, viaHeader);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The rows that did arrive are printed before the lost-answer exit code, so a script gets a
    // partial list together with exit 5.
    return search.lost > 0 ? kExitAnswersLost : kExitOk;
}

// The exit code of a unit command's result (-1: the request was not sent; the answer itself
// was printed by the context).
int ExitCodeOf(int result)
{
    // Example: -1 (not sent) gives 1, kSuccess gives 0, and any other unit code gives 4. The
    // unit's message was already printed by showResult.
    if (result < 0)
        return kExitSocket;
    return result == result::kSuccess ? kExitOk : kExitUnitError;
}

// Searches and finds the listed unit with the MAC address of --mac; `listedOut`, when given,
// receives every listed unit.
int FindUnit(const Options& o, CtlContext& ctl, UnitRecord& unit, std::vector<UnitRecord>* listedOut = nullptr)
{
    // A missing --mac becomes an empty text that fails parsing, so every caller gets the same
    // usage message.
    const auto mac = ParseMacOption(o.values.count("mac") ? o.values.at("mac") : std::string());
    if (!mac)
        return Usage("--mac takes a MAC address like 02:4B:56:00:00:01");
    const bool allInterfaces = o.flags.count("all-interfaces") != 0;
    if (allInterfaces && o.target)
        return Usage("--all-interfaces searches by broadcast: it does not take --target");
    SearchOutcome search;
    if (!(allInterfaces ? ctl.searchAllInterfaces(search) : ctl.search(search)))
        return kExitSocket;
    if (listedOut)
        *listedOut = search.listed;
    // The first listed unit with that MAC wins; the search lists one row per MAC.
    for (const UnitRecord& candidate : search.listed) {
        if (candidate.macAddress == *mac) {
            unit = candidate;
            return kExitOk;
        }
    }
    std::fprintf(stderr, "korvanectl: no unit with MAC address %s answered the search\n", FormatMac(*mac).c_str());
    // With lost answers the absent unit may simply have been dropped, so the exit is 5 rather than
    // 3.
    return search.lost > 0 ? kExitAnswersLost : kExitNoUnit;
}

int Refuse(int stringId, const QList<MessageArg>& args = {})
{
    PrintLine(stderr, FormatString(stringId, args));
    return kExitUsage;
}

// Passwords are read from a file or standard input: an argument is visible in the process list
// and in the shell's history. The text itself never appears in a message.
constexpr std::size_t kPasswordLineLimit = 4096;

// The first line of `from` without its line end ("\n" or "\r\n"); nullopt when the stream holds
// no line at all or the line is longer than kPasswordLineLimit.
std::optional<std::string> ReadFirstLine(std::FILE* from, const char*& problem)
{
    std::string line;
    int c = 0;
    while ((c = std::fgetc(from)) != EOF && c != '\n') {
        // The size is checked before appending, so a line of exactly 4096 bytes is accepted and
        // the 4097th byte is refused.
        if (line.size() == kPasswordLineLimit) {
            problem = "its first line is longer than 4096 bytes";
            return std::nullopt;
        }
        line += static_cast<char>(c);
    }
    // ferror separates a read error from a normal end of stream, so a last line without a line end
    // is still accepted.
    if (c == EOF && std::ferror(from)) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    if (c == EOF && line.empty()) {
        problem = "it holds no line";
        return std::nullopt;
    }
    // Only one trailing CR is removed. A lone "\n" yields an empty password, which is returned as
    // a valid value.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The password of --password-file (a file name, or "-" for one line of standard input) or of
// --password (honoured with a warning). nullopt with `rc` set when it cannot be had.
std::optional<std::string> PasswordOption(const Options& o, int& rc)
{
    // Returns nullopt with rc still 0 when neither option was given, so callers must check rc
    // before treating nullopt as "use the default".
    rc = kExitOk;
    const bool fromFile = o.values.count("password-file") != 0;
    if (o.values.count("password")) {
        if (fromFile) {
            rc = Usage("--password and --password-file exclude each other");
            return std::nullopt;
        }
        std::fputs("korvanectl: --password is visible to other users of this machine; use --password-file\n", stderr);
        return o.values.at("password");
    }
    if (!fromFile)
        return std::nullopt;
    const std::string& name = o.values.at("password-file");
    const char* problem = nullptr;
    std::optional<std::string> password;
    if (name == "-") {
        password = ReadFirstLine(stdin, problem);
    } else if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
        password = ReadFirstLine(file, problem);
        std::fclose(file);
    } else {
        problem = std::strerror(errno);
    }
    if (!password) {
        std::fprintf(stderr, "korvanectl: cannot read the password from --password-file %s: %s\n",
                     name == "-" ? "- (standard input)" : name.c_str(), problem);
        rc = kExitUsage;
    }
    return password;
}

// All options, the password and the PC subnets are checked before CtlContext exists, so bad input
// costs no search. Then the unit is found, the values start as the dialog would open them, options
// override them, and the dialog check, the warnings, the send and the confirmation search follow.
int RunIpSet(const Options& o)
{
    if (!CheckKnown(o, {"mac", "name", "ip", "mask", "gateway", "port", "user", "password", "password-file",
                        "confirm-seconds"},
                    {"dhcp", "force"}))
        return kExitUsage;
    if (!o.values.count("mac"))
        return Usage("ip-set needs --mac");
    int passwordRc = kExitOk;
    const std::optional<std::string> password = PasswordOption(o, passwordRc);
    if (passwordRc != kExitOk)
        return passwordRc;
    // Any one of the three selects a fixed address; the fields not given keep the values the unit
    // reported.
    const bool manual = o.values.count("ip") || o.values.count("mask") || o.values.count("gateway");
    if (o.flags.count("dhcp") && manual)
        return Usage("--dhcp and --ip/--mask/--gateway exclude each other");
    std::uint32_t ip = 0, mask = 0, gateway = 0;
    if (o.values.count("ip") && !ParseDotted(o.values.at("ip"), ip))
        return Usage("--ip takes a dotted IPv4 address");
    if (o.values.count("mask") && !ParseDotted(o.values.at("mask"), mask))
        return Usage("--mask takes a dotted IPv4 address");
    if (o.values.count("gateway") && !ParseDotted(o.values.at("gateway"), gateway))
        return Usage("--gateway takes a dotted IPv4 address");
    // The default confirmation window; ConfirmWindowOption gives nullopt for text outside 0..600
    // s.
    std::uint32_t confirmMs = kConfirmWindowMs;
    if (o.values.count("confirm-seconds")) {
        const auto window = korvanectl::ConfirmWindowOption(o.values.at("confirm-seconds"));
        if (!window)
            return Usage("--confirm-seconds takes 0..600");
        confirmMs = *window;
    }
    // Without subnets the command stops with exit 2 before any search.
    const auto subnets = korvanectl::PcSubnets();
    if (!subnets)
        return kExitUsage;

    CtlContext ctl(o.target);
    // The subnets are copied into the lambda, so the context keeps them after this local goes out
    // of scope.
    ctl.context.pcSubnets = [subnets = *subnets] { return subnets; };
    UnitRecord unit;
    std::vector<UnitRecord> listed;
    if (const int rc = FindUnit(o, ctl, unit, &listed); rc != kExitOk)
        return rc;

    // What the family's dialog would let the user change, and the values it would open with.
    const IpSetEditable editable = IpSetEditableFor(unit);
    if (!editable.available)
        return Usage("the IP setting is not available for this unit's model or firmware");
    if (editable.locked)
        return Usage("the unit does not accept an IP setting in its present state (status low byte 2)");

    // Starting from the dialog's initial values is what makes every field not given go back
    // unchanged.
    IpSetValues values = IpSetInitialValues(ctl.context, unit);

    if (o.values.count("name")) {
        if (!editable.nameField)
            return Usage("--name: a data logger's dialog has no name field (use --user/--password)");
        if (!editable.name)
            return Usage("--name: this family's dialog does not let the name be changed");
        const std::string& name = o.values.at("name");
        // The limit is counted in UTF-16 units of the decoded name, not bytes: "Ä" is two UTF-8
        // bytes but counts as one.
        if (static_cast<int>(QString::fromStdString(name).size()) > editable.nameLimit)
            return Usage("--name is longer than the family's dialog allows");
        // firstText carries the name here and the user for data loggers below; the two editable
        // checks keep the options for each family apart.
        values.firstText = name;
        values.nameEdited = true;
    }
    // A password alone, without --user, also needs a family that takes a user and password.
    if (o.values.count("user") || password) {
        if (!editable.userAndPassword)
            return Usage("--user/--password-file: only data loggers (Skein, Quill, Ferro1) take a user and password");
        if (o.values.count("user"))
            values.firstText = o.values.at("user");
        if (password)
            values.secondText = *password;
    }
    if (o.flags.count("dhcp")) {
        if (!editable.dhcpChoice)
            return Usage("--dhcp: this family's dialog has no automatic address choice");
        // Units that cannot be switched to DHCP: their dialog disables the automatic choice.
        if (!editable.dhcp)
            return Usage("--dhcp: this unit cannot be switched to an automatic address");
        values.dhcp = true;
    } else if (manual) {
        // A fixed address is chosen only when an address option was given; with neither option the
        // unit's reported DHCP choice stays.
        values.dhcp = false;
    }
    if (o.values.count("ip"))
        values.ip = ip;
    if (o.values.count("mask"))
        values.mask = mask;
    if (o.values.count("gateway"))
        values.gateway = gateway;

    // The port field holds the unit's port unless --port gives another.
    std::optional<std::string> portText;
    if (o.values.count("port")) {
        if (!editable.port)
            return Usage("--port: only touch panels (VXQ8, VXSA, VXSB) take a listening port");
        portText = o.values.at("port");
    } else if (editable.port) {
        // Without --port the field gets the unit's own port as text, so CheckIpSetEntry sees the
        // field just as the dialog would show it.
        portText = std::to_string(values.port);
    }
    if (const Refusal refused = CheckIpSetEntry(unit, values, portText))
        return Refuse(refused.message, refused.args);
    // A nonzero return is the exit code to stop with (2 after the printed warnings); --force lets
    // the send go ahead.
    if (const int rc = korvanectl::WarnBeforeIpChange(ctl.context, unit, values, listed, o.flags.count("force") != 0))
        return rc;

    const int result = SendIpSet(ctl.context, unit, values);
    if (result != result::kSuccess)
        return ExitCodeOf(result);
    // Only after a successful send does the confirmation search run, and its result becomes the
    // exit code.
    return korvanectl::ReportNewAddress(ctl.context, unit, values, confirmMs);
}

int RunMacSet(const Options& o)
{
    if (!CheckKnown(o, {"mac", "new-mac"}, {"force"}))
        return kExitUsage;
    if (!o.values.count("mac") || !o.values.count("new-mac"))
        return Usage("mac-set needs --mac and --new-mac");
    // The dialog's checks, before anything is sent.
    const auto fields = SplitMacText(o.values.at("new-mac"));
    // The new MAC is split and checked as the dialog checks it before the search, so a bad address
    // costs no network traffic.
    if (!fields)
        return Usage("--new-mac takes six octets separated by ':'");
    MacOctets next{};
    if (const Refusal refused = CheckMacEntry(*fields, next))
        return Refuse(refused.message, refused.args);

    CtlContext ctl(o.target);
    UnitRecord unit;
    std::vector<UnitRecord> listed;
    if (const int rc = FindUnit(o, ctl, unit, &listed); rc != kExitOk)
        return rc;
    // Where the dialog asks, the script must have said yes beforehand.
    std::vector<MacOctets> others;
    // The unit itself is left out of others, so writing its present MAC back is not treated as a
    // clash.
    for (const UnitRecord& other : listed) {
        if (other.macAddress != unit.macAddress)
            others.push_back(other.macAddress);
    }
    if (const Refusal shared = MacInUse(next, others, false); shared && !o.flags.count("force")) {
        PrintLine(stderr, FormatString(shared.message, shared.args));
        std::fprintf(stderr, "korvanectl: nothing was written; --force sets the address all the same\n");
        return kExitUsage;
    }

    // Nothing is sent when the address is in use without --force; otherwise the send result maps
    // through ExitCodeOf.
    return ExitCodeOf(SendMacSet(ctl.context, unit, next));
}

// ---- direct firmware transfer ----------------------------------------------------------------------

// The direct path for a ZM-Q2, Talus CCR/CCU or Rook unit, with the password given (else its
// family's preset): the program's file check, then the transfer on this thread, "bytes/size" on
// stderr after each block when showProgress. The result's message goes to stdout on success,
// stderr otherwise.
int FirmwareDirect(CtlContext& ctl, const UnitRecord& unit, const QString& filePath, bool showProgress,
                   const std::optional<std::string>& password)
{
    // Repeats the family check because FirmwareDirect needs the direct firmware data of the model
    // row.
    const ModelRow& row = ModelRowFor(unit.modelCode);
    if (!row.directFirmware) {
        std::fprintf(stderr, "korvanectl: this unit does not take its firmware over the direct path\n");
        return kExitUsage;
    }
    qint64 size = 0;
    switch (CheckDirectFirmwareFile(filePath, row.directFirmware->idGroup, size)) {
    case DirectFileCheck::CannotOpen:
        // An unreadable file is reported with the result-code message and the code -1.
        return Refuse(text::kResultCode, {-1LL});
    case DirectFileCheck::WrongContent:
        return Refuse(text::kFirmwareFileContent);
    case DirectFileCheck::Ok:
        break;
    }
    // The password from the options or the environment wins; otherwise the family's preset access
    // text is used.
    const DirectTransferJob job =
        MakeDirectTransferJob(ctl.context, unit, filePath,
                              password.value_or(UnitAccessText(row.directFirmware->presetPassword)));
    const DirectTransferLink link = MakeDirectTransferLink(ctl.context, ctl.reporter);
    // The progress callback runs after each block and prints only when stderr is a terminal.
    const DirectTransferOutcome outcome = RunDirectTransfer(job, link, [showProgress](std::size_t done, std::size_t all) {
        if (showProgress)
            std::fprintf(stderr, "%zu/%zu\n", done, all);
    });
    // A send failure recorded during the transfer is replayed through the context, so it is
    // printed in the same wording as every other refused send.
    if (outcome.sendFailure)
        ctl.context.sendFailed(outcome.sendFailure->first, outcome.sendFailure->second);
    const DirectResultMessage message = DirectTransferMessage(outcome.result);
    PrintLine(message.success ? stdout : stderr, message.text);
    if (message.success)
        return kExitOk;
    // A link or send failure gives 1; a transfer that reached the unit but failed gives 4.
    return ctl.reporter.failed || outcome.sendFailure ? kExitSocket : kExitUnitError;
}

// ---- firmware -----------------------------------------------------------------------------------


// The upload's progress as a bar on stderr (0..2000; -1 ends the line).
void ShowUploadProgress(int position)
{
    // -1 ends the bar's line. For example, position 1000 gives 1000*40/2000 = 20 hashes, 20 spaces
    // and 1000/20 = 50%; "\r" redraws the line in place.
    if (position < 0) {
        std::fputs("\n", stderr);
        return;
    }
    constexpr int kWidth = 40;
    const int filled = position * kWidth / 2000;
    // %.*s takes the first filled characters of the 40-character run, and %*s pads the rest with
    // spaces.
    std::fprintf(stderr, "\rfirmware [%.*s%*s] %3d%%", filled, "########################################",
                 kWidth - filled, "", position / 20);
    std::fflush(stderr);
}

int RunFirmware(const Options& o)
{
    if (!CheckKnown(o, {"mac", "file", "user", "password-file", "ftp-port"}, {}))
        return kExitUsage;
    if (!o.values.count("mac") || !o.values.count("file"))
        return Usage("firmware needs --mac and --file");
    const QString filePath = QString::fromLocal8Bit(o.values.at("file").c_str());
    // The file is opened only to prove it can be read and closes at the end of the if, before any
    // search.
    if (QFile file(filePath); !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korvanectl: cannot read the firmware file %s: %s\n", o.values.at("file").c_str(),
                     qPrintable(file.errorString()));
        return kExitUsage;
    }
    std::optional<std::uint16_t> ftpPort;
    if (o.values.count("ftp-port")) {
        // toInt returns 0 for text that is not a number, so "abc" and "0" are both refused by the
        // range check.
        const int port = QString::fromStdString(o.values.at("ftp-port")).toInt();
        if (port < 1 || port > 65535)
            return Usage("--ftp-port takes 1..65535");
        ftpPort = static_cast<std::uint16_t>(port);
    }
    // --password is not among this command's keys, so CheckKnown has already refused it; only
    // --password-file can give the password here.
    int passwordRc = kExitOk;
    std::optional<std::string> password = PasswordOption(o, passwordRc);
    if (passwordRc != kExitOk)
        return passwordRc;
    // The environment variable is used only when no --password-file was given; without either, the
    // preset password is used below.
    if (!password) {
        if (const char* fromEnvironment = std::getenv("KORVANE_UNIT_PASSWORD"))
            password = fromEnvironment;
    }

    CtlContext ctl(o.target);
    UnitRecord unit;
    if (const int rc = FindUnit(o, ctl, unit); rc != kExitOk)
        return rc;
#ifdef _WIN32
    // Progress goes only to a terminal, so logs of redirected stderr get no carriage-return bars.
    const bool showProgress = ::_isatty(::_fileno(stderr)) != 0;
#else
    const bool showProgress = ::isatty(STDERR_FILENO) != 0;
#endif
    if (showProgress)
        ctl.context.progress = ShowUploadProgress;
    if (ftpPort) {
        // With --ftp-port the FTP host text becomes "address:port" for the found unit's IPv4
        // address.
        ctl.context.ftpHostText = [port = *ftpPort](const UnitRecord& u) {
            return QStringLiteral("%1:%2").arg(QString::fromStdString(FormatIpv4(u.ipAddress))).arg(port);
        };
    }

    // Direct transfers leave before the FTP user and password are built; Ftp and None both take
    // the FTP path.
    switch (ModelRowFor(unit.modelCode).firmware) {
    case FirmwarePath::Blocked:
        return Refuse(text::kLumoFirmwareBlocked);
    case FirmwarePath::Direct:
        return FirmwareDirect(ctl, unit, filePath, showProgress, password);
    case FirmwarePath::Ftp:
    case FirmwarePath::None:
        break;
    }
    const QString user = o.values.count("user") ? QString::fromStdString(o.values.at("user"))
                                                : QString::fromUtf8(kFirmwarePresetUser.data(),
                                                                    static_cast<qsizetype>(kFirmwarePresetUser.size()));
    const QString secret = password ? QString::fromStdString(*password)
                                    : QString::fromUtf8(kFirmwarePresetPassword.data(),
                                                        static_cast<qsizetype>(kFirmwarePresetPassword.size()));
    // The FTP path gets the file, the user (--user or the preset) and the secret (from the option
    // or environment, else the preset).
    const FirmwareFtpResult r = RunFirmwareFtpUpdate(ctl.context, unit, {filePath, user, secret});
    switch (r.outcome) {
    case FirmwareFtpOutcome::Answered:
        return ExitCodeOf(r.result);
    case FirmwareFtpOutcome::TransferFailed:
        // Only a transfer failure carries a detail to print; a failed connect or an unsent request
        // has already been reported.
        if (!r.detail.isEmpty())
            PrintLine(stderr, r.detail);
        return kExitSocket;
    case FirmwareFtpOutcome::ConnectFailed:
    case FirmwareFtpOutcome::NotSent:
        return kExitSocket;
    }
    // Reached only by an outcome value outside the listed cases.
    return kExitSocket;
}

// ---- output on / off ----------------------------------------------------------------------------

// The request toggles by the state the search reported; an explicit on/off is mapped onto it
// and never asks a unit for the opposite of what the script said.
int RunOutput(const Options& o)
{
    // Every check before the send runs only on the reported state: the family, the refusal for an
    // initialising unit, then PlanOutputSwitch.
    if (!CheckKnown(o, {"mac"}, {}))
        return kExitUsage;
    if (o.subcommand != "on" && o.subcommand != "off")
        return Usage("output takes on or off");
    if (!o.values.count("mac"))
        return Usage("output needs --mac");
    const bool on = o.subcommand == "on";

    CtlContext ctl(o.target);
    UnitRecord unit;
    if (const int rc = FindUnit(o, ctl, unit); rc != kExitOk)
        return rc;
    if (!HasContinuousOutput(unit))
        return Usage("output: only a ZM-Q2 has continuous output");
    if (const int refusal = ContinuousOutputRefusal(unit))
        return Refuse(refusal);
    // An "on" or "off" the unit already matches exits 0 with nothing sent; "on" from any state
    // other than stopped is refused.
    switch (PlanOutputSwitch(unit, on)) {
    case OutputSwitch::AlreadyOn:
        std::printf("korvanectl: the unit is already in continuous output; nothing was sent\n");
        return kExitOk;
    case OutputSwitch::AlreadyOff:
        std::printf("korvanectl: the unit is not in continuous output (operating state %u); nothing was sent\n",
                    unsigned{unit.operatingState});
        return kExitOk;
    case OutputSwitch::NotFromState:
        std::fprintf(stderr,
                     "korvanectl: continuous output starts only from the stopped state (0); the unit reports "
                     "operating state %u, and the request would stop it instead. Nothing was sent\n",
                     unsigned{unit.operatingState});
        return kExitUsage;
    case OutputSwitch::Send:
        break;
    }
    // The request is sent only when the plan says Send, so it never toggles the unit the opposite
    // way from what was asked.
    return ExitCodeOf(SendContinuousOutput(ctl.context, unit));
}

// ---- comm get / comm set ------------------------------------------------------------------------

// Reads the settings of the unit of --mac after a search: `record` holds them on kExitOk. A unit
// that `admits` refuses is not read.
int ReadUnitSettings(const Options& o, CtlContext& ctl, UnitRecord& unit, std::optional<AnyCommRecord>& record,
                     bool (*admits)(std::uint8_t modelCode) = HasCommSettings)
{
    if (const int rc = FindUnit(o, ctl, unit); rc != kExitOk)
        return rc;
    // `admits` is HasCommSettings by default; report passes HasSettingsReport to narrow the
    // families.
    if (!admits(unit.modelCode))
        return Refuse(text::kSelectCommSettingsUnit);
    // A read request the system refused is said by the context; it is not the unit's silence.
    bool sendFailed = false;
    // The context's sender is kept so failures are still printed, and restored afterwards so later
    // writes no longer set the local flag.
    const auto sayFailure = ctl.context.sendFailed;
    ctl.context.sendFailed = [&sendFailed, sayFailure](std::uint32_t to, int error) {
        sendFailed = true;
        sayFailure(to, error);
    };
    record = ReadCommSettings(ctl.context, unit);
    ctl.context.sendFailed = sayFailure;
    // Link or send failures are checked before the record, so a refused request gives 1 rather
    // than the "did not answer" exit 4.
    if (ctl.reporter.failed || sendFailed)
        return kExitSocket;
    if (!record) {
        std::fprintf(stderr, "korvanectl: the unit %s did not answer the settings read\n",
                     FormatMac(unit.macAddress).c_str());
        return kExitUnitError;
    }
    return kExitOk;
}

int RunCommGet(const Options& o)
{
    if (!CheckKnown(o, {"mac"}, {}))
        return kExitUsage;
    if (!o.values.count("mac"))
        return Usage("comm get needs --mac");
    CtlContext ctl(o.target);
    UnitRecord unit;
    std::optional<AnyCommRecord> record;
    if (const int rc = ReadUnitSettings(o, ctl, unit, record); rc != kExitOk)
        return rc;
    // Names are decoded with the context's wire code page; the indented JSON is what comm set
    // accepts back.
    const QByteArray json = QJsonDocument(CommRecordToJson(*record, ctl.context.codePage)).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    return kExitOk;
}

// The settings file of --file: one JSON object. nullopt (said) when it cannot be had.
std::optional<QJsonObject> ReadSettingsFile(const std::string& name)
{
    // Unlike the firmware path, the name is converted with fromStdString, which reads it as UTF-8.
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korvanectl: cannot read --file %s: %s\n", name.c_str(), qPrintable(file.errorString()));
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A valid array or scalar fails isObject; then no parser detail exists, so the two
    // conditionals print nothing after the name.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        std::fprintf(stderr, "korvanectl: --file %s is not one JSON object%s%s\n", name.c_str(),
                     error.error != QJsonParseError::NoError ? ": " : "",
                     error.error != QJsonParseError::NoError ? qPrintable(error.errorString()) : "");
        return std::nullopt;
    }
    return document.object();
}

CommCheck CheckAnyCommRecord(const AnyCommRecord& record)
{
    // Runs the CheckCommRecord overload for whichever record type the variant holds.
    return std::visit([](const auto& r) { return CheckCommRecord(r); }, record);
}

int RunCommSet(const Options& o)
{
    if (!CheckKnown(o, {"mac", "file"}, {"yes"}))
        return kExitUsage;
    if (!o.values.count("mac") || !o.values.count("file"))
        return Usage("comm set needs --mac and --file");
    // The file is read before anything is sent: a file that cannot be had costs no search.
    const std::optional<QJsonObject> json = ReadSettingsFile(o.values.at("file"));
    // The file is checked as JSON before the search, but its keys are only applied after the
    // unit's record has been read.
    if (!json)
        return kExitUsage;

    CtlContext ctl(o.target);
    UnitRecord unit;
    std::optional<AnyCommRecord> record;
    if (const int rc = ReadUnitSettings(o, ctl, unit, record); rc != kExitOk)
        return rc;
    // Where the program asks before its dialog opens, the script must have said yes beforehand.
    if (NeedsVersionQuestion(*record) && !o.flags.count("yes")) {
        // The version question comes before the JSON is applied, so without --yes nothing in the
        // file is even checked.
        PrintLine(stderr, FormatString(text::kCommVersionMayBeUnsupported));
        std::fprintf(stderr, "korvanectl: nothing was written; --yes changes the settings all the same\n");
        return kExitUsage;
    }
    // ApplyCommJson changes the read record in place; a problem names the key and is reported with
    // the file name.
    if (const CommJsonProblem problem = ApplyCommJson(*json, *record, ctl.context.codePage)) {
        std::fprintf(stderr, "korvanectl: --file %s: %s %s\n", o.values.at("file").c_str(), qPrintable(problem.key),
                     qPrintable(problem.problem));
        return kExitUsage;
    }
    // The filled record then goes through the family dialog's check, and any refusal prints that
    // dialog's message.
    if (const CommCheck refused = CheckAnyCommRecord(*record)) {
        QList<MessageArg> args;
        for (long long a : refused.args)
            args.append(a);
        return Refuse(refused.message, args);
    }
    return ExitCodeOf(WriteCommSettings(ctl.context, unit, *record));
}

int RunComm(const Options& o)
{
    if (o.subcommand == "get")
        return RunCommGet(o);
    if (o.subcommand == "set")
        return RunCommSet(o);
    return Usage("comm takes get or set");
}

// ---- cfg save / cfg write (cfg_command.cpp) -----------------------------------------------------

int RunCfg(const Options& o)
{
    // Only "save" and "write" are accepted; the subcommand is checked before the options.
    const bool save = o.subcommand == "save";
    if (!save && o.subcommand != "write")
        return Usage("cfg takes save or write");
    // Only write accepts --yes; save accepts no flags.
    if (!(save ? CheckKnown(o, {"mac", "file"}, {}) : CheckKnown(o, {"mac", "file"}, {"yes"})))
        return kExitUsage;
    if (!o.values.count("mac") || !o.values.count("file"))
        return Usage("cfg save and cfg write need --mac and --file");
    const QString path = QString::fromStdString(o.values.at("file"));
    std::optional<std::vector<std::uint8_t>> file;
    // For write, the file is read before the search, so an unreadable file costs no network
    // traffic; save reads nothing here.
    if (!save && !(file = korvanectl::ReadCfgFile(path)))
        return kExitUsage;
    CtlContext ctl(o.target);
    UnitRecord unit;
    if (const int rc = FindUnit(o, ctl, unit); rc != kExitOk)
        return rc;
    // The reporter flag is passed by reference, so the cfg code sees failures that happen during
    // its own sends.
    if (save)
        return korvanectl::RunCfgSave(ctl.context, ctl.reporter.failed, unit, path);
    return korvanectl::RunCfgWrite(ctl.context, ctl.reporter.failed, unit, path, *file, o.flags.count("yes") != 0);
}

// ---- report -----------------------------------------------------------------------------------

int RunReport(const Options& o)
{
    if (!CheckKnown(o, {"mac", "pdf"}, {}))
        return kExitUsage;
    if (!o.values.count("mac"))
        return Usage("report needs --mac");
    std::unique_ptr<QSaveFile> pdf;
    // The PDF target is opened before the search, so an unwritable path is refused with nothing
    // sent; as a QSaveFile, an existing file stays as it was unless the write is committed.
    if (o.values.count("pdf") && !(pdf = korvanectl::OpenReportPdf(o.values.at("pdf"))))
        return kExitUsage;
    CtlContext ctl(o.target);
    UnitRecord unit;
    std::optional<AnyCommRecord> record;
    if (const int rc = ReadUnitSettings(o, ctl, unit, record, HasSettingsReport); rc != kExitOk)
        return rc;
    // The families with a report read the general record.
    const auto* settings = std::get_if<CommRecord>(&*record);
    // A family that passed HasSettingsReport but returned another record type ends with exit 4.
    if (!settings)
        return kExitUnitError;
    // A report that cannot be written gives 2.
    return korvanectl::WriteReport(ReportLines(ctl.context, *settings), pdf.get()) ? kExitOk : kExitUsage;
}

// ---- plan (plan_command.cpp) --------------------------------------------------------------------

int RunPlanCommand(const Options& o)
{
    if (!CheckKnown(o, {"file", "format", "confirm-seconds"}, {"dry-run", "force"}))
        return kExitUsage;
    if (!o.values.count("file"))
        return Usage("plan needs --file");
    korvanectl::PlanCommandOptions options;
    options.dryRun = o.flags.count("dry-run") != 0;
    options.force = o.flags.count("force") != 0;
    const std::string format = o.values.count("format") ? o.values.at("format") : "table";
    if (format != "table" && format != "json")
        return Usage("plan's --format takes table or json");
    options.json = format == "json";
    if (o.values.count("confirm-seconds")) {
        const auto window = korvanectl::ConfirmWindowOption(o.values.at("confirm-seconds"));
        if (!window)
            return Usage("--confirm-seconds takes 0..600");
        options.confirmWindowMs = *window;
    }
    // The plan is read and checked whole before anything is sent.
    auto rows = korvanectl::ReadPlanFile(QString::fromLocal8Bit(o.values.at("file").c_str()));
    // The plan file is read and checked whole before subnets and any socket, so a bad row stops
    // the run with nothing sent.
    if (!rows)
        return kExitUsage;
    const auto subnets = korvanectl::PcSubnets();
    if (!subnets)
        return kExitUsage;
    CtlContext ctl(o.target);
    // As for ip-set, the PC subnets are fixed once for the whole plan run.
    ctl.context.pcSubnets = [subnets = *subnets] { return subnets; };
    return korvanectl::RunPlan(ctl.context, ctl.reporter.failed, std::move(*rows), options);
}

// Global options may stand anywhere; every option takes a value except --dhcp, --force, --yes,
// --all-interfaces, --dry-run and --help.
bool ParseArguments(int argc, char** argv, Options& o, bool& help)
{
    // Options and positionals may come in any order; the first positional is the command, and for
    // comm, output and cfg the next one is the subcommand.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --help or -h anywhere stops parsing, so arguments after it are never checked; earlier
        // errors have already returned.
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        }
        // Any argument not starting with "--", including "-x", counts as a positional.
        if (a.rfind("--", 0) != 0) {
            // Only one subcommand is taken; a third positional, or a second one for another
            // command, is refused as "more than one command".
            if ((o.command == "comm" || o.command == "output" || o.command == "cfg") && o.subcommand.empty()) {
                o.subcommand = a;
                continue;
            }
            if (!o.command.empty()) {
                Usage("more than one command given");
                return false;
            }
            o.command = a;
            continue;
        }
        const std::string key = a.substr(2);
        // These flags take no value; every other "--" key consumes the next argument.
        if (key == "dhcp" || key == "force" || key == "yes" || key == "all-interfaces" || key == "dry-run") {
            o.flags.insert(key);
            continue;
        }
        if (i + 1 >= argc) {
            Usage((a + " needs a value").c_str());
            return false;
        }
        // The next argument is taken as it stands even if it starts with "--": "--name --force"
        // sets the name to "--force".
        const std::string value = argv[++i];
        // --lang and --target go to their own fields without the duplicate check, so a later one
        // replaces an earlier one.
        if (key == "lang") {
            if (value == "jp")
                o.language = 0;
            else if (value == "en")
                o.language = 1;
            else {
                Usage("--lang takes jp or en");
                return false;
            }
        } else if (key == "target") {
            std::uint32_t address = 0;
            if (!ParseDotted(value, address)) {
                Usage("--target takes a dotted IPv4 address");
                return false;
            }
            o.target = address;
        } else if (o.values.count(key)) {
            Usage((a + " given twice").c_str());
            return false;
        } else {
            o.values[key] = value;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is created before parsing and lives until main returns.
    const std::unique_ptr<QCoreApplication> app = korvanectl::MakeApplication(argc, argv);
    Options options;
    bool help = false;
    if (!ParseArguments(argc, argv, options, help))
        return kExitUsage;
    if (help) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    if (options.command.empty())
        return Usage("no command given");

    // As the program starts: the language library of the environment settings (each command's
    // context reads the family filters too).
    QString libraryFault;
    // --lang wins over the profile language. A load failure with an empty reason is silent;
    // otherwise the reason is printed and the built-in resources are used.
    if (!ResourcePacks::loadLibrary(options.language.value_or(ReadEnvironment().language), &libraryFault) &&
        !libraryFault.isEmpty())
        std::fprintf(stderr, "korvanectl: %s; using the built-in resources\n", qPrintable(libraryFault));

    // Each command runs its own option checks and builds its own context; an unknown command gives
    // exit 2.
    if (options.command == "search")
        return RunSearchCommand(options);
    if (options.command == "ip-set")
        return RunIpSet(options);
    if (options.command == "mac-set")
        return RunMacSet(options);
    if (options.command == "comm")
        return RunComm(options);
    if (options.command == "output")
        return RunOutput(options);
    if (options.command == "firmware")
        return RunFirmware(options);
    if (options.command == "cfg")
        return RunCfg(options);
    if (options.command == "report")
        return RunReport(options);
    if (options.command == "plan")
        return RunPlanCommand(options);
    return Usage(("unknown command " + options.command).c_str());
}
