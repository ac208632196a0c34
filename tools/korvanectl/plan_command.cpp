/*
 * Reads a commissioning plan file and runs it against the units. ReadPlanFile checks the whole
 * file and returns its rows only when there are no problems; otherwise it prints every problem on
 * stderr in one message. RunPlan hands the rows to a PlanRun, does one search, then runs the rows
 * in order and prints every row with its outcome, either as an aligned text table or as an
 * indented JSON array. The exit codes rank a socket failure (1) above any row that did not end ok
 * or checked (4), and that above a unit missing at its new address (6). linkFailed is read by
 * reference at each step, so a reporter that sets it during the run is noticed between rows.
 */
#include "plan_command.h"

#include "unit_rows.h"
#include "safe_ip_report.h"

#include "column_text.h"
#include "commissioning_plan.h"
#include "message_format.h"
#include "string_ids.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace korvanectl {
namespace {

using namespace korvane;

// Exit codes of the plan command; kExitNotAtNewAddress (6) comes from safe_ip_report.h.
constexpr int kExitOk = 0;
constexpr int kExitSocket = 1;
constexpr int kExitUsage = 2;
constexpr int kExitRowFailed = 4;
// A plan names a few hundred units at most; a larger file is not one.
constexpr qint64 kPlanFileLimit = 4 * 1024 * 1024;

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// A cell of the terminal table: a control character (from the plan's name cell, or a message's
// line break) must not move the cursor.
std::string Cell(std::string text)
{
    // Each byte below 0x20, and DEL, becomes a space, so "a\nb" prints as "a b". Bytes of 0x80 and
    // up are left alone, so UTF-8 multibyte characters pass intact.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return text;
}

std::string Address(const std::optional<std::uint32_t>& a)
{
    // An absent address gives an empty cell, not a placeholder.
    return a ? FormatIpv4(*a) : std::string();
}

const char* Moved(NewAddressAnswer answer)
{
    switch (answer) {
    case NewAddressAnswer::Answered: return "yes";
    case NewAddressAnswer::NoAnswer: return "no";
    case NewAddressAnswer::NotChecked: break;
    }
    // NotChecked, and any value the switch does not list, prints as "-".
    return "-";
}

std::string Table(const PlanRun& run)
{
    // The header array and each row array must keep the same seven-column order, because width[c]
    // is shared by both.
    static constexpr std::array<const char*, 7> kHeaders = {"line", "mac", "name", "ip", "status", "moved", "message"};
    std::vector<std::array<std::string, 7>> rows;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const PlanRow& row = run.row(i);
        const PlanRowOutcome& out = run.outcome(i);
        // Comparing the optional with true means only a dhcp cell of 1 prints "dhcp". An absent or
        // 0 cell shows the fixed ip, or nothing.
        const std::string ip = row.dhcp == true ? std::string("dhcp") : Address(row.ip);
        rows.push_back({std::to_string(row.line), FormatMac(row.mac), Cell(row.name.value_or("")), ip,
                        PlanStatusKeyword(out.status), Moved(out.moved), Cell(Utf8(out.detail))});
    }
    std::array<std::size_t, 7> width{};
    for (std::size_t c = 0; c < width.size(); ++c) {
        width[c] = std::string(kHeaders[c]).size();
        for (const auto& r : rows)
            width[c] = std::max(width[c], DisplayWidth(r[c]));
    }
    const auto line = [&](const std::array<std::string, 7>& cells) {
        std::string out;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            out += cells[c];
            if (c + 1 < cells.size())
                out += std::string(width[c] - DisplayWidth(cells[c]) + 2, ' ');
        }
        return out + "\n";
    };
    std::string out = line({kHeaders[0], kHeaders[1], kHeaders[2], kHeaders[3], kHeaders[4], kHeaders[5], kHeaders[6]});
    for (const auto& r : rows)
        out += line(r);
    return out;
}

QJsonValue JsonAddress(const std::optional<std::uint32_t>& a)
{
    return a ? QJsonValue(QString::fromStdString(FormatIpv4(*a))) : QJsonValue();
}

std::string Json(const PlanRun& run)
{
    QJsonArray rows;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const PlanRow& row = run.row(i);
        const PlanRowOutcome& out = run.outcome(i);
        QJsonObject o;
        o[QStringLiteral("line")] = row.line;
        o[QStringLiteral("mac")] = QString::fromStdString(FormatMac(row.mac));
        // Absent plan cells become JSON null, so a consumer can tell an empty cell from a given
        // value.
        o[QStringLiteral("name")] = row.name ? QJsonValue(QString::fromStdString(*row.name)) : QJsonValue();
        o[QStringLiteral("dhcp")] = row.dhcp ? QJsonValue(*row.dhcp) : QJsonValue();
        o[QStringLiteral("ip")] = JsonAddress(row.ip);
        o[QStringLiteral("mask")] = JsonAddress(row.mask);
        o[QStringLiteral("gateway")] = JsonAddress(row.gateway);
        o[QStringLiteral("status")] = QLatin1String(PlanStatusKeyword(out.status));
        // null when no search was made at the new address, else true or false for whether the unit
        // answered there.
        o[QStringLiteral("moved")] = out.moved == NewAddressAnswer::NotChecked ? QJsonValue()
                                                                             : QJsonValue(out.moved == NewAddressAnswer::Answered);
        // A negative result is written as null rather than as a number.
        o[QStringLiteral("result")] = out.result >= 0 ? QJsonValue(out.result) : QJsonValue();
        o[QStringLiteral("message")] = out.detail;
        rows.append(o);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

std::optional<std::vector<PlanRow>> ReadPlanFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s\n", FormatString(text::kPlanCannotRead, {path, file.errorString()}).toUtf8().constData());
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is refused without being read into
    // memory.
    if (file.size() > kPlanFileLimit) {
        std::fprintf(stderr, "%s\n", FormatString(text::kPlanCannotRead, {path, QStringLiteral("> 4 MiB")}).toUtf8().constData());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    Plan plan = ParsePlan(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Rows go back only when the parser found no problem at all. Otherwise every problem becomes
    // one line of a single stderr message, and nothing is sent.
    if (plan.problems.empty())
        return std::move(plan.rows);
    QStringList lines;
    for (const PlanProblem& problem : plan.problems) {
        const Refusal said = PlanProblemMessage(problem);
        lines.append(FormatString(said.message, said.args));
    }
    std::fprintf(stderr, "%s\n", FormatString(text::kPlanRefused, {path, lines.join(QLatin1Char('\n'))}).toUtf8().constData());
    return std::nullopt;
}

int RunPlan(CommandContext& context, const bool& linkFailed, std::vector<PlanRow> rows, const PlanCommandOptions& options)
{
    PlanOptions planOptions;
    planOptions.dryRun = options.dryRun;
    planOptions.force = options.force;
    planOptions.confirmWindowMs = options.confirmWindowMs;
    // The run takes ownership of the rows; row(i) and outcome(i) later read them back by index.
    PlanRun run(context, std::move(rows), planOptions);
    // A failed search or socket returns 1 before any row runs, and no table or JSON is printed.
    if (!run.search() || linkFailed)
        return kExitSocket;
    // Lost answers are reported on stderr, but the run goes on.
    if (run.lostAnswers() > 0)
        std::fprintf(stderr, "%s\n",
                     FormatString(text::kLostAnswersMessage, {static_cast<long long>(run.lostAnswers())}).toUtf8().constData());
    bool rowFailed = false;
    bool notAtNewAddress = false;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const PlanRowOutcome& out = run.runRow(i);
        // Both flags stay set once any row trips them. Skipped, refused and failed all count as
        // failed; only Ok and Checked do not.
        rowFailed = rowFailed || (out.status != PlanStatus::Ok && out.status != PlanStatus::Checked);
        notAtNewAddress = notAtNewAddress || out.moved == NewAddressAnswer::NoAnswer;
        // The check follows runRow, so the row in progress is recorded; later rows are never run
        // but still appear in the output.
        if (linkFailed)
            break;  // the socket could not be set up again: no further row can be sent
    }
    // Output is written even after a link failure, so the rows that ran are still reported.
    const std::string out = options.json ? Json(run) : Table(run);
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The order of these checks sets the exit-code ranking: socket, then row failure, then a unit
    // missing at its new address.
    if (linkFailed)
        return kExitSocket;
    if (rowFailed)
        return kExitRowFailed;
    return notAtNewAddress ? kExitNotAtNewAddress : kExitOk;
}

} // namespace korvanectl
