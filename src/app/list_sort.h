#pragma once
// The order a click on a column header gives the unit list. A row's key is built from the texts
// of its shown columns, left to right: the clicked column's text goes in front of the key, every
// other text after it, and each text adds one space; the IP address text counts as
// "%03d.%03d.%03d.%03d" so that 10.0.0.9 comes before 10.0.0.10. Keys compare by their UTF-16
// code units, and rows with equal keys keep their order.
#include <QString>
#include <QStringList>

#include <vector>

namespace korvane {

// texts: the row's texts of the shown columns in order; sortColumn and ipColumn are positions
// in that list (ipColumn -1 when the IP address column is hidden).
QString ListSortKey(const QStringList& texts, int sortColumn, int ipColumn);

// The new order of the rows: element i is the former index of the row that goes to place i.
std::vector<int> SortedRowOrder(const std::vector<QString>& keys, bool ascending);

} // namespace korvane
