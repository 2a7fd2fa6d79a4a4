#pragma once

#include <QString>

// Where Kivo keeps its files. The data folder is the counterpart of the
// "Zelt" Application Support folder; every path follows the XDG variables, so
// tests and the e2e runs point them at temporary folders and never touch the
// user's profile.
class AppPaths
{
public:
    // $XDG_DATA_HOME/Zelt (created on demand, mode 0700).
    static QString applicationSupport();
    // $XDG_CACHE_HOME/Zelt (created on demand, mode 0700).
    static QString caches();
    // $XDG_CONFIG_HOME/Zelt (created on demand, mode 0700).
    static QString config();

    // The user-defaults file.
    static QString defaultsFile();
    // The SQLite usage database, shared by the usage store and the screen-time
    // history: keep the one name here.
    static QString usageDatabase();

    // Creates the folder (and its parents) with owner-only access; returns
    // false when it cannot be made.
    static bool ensureFolder(const QString& path);

private:
    static QString xdgFolder(const char* variable, const QString& fallbackBelowHome);
};
