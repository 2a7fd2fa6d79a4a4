#pragma once

#include "Platform/AnalyticsClient.h"

#include <QByteArray>
#include <QDateTime>

class Clock;

// The analytics client of this build: every event becomes one JSON line
// {"event", "properties", "time"} appended to a file the user can read, so
// what the app would report is plain to see. Nothing leaves the computer
// unless the build names a delivery endpoint (KIVO_ANALYTICS_ENDPOINT), and
// delivery to such an endpoint is not built yet: a build that names one logs
// that once and still only writes the file.
//
// The file is owner-only and bounded: before a line would take it past the
// size limit it is moved to "<file>.1" (replacing the older one) and a new
// file is begun, so at most twice the limit is ever kept.
class LocalAnalyticsClient : public AnalyticsClient
{
public:
    static constexpr qint64 kDefaultMaxFileBytes = 1024 * 1024;
    // Limits that keep anything but short, fixed vocabulary out of the file.
    static constexpr int kMaxNameLength = 64;
    static constexpr int kMaxValueLength = 256;
    static constexpr int kMaxProperties = 16;

    LocalAnalyticsClient(const QString& filePath, Clock& clock, const QString& endpoint = QString(),
        qint64 maxFileBytes = kDefaultMaxFileBytes);

    // $XDG_STATE_HOME/Zelt/analytics.jsonl (~/.local/state when unset).
    static QString defaultFilePath();
    // The delivery endpoint this build was configured with; empty by default.
    static QString buildEndpoint();

    void initialize(const QString& appKey) override;
    void trackEvent(const QString& name, const Properties& properties) override;

    bool isInitialized() const { return m_initialized; }
    QString filePath() const { return m_filePath; }
    QString rotatedFilePath() const { return m_filePath + QStringLiteral(".1"); }

    // The line written for an event (with its trailing newline), or an empty
    // array when the event breaks the limits above: names and property keys
    // must be snake_case ([a-z][a-z0-9_]*).
    static QByteArray encodeLine(const QString& name, const Properties& properties, const QDateTime& time);

private:
    bool append(const QByteArray& line);
    bool rotate();

    QString m_filePath;
    Clock& m_clock;
    QString m_endpoint;
    qint64 m_maxFileBytes;
    bool m_initialized = false;
};
