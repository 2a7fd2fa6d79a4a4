/*
 * Defines the logging categories and sends prefixed lines to standard output.
 */
#include "Core/Log.h"

#include <QMutex>
#include <cstdio>

Q_LOGGING_CATEGORY(lcNotch, "com.zelt.Zelt.notch")
Q_LOGGING_CATEGORY(lcNowPlaying, "com.zelt.Zelt.nowplaying")
Q_LOGGING_CATEGORY(lcApp, "kivo.app")
Q_LOGGING_CATEGORY(lcDefaults, "kivo.defaults")
Q_LOGGING_CATEGORY(lcPlatform, "kivo.platform")
Q_LOGGING_CATEGORY(lcMedia, "kivo.media")

void Log::line(const QString& text)
{
    static QMutex mutex;
    // The whole line is assembled before locking, so the mutex is held just for the write and
    // flush.
    const QByteArray bytes = QByteArrayLiteral("[Zelt] ") + text.toUtf8() + '\n';
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
