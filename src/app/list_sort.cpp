/*
 * Builds the header-click sort key for each row and orders the rows by those keys with a stable
 * sort.
 */
#include "list_sort.h"

#include "column_text.h"

#include <algorithm>
#include <numeric>

namespace korvane {

QString ListSortKey(const QStringList& texts, int sortColumn, int ipColumn)
{
    QString key;
    for (int i = 0; i < texts.size(); ++i) {
        QString t = texts.at(i);
        if (i == ipColumn)
            t = QString::fromStdString(NormaliseIpForSort(t.toStdString()));
        // Only the text goes in front; its space is still appended at the end. With texts "B","A"
        // and sortColumn 1, the key becomes "B ", then "AB  ".
        if (i == sortColumn)
            key.prepend(t);
        else
            key.append(t);
        key.append(QLatin1Char(' '));
    }
    return key;
}

std::vector<int> SortedRowOrder(const std::vector<QString>& keys, bool ascending)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // By the numeric values of the UTF-16 code units (not by code points, not by locale).
    const auto less = [&keys](int a, int b) {
        const QString& x = keys[static_cast<std::size_t>(a)];
        const QString& y = keys[static_cast<std::size_t>(b)];
        return std::lexicographical_compare(x.utf16(), x.utf16() + x.size(), y.utf16(), y.utf16() + y.size());
    };
    if (ascending)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&less](int a, int b) { return less(b, a); });
    return order;
}

} // namespace korvane
