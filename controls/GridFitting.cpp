/*
 * Divides a pixel width among grid columns and picks the rows their contents are measured on.
 * FitWidths starts from content widths, ScaleWidths from the widths in use; both work in whole
 * pixels and let a late column absorb what division leaves. Products are taken in qint64 so that
 * they do not overflow int.
 */
#include "controls/GridFitting.h"

#include <QString>
#include <algorithm>
#include <numeric>

#include "platform/db/Query.h"

QList<int> FitWidths(const QList<int> &wanted, int available, int minimum)
{
    QList<int> widths;
    if (wanted.isEmpty() || available <= 0)
        return widths;
    qint64 total = 0;
    for (int w : wanted)
        total += std::max(w, minimum);
    if (total <= available) {
        // Everything fits: the slack is shared in proportion to the contents.
        int used = 0;
        for (int i = 0; i < wanted.size(); ++i) {
            const int w = std::max(wanted.at(i), minimum);
            // Wanted 50 and 100 in 300 pixels: the first gets 50 * 300 / 150 = 100, the last 300 -
            // 100 = 200, so the sum is exact.
            const int share = i + 1 == wanted.size() ? available - used : int(qint64(w) * available / total);
            widths << share;
            used += share;
        }
        return widths;
    }
    // Too wide: narrow columns keep their contents, the wide ones share what is left equally.
    QList<int> order(wanted.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return wanted.at(a) < wanted.at(b); });
    widths = QList<int>(wanted.size(), minimum);
    int left = available, remaining = int(wanted.size());
    for (int i : order) {
        // Wanted 30, 200 and 300 in 300 pixels: 30 is under its fair 100 and stays, leaving 270,
        // so the others get 135 each. Fair must not fall below minimum, because std::clamp needs
        // ordered bounds.
        const int fair = std::max(minimum, left / std::max(remaining, 1));
        const int w = std::clamp(wanted.at(i), minimum, fair);
        widths[i] = w;
        left -= w;
        --remaining;
    }
    if (left > 0)
        widths[order.last()] += left;  // rounding: the widest column takes the rest
    return widths;
}

QList<int> ScaleWidths(const QList<int> &current, int available, int minimum)
{
    qint64 total = 0;
    for (int w : current)
        total += std::max(w, minimum);
    QList<int> widths;
    if (current.isEmpty() || available <= 0 || total <= 0)
        return widths;
    int used = 0;
    for (int i = 0; i < current.size(); ++i) {
        const int w = i + 1 == current.size()
                          ? available - used
                          : std::max(minimum, int(qint64(std::max(current.at(i), minimum)) * available / total));
        // Columns raised to the minimum can use up the space early; the last still gets minimum,
        // and the sum then exceeds available.
        widths << std::max(minimum, w);
        used += w;
    }
    return widths;
}

QList<int> FittingSampleRows(int rowCount)
{
    constexpr int kFirst = 48, kSpread = 48;
    QList<int> rows;
    for (int r = 0; r < std::min(rowCount, kFirst); ++r)
        rows << r;
    // For 1000 rows this adds 48, 67, 87 and so on up to 980. Between 49 and 95 rows some rows
    // repeat.
    for (int i = 0; rowCount > kFirst && i < kSpread; ++i)
        rows << kFirst + int(qint64(rowCount - kFirst) * i / kSpread);
    return rows;
}

bool IsBinaryColumn(const Tarkeen::Db::Query &query, int column)
{
    if (query.FieldType(column).contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
        return true;
    // Columns without a declared type (expressions) tell by their first value.
    for (int row = 0; row < std::min(query.RecordCount(), 8); ++row) {
        // Nulls tell nothing and are passed over; with nulls alone the column counts as not
        // binary.
        const QVariant value = query.Value(row, column);
        if (!value.isNull())
            return value.typeId() == QMetaType::QByteArray;
    }
    return false;
}
