#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

class Defaults;

// Notices when another program rewrites the settings file of a running app
// (a settings tool, a test, the user's own editor) and reloads the store.
// Writes replace the file by renaming, so the folder is watched as well as the
// file. The app's own writes read back unchanged and report nothing, so a
// reload never feeds on itself.
class DefaultsWatcher : public QObject
{
    Q_OBJECT
public:
    explicit DefaultsWatcher(Defaults& defaults, QObject* parent = nullptr);

    // Reloads now and reports what changed (also run by the watcher).
    QStringList reloadNow();

Q_SIGNALS:
    // Keys whose value another program changed.
    void changed(const QStringList& keys);

private:
    void watch();

    Defaults& m_defaults;
    QFileSystemWatcher m_watcher;
    // A burst of file events (write, rename, folder entry) reloads once.
    QTimer m_settle;
};
