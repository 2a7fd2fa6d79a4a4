#include "Features/Everyday/DatePatterns.h"

#include <QHash>
#include <QMutex>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

icu::Locale icuLocale(const QLocale& locale)
{
    // The C locale (a bare test environment) reads as plain English.
    if (locale.language() == QLocale::C)
        return icu::Locale::getUS();
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray tag = locale.bcp47Name().toLatin1();
    icu::Locale result = icu::Locale::forLanguageTag(tag.constData(), status);
    if (U_FAILURE(status) || result.isBogus())
        return icu::Locale::getUS();
    return result;
}

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The wall-clock time of the moment in the zone, as milliseconds of a UTC
// clock: formatted in GMT it reads as the zone's local time.
UDate floatingMillis(const QDateTime& moment, const QTimeZone& zone)
{
    const QDateTime local = zone.isValid() ? moment.toTimeZone(zone) : moment.toLocalTime();
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    return UDate(wall.toMSecsSinceEpoch());
}

} // namespace

QString DatePatterns::bestPattern(const QString& skeleton, const QLocale& locale)
{
    // Building a generator reads the locale's data, which takes a while:
    // keep one per locale for the run.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<icu::DateTimePatternGenerator>> generators;
    static QHash<QString, QString> patterns;
    const QString localeKey = locale.bcp47Name();
    const QString cacheKey = localeKey + u'|' + skeleton;
    const QMutexLocker lock(&mutex);
    if (const auto it = patterns.constFind(cacheKey); it != patterns.constEnd())
        return *it;
    std::shared_ptr<icu::DateTimePatternGenerator>& generator = generators[localeKey];
    if (!generator) {
        UErrorCode status = U_ZERO_ERROR;
        generator.reset(icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
        if (U_FAILURE(status))
            generator.reset();
    }
    QString result = skeleton;
    if (generator) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::UnicodeString best = generator->getBestPattern(toIcu(skeleton), status);
        if (U_SUCCESS(status) && !best.isEmpty())
            result = fromIcu(best);
    }
    patterns.insert(cacheKey, result);
    return result;
}

QString DatePatterns::format(
    const QDateTime& moment, const QString& pattern, const QTimeZone& zone, const QLocale& locale)
{
    if (!moment.isValid())
        return QString();
    // Building a formatter reads the locale's data and costs far more than
    // formatting; the widgets write the same few patterns every minute, so
    // each thread keeps its formatters (they are not safe to share).
    thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formatters;
    const QString key = locale.bcp47Name() + u'|' + pattern;
    std::shared_ptr<icu::SimpleDateFormat> formatter = formatters.value(key);
    if (!formatter) {
        UErrorCode status = U_ZERO_ERROR;
        formatter = std::make_shared<icu::SimpleDateFormat>(toIcu(pattern), icuLocale(locale), status);
        if (U_FAILURE(status))
            return QString();
        formatter->adoptTimeZone(icu::TimeZone::getGMT()->clone());
        // A runaway caller must not grow the cache without bound.
        if (formatters.size() >= 256)
            formatters.clear();
        formatters.insert(key, formatter);
    }
    icu::UnicodeString out;
    formatter->format(floatingMillis(moment, zone), out);
    return fromIcu(out);
}

QString DatePatterns::formatSkeleton(
    const QDateTime& moment, const QString& skeleton, const QTimeZone& zone, const QLocale& locale)
{
    return format(moment, bestPattern(skeleton, locale), zone, locale);
}

int DatePatterns::weekOfYear(const QDate& day, const QLocale& locale)
{
    if (!day.isValid())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icuLocale(locale), status));
    if (U_FAILURE(status) || !calendar)
        return 0;
    calendar->setTime(UDate(QDateTime(day, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()), status);
    const int32_t week = calendar->get(UCAL_WEEK_OF_YEAR, status);
    return U_SUCCESS(status) ? int(week) : 0;
}
