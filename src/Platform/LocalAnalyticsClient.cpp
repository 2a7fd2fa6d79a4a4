#include "Platform/LocalAnalyticsClient.h"

#include "KivoBuildSettings.h"
#include "Platform/AppPaths.h"
#include "Platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace {

Q_LOGGING_CATEGORY(lcAnalytics, "kivo.analytics")

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kGroupOrOther
    = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

bool isSnakeCase(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z][a-z0-9_]*$"));
    return text.size() <= LocalAnalyticsClient::kMaxNameLength && pattern.match(text).hasMatch();
}

} // namespace

LocalAnalyticsClient::LocalAnalyticsClient(
    const QString& filePath, Clock& clock, const QString& endpoint, qint64 maxFileBytes)
    : m_filePath(filePath)
    , m_clock(clock)
    , m_endpoint(endpoint)
    , m_maxFileBytes(maxFileBytes)
{
}

QString LocalAnalyticsClient::defaultFilePath()
{
    // The XDG rules: a relative value is invalid and is ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base) + QStringLiteral("/Zelt/analytics.jsonl");
}

QString LocalAnalyticsClient::buildEndpoint()
{
    return QStringLiteral(KIVO_ANALYTICS_ENDPOINT);
}

void LocalAnalyticsClient::initialize(const QString& appKey)
{
    Q_UNUSED(appKey) // only a remote service needs to know which app is talking
    if (m_initialized)
        return;
    m_initialized = true;
    if (!m_endpoint.isEmpty())
        qCWarning(lcAnalytics) << "an analytics endpoint is configured, but this build does not deliver events;"
                               << "they are kept in" << m_filePath;
}

QByteArray LocalAnalyticsClient::encodeLine(const QString& name, const Properties& properties, const QDateTime& time)
{
    if (!isSnakeCase(name) || properties.size() > kMaxProperties)
        return {};
    QJsonObject props;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (!isSnakeCase(it.key()) || it.value().size() > kMaxValueLength)
            return {};
        props.insert(it.key(), it.value());
    }
    QJsonObject event;
    event.insert(QStringLiteral("event"), name);
    event.insert(QStringLiteral("properties"), props);
    event.insert(QStringLiteral("time"), time.toUTC().toString(Qt::ISODate));
    return QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
}

void LocalAnalyticsClient::trackEvent(const QString& name, const Properties& properties)
{
    // Events before initialize() would bypass the app's single start point.
    if (!m_initialized)
        return;
    const QByteArray line = encodeLine(name, properties, m_clock.now());
    if (line.isEmpty()) {
        qCWarning(lcAnalytics) << "dropped a malformed usage event" << name.left(kMaxNameLength);
        return;
    }
    if (!append(line))
        qCWarning(lcAnalytics) << "could not record a usage event in" << m_filePath;
}

bool LocalAnalyticsClient::rotate()
{
    const QString older = rotatedFilePath();
    if (QFile::exists(older) && !QFile::remove(older))
        return false;
    return QFile::rename(m_filePath, older);
}

bool LocalAnalyticsClient::append(const QByteArray& line)
{
    if (!AppPaths::ensureFolder(QFileInfo(m_filePath).absolutePath()))
        return false;
    const QFileInfo info(m_filePath);
    if (info.exists() && info.size() + line.size() > m_maxFileBytes && !rotate())
        return false;

    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly))
        return false;
    // A file made by someone else's umask or an older build is narrowed too.
    if (file.permissions() & kGroupOrOther)
        file.setPermissions(kOwnerOnly);
    const bool written = file.write(line) == line.size();
    return file.flush() && written;
}
