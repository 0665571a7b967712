/*
 * Runs SQL and holds the whole result in memory as a scrollable, filterable and sortable set of
 * rows with a current record. Open reads the rows through SQLite and hands them to Load, which
 * adds computed fields, and Rebuild then fills m_view with the indexes of the source rows that
 * pass the filter, in sort order. Navigation, Value and Locate count in view rows, while Cell,
 * Record and bookmarks count in source rows. Deferred columns stay unread until Cell first needs
 * them. Field turns a stored value into the type asked for, with amounts kept as whole raw units.
 */
#include "platform/db/Query.h"

#include <QCollator>
#include <QLocale>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sqlcipher/sqlite3.h>

namespace Tarkeen::Db {

// ---- Field

QString Field::AsString() const
{
    if (IsNull())
        return QString();
    if (m_value.typeId() == QMetaType::Double) {
        const double d = m_value.toDouble();
        // Whole doubles print without a fraction or exponent, so 12.0 gives "12"; below 1e15 the
        // cast to qint64 is exact. Others get 15 significant digits, which turns 0.1 + 0.2 into
        // "0.3".
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    if (m_value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(m_value.toByteArray());
    return m_value.toString();
}

qint64 Field::AsLargeInt() const
{
    if (IsNull())
        return 0;
    if (m_value.typeId() == QMetaType::Double)
        return qint64(std::llround(m_value.toDouble()));
    if (m_value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Tried before the double because a double cannot hold all 64-bit integers:
        // "9007199254740993" would come back ending in 992.
        const qint64 n = m_value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        const double d = QLocale::c().toDouble(m_value.toString().trimmed(), &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid integer value (%2)").arg(m_value.toString(), m_name));
        return qint64(std::llround(d));
    }
    return m_value.toLongLong();
}

int Field::AsInteger() const
{
    return int(AsLargeInt());
}

// No scaling is applied: an amount stored as an integer comes back in raw units, so use AsCurrency
// for its value.
double Field::AsFloat() const
{
    if (IsNull())
        return 0;
    if (m_value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = QLocale::c().toDouble(m_value.toString().trimmed(), &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid number (%2)").arg(m_value.toString(), m_name));
        return d;
    }
    return m_value.toDouble();
}

bool Field::AsBoolean() const
{
    if (IsNull())
        return false;
    if (m_value.typeId() == QMetaType::QString) {
        const QString t = m_value.toString().trimmed().toLower();
        // Text other than "true" counts as true when it parses as a nonzero integer; "yes" and
        // "0.5" are therefore false, although a stored number 0.5 is true.
        return t == QLatin1String("true") || (t.toLongLong() != 0);
    }
    return m_value.toDouble() != 0;
}

// The stored type decides the unit. An integer is a raw count, text is parsed as a written amount,
// and a double is a value in whole currency unless the field is marked as an amount, in which case
// it too is a raw count.
Currency Field::AsCurrency() const
{
    if (IsNull())
        return Currency();
    if (m_value.typeId() == QMetaType::Double) {
        if (!m_amount)
            return Currency::FromDouble(m_value.toDouble());
        const double raw = std::nearbyint(m_value.toDouble());
        // 2^63 is exact as a double; the range is [-2^63, 2^63).
        if (!(raw >= -9223372036854775808.0 && raw < 9223372036854775808.0))
            throw Error(QStringLiteral("'%1' is beyond the range of amounts (%2)").arg(m_value.toDouble(), 0, 'g', 17).arg(m_name));
        return Currency::FromRaw(qint64(raw));
    }
    if (m_value.metaType() == QMetaType::fromType<WideAmount>())
        throw Error(QStringLiteral("'%1' is beyond the range of amounts (%2)")
                        .arg(m_value.value<WideAmount>().ToDisplayString(), m_name));
    if (m_value.typeId() == QMetaType::QString) {
        if (auto c = Currency::Parse(m_value.toString()))
            return *c;
        throw Error(QStringLiteral("'%1' is not a valid amount (%2)").arg(m_value.toString(), m_name));
    }
    return Currency::FromRaw(m_value.toLongLong());
}

QByteArray Field::AsBytes() const
{
    return IsNull() ? QByteArray() : m_value.toByteArray();
}

// ---- Record

Field Record::FieldByName(const QString &name) const
{
    const int column = m_q.FieldIndex(name);
    if (column < 0)
        throw Error(QStringLiteral("field not found: ") + name);
    return Field(m_q.FieldNames().at(column), m_q.SourceValue(m_row, column), m_q.IsCurrencyField(column));
}

// ---- Query

Query::Query(Connection *connection, QObject *parent) : QObject(parent), m_connection(connection) {}

// Whatever belongs to the old statement goes: parameters, amount, deferred and computed fields.
// Set those after the SQL, not before. The filter and the sort stay and apply to the next result.
void Query::SetSQL(const QString &sql)
{
    Close();
    m_sql = sql;
    ClearParams();
    m_amountFields.clear();
    m_deferredFields.clear();
    m_computedFields.clear();
    m_compute = nullptr;
}

void Query::SetComputedFields(const QStringList &names, ComputeRow compute)
{
    m_computedFields = names;
    m_compute = std::move(compute);
}

void Query::SetParam(const QString &name, const QVariant &value)
{
    m_named.insert(name, value);
}

void Query::SetParams(const QVariantList &values)
{
    m_positional = values;
}

void Query::ClearParams()
{
    m_named.clear();
    m_positional.clear();
}

// Reads all rows before returning, so no statement stays open afterwards. A failure while stepping
// throws and leaves the query closed.
void Query::Open()
{
    if (!m_connection)
        throw Error(QStringLiteral("the query has no connection"));
    Close();
    sqlite3_stmt *stmt = m_connection->Prepare(m_sql, m_positional, m_named);
    QStringList fields, types;
    const int columns = sqlite3_column_count(stmt);
    // Names and declared types come from the original statement; SQLite has no declared type for
    // an expression, which gives an empty string here.
    for (int i = 0; i < columns; ++i) {
        fields << QString::fromUtf8(sqlite3_column_name(stmt, i));
        types << QString::fromUtf8(sqlite3_column_decltype(stmt, i));
    }
    QList<Deferred> deferred;
    try {
        deferred = PlanDeferred(stmt, fields);
        if (!deferred.isEmpty()) {
            // The same rows with the deferred columns left unread; the first
            // statement still gave the names and declared types.
            sqlite3_stmt *lean = m_connection->Prepare(WithoutDeferred(fields, deferred), m_positional, m_named);
            sqlite3_finalize(stmt);
            stmt = lean;
        }
    } catch (const Error &e) {
        qWarning("the query reads every column at once: %s", e.what());
        deferred.clear();
    }
    QList<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << Connection::ColumnValue(stmt, i);
        rows << row;
    }
    if (rc != SQLITE_DONE) {
        // The error is taken before sqlite3_finalize, as later calls on the connection may replace
        // it.
        const Error e = m_connection->LastError();
        sqlite3_finalize(stmt);
        throw e;
    }
    sqlite3_finalize(stmt);
    // One flag for each source row, all unread. m_deferred has to be set before Load, because the
    // filter and the sort may already ask Cell for a deferred value.
    for (Deferred &d : deferred)
        d.read = QList<bool>(rows.size(), false);
    m_deferred = deferred;
    Load(fields, types, rows);
}

namespace {

QString Quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

}  // namespace

// Decides which columns can be fetched later by key. A deferred field qualifies when it comes
// straight from a table with a single-column primary key and that key is in the result too;
// otherwise it is read with the row as usual. An empty plan means the original statement runs
// unchanged.
QList<Query::Deferred> Query::PlanDeferred(sqlite3_stmt *stmt, const QStringList &fields) const
{
    QList<Deferred> plan;
    // The lean statement wraps the SQL in a SELECT, which a statement that writes does not allow.
    if (m_deferredFields.isEmpty() || !sqlite3_stmt_readonly(stmt))
        return plan;
    // The statement that leaves them unread names the columns, so each name must be one column.
    QStringList lower;
    for (const QString &f : fields)
        lower << f.toLower();
    if (QSet<QString>(lower.begin(), lower.end()).size() != lower.size())
        return plan;
    auto text = [](const char *c) { return QString::fromUtf8(c); };
    auto origin = [&](int column) { return text(sqlite3_column_origin_name(stmt, column)).toLower(); };
    auto fromTable = [&](int column, const QString &database, const QString &table) {
        return sqlite3_column_table_name(stmt, column) && text(sqlite3_column_table_name(stmt, column)) == table
               && text(sqlite3_column_database_name(stmt, column)) == database;
    };
    QSet<int> taken;
    for (const QString &name : m_deferredFields) {
        const int column = int(lower.indexOf(name.toLower()));
        // An expression has no table name and cannot be fetched by key. A column in taken already
        // comes with an earlier plan, and a second plan must not claim it.
        if (column < 0 || taken.contains(column) || !sqlite3_column_table_name(stmt, column))
            continue;
        const QString database = text(sqlite3_column_database_name(stmt, column));
        const QString table = text(sqlite3_column_table_name(stmt, column));
        QStringList key;
        QHash<QString, int> stored;  // the table's columns in the order a row stores them
        sqlite3_stmt *info = m_connection->Prepare(
            QStringLiteral("PRAGMA %1.table_info(%2)").arg(Quoted(database), Quoted(table)), {}, {});
        // Its columns: cid, name, type, notnull, dflt_value, pk.
        while (sqlite3_step(info) == SQLITE_ROW) {
            const QString tableColumn = Connection::ColumnValue(info, 1).toString().toLower();
            stored.insert(tableColumn, sqlite3_column_int(info, 0));
            // pk is 0 for a column outside the primary key and otherwise its position in the key,
            // starting at 1.
            if (sqlite3_column_int(info, 5) > 0)
                key << tableColumn;
        }
        sqlite3_finalize(info);
        // A key of several columns would need more than the one parameter of d.sql, and the key
        // itself is needed to fetch the rest.
        if (key.size() != 1 || key.first() == origin(column))
            continue;
        Deferred d;
        for (int k = 0; k < fields.size() && d.keyColumn < 0; ++k)
            if (fromTable(k, database, table) && origin(k) == key.first())
                d.keyColumn = k;
        if (d.keyColumn < 0)
            continue;
        // Reading a column stored after the picture walks through all of the
        // picture's pages, so those columns come with it.
        QStringList origins;
        for (int k = 0; k < fields.size(); ++k) {
            // With a table stored as id, picture, note and a result holding all three, deferring
            // picture (position 1) takes note (2) along but not id (0). columns and origins grow
            // together, so value i of the fetch belongs to column d.columns[i].
            if (k == column || (k != d.keyColumn && !taken.contains(k) && fromTable(k, database, table)
                                && stored.value(origin(k), -1) > stored.value(origin(column)))) {
                d.columns << k;
                origins << Quoted(text(sqlite3_column_origin_name(stmt, k)));
                taken.insert(k);
            }
        }
        d.sql = QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4 = ?")
                    .arg(origins.join(QLatin1String(", ")), Quoted(database), Quoted(table), Quoted(key.first()));
        plan << d;
    }
    return plan;
}

// Keeps the number and order of the columns, so indexes from the first statement still fit: id,
// name, picture with picture deferred becomes SELECT "id", "name", NULL FROM (...). The parameters
// stay inside the original text and bind as before.
QString Query::WithoutDeferred(const QStringList &fields, const QList<Deferred> &deferred) const
{
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i) {
        const bool left = std::any_of(deferred.begin(), deferred.end(), [i](const Deferred &d) { return d.columns.contains(i); });
        columns << (left ? QStringLiteral("NULL") : Quoted(fields.at(i)));
    }
    QString inner = m_sql.trimmed();
    // A semicolon inside the parentheses would be a syntax error; the loop also removes several in
    // a row.
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    // The line break ends a comment that closes the statement.
    return QStringLiteral("SELECT %1 FROM (%2\n)").arg(columns.join(QLatin1String(", ")), inner);
}

// Gives a stored value by source row and fetches its deferred group on first use, writing it into
// m_rows although the method is const. A deferred value is therefore as fresh as its first look,
// not as Open. The reference points into m_rows and must not be kept across a reload or Close.
const QVariant &Query::Cell(int sourceRow, int column) const
{
    for (const Deferred &d : m_deferred) {
        if (!d.columns.contains(column) || d.read.at(sourceRow))
            continue;
        // Taken straight from m_rows, since PlanDeferred keeps the key out of the group it
        // fetches. It is null where an outer join found no partner; then no statement runs and the
        // group is filled with empty values.
        const QVariant key = m_rows.at(sourceRow).at(d.keyColumn);
        QVariantList values;
        if (key.isValid() && !key.isNull()) {
            try {
                sqlite3_stmt *stmt = m_connection->Prepare(d.sql, {key}, {});
                const int rc = sqlite3_step(stmt);
                if (rc == SQLITE_ROW)
                    for (int i = 0; i < d.columns.size(); ++i)
                        values << Connection::ColumnValue(stmt, i);
                const Error e = m_connection->LastError();
                sqlite3_finalize(stmt);
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    throw e;
            } catch (const Error &e) {
                // Left unread, so a later look tries again.
                qWarning("reading %s of the record %s failed: %s", qPrintable(m_fields.value(column)),
                         qPrintable(key.toString()), e.what());
                return m_rows.at(sourceRow).at(column);
            }
        }
        // A row that is gone has no values.
        for (int i = 0; i < d.columns.size(); ++i)
            m_rows[sourceRow][d.columns.at(i)] = values.value(i);
        // Set for the whole group, so a look at another of its columns in this row needs no second
        // fetch.
        d.read[sourceRow] = true;
        break;
    }
    return m_rows.at(sourceRow).at(column);
}

// Shows rows supplied by the caller and needs no connection. Short rows are padded so that each
// field has a value; rows should not be longer than Fields, as computed values are appended at the
// end of the row.
void Query::OpenRows(const QStringList &Fields, const QStringList &Types, const QList<QVariantList> &Rows)
{
    Close();
    QList<QVariantList> rows = Rows;
    for (QVariantList &row : rows)
        while (row.size() < Fields.size())
            row << QVariant();
    Load(Fields, Types, rows);
}

// The common end of Open and OpenRows. The order matters: computed values come first so that the
// filter and the sort in Rebuild can use them, and listeners hear Reset before the current record
// is announced.
void Query::Load(const QStringList &fields, const QStringList &types, const QList<QVariantList> &rows)
{
    emit AboutToReset();
    m_fields = fields;
    m_types = types;
    m_rows = rows;
    if (m_compute && !m_computedFields.isEmpty()) {
        for (int i = 0; i < m_rows.size(); ++i) {
            // The compute function sees the fetched fields alone, as the computed names are added
            // after the loop.
            QVariantList values = m_compute(Record(*this, i));
            // Makes up for a function that returns too few or too many values, so that rows and
            // names stay the same length.
            values.resize(m_computedFields.size());
            m_rows[i] += values;
        }
        m_fields += m_computedFields;
        for (qsizetype i = 0; i < m_computedFields.size(); ++i)
            m_types << QString();
    }
    m_active = true;
    // Bookmarks taken from earlier rows stop being valid here.
    ++m_generation;
    Rebuild();
    emit Reset();
    SetCurrent(0);
}

// The SQL, parameters, filter and sort survive, so Open can run again. A closed query emits
// nothing.
void Query::Close()
{
    if (!m_active)
        return;
    emit AboutToReset();
    m_active = false;
    m_deferred.clear();
    m_fields.clear();
    m_types.clear();
    m_rows.clear();
    m_view.clear();
    m_cur = 0;
    m_eof = m_bof = true;
    emit Reset();
}

// Runs the query again and returns to the record whose first column has the same value, so that
// column should identify the record. If it is gone, or there was no current record before, the
// last record becomes current.
void Query::Requery()
{
    const bool hadRecord = m_active && !m_view.isEmpty();
    const QVariant key = hadRecord ? Cell(m_view.at(m_cur), 0) : QVariant();
    Open();
    if (m_view.isEmpty())
        return;
    if (hadRecord) {
        for (int i = 0; i < m_view.size(); ++i) {
            if (Cell(m_view.at(i), 0) == key) {
                SetCurrent(i);
                return;
            }
        }
    }
    Last();
}

// If there is a named parameter, the positional ones are ignored.
int Query::ExecSQL()
{
    if (!m_connection)
        throw Error(QStringLiteral("the query has no connection"));
    Close();
    if (!m_named.isEmpty())
        return m_connection->Exec(m_sql, m_named);
    return m_connection->Exec(m_sql, m_positional);
}

// Clamps the row into the view and sets both end flags from scratch. Row 0 counts as the
// beginning, which Last and Prior correct afterwards; the end flag is left for Next to set.
void Query::SetCurrent(int row)
{
    m_cur = m_view.isEmpty() ? 0 : std::clamp(row, 0, int(m_view.size()) - 1);
    m_bof = m_view.isEmpty() || row <= 0;
    m_eof = m_view.isEmpty();
    emit CurrentChanged(RecNo());
}

void Query::First() { SetCurrent(0); }

void Query::Last()
{
    SetCurrent(int(m_view.size()) - 1);
    // In a view of one row SetCurrent(0) has just set the beginning flag; arriving by Last clears
    // it.
    m_bof = m_view.isEmpty();
}

// Moving past the last record sets the end flag without moving or signalling. With 3 rows, two
// calls reach index 2 and a third sets m_eof while index 2 stays readable.
void Query::Next()
{
    if (m_view.isEmpty() || m_cur >= m_view.size() - 1) {
        m_eof = true;
        return;
    }
    SetCurrent(m_cur + 1);
    m_bof = false;
}

void Query::Prior()
{
    if (m_view.isEmpty() || m_cur == 0) {
        m_bof = true;
        return;
    }
    SetCurrent(m_cur - 1);
    // Stepping back onto the first record is not yet the beginning: from index 1 one call gives
    // index 0 with m_bof false, and the next one sets it.
    m_bof = false;
}

void Query::SetRecNo(int row)
{
    // The current row is accepted again after Next ran off the end, because SetCurrent then clears
    // the end flag. Rows out of range are ignored.
    if (row >= 0 && row < m_view.size() && (row != m_cur || m_eof))
        SetCurrent(row);
}

// Ignores case; if two columns share a name, the first one is found.
int Query::FieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Query::RequireRecord() const
{
    if (!m_active)
        throw Error(QStringLiteral("the query is closed"));
    if (m_view.isEmpty())
        throw Error(QStringLiteral("the query has no current record"));
}

Field Query::FieldByName(const QString &name) const
{
    const int column = FieldIndex(name);
    if (column < 0)
        throw Error(QStringLiteral("field not found: ") + name);
    return FieldByIndex(column);
}

// The column is not checked here and must be a valid index; FieldByName makes sure of that.
Field Query::FieldByIndex(int column) const
{
    RequireRecord();
    return Field(m_fields.at(column), Cell(m_view.at(m_cur), column), IsCurrencyField(column));
}

bool Query::IsCurrencyField(int column) const
{
    if (column < 0 || column >= m_fields.size())
        return false;
    if (FieldType(column).compare(QLatin1String("CURRENCY"), Qt::CaseInsensitive) == 0)
        return true;
    // Covers results without a declared type, such as a sum of amounts, which m_amountFields names
    // explicitly.
    return m_amountFields.contains(m_fields.at(column), Qt::CaseInsensitive);
}

// Takes a row of the view and gives an amount field as Currency. Nulls and amounts already held as
// WideAmount pass through, and an index out of range gives an empty value.
QVariant Query::Value(int row, int column) const
{
    if (row < 0 || row >= m_view.size() || column < 0 || column >= m_fields.size())
        return QVariant();
    const QVariant stored = Cell(m_view.at(row), column);
    if (!IsCurrencyField(column) || !stored.isValid() || stored.isNull()
        || stored.metaType() == QMetaType::fromType<WideAmount>())
        return stored;
    try {
        return Field(m_fields.at(column), stored, true).AsCurrency();
    } catch (const Error &) {
        // A raw count too large for Currency is still shown, scaled down to whole currency as a
        // double.
        if (stored.typeId() == QMetaType::Double)
            return stored.toDouble() / Currency::Scale;
        return stored;  // a text that is no amount is shown as it stands
    }
}

// Changes the row in memory, not the database, and does not filter or sort again. stored takes the
// form the database would give, so an amount is passed as raw units.
void Query::SetCachedValue(int row, int column, const QVariant &stored)
{
    if (row < 0 || row >= m_view.size() || column < 0 || column >= m_fields.size())
        return;
    // Without this a later Cell would find the group unread and overwrite the new value.
    Cell(m_view.at(row), column);  // the others read with it come first
    m_rows[m_view.at(row)][column] = stored;
    emit ValueChanged(row, column);
}

// Adds the view rows that pass the filter and picks the narrowest result that fits: a WideAmount
// for amounts alone, a whole number for integers, otherwise a double. So 1, 2, 3 give 6, and 1,
// 2.5 give 3.5. No values at all give an empty result, while text that is no number adds nothing,
// so a column of such text gives 0.
QVariant Query::Total(int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    __int128 money = 0;
    qint64 whole = 0;
    long double real = 0;
    bool any = false, amounts = false, fraction = false, wholeOverflow = false;
    for (int r = 0; r < m_view.size(); ++r) {
        const QVariant v = Value(r, column);
        if (!v.isValid() || v.isNull())
            continue;
        any = true;
        if (const std::optional<__int128> raw = ExactAmountRaw(v)) {
            amounts = true;
            money += *raw;
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            // After the first overflow whole is no longer used; real has summed the same numbers
            // all along and supplies the answer.
            wholeOverflow = wholeOverflow || __builtin_add_overflow(whole, v.toLongLong(), &whole);
            real += v.toLongLong();
        } else {
            bool ok = false;
            const double d = v.typeId() == QMetaType::QString ? QLocale::c().toDouble(v.toString().trimmed(), &ok)
                                                               : v.toDouble(&ok);
            if (ok) {
                fraction = true;
                real += d;
            }
        }
    }
    if (!any)
        return {};
    if (amounts) {
        // Amounts past Currency's range come as doubles and make the sum one.
        if (!fraction && real == 0)
            return WideAmount::Variant(money);
        // money counts raw units and is scaled down first, since real is already in whole
        // currency.
        return double(static_cast<long double>(money) / Currency::Scale + real);
    }
    if (fraction || wholeOverflow)
        return double(real);
    return whole;
}

namespace {

// A null matches a null and nothing else. If either side is text both compare as text, so a stored
// 12 matches "1" under loPartialKey; two numbers compare as doubles and ignore the options.
bool Matches(const QVariant &stored, const QVariant &wanted, int options)
{
    if (!stored.isValid() || stored.isNull() || !wanted.isValid() || wanted.isNull())
        return (!stored.isValid() || stored.isNull()) == (!wanted.isValid() || wanted.isNull());
    if (wanted.metaType() == QMetaType::fromType<Currency>()) {
        try {
            return Field(QString(), stored).AsCurrency() == wanted.value<Currency>();
        } catch (const Error &) {
            return false;
        }
    }
    const bool textual = stored.typeId() == QMetaType::QString || wanted.typeId() == QMetaType::QString;
    if (!textual)
        return stored.toDouble() == wanted.toDouble();
    const QString s = stored.toString();
    const QString w = wanted.toString();
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return (options & loPartialKey) ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
}

}  // namespace

bool Query::Locate(const QString &field, const QVariant &value, int options)
{
    return Locate(QStringList{field}, QVariantList{value}, options);
}

// Searches from the top of the view and stops at the first row where all fields match; without a
// match the current record stays. A field with no value in the list is looked for as null. Naming
// a deferred column makes the search fetch it row by row.
bool Query::Locate(const QStringList &fields, const QVariantList &values, int options)
{
    QList<int> columns;
    for (const QString &f : fields) {
        const int c = FieldIndex(f);
        if (c < 0)
            throw Error(QStringLiteral("field not found: ") + f);
        columns << c;
    }
    for (int i = 0; i < m_view.size(); ++i) {
        bool all = true;
        for (int k = 0; k < columns.size() && all; ++k)
            all = Matches(Cell(m_view.at(i), columns.at(k)), values.value(k), options);
        if (all) {
            SetCurrent(i);
            return true;
        }
    }
    return false;
}

// Holds the source row rather than the view row, so it survives a new filter or sort, which change
// m_view alone.
Bookmark Query::GetBookmark() const
{
    if (!m_active || m_view.isEmpty())
        return {};
    return {m_view.at(m_cur), m_generation};
}

bool Query::BookmarkValid(const Bookmark &b) const
{
    // A row hidden by the current filter makes the bookmark invalid for as long as it is hidden.
    return m_active && !b.IsNull() && b.generation == m_generation && m_view.contains(b.sourceRow);
}

bool Query::GotoBookmark(const Bookmark &b)
{
    if (!BookmarkValid(b))
        return false;
    SetCurrent(int(m_view.indexOf(b.sourceRow)));
    return true;
}

void Query::SetFilter(Filter filter)
{
    // Taken before Rebuild, because m_cur has no meaning in the new view. If the record is
    // filtered out, the first row becomes current.
    const Bookmark b = GetBookmark();
    emit AboutToReset();
    m_filter = std::move(filter);
    Rebuild();
    emit Reset();
    if (!GotoBookmark(b))
        SetCurrent(0);
}

// Takes a comma-separated list in order of weight: "[Name] DESC, City" sorts by Name downwards and
// then by City. An empty text brings back the order of the query.
void Query::SetSort(const QString &sort)
{
    const Bookmark b = GetBookmark();
    emit AboutToReset();
    m_sort = sort;
    Rebuild();
    emit Reset();
    if (!GotoBookmark(b))
        SetCurrent(0);
}

// Fills m_view anew from m_rows and leaves the current record to the caller, which has to set it
// afterwards.
void Query::Rebuild()
{
    m_view.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_filter || m_filter(Record(*this, i)))
            m_view << i;

    struct Key { int column; bool descending; };
    QList<Key> keys;
    for (const QString &part : m_sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        // The name ends at the first space, brackets or not, so a field with a space in its name
        // cannot be a sort key. Unknown names are skipped, which lets a sort outlive a change of
        // SQL.
        const int column = FieldIndex(QString(words.value(0)).remove(QLatin1Char('[')).remove(QLatin1Char(']')));
        if (column < 0)
            continue;
        keys << Key{column, words.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0};
    }
    if (keys.isEmpty())
        return;
    QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
    auto compare = [&](const QVariant &a, const QVariant &b) {
        const bool an = !a.isValid() || a.isNull();
        const bool bn = !b.isValid() || b.isNull();
        if (an || bn)
            return int(bn) - int(an);
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return collator.compare(a.toString(), b.toString());
        // Amounts past 64 bits compare exactly with each other and with whole numbers.
        auto wide = [](const QVariant &v) -> std::optional<__int128> {
            if (v.metaType() == QMetaType::fromType<WideAmount>())
                return v.value<WideAmount>().Raw();
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                return v.toLongLong();
            return std::nullopt;
        };
        if (a.metaType() == QMetaType::fromType<WideAmount>() || b.metaType() == QMetaType::fromType<WideAmount>()) {
            const std::optional<__int128> x = wide(a), y = wide(b);
            // If the other side is a double there is no exact form, and the comparison falls
            // through to doubles.
            if (x && y)
                return *x < *y ? -1 : (*x > *y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    // Stable, so rows equal in all keys keep the order of the query, even when descending. Sorting
    // by a deferred column makes Cell fetch it for the rows compared; that fills m_rows but leaves
    // m_view alone.
    std::stable_sort(m_view.begin(), m_view.end(), [&](int l, int r) {
        for (const Key &k : keys) {
            const int c = compare(Cell(l, k.column), Cell(r, k.column));
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

}  // namespace Tarkeen::Db
