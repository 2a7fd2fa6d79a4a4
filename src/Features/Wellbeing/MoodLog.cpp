/*
 * Keeps the check-in entries in memory, keyed by day, and stores the map after each change.
 * setMood() and setLine() both take a copy of today's entry or a new empty one, change their own
 * part, put it back and call save(), which prunes, stores and then emits changed(). The streak and
 * the latest line are worked out from the map on each call.
 */
#include "Features/Wellbeing/MoodLog.h"

#include "Core/DateCoding.h"
#include "Features/Wellbeing/WBDay.h"
#include "Platform/Clock.h"
#include "State/Analytics.h"
#include "State/NotchToast.h"

#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <cmath>

// An entry without a finite updated time is refused as a whole, as is one with a malformed mood or
// line; an absent or null mood or line just stays unset.
std::optional<MoodLog::Entry> MoodLog::Entry::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QJsonValue updated = object.value(QStringLiteral("updated"));
    const QJsonValue mood = object.value(QStringLiteral("mood"));
    const QJsonValue line = object.value(QStringLiteral("line"));
    if (!updated.isDouble() || !std::isfinite(updated.toDouble()))
        return std::nullopt;
    Entry entry;
    entry.updated = DateCoding::fromReferenceSeconds(updated.toDouble());
    if (!mood.isUndefined() && !mood.isNull()) {
        const double raw = mood.toDouble(-1);
        // 2.5 fails because truncation changes it, and 6 because fromRaw() takes 1 to 5.
        if (!mood.isDouble() || raw != std::trunc(raw) || !MoodLevels::fromRaw(int(raw)))
            return std::nullopt;
        entry.mood = MoodLevels::fromRaw(int(raw));
    }
    if (!line.isUndefined() && !line.isNull()) {
        if (!line.isString())
            return std::nullopt;
        entry.line = line.toString();
    }
    return entry;
}

QJsonValue MoodLog::Entry::toJson(const Entry& entry)
{
    QJsonObject object {{QStringLiteral("updated"), DateCoding::toReferenceSeconds(entry.updated)}};
    if (entry.mood)
        object.insert(QStringLiteral("mood"), int(*entry.mood));
    if (entry.line)
        object.insert(QStringLiteral("line"), *entry.line);
    return object;
}

MoodLog::MoodLog(Clock& clock, WBStore& store, Analytics& analytics, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_store(store)
    , m_analytics(analytics)
    , m_entries(store.loadMap<Entry>(logRow, &Entry::fromJson))
{
}

std::optional<MoodLog::Entry> MoodLog::todayEntry() const
{
    const auto it = m_entries.entries.constFind(WBDay::key(m_clock.now()));
    if (it == m_entries.entries.constEnd())
        return std::nullopt;
    return it.value();
}

MoodLog::Entry MoodLog::todayOrNew(const QString& today, const QDateTime& now) const
{
    return m_entries.entries.value(today, Entry {std::nullopt, std::nullopt, now});
}

void MoodLog::setMood(MoodLevel mood)
{
    const QDateTime now = m_clock.now();
    const QString today = WBDay::key(now);
    // Has to be read before the insert, after which today is present in any case.
    const bool firstToday = !m_entries.entries.contains(today);
    Entry entry = todayOrNew(today, now);
    entry.mood = mood;
    entry.updated = now;
    m_entries.entries.insert(today, entry);
    save();
    if (firstToday) {
        // Today is in the map by now, so the count includes it: 7 and 14 days post, 8 does not.
        const int days = streak();
        if (days > 0 && days % 7 == 0)
            NotchToast::post(QStringLiteral("sparkles"), QStringLiteral("%1 days of check-ins").arg(days),
                QStringLiteral("A small habit that adds up."), QStringLiteral("#FFC48A"));
    }
    m_analytics.track(QStringLiteral("mood_checked_in"));
}

void MoodLog::setLine(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QDateTime now = m_clock.now();
    const QString today = WBDay::key(now);
    Entry entry = todayOrNew(today, now);
    if (trimmed.isEmpty()) {
        // Only the line goes; a mood set today stays in the entry.
        entry.line.reset();
    } else {
        // Cut at a user-perceived character, never inside one.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
        int characters = 0;
        qsizetype end = trimmed.size();
        while (finder.toNextBoundary() != -1) {
            // Each boundary found ends one more character, so the 280th gives the cut; shorter
            // text runs out of boundaries and keeps its full length.
            if (++characters == lineLimit) {
                end = finder.position();
                break;
            }
        }
        entry.line = trimmed.left(end);
    }
    entry.updated = now;
    m_entries.entries.insert(today, entry);
    save();
}

int MoodLog::streak() const
{
    const QDateTime now = m_clock.now();
    int count = 0;
    // Starts at yesterday while today has no entry: entries one and two days back, with none three
    // back, give 2.
    for (int back = m_entries.entries.contains(WBDay::key(now)) ? 0 : 1; back < keepDays; ++back) {
        if (!m_entries.entries.contains(WBDay::key(back, now)))
            break;
        ++count;
    }
    return count;
}

std::optional<MoodLog::Line> MoodLog::latestLine() const
{
    // QMap sorts by key, so walking back from the end meets the latest day first. The iterator
    // steps before it is read because constEnd() is not an entry.
    for (auto it = m_entries.entries.constEnd(); it != m_entries.entries.constBegin();) {
        --it;
        if (it.value().line && !it.value().line->isEmpty())
            return Line {it.key(), *it.value().line};
    }
    return std::nullopt;
}

void MoodLog::save()
{
    const QDateTime now = m_clock.now();
    // Pruned before the signal, so listeners find the old days already gone.
    m_entries.entries = WBDay::prune(m_entries.entries, keepDays, now);
    m_store.saveMap<Entry>(logRow, m_entries, &Entry::toJson, WBDay::key(keepDays, now));
    Q_EMIT changed();
}
