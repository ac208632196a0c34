#pragma once
// The commissioning plan window (File > Import plan): the plan's rows in a table, each with its
// status as the run goes. Start runs the one search and then the rows in order; Stop (or the
// window's close box, or Esc) stops the run before the next row, never inside one, so no unit is
// left between a sent change and its confirming search. The run itself is the command layer's
// (commissioning_plan.h); this window only shows it.
#include "commissioning_plan.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QPushButton;
class QTableWidget;

namespace korvane {

class CPlanWindow : public QDialog {
    Q_OBJECT
public:
    // The table's columns.
    enum Column {
        LineColumn, MacColumn, NameColumn, DhcpColumn, IpColumn, MaskColumn, GatewayColumn, StatusColumn, DetailColumn,
        ColumnCount
    };

    CPlanWindow(CommandContext& context, const QString& planName, std::vector<PlanRow> rows, QWidget* parent = nullptr);
    ~CPlanWindow() override;

    QTableWidget* table() const { return m_table; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* closeButton() const { return m_close; }
    bool isRunning() const { return m_running; }
    // The run once Start was pressed (nullptr before).
    const PlanRun* run() const { return m_run.get(); }

    // While running: asks the run to stop before the next row instead of closing.
    void reject() override;

Q_SIGNALS:
    // Row `row` has its outcome (and shows it).
    void rowDone(int row);
    // The run ended: every row ran, or it was stopped, or the search could not be sent.
    void runEnded();

private:
    void start();
    void showStatus(int row, int statusText, const QString& detail, const QColor& colour);
    void showOutcome(int row, const PlanRowOutcome& outcome);
    void updateButtons();

    CommandContext& m_context;
    std::vector<PlanRow> m_rows;
    std::unique_ptr<PlanRun> m_run;
    QStringList m_statusTexts;
    QTableWidget* m_table;
    QPushButton* m_start;
    QPushButton* m_stop;
    QPushButton* m_close;
    bool m_running = false;
    bool m_stopAsked = false;
};

} // namespace korvane
