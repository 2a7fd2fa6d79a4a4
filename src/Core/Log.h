#pragma once

#include <QLoggingCategory>
#include <QString>

// Logging. Two kinds of output exist:
//  - the "[Zelt] " lines that the database and the input tap print to
//    standard output (line() below), which users and scripts grep for;
//  - Qt logging categories, one per module, for diagnostics.
Q_DECLARE_LOGGING_CATEGORY(lcNotch) // "com.zelt.Zelt.notch"
Q_DECLARE_LOGGING_CATEGORY(lcNowPlaying) // "com.zelt.Zelt.nowplaying"
Q_DECLARE_LOGGING_CATEGORY(lcApp) // "kivo.app"
Q_DECLARE_LOGGING_CATEGORY(lcDefaults) // "kivo.defaults"
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // "kivo.platform"
Q_DECLARE_LOGGING_CATEGORY(lcMedia) // "kivo.media"

class Log
{
public:
    // Writes "[Zelt] " + text and a newline to standard output and flushes.
    // Safe from any thread; lines never interleave.
    static void line(const QString& text);
};
