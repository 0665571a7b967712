#pragma once

#include <QList>

namespace Tarkeen::Db {
class Query;
}

// Column widths that fill available pixels: when the wanted widths fit, the slack is
// shared in proportion; when not, the narrow columns keep theirs and the wide share the rest.
QList<int> FitWidths(const QList<int> &wanted, int available, int minimum);

// The current widths stretched or shrunk in proportion to fill available pixels, none
// below minimum; the last column takes what rounding leaves. Empty when nothing is to fit.
QList<int> ScaleWidths(const QList<int> &current, int available, int minimum);

// The rows a column's contents are measured on: the first rows, which a list opens on,
// and rows spread evenly over the rest, so a long list is not read whole.
QList<int> FittingSampleRows(int rowCount);

// Whether a column holds binary values (pictures): by its declared type, or for a
// column without one (an expression) by its first values.
bool IsBinaryColumn(const Tarkeen::Db::Query &query, int column);
