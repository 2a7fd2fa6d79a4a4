#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Database;
class QThreadPool;

// What a usual day looks like: the mean active time of the last 14 days
// with more than 10 minutes of activity (today never counts), and each
// app's mean time over those days. Read from the usage database through a
// read-only connection of its own on a worker thread, at most every 30
// minutes within a day and at once when the day changes. A database that
// does not exist yet is looked for again at the next load.
//
// Main thread only, apart from the load.
class ScreenTimeHistory : public QObject
{
    Q_OBJECT
public:
    struct App {
        QString bundleID;
        QString name;
        double usualSeconds = 0;
        bool operator==(const App&) const = default;
    };

    struct Figures {
        double usualActiveSeconds = 0;
        QHash<QString, App> apps;
    };

    static constexpr qint64 kRefreshSeconds = 1800;

    ScreenTimeHistory(const QString& databasePath, QThreadPool& pool, QObject* parent = nullptr);
    ~ScreenTimeHistory() override;

    double usualActiveSeconds() const { return m_figures.usualActiveSeconds; }
    const QHash<QString, App>& apps() const { return m_figures.apps; }
    // The apps by usual time, most first; equal times in app id order.
    QList<App> recentApps() const;
    bool isLoading() const { return m_loading; }

    // Starts a load when the figures are stale; returns at once.
    void refreshIfNeeded(const QDateTime& now);

    // The figures of the days before today in the database (empty without one).
    static Figures load(Database* database, const QString& today);

Q_SIGNALS:
    // New figures were published.
    void changed();

private:
    struct Connection;

    QString m_path;
    QThreadPool& m_pool;
    std::shared_ptr<Connection> m_connection;
    Figures m_figures;
    std::optional<QDateTime> m_lastRefresh;
    QString m_refreshedDay;
    bool m_loading = false;
};
