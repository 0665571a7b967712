#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Tarkeen {
struct GridPrintOptions;
}

// A CSV field as spreadsheet programs read it: quoted when needed, and a text that
// would start a formula made inert with a leading apostrophe.
QString CsvField(const QString &text);

// A column's total as its footer and the printed list show it: in the field's display
// format when it has one, else grouped (two decimals for a fractional sum).
QString TotalText(const QVariant &sum, const QString &format, bool amountField);

// Chosen columns of a model, in the order given: what a list prints, copies and exports.
class TGridColumnsModel : public QAbstractTableModel {
public:
    TGridColumnsModel(const QAbstractItemModel *source, QList<int> columns);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    int LogicalColumn(int section) const { return m_columns.at(section); }

private:
    const QAbstractItemModel *m_source;
    QList<int> m_columns;  // columns of the source
};

// The rows Take accepts, one line each with tab-separated cells: what the clipboard gets.
QString TabSeparatedRows(const QAbstractItemModel &model, const std::function<bool(int row)> &take);

// The model as UTF-8 CSV with a byte-order mark: the titles, then every row.
QByteArray CsvDocument(const QAbstractItemModel &model);

// Writes CsvDocument to Path whole or not at all; false with the reason in *Error.
bool WriteCsvFile(const QAbstractItemModel &model, const QString &path, QString *error = nullptr);

// The page of a printed list: its faces and margins, today's date and time at the
// foot's left, the page text at its right and the totals under the columns.
Tarkeen::GridPrintOptions ListPrintOptions(const QStringList &totals, const QString &pageText);
