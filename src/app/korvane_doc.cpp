/*
 * Keeps the listed units as rows, each holding a copy of the unit's record and the column texts
 * made from it, and serves them to the list as a Qt table model. A hash set of MAC addresses
 * packed into 64-bit keys runs beside the rows, so a MAC lookup can answer "not listed" without a
 * scan; adding, updating and clearing keep it in step with the rows. Monitor marks live in a
 * UnitMonitor keyed by MAC: a round is begun, units are admitted, the round is ended, and then
 * every row is repainted. data() asks the monitor first, so its bold, grey and since-when texts
 * take precedence over the plain cell text.
 */
#include "korvane_doc.h"

#include "message_format.h"
#include "resource_packs.h"
#include "string_ids.h"
#include "unit_command.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace korvane {
CKorvaneDoc::CKorvaneDoc(CodePage codePage, QObject* parent)
    : QAbstractTableModel(parent)
    , m_lookup(PackStrings())
    , m_codePage(std::move(codePage))
{
}

bool CKorvaneDoc::OnNewDocument()
{
    // Start-up and the new-file command both call this; the flag makes every call after the first
    // fail without touching the rows.
    if (m_created)
        return false;
    m_created = true;
    return true;
}

int CKorvaneDoc::AddUnit(const UnitRecord& unit, const QString& foundVia)
{
    Row row{unit, {}};
    // The record's columns come from ColumnText with the current lookup and code page; the
    // found-via column is no record text, so the caller's string fills it afterwards.
    for (int c = 0; c < kColumnCount; ++c)
        row.texts[static_cast<std::size_t>(c)] = QString::fromStdString(ColumnText(unit, static_cast<Column>(c), m_lookup, m_codePage));
    row.texts[kFoundViaColumn] = foundVia;
    // The new row's index is the old count: with 3 rows, row 3 is announced and 4 is returned. The
    // append sits between begin and end so attached views never see a half-changed model.
    const int at = GetUnitCount();
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    // Inserting a MAC that is already in the set leaves the set as it is.
    m_macs.insert(macKey(unit.macAddress));
    endInsertRows();
    return GetUnitCount();
}

const UnitRecord* CKorvaneDoc::GetUnit(int index) const
{
    if (index < 0 || index >= GetUnitCount())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(index)].unit;
}

bool CKorvaneDoc::CopyUnit(int index, UnitRecord& out) const
{
    const UnitRecord* u = GetUnit(index);
    if (!u)
        return false;
    out = *u;
    return true;
}

void CKorvaneDoc::ClearUnits()
{
    // A reset rather than a row removal: views drop every index and selection. The monitor's
    // history goes too, so the next rows start without marks.
    beginResetModel();
    m_rows.clear();
    m_macs.clear();
    m_monitor.clear();
    endResetModel();
}

bool CKorvaneDoc::HasMacAddress(const std::array<std::uint8_t, 6>& mac) const
{
    return m_macs.contains(macKey(mac));
}

QString CKorvaneDoc::CellText(int row, int column) const
{
    if (row < 0 || row >= GetUnitCount() || column < 0 || column >= kListColumnCount)
        return {};
    return m_rows[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)];
}

void CKorvaneDoc::ReorderUnits(const std::vector<int>& order)
{
    // order must name each current row exactly once; a size mismatch leaves the rows and
    // selections untouched.
    if (order.size() != m_rows.size())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // newRowOf is the inverse of order: order {2,0,1} gives newRowOf {1,2,0}, so an index that
    // pointed at old row 0 now points at row 1.
    std::vector<int> newRowOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        newRowOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (const int from : order)
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(from)]));
    m_rows = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newRowOf[static_cast<std::size_t>(i.row())], i.column()));
    // Remapping the persistent indexes is what makes the current row and the selection follow
    // their records.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CKorvaneDoc::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no child rows.
    return parent.isValid() ? 0 : GetUnitCount();
}

int CKorvaneDoc::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant CKorvaneDoc::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // A monitor mark for this role wins over the cell text.
    if (const QVariant marked = monitorData(index.row(), index.column(), role); marked.isValid())
        return marked;
    if (role != Qt::DisplayRole)
        return {};
    return CellText(index.row(), index.column());
}

int CKorvaneDoc::RowOfMac(const std::array<std::uint8_t, 6>& mac) const
{
    // The set answers absent MACs at once; only a hit walks the rows to find which one it is.
    if (!HasMacAddress(mac))
        return -1;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].unit.macAddress == mac)
            return static_cast<int>(r);
    }
    return -1;
}

void CKorvaneDoc::UpdateUnit(int row, const UnitRecord& unit)
{
    if (row < 0 || row >= GetUnitCount())
        return;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    // The old key goes before the new one is added, so a record whose MAC changed is no longer
    // found under the old address.
    m_macs.erase(macKey(r.unit.macAddress));
    r.unit = unit;
    m_macs.insert(macKey(unit.macAddress));
    for (int c = 0; c < kListColumnCount; ++c)
        r.texts[static_cast<std::size_t>(c)] = QString::fromStdString(ColumnText(unit, static_cast<Column>(c), m_lookup, m_codePage));
    // Every column of the row is announced as changed, since all its texts were made again.
    Q_EMIT dataChanged(index(row, 0), index(row, kListColumnCount - 1));
}

std::vector<UnitRow> CKorvaneDoc::Rows() const
{
    std::vector<UnitRow> rows;
    rows.reserve(m_rows.size());
    for (const Row& r : m_rows)
        rows.push_back(UnitRowOf(r.unit, m_lookup, m_codePage));
    return rows;
}

void CKorvaneDoc::NoteSeen(const UnitRecord& unit, const QDateTime& at)
{
    m_monitor.seen(unit.macAddress, at);
}

void CKorvaneDoc::BeginMonitorRound()
{
    // The monitor is told whether the list is empty as the round begins.
    m_monitor.beginRound(m_rows.empty());
}

void CKorvaneDoc::AdmitMonitored(const UnitRecord& unit, const QDateTime& at)
{
    const int row = RowOfMac(unit.macAddress);
    // The monitor learns whether this MAC was already listed before the row is updated or
    // appended.
    m_monitor.answered(unit.macAddress, row >= 0, at);
    if (row >= 0)
        UpdateUnit(row, unit);
    else
        AddUnit(unit);
}

void CKorvaneDoc::EndMonitorRound(bool complete)
{
    // Every listed MAC goes to the monitor, whether it answered in this round or not.
    std::vector<MacOctets> listed;
    listed.reserve(m_rows.size());
    for (const Row& r : m_rows)
        listed.push_back(r.unit.macAddress);
    m_monitor.endRound(listed, complete);
    // Every row's mark may have changed: a new one is no longer new, a silent one is grey.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(GetUnitCount() - 1, kListColumnCount - 1));
}

MonitorEntry CKorvaneDoc::MonitorState(int row) const
{
    if (row < 0 || row >= GetUnitCount())
        return {};
    return m_monitor.entry(m_rows[static_cast<std::size_t>(row)].unit.macAddress);
}

QString CKorvaneDoc::LastSeenText(const QDateTime& lastSeen)
{
    // The day too when it is not today: a monitor may run over midnight.
    const QString when = !lastSeen.isValid() ? QStringLiteral("--:--:--")
        : lastSeen.date() == QDate::currentDate() ? lastSeen.toString(QStringLiteral("HH:mm:ss"))
                                                   : lastSeen.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // An invalid time shows as --:--:-- in the formatted text.
    return FormatString(text::kNotAnsweringSince, {when});
}

QVariant CKorvaneDoc::monitorData(int row, int column, int role) const
{
    const MonitorEntry e = MonitorState(row);
    // Answering rows get nothing here, so data() falls back to the plain cell text.
    if (e.mark == MonitorMark::Answering)
        return {};
    // Any mark other than Answering and New is treated as stopped answering: grey text and the
    // last-seen tool tip.
    const bool isNew = e.mark == MonitorMark::New;
    switch (role) {
    case Qt::FontRole: {
        if (!isNew)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::ForegroundRole:
        return isNew ? QVariant() : QVariant(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
    case Qt::ToolTipRole:
        // A new row's tip shows only the time of day, with no date.
        return isNew ? FormatString(text::kNewUnitTip, {e.lastSeen.toString(QStringLiteral("HH:mm:ss"))})
                     : LastSeenText(e.lastSeen);
    case Qt::DisplayRole:
        // The status the unit last reported is stale once it stopped answering: the column says
        // since when instead. Sorting and the export keep the unit's own texts.
        return !isNew && column == static_cast<int>(Column::Status) ? QVariant(LastSeenText(e.lastSeen)) : QVariant();
    default:
        return {};
    }
}

QVariant CKorvaneDoc::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The found-via column has its own title string; the record's columns take theirs from
    // ColumnTitleId.
    return ResourcePacks::string(section == kFoundViaColumn ? text::kColumnFoundVia : ColumnTitleId(section));
}

std::uint64_t CKorvaneDoc::macKey(const std::array<std::uint8_t, 6>& mac)
{
    // The six bytes are packed most significant first into the low 48 bits: 00:11:22:33:44:55
    // gives 0x001122334455, so distinct MACs never share a key.
    std::uint64_t k = 0;
    for (const std::uint8_t b : mac)
        k = (k << 8) | b;
    return k;
}

} // namespace korvane
