/*
 * Runs a commissioning plan. One search collects the units; then each row finds its unit by MAC,
 * resolves its values as the unit's IP dialog would, weighs warnings against the options, sends
 * the change and checks the unit at its new address. PlanRun keeps the searched units and updates
 * them after each change, so later rows see the addresses earlier rows used. RowHooks redirects
 * the context's answer and send-failure hooks for the length of one send, so the unit's answer
 * becomes the row's detail and not a message box.
 */
#include "commissioning_plan.h"

#include "address_commands.h"
#include "column_text.h"
#include "message_format.h"
#include "string_ids.h"
#include "unit_protocol.h"
#include "unit_search.h"

#include <cstring>
#include <string>

namespace korvane {
namespace {

// Swaps the context's way of saying the unit's answer and a refused send for the run of one
// row, and puts them back whatever way the row ends.
class RowHooks {
public:
    // showResult is moved out and replaced, so no message box shows the answer while the hooks
    // live. A refused send is still said through the context's original hook as well as recorded.
    explicit RowHooks(CommandContext& context)
        : m_context(context)
        , m_showResult(std::move(context.showResult))
        , m_sendFailed(context.sendFailed)
    {
        context.showResult = [this](std::uint8_t, int answer) { result = answer; };
        context.sendFailed = [this](std::uint32_t to, int error) {
            sendError = error;
            if (m_sendFailed)
                m_sendFailed(to, error);
        };
    }
    // Restoring here puts both hooks back on every way out of run(), the early returns included.
    ~RowHooks()
    {
        m_context.showResult = std::move(m_showResult);
        m_context.sendFailed = std::move(m_sendFailed);
    }
    // Copying is barred because the installed lambdas capture this; a copy would leave the context
    // calling the first object.
    RowHooks(const RowHooks&) = delete;
    RowHooks& operator=(const RowHooks&) = delete;

    std::optional<int> result;
    std::optional<int> sendError;

private:
    CommandContext& m_context;
    std::function<void(std::uint8_t, int)> m_showResult;
    std::function<void(std::uint32_t, int)> m_sendFailed;
};

QString Say(const Refusal& r)
{
    return FormatString(r.message, r.args);
}

} // namespace

const char* PlanStatusKeyword(PlanStatus status)
{
    switch (status) {
    case PlanStatus::Waiting: return "waiting";
    case PlanStatus::Ok: return "ok";
    case PlanStatus::Skipped: return "skipped";
    case PlanStatus::Refused: return "refused";
    case PlanStatus::Failed: return "failed";
    case PlanStatus::Checked: return "checked";
    }
    // Only reached for a value outside the enumerators.
    return "waiting";
}

Refusal ResolvePlanRow(const CommandContext& context, const UnitRecord& unit, const PlanRow& row, IpSetValues& values)
{
    // A family without the IP change, or a locked unit, refuses the row before any column is
    // looked at.
    const IpSetEditable editable = IpSetEditableFor(unit);
    if (!editable.available || editable.locked)
        return {text::kPlanIpSetNotAvailable, {}};
    // Values start as the unit's current ones, so a column the row leaves empty keeps the unit's
    // setting.
    values = IpSetInitialValues(context, unit);
    if (row.name) {
        if (!editable.name)
            return {text::kPlanValueNotChangeable, {QStringLiteral("name")}};
        // Counted in UTF-16 units: with nameLimit 8, "Conveyor-12" (11) is refused.
        if (QString::fromStdString(*row.name).size() > editable.nameLimit)
            return {text::kPlanNameTooLong, {static_cast<long long>(editable.nameLimit)}};
        values.firstText = *row.name;
        values.nameEdited = true;
    }
    if (row.dhcp == true) {
        // The family has no automatic choice, or this unit cannot be switched to it.
        if (!editable.dhcp)
            return {text::kPlanValueNotChangeable, {QStringLiteral("dhcp")}};
        values.dhcp = true;
    } else if (row.dhcp == false || row.ip || row.mask || row.gateway) {
        values.dhcp = false;
    }
    if (row.ip)
        values.ip = *row.ip;
    if (row.mask)
        values.mask = *row.mask;
    if (row.gateway)
        values.gateway = *row.gateway;
    // A touch panel's port field holds the unit's port, as the dialog opens it.
    std::optional<std::string> portText;
    // Only a family with a port field is given one, holding the unit's own port so the check sees
    // it unchanged.
    if (editable.port)
        portText = std::to_string(values.port);
    return CheckIpSetEntry(unit, values, portText);
}

Refusal PlanProblemMessage(const PlanProblem& p)
{
    const long long line = p.line;
    switch (p.kind) {
    case PlanProblemKind::Column:
        return {text::kPlanBadColumn, {line, QString::fromStdString(p.column)}};
    case PlanProblemKind::Record:
        return {text::kPlanBadRecord, {line}};
    case PlanProblemKind::Value:
        return {text::kPlanBadValue,
                {line, QString::fromStdString(p.column), QString::fromUtf8(p.value.data(), static_cast<qsizetype>(p.value.size()))}};
    case PlanProblemKind::DuplicateMac:
        return {text::kPlanDuplicateMac, {line, QString::fromStdString(p.value), static_cast<long long>(p.otherLine)}};
    }
    return {};
}

// m_outcomes is sized from m_rows, which is declared and so built first; every row starts as
// Waiting.
PlanRun::PlanRun(CommandContext& context, std::vector<PlanRow> rows, PlanOptions options)
    : m_context(context)
    , m_rows(std::move(rows))
    , m_outcomes(m_rows.size())
    , m_options(std::move(options))
{
}

bool PlanRun::search()
{
    const SearchOutcome outcome = RunUnitSearch(m_context);
    m_listed = outcome.listed;
    m_lost = outcome.lost;
    return outcome.sent;
}

const PlanRowOutcome& PlanRun::runRow(std::size_t i)
{
    // at() throws for an index past the rows; the outcome is stored before it is returned.
    m_outcomes.at(i) = run(m_rows.at(i));
    return m_outcomes[i];
}

PlanRowOutcome PlanRun::run(const PlanRow& row)
{
    PlanRowOutcome out;
    const auto found = std::find_if(m_listed.begin(), m_listed.end(),
                                    [&](const UnitRecord& u) { return u.macAddress == row.mac; });
    if (found == m_listed.end()) {
        out.status = PlanStatus::Skipped;
        out.detail = FormatString(text::kPlanUnitNotFound);
        return out;
    }
    // A copy, so that the send and the confirmation below use the unit as found, at its old
    // address, even after the listed entry is updated.
    const UnitRecord unit = *found;

    IpSetValues values;
    if (const Refusal refused = ResolvePlanRow(m_context, unit, row, values)) {
        out.status = PlanStatus::Refused;
        out.detail = Say(refused);
        return out;
    }
    // Checked against m_listed, which holds the changes earlier rows made.
    const QList<Refusal> warnings = IpChangeWarnings(m_context, unit, values, m_listed);
    if (!warnings.isEmpty()) {
        out.detail = WarningsText(warnings);
        // force sends even with warnings; in a dry run goOn is never asked, so dryRun without
        // force and with warnings gives Refused, the warnings as detail.
        const bool goOn = m_options.force || (!m_options.dryRun && m_options.goOn && m_options.goOn(out.detail));
        if (!goOn) {
            out.status = PlanStatus::Refused;
            return out;
        }
    }
    if (m_options.dryRun) {
        out.status = PlanStatus::Checked;
        return out;
    }

    RowHooks hooks(m_context);
    out.result = SendIpSet(m_context, unit, values);
    if (out.result != result::kSuccess) {
        out.status = PlanStatus::Failed;
        // A negative result means the request did not go out; with no errno recorded the reason
        // reads "-".
        if (out.result < 0) {
            const int error = hooks.sendError.value_or(0);
            out.detail = FormatString(text::kSendFailed, {error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                                                     : QStringLiteral("-")});
        } else {
            // A code from the unit is said with the IP setting command's message, formatted with
            // the code where that message takes it.
            const ResultMessage m = ResultMessageFor(cmd::kIpSetting, out.result);
            out.detail = m.formatWithCode ? FormatString(m.stringId, {static_cast<long long>(out.result)})
                                          : FormatString(m.stringId);
        }
        return out;
    }
    out.status = PlanStatus::Ok;
    // Later rows see the unit where it now is.
    if (!values.dhcp) {
        found->ipAddress = values.ip;
        found->subnetMask = values.mask;
        found->defaultGateway = values.gateway;
        found->dhcp = 0;
    }
    // The search's outcome is added to the detail on a new line after any warnings text.
    out.moved = ConfirmNewAddress(m_context, unit, values, m_options.confirmWindowMs);
    if (const Refusal said = NewAddressMessage(out.moved, unit, values, m_options.confirmWindowMs))
        out.detail = out.detail.isEmpty() ? Say(said) : out.detail + QLatin1Char('\n') + Say(said);
    return out;
}

} // namespace korvane
