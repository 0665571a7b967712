/*
 * Runs SQL on one keyed connection and turns engine failures into thrown Error values. Opening
 * sets the key and then reads a page to prove it. Exec and Scalar get a bound statement from
 * Prepare, step it and finalize it on success and failure alike. The engine keeps its last error
 * on the connection, so the error is copied before the statement is finalized. Transaction builds
 * nested units of work from savepoints on the same connection.
 */
#include "platform/db/Connection.h"

#include "platform/db/Currency.h"
#include "platform/db/FileSafety.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace Tarkeen::Db {

namespace {

// Chooses the storage class from the QVariant's type. Currency is tested before the switch because
// it would otherwise land in the text default; 12.5 is bound as the integer 125000.
void Bind(Connection &c, sqlite3_stmt *stmt, int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else if (v.metaType() == QMetaType::fromType<Currency>()) {
        rc = sqlite3_bind_int64(stmt, index, v.value<Currency>().Raw());
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Short: case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, index, v.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because this array
            // dies at the end of the block.
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        c.Fail(QStringLiteral("bind"));
}

}  // namespace

namespace {

// Limits are checked only once per this many steps: counting from zero, a limit of 2500 stops the
// statement at the third call, when used reaches 3000.
constexpr int kStepsPerCall = 1000;

// A nonzero return makes the engine end the statement with SQLITE_INTERRUPT. The clock starts at
// the first call, so time before it does not count.
int CheckWork(void *Bound)
{
    auto *b = static_cast<Connection::WorkBound *>(Bound);
    if (!b->clock.isValid())
        b->clock.start();
    b->used += kStepsPerCall;
    if ((b->steps > 0 && b->used > b->steps) || (b->milliseconds > 0 && b->clock.elapsed() > b->milliseconds)) {
        b->exceeded = true;
        return 1;
    }
    return 0;
}

}  // namespace

Connection::~Connection()
{
    Close();
}

// Call this after opening: OpenWithFlags begins with Close, which would release the hold.
void Connection::HoldFolder(std::unique_ptr<SharedFolderUse> Use)
{
    m_folderUse = std::move(Use);
}

void Connection::SetWorkBound(qint64 Steps, int Milliseconds)
{
    // The bound belongs to an open handle, so it has to be set after opening and again after each
    // reopening.
    if (!m_db)
        return;
    if (Steps <= 0 && Milliseconds <= 0) {
        // The handler holds a raw pointer to the WorkBound, so it is removed before the object is
        // freed.
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        m_bound.reset();
        return;
    }
    m_bound = std::make_unique<WorkBound>();
    m_bound->steps = Steps;
    m_bound->milliseconds = Milliseconds;
    sqlite3_progress_handler(m_db, kStepsPerCall, CheckWork, m_bound.get());
}

Error Connection::LastError(const QString &what) const
{
    const int code = m_db ? sqlite3_errcode(m_db) : SQLITE_ERROR;
    QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no connection");
    // The flag tells a stop by CheckWork from an interrupt with another cause, which keeps the
    // engine's own text.
    if (code == SQLITE_INTERRUPT && m_bound && m_bound->exceeded)
        text = QStringLiteral("a statement asked for more work than any read of ours needs and was stopped");
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        text += QStringLiteral(": ") + m_path;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        text = QLatin1String(UnrecognizedFormatText) + QStringLiteral(": ") + text;
    return Error(what.isEmpty() ? text : text + QStringLiteral(" (") + what + QLatin1Char(')'), code);
}

void Connection::OpenWithFlags(const QString &path, const QString &key, int flags)
{
    Close();
    m_path = path;
    const QByteArray file = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(file.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        Close();
        throw Error(text + QStringLiteral(": ") + path, rc);
    }
    // With primary codes only, LastError can compare directly against SQLITE_BUSY and the like.
    sqlite3_extended_result_codes(m_db, 0);
    // Worker threads have connections of their own; a short wait for their
    // locks beats failing at once.
    sqlite3_busy_timeout(m_db, 5000);
    const QByteArray k = key.toUtf8();
    try {
        // The key has to be set before anything reads the database file.
        if (sqlite3_key(m_db, k.constData(), int(k.size())) != SQLITE_OK)
            Fail();
        ExecScript(QStringLiteral("PRAGMA foreign_keys=ON;"));
        // The key is checked only when a page is read.
        Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        // The Error in flight owns its text, so closing the handle does not lose the message.
        Close();
        throw;
    }
}

void Connection::Open(const QString &path, const QString &key)
{
    OpenWithFlags(path, key, SQLITE_OPEN_READWRITE);
}

void Connection::OpenReadOnly(const QString &path, const QString &key)
{
    OpenWithFlags(path, key, SQLITE_OPEN_READONLY);
    try {
        ExecScript(QStringLiteral("PRAGMA query_only=1;"));
    } catch (...) {
        Close();
        throw;
    }
}

void Connection::Create(const QString &path, const QString &key)
{
    // Made empty and owner-only first: the engine keeps the mode of an existing file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OwnerFileMode);
    if (fd < 0) {
        // errno is saved at once, since building the message could change it.
        const int error = errno;
        throw Error(error == EEXIST ? QStringLiteral("file exists: ") + path : FileErrorText(error, path));
    }
    ::close(fd);
    // The engine accepts a zero-length file as an empty database, so no create flag is needed
    // here.
    try {
        OpenWithFlags(path, key, SQLITE_OPEN_READWRITE);
    } catch (...) {
        // O_EXCL guarantees that this call made the file, so the removal cannot hit a database
        // that was there before.
        QFile::remove(path);
        throw;
    }
}

bool Connection::IsReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

// A second call does nothing, which OpenWithFlags relies on when it closes both before opening and
// after a failure. m_path is kept, so Path still names the last file.
void Connection::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_bound.reset();
    m_folderUse.reset();
}

sqlite3_stmt *Connection::Prepare(const QString &sql, const QVariantList &values, const QVariantMap &named)
{
    if (!m_db)
        throw Error(QStringLiteral("the database is not connected"));
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // Only the first statement in the text is compiled; use ExecScript for several.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        Fail();
    // Blank or comment-only text compiles without an error but yields no statement.
    if (!stmt)
        throw Error(QStringLiteral("empty statement"));
    try {
        const int count = sqlite3_bind_parameter_count(stmt);
        // An empty map takes the positional branch, so a statement with parameters is then
        // refused. Otherwise names the SQL does not use are skipped, and parameters without a
        // value stay NULL.
        if (!named.isEmpty()) {
            for (auto it = named.begin(); it != named.end(); ++it) {
                QString name = it.key();
                if (!name.startsWith(QLatin1Char(':')) && !name.startsWith(QLatin1Char('@'))
                    && !name.startsWith(QLatin1Char('$')))
                    name.prepend(QLatin1Char(':'));
                const int index = sqlite3_bind_parameter_index(stmt, name.toUtf8().constData());
                if (index > 0)
                    Bind(*this, stmt, index, it.value());
            }
        } else {
            if (values.size() != count)
                throw Error(QStringLiteral("%1 values given for %2 parameters").arg(values.size()).arg(count));
            for (int i = 0; i < count; ++i)
                Bind(*this, stmt, i + 1, values.at(i));
        }
    } catch (...) {
        // The caller never receives the statement when binding throws, so it is finalized here.
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

namespace {

// Takes ownership of the statement and discards any rows. The engine's change count is set by
// INSERT, UPDATE and DELETE; after another kind of statement it still shows an earlier one's.
int Run(Connection &c, sqlite3_stmt *stmt)
{
    sqlite3 *db = sqlite3_db_handle(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const Error e = c.LastError();
        sqlite3_finalize(stmt);
        throw e;
    }
    sqlite3_finalize(stmt);
    return sqlite3_changes(db);
}

}  // namespace

int Connection::Exec(const QString &sql, const QVariantList &values)
{
    return Run(*this, Prepare(sql, values, {}));
}

int Connection::Exec(const QString &sql, const QVariantMap &named)
{
    return Run(*this, Prepare(sql, {}, named));
}

void Connection::ExecScript(const QString &sql)
{
    if (!m_db)
        throw Error(QStringLiteral("the database is not connected"));
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is not needed, because Fail reads the same error from the connection.
        // Statements before the failing one keep their effect unless a transaction surrounds the
        // script.
        sqlite3_free(message);
        Fail();
    }
}

QVariant Connection::Scalar(const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *stmt = Prepare(sql, values, {});
    QVariant result;
    const int rc = sqlite3_step(stmt);
    // The value is copied out before the statement, which owns the column's memory, is finalized.
    // A stored NULL and a missing row give the same invalid QVariant.
    if (rc == SQLITE_ROW)
        result = ColumnValue(stmt, 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const Error e = LastError();
        sqlite3_finalize(stmt);
        throw e;
    }
    sqlite3_finalize(stmt);
    return result;
}

// IMMEDIATE takes the write lock now, so a busy database shows up here and not at the first write.
void Connection::Begin() { ExecScript(QStringLiteral("BEGIN IMMEDIATE")); }
void Connection::Commit() { ExecScript(QStringLiteral("COMMIT")); }
void Connection::Rollback()
{
    // The engine can end a transaction itself after some errors, and a ROLLBACK without one would
    // fail.
    if (InTransaction())
        ExecScript(QStringLiteral("ROLLBACK"));
}

bool Connection::InTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

QStringList Connection::TableNames()
{
    // The underscore is escaped because LIKE treats it as a wildcard for one character.
    sqlite3_stmt *stmt = Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                                 {}, {});
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names << ColumnValue(stmt, 0).toString();
    const Error e = LastError();
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw e;
    return names;
}

Transaction::Transaction(Connection &c) : m_c(c)
{
    // Nested units share this name and the engine picks the newest, so they must end in reverse
    // order. An outermost savepoint starts a deferred transaction, unlike Begin.
    m_c.ExecScript(QStringLiteral("SAVEPOINT unit_of_work"));
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it must also be
        // released.
        m_c.ExecScript(QStringLiteral("ROLLBACK TO unit_of_work; RELEASE unit_of_work"));
    } catch (const std::exception &e) {
        // A destructor must not throw; the connection's own error stays for its next use.
        qWarning("rolling back a unit of work failed: %s", e.what());
    } catch (...) {
        qWarning("rolling back a unit of work failed");
    }
}

void Transaction::Commit()
{
    m_c.ExecScript(QStringLiteral("RELEASE unit_of_work"));
    // Set only after the release succeeds, so a failed one is still rolled back by the destructor.
    m_done = true;
}

QVariant Connection::ColumnValue(sqlite3_stmt *stmt, int column)
{
    // The stored value decides the type, not the column's declaration: a CURRENCY amount of 12.5
    // comes back as the qlonglong 125000.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(stmt, column);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

}  // namespace Tarkeen::Db
