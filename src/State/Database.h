#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection. Every statement is prepared, bound by position and
// finalized within the call; values are always bound, never spliced into the
// statement text. A connection may be used from several threads: each call
// holds the connection's own lock while it runs, so statements on one
// connection never overlap and the caller waits for its own.
//
// Failures print one "[Zelt] " line and hand back nothing; callers carry on.
class Database
{
public:
    // A result row while it is being read.
    class Row
    {
    public:
        explicit Row(sqlite3_stmt* statement)
            : m_statement(statement)
        {
        }
        bool isNull(int column) const;
        double doubleAt(int column) const;
        qint64 intAt(int column) const;
        // Absent for NULL.
        std::optional<QString> textAt(int column) const;

    private:
        sqlite3_stmt* m_statement;
    };

    // Opens (creating when missing) the file read-write and switches it to
    // WAL with synchronous NORMAL. Null, after printing
    // "[Zelt] failed to open db at <path>", when the file cannot be opened.
    static std::unique_ptr<Database> open(const QString& path);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statement text without parameters; prints "[Zelt] sql error: ..."
    // on failure. Returns whether it succeeded.
    bool exec(const QString& sql);
    // Prepares, binds, steps once and finalizes. Values bind by their type:
    // a null or invalid QVariant binds NULL, a double a double, an integer a
    // 64-bit integer, a string text; anything else binds NULL.
    void write(const QString& sql, const QVariantList& values);
    // Calls eachRow for every result row; stops silently at the first error.
    void query(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& eachRow);

    // The rows mapped through map.
    template <typename T>
    QList<T> query(const QString& sql, const QVariantList& values, const std::function<T(const Row&)>& map)
    {
        QList<T> rows;
        query(sql, values, [&rows, &map](const Row& row) { rows.append(map(row)); });
        return rows;
    }

private:
    explicit Database(sqlite3* handle);
    static void bind(sqlite3_stmt* statement, const QVariantList& values);

    QMutex m_lock;
    sqlite3* m_handle = nullptr;
};
