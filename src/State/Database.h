#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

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

    // How long a statement waits for another connection (another process,
    // or the screen-time history) to let go of the file before it fails.
    static constexpr int busyTimeoutMs = 1000;

    // Opens (creating when missing, owner-only) the file read-write and
    // switches it to WAL with synchronous NORMAL. Null, after printing
    // "[Zelt] failed to open db at <path>", when the file cannot be opened.
    static std::unique_ptr<Database> open(const QString& path);
    // Opens an existing file for reading only (another connection writes
    // it); creates nothing and changes no setting of the file. Null when
    // there is no file or it cannot be opened.
    static std::unique_ptr<Database> openReadOnly(const QString& path);

    enum class Health {
        ok,
        busy, // another connection kept the file locked: nothing is known
        damaged, // not a database, or its pages fail the integrity check
    };
    // Reads every page of the file. Meant for start-up: on a healthy file of
    // usage statistics it takes milliseconds.
    Health check();
    // The names of a table's columns, empty when there is no such table.
    // Absent when they could not be read.
    std::optional<QStringList> columns(const QString& table);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statement text without parameters; prints "[Zelt] sql error: ..."
    // on failure. Returns whether it succeeded.
    bool exec(const QString& sql);
    // Prepares, binds, steps once and finalizes. Values bind by their type:
    // a null or invalid QVariant binds NULL, a double a double, an integer a
    // 64-bit integer, a string text; anything else binds NULL. Returns
    // whether the statement ran to its end.
    bool write(const QString& sql, const QVariantList& values);
    // Calls eachRow for every result row; stops silently at the first error.
    // Returns false when the statement could not be prepared or did not run
    // to its end, so a failed read is never mistaken for an empty one.
    bool query(const QString& sql, const QVariantList& values, const std::function<void(const Row&)>& eachRow);

    // The rows mapped through map; ok (when given) tells whether all of them
    // could be read.
    template <typename T>
    QList<T> query(
        const QString& sql, const QVariantList& values, const std::function<T(const Row&)>& map, bool* ok = nullptr)
    {
        QList<T> rows;
        const bool read = query(sql, values, [&rows, &map](const Row& row) { rows.append(map(row)); });
        if (ok)
            *ok = read;
        return rows;
    }

    // SQLite's result code of the last statement that failed (0 for none):
    // SQLITE_CORRUPT and SQLITE_NOTADB mean the file is damaged.
    int lastFailure() const;
    static bool isDamageCode(int code);

private:
    explicit Database(sqlite3* handle);
    static void bind(sqlite3_stmt* statement, const QVariantList& values);

    void noteFailure(int code);

    mutable QMutex m_lock;
    sqlite3* m_handle = nullptr;
    int m_lastFailure = 0;
};
