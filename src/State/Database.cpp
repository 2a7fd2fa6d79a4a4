#include "State/Database.h"

#include "Core/Log.h"

#include <sqlite3.h>

bool Database::Row::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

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
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

std::unique_ptr<Database> Database::open(const QString& path)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &handle) != SQLITE_OK) {
        // A failed open still hands out a handle that must be closed.
        sqlite3_close(handle);
        Log::line(QStringLiteral("failed to open db at ") + path);
        return nullptr;
    }
    std::unique_ptr<Database> database(new Database(handle));
    database->exec(QStringLiteral("PRAGMA journal_mode=WAL;"));
    database->exec(QStringLiteral("PRAGMA synchronous=NORMAL;"));
    return database;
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
    return result == SQLITE_OK;
}

void Database::write(const QString& sql, const QVariantList& values)
{
    QMutexLocker locker(&m_lock);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        Log::line(QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(m_handle)));
        sqlite3_finalize(statement);
        return;
    }
    bind(statement, values);
    if (sqlite3_step(statement) != SQLITE_DONE)
        Log::line(QStringLiteral("step failed: ") + QString::fromUtf8(sqlite3_errmsg(m_handle)));
    sqlite3_finalize(statement);
}

void Database::query(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& eachRow)
{
    QMutexLocker locker(&m_lock);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return;
    }
    bind(statement, values);
    const Row row(statement);
    while (sqlite3_step(statement) == SQLITE_ROW)
        eachRow(row);
    sqlite3_finalize(statement);
}

void Database::bind(sqlite3_stmt* statement, const QVariantList& values)
{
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
