#pragma once

#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

namespace Tarkeen::Db {

// A value as grids and exports show it: amounts grouped ("12,500.25"),
// numbers with "." and no exponent where possible. Amount says the value
// comes from an amount column (one past Currency's range is a double).
QString DisplayText(const QVariant &value, bool amount = false);

// A number as a display format of the form "#,##0.00;(#,##0.00);zero" writes it:
// sections for positive, negative and zero values (the first stands in for a
// missing one, with a "-" for negatives); "0" a digit always written, "#" one
// written when needed, "," thousands grouping, "." the decimals; other
// characters are written as they stand. Amounts (Currency, WideAmount) are
// rounded exactly, half away from zero; a value that rounds to zero takes the
// zero section. Null and texts that are no number stay as DisplayText has them.
QString FormatDisplayValue(const QVariant &value, const QString &format, bool amount = false);

// Shows the visible records of a query in a grid and follows its current
// record both ways: moving the query moves CurrentRow, and SetCurrentRow moves
// the query.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryModel(Query *query, QObject *parent = nullptr);

    Query *GetQuery() const { return m_query; }
    // Column captions by field name; fields without one show their name.
    void SetCaption(const QString &field, const QString &caption);
    // The display format of a field's values (FormatDisplayValue); empty for none.
    void SetDisplayFormat(const QString &field, const QString &format);
    QString DisplayFormat(int column) const;

    // Opt-in editing: the fields that take an editor and the writer that stores an
    // edited value (as the field stores it, an amount in ten-thousandths); the
    // writer answers false to refuse it. Without fields the model is read-only.
    using WriteValue = std::function<bool(int row, int column, const QVariant &stored)>;
    void SetEditable(const QStringList &fields, WriteValue write);

    int CurrentRow() const { return m_query ? m_query->RecNo() : -1; }
    void SetCurrentRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void CurrentRowChanged(int row);

private:
    QPointer<Query> m_query;
    QHash<QString, QString> m_captions;
    QHash<QString, QString> m_formats;
    QStringList m_editable;  // lower-case field names
    WriteValue m_write;
};

}  // namespace Tarkeen::Db
