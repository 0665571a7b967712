#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace Tarkeen::Db {

// One value of the current record, with the conversions a dataset field has.
class Field
{
public:
    Field() = default;
    Field(QString name, QVariant value, bool amount = false)
        : m_name(std::move(name)), m_value(std::move(value)), m_amount(amount) {}
    QString Name() const { return m_name; }
    QVariant Value() const { return m_value; }
    bool IsNull() const { return !m_value.isValid() || m_value.isNull(); }
    // Null gives "", 0, false; a REAL is written with "." and no exponent
    // where possible.
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    // For CURRENCY columns, which hold ten-thousandths as INTEGER. In an
    // amount column a REAL (what SQL gives for AVG of amounts or a product
    // past 64 bits) is ten-thousandths as well.
    Currency AsCurrency() const;
    QByteArray AsBytes() const;

private:
    QString m_name;
    QVariant m_value;
    bool m_amount = false;
};

class Query;

// Read access to one row while a filter decides on it.
class Record
{
public:
    Record(const Query &q, int sourceRow) : m_q(q), m_row(sourceRow) {}
    Field FieldByName(const QString &name) const;

private:
    const Query &m_q;
    int m_row;
};

// A position in an open query; valid until the query is opened again.
struct Bookmark
{
    int sourceRow = -1;
    quint64 generation = 0;
    bool IsNull() const { return sourceRow < 0; }
};

enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

// A client-side dataset: Open reads every row of the statement into memory;
// navigation, filter and sort then work on that copy.
class Query : public QObject
{
    Q_OBJECT
public:
    using Filter = std::function<bool(const Record &)>;

    explicit Query(Connection *connection = nullptr, QObject *parent = nullptr);

    void SetConnection(Connection *connection) { m_connection = connection; }
    Connection *GetConnection() const { return m_connection; }

    // Setting the text closes the query and forgets the values and the
    // amount fields.
    void SetSQL(const QString &sql);
    // Result columns that the statement computes from amounts ("Price * 2
    // AS P2", "SUM(Price) AS Total"): they hold ten-thousandths as CURRENCY
    // columns do, and show, sum and print as amounts. SQLite keeps no type
    // for a computed column, so the statement's author names them.
    void SetAmountFields(const QStringList &fields) { m_amountFields = fields; }
    QStringList AmountFields() const { return m_amountFields; }
    // Columns read only when a record's value is asked for, such as the large
    // pictures of a list that shows one at a time; the columns its table stores
    // after one are read with it. Each must be a column of a table whose
    // one-column primary key the statement returns as well, and the statement
    // must read that table once; a field that is not so is read with the rest.
    // Setting the text forgets them.
    void SetDeferredFields(const QStringList &fields) { m_deferredFields = fields; }
    // Columns the program computes from each row read, appended after the
    // statement's own at every Open: Compute gets the row and gives one value per
    // name. For values SQL cannot compute exactly; name amounts in
    // SetAmountFields as well. Setting the text forgets them.
    using ComputeRow = std::function<QVariantList(const Record &)>;
    void SetComputedFields(const QStringList &names, ComputeRow compute);
    QString SQL() const { return m_sql; }
    // Values for ":name" placeholders (name with or without the colon).
    void SetParam(const QString &name, const QVariant &value);
    // Values for "?" placeholders, in order.
    void SetParams(const QVariantList &values);
    void ClearParams();

    // Throws Error; a failed Open leaves the query closed.
    void Open();
    void Close();
    // Opens on rows held in memory, with no statement: Fields names the
    // columns, Types their declared types ("CURRENCY" makes an amount column,
    // whose values are Currency or its ten-thousandths). Requery and ExecSQL
    // need a connection and a statement.
    void OpenRows(const QStringList &Fields, const QStringList &Types, const QList<QVariantList> &Rows);
    bool Active() const { return m_active; }
    // Opens again and returns to the record whose first column holds the
    // same value as the current one, else to the last record.
    void Requery();
    // Runs the statement; returns the number of rows changed. Throws Error.
    int ExecSQL();

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_view.isEmpty(); }
    int RecordCount() const { return int(m_view.size()); }
    // Index of the current record among the visible ones; -1 when none.
    int RecNo() const { return m_view.isEmpty() ? -1 : m_cur; }
    void SetRecNo(int row);

    int FieldCount() const { return int(m_fields.size()); }
    QStringList FieldNames() const { return m_fields; }
    // Case-insensitive, as dataset field names are; -1 when absent.
    int FieldIndex(const QString &name) const;
    // Throws Error when there is no such field or no current record. The field
    // holds the stored value: a CURRENCY column's ten-thousandths, read as
    // money with AsCurrency.
    Field FieldByName(const QString &name) const;
    Field FieldByIndex(int column) const;
    // The column's declared type as the table states it ("CURRENCY",
    // "TEXT(255)"); empty for a computed column. SQLite passes the type only
    // for a result column that is a table column as it stands (also through
    // views and subqueries): "Price * 2" or "SUM(Price)" have none and
    // come as the plain numbers they compute.
    QString FieldType(int column) const { return m_types.value(column); }
    // A CURRENCY column or one named by SetAmountFields.
    bool IsCurrencyField(int column) const;
    // A visible record's value as it is shown and printed: an amount column
    // gives a Currency (null stays null; past Currency's range a double of
    // the amount); others the stored value.
    QVariant Value(int row, int column) const;
    // The sum of a column over the visible records, as Value gives them:
    // amounts exactly in ten-thousandths (a Currency, or a double of the
    // amount past Currency's range), whole numbers as qint64, any other
    // number as a double. Null when no record holds a value.
    QVariant Total(int column) const;

    bool Locate(const QString &field, const QVariant &value, int options = 0);
    bool Locate(const QStringList &fields, const QVariantList &values, int options = 0);

    Bookmark GetBookmark() const;
    bool BookmarkValid(const Bookmark &b) const;
    bool GotoBookmark(const Bookmark &b);

    // Hides the rows for which Filter answers false; an empty function shows all.
    void SetFilter(Filter filter);
    bool Filtered() const { return bool(m_filter); }
    // "Field [ASC|DESC], ..." as in a dataset's Sort; empty for the read order.
    void SetSort(const QString &sort);
    QString Sort() const { return m_sort; }

    QVariant SourceValue(int sourceRow, int column) const { return Cell(sourceRow, column); }
    // Puts a stored value into a visible record's copy in memory, for a value the
    // caller has just written to the database; the order and filter stay as they are.
    void SetCachedValue(int row, int column, const QVariant &stored);

signals:
    void AboutToReset();
    void Reset();
    void CurrentChanged(int row);
    void ValueChanged(int row, int column);

private:
    // Deferred columns of one table: their values come one row at a time by the row's key.
    struct Deferred
    {
        QList<int> columns;
        int keyColumn = -1;
        QString sql;
        mutable QList<bool> read;
    };
    QList<Deferred> PlanDeferred(sqlite3_stmt *stmt, const QStringList &fields) const;
    QString WithoutDeferred(const QStringList &fields, const QList<Deferred> &deferred) const;
    // The stored value of a row as read; a deferred one is read here first.
    const QVariant &Cell(int sourceRow, int column) const;
    void Load(const QStringList &fields, const QStringList &types, const QList<QVariantList> &rows);
    void Rebuild();
    void SetCurrent(int row);
    void RequireRecord() const;

    Connection *m_connection = nullptr;
    QString m_sql;
    QVariantMap m_named;
    QVariantList m_positional;
    QStringList m_amountFields;
    QStringList m_deferredFields;
    QList<Deferred> m_deferred;
    QStringList m_computedFields;
    ComputeRow m_compute;
    bool m_active = false;
    QStringList m_fields;
    QStringList m_types;
    mutable QList<QVariantList> m_rows;
    QList<int> m_view;
    int m_cur = 0;
    bool m_eof = true;
    bool m_bof = true;
    quint64 m_generation = 0;
    Filter m_filter;
    QString m_sort;
};

}  // namespace Tarkeen::Db
