/*
 * Carries SQL to one SQLite handle and turns the outcome into Qt values, success flags and a
 * remembered result code. open() and openReadOnly() make the connection; exec(), write() and
 * query() then take the lock, run their statement and pass a failing code to noteFailure(), which
 * lastFailure() gives back. columns() goes through query() and so takes no lock itself. The mutex
 * is not recursive, so code that runs under it must not call a method that locks.
 */
#include "State/Database.h"

#include "Core/Log.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

bool Database::Row::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// SQLite reads NULL as 0.0 here, and as 0 in intAt(), so only isNull() tells a missing number from
// a real zero.
double Database::Row::doubleAt(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

qint64 Database::Row::intAt(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<QString> Database::Row::textAt(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text)
        return std::nullopt;
    // The length is asked for after the text, because sqlite3_column_text may convert the value to
    // UTF-8 and the byte count has to match that form. The copy is needed since SQLite's buffer
    // lasts only until the next step.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

std::unique_ptr<Database> Database::open(const QString& path)
{
    // Usage statistics are the user's own: the file is made owner-only
    // before SQLite opens it (SQLite gives its -wal and -shm files the
    // database's mode), and one left readable by others is tightened.
    const QByteArray file = QFile::encodeName(path);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    sqlite3* handle = nullptr;
    if (sqlite3_open(file.constData(), &handle) != SQLITE_OK) {
        // A failed open still hands out a handle that must be closed.
        sqlite3_close(handle);
        Log::line(QStringLiteral("failed to open db at ") + path);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    std::unique_ptr<Database> database(new Database(handle));
    database->exec(QStringLiteral("PRAGMA journal_mode=WAL;"));
    database->exec(QStringLiteral("PRAGMA synchronous=NORMAL;"));
    return database;
}

std::unique_ptr<Database> Database::openReadOnly(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    sqlite3* handle = nullptr;
    // Without the create flag a missing file is an error here, not a new empty database.
    if (sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    return std::unique_ptr<Database>(new Database(handle));
}

bool Database::isDamageCode(int code)
{
    // The low byte of an extended result code is its primary code: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

int Database::lastFailure() const
{
    QMutexLocker locker(&m_lock);
    return m_lastFailure;
}

// The callers already hold m_lock; taking it here would deadlock. A later success does not reset
// the code.
void Database::noteFailure(int code)
{
    m_lastFailure = code;
}

Database::Health Database::check()
{
    QMutexLocker locker(&m_lock);
    sqlite3_stmt* statement = nullptr;
    // The argument 1 ends the check at the first problem, so the first row is either "ok" or the
    // text of that problem.
    int result = sqlite3_prepare_v2(m_handle, "PRAGMA integrity_check(1);", -1, &statement, nullptr);
    QByteArray verdict;
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    // The verdict was copied into a QByteArray beforehand, because finalizing frees the column
    // text. A statement that failed to prepare is null, which sqlite3_finalize accepts.
    sqlite3_finalize(statement);
    if (result == SQLITE_ROW)
        return verdict == "ok" ? Health::ok : Health::damaged;
    const int primary = result & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Health::busy;
    // Any other failure to even read the pages (not a database, corrupt
    // header, I/O error on a truncated file) leaves nothing to keep.
    return isDamageCode(result) || primary == SQLITE_IOERR ? Health::damaged : Health::busy;
}

std::optional<QStringList> Database::columns(const QString& table)
{
    QStringList names;
    const bool ok = query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
        [&names](const Row& row) { names.append(row.textAt(0).value_or(QString())); });
    if (!ok)
        return std::nullopt;
    return names;
}

Database::Database(sqlite3* handle)
    : m_handle(handle)
{
}

Database::~Database()
{
    QMutexLocker locker(&m_lock);
    sqlite3_close(m_handle);
}

bool Database::exec(const QString& sql)
{
    QMutexLocker locker(&m_lock);
    char* message = nullptr;
    const int result = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (message) {
        Log::line(QStringLiteral("sql error: ") + QString::fromUtf8(message));
        sqlite3_free(message);
    }
    if (result != SQLITE_OK)
        noteFailure(result);
    return result == SQLITE_OK;
}

bool Database::write(const QString& sql, const QVariantList& values)
{
    QMutexLocker locker(&m_lock);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // Only the first statement in the text is compiled; exec() is the one that runs several
    // separated by semicolons.
    const int prepared = sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr);
    if (prepared != SQLITE_OK) {
        Log::line(QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(m_handle)));
        sqlite3_finalize(statement);
        noteFailure(prepared);
        return false;
    }
    bind(statement, values);
    const int stepped = sqlite3_step(statement);
    // A statement that returns a row stops at SQLITE_ROW and so counts as failed here; such
    // statements belong in query().
    if (stepped != SQLITE_DONE) {
        Log::line(QStringLiteral("step failed: ") + QString::fromUtf8(sqlite3_errmsg(m_handle)));
        noteFailure(stepped);
    }
    sqlite3_finalize(statement);
    return stepped == SQLITE_DONE;
}

bool Database::query(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& eachRow)
{
    QMutexLocker locker(&m_lock);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const int prepared = sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(statement);
        noteFailure(prepared);
        return false;
    }
    bind(statement, values);
    const Row row(statement);
    int stepped = SQLITE_ROW;
    // eachRow runs with the lock held, so it must not call back into this Database. The Row it
    // gets moves on with the next step and must not be kept.
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW)
        eachRow(row);
    sqlite3_finalize(statement);
    if (stepped != SQLITE_DONE)
        noteFailure(stepped);
    return stepped == SQLITE_DONE;
}

void Database::bind(sqlite3_stmt* statement, const QVariantList& values)
{
    // SQLite numbers its parameters from 1, not 0.
    int position = 1;
    for (const QVariant& value : values) {
        switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(statement, position, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            sqlite3_bind_int64(statement, position, value.toLongLong());
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, because utf8 is gone at the end of
            // this case, before the statement is stepped.
            sqlite3_bind_text(statement, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(statement, position);
            break;
        }
        ++position;
    }
}
