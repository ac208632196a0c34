#include "korvane_doc.h"

#include "resource_packs.h"
#include "unit_command.h"

namespace korvane {
CKorvaneDoc::CKorvaneDoc(CodePage codePage, QObject* parent)
    : QAbstractTableModel(parent)
    , m_lookup(PackStrings())
    , m_codePage(std::move(codePage))
{
}

bool CKorvaneDoc::OnNewDocument()
{
    if (m_created)
        return false;
    m_created = true;
    return true;
}

int CKorvaneDoc::AddUnit(const UnitRecord& unit, const QString& foundVia)
{
    Row row{unit, {}};
    for (int c = 0; c < kColumnCount; ++c)
        row.texts[static_cast<std::size_t>(c)] = QString::fromStdString(ColumnText(unit, static_cast<Column>(c), m_lookup, m_codePage));
    row.texts[kFoundViaColumn] = foundVia;
    const int at = GetUnitCount();
    beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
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
    beginResetModel();
    m_rows.clear();
    m_macs.clear();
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
    if (order.size() != m_rows.size())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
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
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CKorvaneDoc::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetUnitCount();
}

int CKorvaneDoc::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kListColumnCount;
}

QVariant CKorvaneDoc::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return CellText(index.row(), index.column());
}

QVariant CKorvaneDoc::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ResourcePacks::string(section == kFoundViaColumn ? text::kColumnFoundVia : ColumnTitleId(section));
}

std::uint64_t CKorvaneDoc::macKey(const std::array<std::uint8_t, 6>& mac)
{
    std::uint64_t k = 0;
    for (const std::uint8_t b : mac)
        k = (k << 8) | b;
    return k;
}

} // namespace korvane
