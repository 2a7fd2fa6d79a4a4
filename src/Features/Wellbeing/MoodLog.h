#pragma once

#include "Features/Wellbeing/MoodLevel.h"
#include "Features/Wellbeing/WBStore.h"

#include <QDateTime>
#include <QObject>
#include <optional>

class Analytics;
class Clock;

// The daily check-in: for each calendar day at most one entry, a mood and
// an optional line (one small good thing about the day). Every change is
// stored at once, keeping today and the 400 days before it. A seventh,
// fourteenth, ... day of check-ins in a row posts a toast.
//
// Main thread only.
class MoodLog : public QObject
{
    Q_OBJECT
public:
    static inline const Setting<QByteArray> logRow {QStringLiteral("zelt.wb.mood.log"), {}};
    static constexpr int keepDays = 400;
    static constexpr int lineLimit = 280;

    struct Entry {
        std::optional<MoodLevel> mood;
        std::optional<QString> line;
        QDateTime updated;
        bool operator==(const Entry&) const = default;

        static std::optional<Entry> fromJson(const QJsonValue& json);
        static QJsonValue toJson(const Entry& entry);
    };

    struct Line {
        QString day;
        QString text;
    };

    MoodLog(Clock& clock, WBStore& store, Analytics& analytics, QObject* parent = nullptr);

    const QMap<QString, Entry>& entries() const { return m_entries.entries; }
    std::optional<Entry> todayEntry() const;

    void setMood(MoodLevel mood);
    // Trimmed and cut to 280 characters; blank text clears the line.
    void setLine(const QString& text);

    // Days in a row with an entry; a day without one yet does not break a
    // streak that ran until yesterday.
    int streak() const;
    // The most recent day's line.
    std::optional<Line> latestLine() const;

Q_SIGNALS:
    void changed();

private:
    Entry todayOrNew(const QString& today, const QDateTime& now) const;
    void save();

    Clock& m_clock;
    WBStore& m_store;
    Analytics& m_analytics;
    WBStore::Map<Entry> m_entries;
};
