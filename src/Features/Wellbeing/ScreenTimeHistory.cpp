/*
 * Loads the figures of a usual day in the background and publishes them on the main thread.
 * refreshIfNeeded() decides whether a load is due and queues load() on the pool; the result
 * travels back as a queued call that replaces m_figures and emits changed(). Until then the
 * accessors keep answering with the previous figures. The worker touches only copies and the
 * shared Connection, not the members.
 */
#include "Features/Wellbeing/ScreenTimeHistory.h"

#include "Features/Wellbeing/WBDay.h"
#include "State/Database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

// The worker's connection, shared with the worker so that a load still
// running when the history goes away keeps what it uses.
struct ScreenTimeHistory::Connection {
    // Held while the database is opened and queried.
    QMutex lock;
    std::unique_ptr<Database> database;
};

ScreenTimeHistory::ScreenTimeHistory(const QString& databasePath, QThreadPool& pool, QObject* parent)
    : QObject(parent)
    , m_path(databasePath)
    , m_pool(pool)
    , m_connection(std::make_shared<Connection>())
{
}

ScreenTimeHistory::~ScreenTimeHistory() = default;

QList<ScreenTimeHistory::App> ScreenTimeHistory::recentApps() const
{
    QList<App> list = m_figures.apps.values();
    std::sort(list.begin(), list.end(), [](const App& a, const App& b) {
        if (a.usualSeconds != b.usualSeconds)
            return a.usualSeconds > b.usualSeconds;
        // QHash has no fixed order, so equal times need this second key to keep the list stable.
        return a.bundleID < b.bundleID;
    });
    return list;
}

void ScreenTimeHistory::refreshIfNeeded(const QDateTime& now)
{
    const QString today = WBDay::key(now);
    if (m_lastRefresh && m_refreshedDay == today && m_lastRefresh->secsTo(now) < kRefreshSeconds)
        return;
    // Returns before the stamps below are set, so a day change met during a load is picked up by
    // the next call after it.
    if (m_loading)
        return;
    m_loading = true;
    m_lastRefresh = now;
    m_refreshedDay = today;
    // Only copied on the worker; it is tested on the main thread, where the history may have been
    // destroyed meanwhile.
    QPointer<ScreenTimeHistory> self(this);
    const std::shared_ptr<Connection> connection = m_connection;
    const QString path = m_path;
    m_pool.start([self, connection, path, today] {
        Figures figures;
        {
            QMutexLocker locker(&connection->lock);
            if (!connection->database && QFileInfo::exists(path))
                connection->database = Database::openReadOnly(path);
            figures = load(connection->database.get(), today);
        }
        // Posted to the application object because the history may no longer exist as a receiver.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, figures] {
                if (!self)
                    return;
                // Cleared before changed() so that slots see a finished load and the new figures.
                self->m_loading = false;
                self->m_figures = figures;
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

ScreenTimeHistory::Figures ScreenTimeHistory::load(Database* database, const QString& today)
{
    Figures figures;
    if (!database)
        return figures;
    QStringList days;
    double total = 0;
    database->query(QStringLiteral("SELECT day, active_seconds FROM daily_stats\n"
                                   "WHERE day != ? AND active_seconds > 600\n"
                                   "ORDER BY day DESC LIMIT 14"),
        {today}, [&days, &total](const Database::Row& row) {
            days.append(row.textAt(0).value_or(QString()));
            total += row.doubleAt(1);
        });
    if (days.isEmpty())
        return figures;
    // Both means divide by the number of days found, not by 14. An app used for 3600 s on 2 of 10
    // days gets 7200 / 10 = 720 s.
    const double n = double(days.size());
    figures.usualActiveSeconds = total / n;
    QStringList marks;
    QVariantList values;
    for (const QString& day : days) {
        marks.append(QStringLiteral("?"));
        values.append(day);
    }
    database->query(QStringLiteral("SELECT bundle_id, MAX(name), SUM(seconds) FROM app_usage\nWHERE day IN (")
            + marks.join(QLatin1Char(',')) + QStringLiteral(") GROUP BY bundle_id"),
        values, [&figures, n](const Database::Row& row) {
            // A NULL id reads as the empty string and could meet a stored empty id; the first row
            // then stays.
            const QString id = row.textAt(0).value_or(QString());
            if (!figures.apps.contains(id))
                figures.apps.insert(id, App {id, row.textAt(1).value_or(QString()), row.doubleAt(2) / n});
        });
    return figures;
}
