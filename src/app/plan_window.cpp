/*
 * Shows a parsed plan in a read-only table and runs it row by row. The constructor fills one row
 * per plan row, marked waiting. start creates a PlanRun, runs its single search, then runs each
 * row and writes each outcome into the status and detail cells with a colour. m_running,
 * m_stopAsked and m_run together decide which buttons are enabled and whether closing is allowed.
 * The run happens synchronously inside start, so events are processed between rows for Stop to be
 * seen.
 */
#include "plan_window.h"

#include "column_text.h"
#include "message_service.h"
#include "resource_packs.h"
#include "string_ids.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvane {
namespace {

// The order of the texts of string 20419.
enum StatusText { Waiting, Running, Ok, Skipped, Refused, Failed, Checked, StatusTextCount };

// A TAB-separated list of the string table, padded so that a short translation cannot leave
// a label without its text (the English word stands in).
QStringList Split(int id, const QStringList& fallback)
{
    // A five-entry translation against a seven-entry fallback gets entries 6 and 7 from the
    // fallback. A longer translation is kept whole.
    QStringList texts = ResourcePacks::string(id).split(QLatin1Char('\t'));
    for (qsizetype i = texts.size(); i < fallback.size(); ++i)
        texts.append(fallback.at(i));
    return texts;
}

// Running has no PlanStatus counterpart and is shown only by start. A status outside the switch
// falls back to the waiting text.
int TextOf(PlanStatus status)
{
    switch (status) {
    case PlanStatus::Waiting: return Waiting;
    case PlanStatus::Ok: return Ok;
    case PlanStatus::Skipped: return Skipped;
    case PlanStatus::Refused: return Refused;
    case PlanStatus::Failed: return Failed;
    case PlanStatus::Checked: return Checked;
    }
    return Waiting;
}

// A missing address gives an empty cell, the same as an empty field in the plan file.
QString AddressText(const std::optional<std::uint32_t>& address)
{
    return address ? QString::fromStdString(FormatIpv4(*address)) : QString();
}

} // namespace

// The fallback texts follow the StatusText enum order, because showStatus indexes m_statusTexts
// with those enum values.
CPlanWindow::CPlanWindow(CommandContext& context, const QString& planName, std::vector<PlanRow> rows, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_rows(std::move(rows))
    , m_statusTexts(Split(text::kPlanStatusTexts, {QStringLiteral("waiting"), QStringLiteral("running"),
                                                   QStringLiteral("ok"), QStringLiteral("skipped"),
                                                   QStringLiteral("refused"), QStringLiteral("failed"),
                                                   QStringLiteral("checked")}))
{
    setObjectName(QStringLiteral("CPlanWindow"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(ResourcePacks::string(text::kImportPlan), planName));

    m_table = new QTableWidget(static_cast<int>(m_rows.size()), ColumnCount, this);
    m_table->setObjectName(QStringLiteral("planTable"));
    // mid trims a translation with extra titles down to the nine columns.
    m_table->setHorizontalHeaderLabels(
        Split(text::kPlanColumnTitles,
              {QStringLiteral("Line"), QStringLiteral("MAC address"), QStringLiteral("Unit name"), QStringLiteral("DHCP"),
               QStringLiteral("IP address"), QStringLiteral("Subnet mask"), QStringLiteral("Default gateway"),
               QStringLiteral("Status"), QStringLiteral("Details")})
            .mid(0, ColumnCount));
    m_table->verticalHeader()->setVisible(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const PlanRow& row = m_rows[static_cast<std::size_t>(r)];
        // An empty cell: the unit keeps what it has, as in the plan file.
        const QString dhcp = row.dhcp ? QString::fromLatin1(*row.dhcp ? "ON" : "OFF") : QString();
        const QString cells[] = {QString::number(row.line), QString::fromStdString(FormatMac(row.mac)),
                                 row.name ? QString::fromStdString(*row.name) : QString(), dhcp,
                                 AddressText(row.ip), AddressText(row.mask), AddressText(row.gateway)};
        // The status and detail items are created empty, so showStatus and showOutcome can always
        // dereference m_table->item for those columns.
        for (int c = 0; c < StatusColumn; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(cells[c]));
        m_table->setItem(r, StatusColumn, new QTableWidgetItem);
        m_table->setItem(r, DetailColumn, new QTableWidgetItem);
        showStatus(r, Waiting, {}, QColor());
    }
    m_table->resizeColumnsToContents();
    // Keeps at least 90 px for the status, since later texts may be wider than the initial waiting
    // text the column was sized to.
    m_table->setColumnWidth(StatusColumn, std::max(m_table->columnWidth(StatusColumn), 90));
    m_table->resizeRowsToContents();
    // Leaves no row highlighted until the user clicks one.
    m_table->setCurrentItem(nullptr);

    const QStringList buttons = Split(text::kPlanButtons, {QStringLiteral("Start"), QStringLiteral("Stop"), QStringLiteral("Close")});
    m_start = new QPushButton(buttons.at(0), this);
    m_start->setObjectName(QStringLiteral("startButton"));
    m_stop = new QPushButton(buttons.at(1), this);
    m_stop->setObjectName(QStringLiteral("stopButton"));
    m_close = new QPushButton(buttons.at(2), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_start->setDefault(true);
    connect(m_start, &QPushButton::clicked, this, &CPlanWindow::start);
    // Stop only sets the flag and disables itself; the loop in start acts on it before the next
    // row.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_stopAsked = true;
        updateButtons();
    });
    connect(m_close, &QPushButton::clicked, this, &CPlanWindow::reject);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_start);
    buttonRow->addWidget(m_stop);
    buttonRow->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttonRow);
    resize(1100, 420);
    updateButtons();
}

CPlanWindow::~CPlanWindow() = default;

// Esc and the close box both come here. During a run they become a stop request, so the window
// never closes halfway through a row.
void CPlanWindow::reject()
{
    if (m_running) {
        m_stopAsked = true;
        updateButtons();
        return;
    }
    QDialog::reject();
}

// Start stays disabled once m_run exists, so a window can run its plan only once. After the run,
// only Close remains enabled.
void CPlanWindow::updateButtons()
{
    m_start->setEnabled(!m_running && !m_run);
    m_stop->setEnabled(m_running && !m_stopAsked);
    m_close->setEnabled(!m_running);
}

// value() yields an empty text for an index outside the list. An invalid colour resets the item to
// the default foreground.
void CPlanWindow::showStatus(int row, int statusText, const QString& detail, const QColor& colour)
{
    QTableWidgetItem* status = m_table->item(row, StatusColumn);
    status->setText(m_statusTexts.value(statusText));
    status->setForeground(colour.isValid() ? QBrush(colour) : QBrush());
    m_table->item(row, DetailColumn)->setText(detail);
    m_table->item(row, DetailColumn)->setToolTip(detail);
}

void CPlanWindow::showOutcome(int row, const PlanRowOutcome& outcome)
{
    QColor colour;
    switch (outcome.status) {
    case PlanStatus::Ok:
        // A row set to its new address but giving no answer there gets the same amber as a skipped
        // row, not the green of a confirmed one.
        colour = outcome.moved == NewAddressAnswer::NoAnswer ? QColor(0xB0, 0x60, 0x00) : QColor(0x00, 0x80, 0x00);
        break;
    case PlanStatus::Skipped:
        colour = QColor(0xB0, 0x60, 0x00);
        break;
    case PlanStatus::Refused:
    case PlanStatus::Failed:
        colour = QColor(0xC0, 0x00, 0x00);
        break;
    case PlanStatus::Waiting:
    case PlanStatus::Checked:
        break;
    }
    showStatus(row, TextOf(outcome.status), outcome.detail, colour);
    m_table->resizeRowToContents(row);
}

void CPlanWindow::start()
{
    // A second call during or after a run does nothing.
    if (m_running || m_run)
        return;
    PlanOptions options;
    // A change that deserves a warning is asked about, row by row.
    options.goOn = [](const QString& warnings) {
        return ShowMessage(text::kIpChangeQuestion, MessageKind::Question, {warnings}) == MessageAnswer::Yes;
    };
    m_run = std::make_unique<PlanRun>(m_context, m_rows, options);
    m_running = true;
    m_stopAsked = false;
    updateButtons();

    // When the search fails, no row runs, but the buttons are still reset and runEnded is still
    // emitted.
    if (m_run->search()) {
        if (m_run->lostAnswers() > 0)
            ShowMessage(text::kLostAnswersMessage, MessageKind::Error, {static_cast<long long>(m_run->lostAnswers())});
        for (std::size_t i = 0; i < m_run->size(); ++i) {
            // Between two rows the window takes its input: a Stop pressed while the last row ran
            // waited in the queue and is seen here.
            QCoreApplication::processEvents();
            if (m_stopAsked)
                break;
            const int row = static_cast<int>(i);
            showStatus(row, Running, {}, QColor());
            m_table->scrollToItem(m_table->item(row, StatusColumn));
            // The row is marked running and scrolled into view before runRow blocks, so the user
            // sees which unit is in progress.
            showOutcome(row, m_run->runRow(i));
            Q_EMIT rowDone(row);
        }
    }
    m_running = false;
    updateButtons();
    Q_EMIT runEnded();
}

} // namespace korvane
