#include "Platform/LocalAnalyticsClient.h"
#include "support/LogCapture.h"
#include "support/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Properties = AnalyticsClient::Properties;

QList<QJsonObject> readLines(const QString& path)
{
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

class LocalAnalyticsClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("state/Zelt/analytics.jsonl")); }

    QTemporaryDir dir;
    VirtualClock clock {QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15), QTimeZone::utc())};
};

TEST_F(LocalAnalyticsClientTest, EachEventIsOneOwnerOnlyJsonLine)
{
    LocalAnalyticsClient client(path(), clock);
    client.trackEvent(QStringLiteral("before_start"), {});
    client.initialize(QStringLiteral("kivo-linux-desk"));
    client.trackEvent(QStringLiteral("app_started"), {{QStringLiteral("onboarded"), QStringLiteral("no")}});
    clock.advance(std::chrono::seconds(5));
    client.trackEvent(QStringLiteral("settings_opened"), {});

    const QList<QJsonObject> lines = readLines(path());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value(QStringLiteral("event")).toString(), QStringLiteral("app_started"));
    EXPECT_EQ(lines[0].value(QStringLiteral("properties")).toObject(),
        (QJsonObject {{QStringLiteral("onboarded"), QStringLiteral("no")}}));
    EXPECT_EQ(lines[0].value(QStringLiteral("time")).toString(), QStringLiteral("2026-03-02T09:30:15Z"));
    EXPECT_EQ(lines[1].value(QStringLiteral("event")).toString(), QStringLiteral("settings_opened"));
    EXPECT_EQ(lines[1].value(QStringLiteral("time")).toString(), QStringLiteral("2026-03-02T09:30:20Z"));
    // Nothing but these three fields: no user, host or key goes in.
    EXPECT_EQ(
        lines[0].keys(), (QStringList {QStringLiteral("event"), QStringLiteral("properties"), QStringLiteral("time")}));

    EXPECT_EQ(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFile::permissions(QFileInfo(path()).absolutePath())
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
}

TEST_F(LocalAnalyticsClientTest, AFileWithWiderPermissionsIsNarrowed)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile existing(path());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    LocalAnalyticsClient client(path(), clock);
    client.initialize(QStringLiteral("key"));
    client.trackEvent(QStringLiteral("daily_active"), {{QStringLiteral("pet_enabled"), QStringLiteral("no")}});
    EXPECT_EQ(QFile::permissions(path()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(LocalAnalyticsClientTest, EventsOutsideTheFixedVocabularyShapeAreDropped)
{
    Properties tooMany;
    for (int i = 0; i <= LocalAnalyticsClient::kMaxProperties; ++i)
        tooMany.insert(QStringLiteral("p%1").arg(i), QStringLiteral("x"));
    const std::vector<std::tuple<const char*, QString, Properties>> cases = {
        {"spaces in name", QStringLiteral("daily active"), {}},
        {"capitals in name", QStringLiteral("DailyActive"), {}},
        {"empty name", QString(), {}},
        {"overlong name", QString(LocalAnalyticsClient::kMaxNameLength + 1, QLatin1Char('a')), {}},
        {"property key with a dot", QStringLiteral("timer_started"),
            {{QStringLiteral("from.where"), QStringLiteral("menu")}}},
        {"overlong value", QStringLiteral("timer_started"),
            {{QStringLiteral("from"), QString(LocalAnalyticsClient::kMaxValueLength + 1, QLatin1Char('x'))}}},
        {"too many properties", QStringLiteral("timer_started"), tooMany},
    };
    LocalAnalyticsClient client(path(), clock);
    client.initialize(QStringLiteral("key"));
    LogCapture log;
    for (const auto& [name, event, properties] : cases) {
        EXPECT_TRUE(LocalAnalyticsClient::encodeLine(event, properties, clock.now()).isEmpty()) << name;
        client.trackEvent(event, properties);
    }
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(log.warnings().size(), int(cases.size()));

    // The largest event that is allowed goes through.
    Properties largest;
    for (int i = 0; i < LocalAnalyticsClient::kMaxProperties; ++i)
        largest.insert(QStringLiteral("p%1").arg(i), QString(LocalAnalyticsClient::kMaxValueLength, QLatin1Char('v')));
    client.trackEvent(QString(LocalAnalyticsClient::kMaxNameLength, QLatin1Char('a')), largest);
    EXPECT_EQ(readLines(path()).size(), 1);
}

TEST_F(LocalAnalyticsClientTest, TheFileRotatesBeforeItOutgrowsItsLimit)
{
    const qint64 limit = 400;
    LocalAnalyticsClient client(path(), clock, QString(), limit);
    client.initialize(QStringLiteral("key"));
    const qint64 lineSize = LocalAnalyticsClient::encodeLine(QStringLiteral("event_00"), {}, clock.now()).size();
    const int count = 40;
    for (int i = 0; i < count; ++i)
        client.trackEvent(QStringLiteral("event_%1").arg(i, 2, 10, QLatin1Char('0')), {});

    EXPECT_LE(QFileInfo(path()).size(), limit);
    EXPECT_LE(QFileInfo(client.rotatedFilePath()).size(), limit);
    const QList<QJsonObject> older = readLines(client.rotatedFilePath());
    const QList<QJsonObject> newer = readLines(path());
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    // The newest events survive, in order, across the two files.
    QStringList names;
    for (const QJsonObject& line : older + newer)
        names.append(line.value(QStringLiteral("event")).toString());
    EXPECT_EQ(names.last(), QStringLiteral("event_39"));
    for (int i = 1; i < names.size(); ++i)
        EXPECT_EQ(names[i].mid(6).toInt(), names[i - 1].mid(6).toInt() + 1);
    EXPECT_GE(names.size(), int(limit / lineSize));
    EXPECT_EQ(
        QFile::permissions(client.rotatedFilePath()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(LocalAnalyticsClientTest, AnUnwritablePlaceIsReportedNotFatal)
{
    QFile blocker(dir.filePath(QStringLiteral("state")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LocalAnalyticsClient client(path(), clock);
    client.initialize(QStringLiteral("key"));
    LogCapture log;
    client.trackEvent(QStringLiteral("settings_opened"), {});
    EXPECT_EQ(log.warnings().size(), 1);
}

TEST(LocalAnalyticsClientPaths, StateFolderFollowsXdg)
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/tmp/kivo-state");
    EXPECT_EQ(LocalAnalyticsClient::defaultFilePath(), QStringLiteral("/tmp/kivo-state/Zelt/analytics.jsonl"));
    qputenv("XDG_STATE_HOME", "relative");
    EXPECT_EQ(LocalAnalyticsClient::defaultFilePath(),
        QDir::homePath() + QStringLiteral("/.local/state/Zelt/analytics.jsonl"));
    qputenv("XDG_STATE_HOME", saved);
    // An ordinary build delivers nowhere.
    EXPECT_TRUE(LocalAnalyticsClient::buildEndpoint().isEmpty());
}

} // namespace
