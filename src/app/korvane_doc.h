#pragma once
// The document: the records of the listed units, in row order. It is the list's model, so a
// row and its record cannot drift apart: adding, clearing and sorting change the records, and
// the list shows whatever the records are. Ten logical columns, whichever the list shows: the
// nine texts of the record, then the interface a search on every interface found the unit on.
#include "column_text.h"
#include "unit_monitor.h"
#include "unit_record.h"
#include "unit_rows.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace korvane {

// The list's own column after the record's nine: "found via" (interface name and PC address).
inline constexpr int kFoundViaColumn = kColumnCount;
inline constexpr int kListColumnCount = kColumnCount + 1; // 10

class CKorvaneDoc : public QAbstractTableModel {
    Q_OBJECT
public:
    // Unit names are read in `codePage`.
    explicit CKorvaneDoc(CodePage codePage = {}, QObject* parent = nullptr);

    // Succeeds only the first time (start-up); later calls leave the document as it is.
    bool OnNewDocument();

    // Appends a copy; returns the new count. foundVia: what the "found via" column shows (empty
    // after an ordinary search).
    int AddUnit(const UnitRecord& unit, const QString& foundVia = {});
    // nullptr when index is negative or not below the count.
    const UnitRecord* GetUnit(int index) const;
    bool CopyUnit(int index, UnitRecord& out) const;
    void ClearUnits();
    int GetUnitCount() const { return static_cast<int>(m_rows.size()); }

    // Whether a unit with this MAC address is listed already.
    bool HasMacAddress(const std::array<std::uint8_t, 6>& mac) const;

    // The text row `row` shows in logical column `column`.
    QString CellText(int row, int column) const;

    // Puts the records in a new order: row i gets the record that was row order[i]. Selections
    // follow their records.
    void ReorderUnits(const std::vector<int>& order);

    // The row of the unit with this MAC address, or -1.
    int RowOfMac(const std::array<std::uint8_t, 6>& mac) const;
    // Row `row` gets a new record (the same unit, newer answer): its texts are made again.
    void UpdateUnit(int row, const UnitRecord& unit);

    // Every row as text, in row order, with the keys korvanectl prints (the list export).
    std::vector<UnitRow> Rows() const;

    // Monitor mode (list_monitor.h). An ordinary search's unit was listed at `at`.
    void NoteSeen(const UnitRecord& unit, const QDateTime& at);
    // A monitor round: begins; admits a unit at `at` (a listed unit's row is updated, another
    // is added); ends (complete: no answer was lost). Rows are never removed by a round; the
    // marks show as bold (new) and grey with the time last seen (stopped answering).
    void BeginMonitorRound();
    void AdmitMonitored(const UnitRecord& unit, const QDateTime& at);
    void EndMonitorRound(bool complete);
    MonitorEntry MonitorState(int row) const;
    // The Status column's text of a unit that stopped answering, and its rows' tool tip.
    static QString LastSeenText(const QDateTime& lastSeen);

    // Where the column texts read model names and state texts (the current resource pack).
    void setStringLookup(StringLookup lookup) { m_lookup = std::move(lookup); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        UnitRecord unit;
        std::array<QString, kListColumnCount> texts; // made once when the unit is added
    };
    static std::uint64_t macKey(const std::array<std::uint8_t, 6>& mac);

    QVariant monitorData(int row, int column, int role) const;

    std::vector<Row> m_rows;
    UnitMonitor m_monitor;
    std::unordered_set<std::uint64_t> m_macs;
    StringLookup m_lookup;
    CodePage m_codePage;
    bool m_created = false;
};

} // namespace korvane
