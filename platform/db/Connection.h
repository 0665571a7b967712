#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

#include "platform/db/FileSafety.h"

namespace Tarkeen::Db {

// A database error. The text never holds the key.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &text, int code = 0)
        : std::runtime_error(text.toStdString()), m_text(text), m_code(code) {}
    QString Text() const { return m_text; }
    int Code() const { return m_code; }

private:
    QString m_text;
    int m_code;
};

// Text that a file which is not a database of ours (damaged, or keyed with
// another password) puts into its error; callers match on it.
inline constexpr char UnrecognizedFormatText[] = "Unrecognized database format";

// One keyed SQLCipher connection. Opened read-write without create, with
// foreign keys enforced; a probe read at open makes a damaged file or a wrong
// key fail at once. One connection per thread.
class Connection
{
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Throws Error. A file that is not a database keyed with Key gives a text
    // containing UnrecognizedFormatText.
    void Open(const QString &path, const QString &key);
    // Opens a file for reading only: nothing done on the connection can
    // change it (query_only).
    void OpenReadOnly(const QString &path, const QString &key);
    // Creates a new empty keyed owner-only database (for packages and tests);
    // fails when the file exists.
    void Create(const QString &path, const QString &key);
    void Close();
    // Keeps Use (a shared hold of the data folder's lock) until Close.
    void HoldFolder(std::unique_ptr<SharedFolderUse> Use);
    // Ends any statement that runs more than Steps virtual-machine steps or
    // Milliseconds of time with an error that says so; 0 lifts the bound.
    void SetWorkBound(qint64 Steps, int Milliseconds);
    struct WorkBound
    {
        qint64 steps = 0;
        int milliseconds = 0;
        qint64 used = 0;
        bool exceeded = false;
        QElapsedTimer clock;
    };
    bool IsOpen() const { return m_db != nullptr; }
    // True when the file could be opened for reading only (write-protected
    // file or medium), which Open does not refuse.
    bool IsReadOnly() const;
    QString Path() const { return m_path; }

    // Runs one statement with positional ("?") or named (":name") values;
    // returns the number of rows changed. Throws Error. Amounts for CURRENCY
    // columns are given as Currency, which binds its ten-thousandths.
    int Exec(const QString &sql, const QVariantList &values = {});
    int Exec(const QString &sql, const QVariantMap &named);
    // Runs several statements without values (schema scripts).
    void ExecScript(const QString &sql);
    // First column of the first row, or a null value when there is no row.
    QVariant Scalar(const QString &sql, const QVariantList &values = {});

    void Begin();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    QStringList TableNames();

    Error LastError(const QString &what = {}) const;
    [[noreturn]] void Fail(const QString &what = {}) const { throw LastError(what); }

private:
    // The raw statements stay between the connection and its queries.
    friend class Query;
    // Prepares a statement and binds values; the caller finalizes it.
    sqlite3_stmt *Prepare(const QString &sql, const QVariantList &values, const QVariantMap &named);
    // A stored value as a QVariant: INTEGER to qlonglong, REAL to double, TEXT
    // to QString, BLOB to QByteArray, NULL to an invalid QVariant.
    static QVariant ColumnValue(sqlite3_stmt *stmt, int column);

    void OpenWithFlags(const QString &path, const QString &key, int flags);
    sqlite3 *m_db = nullptr;
    QString m_path;
    std::unique_ptr<SharedFolderUse> m_folderUse;
    std::unique_ptr<WorkBound> m_bound;
};

// A unit of work that rolls back unless committed. Nests: inside another
// transaction it is a savepoint of that one.
class Transaction
{
public:
    explicit Transaction(Connection &c);
    ~Transaction();
    void Commit();

private:
    Connection &m_c;
    bool m_done = false;
};

}  // namespace Tarkeen::Db
