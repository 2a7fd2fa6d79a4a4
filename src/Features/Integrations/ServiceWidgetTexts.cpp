/*
 * Selects the results that widgets may show and turns service data into their display strings. The
 * functions keep no state and work only from their arguments, so equal input gives equal text,
 * which lets widgets compare old and new content to skip updates. Missing values are either
 * replaced by a fixed wording or left out of the sentence.
 */
#include "Features/Integrations/ServiceWidgetTexts.h"

#include "State/PreferencesStore.h"
#include "Ui/Framing/InlineSeparator.h"
#include "Ui/Framing/StatFraming.h"

#include <cmath>

namespace {
// Nearer than this, the station counts as passing overhead.
constexpr double kNearKm = 1200;
} // namespace

// Fresh says nothing about age: it means there is no error and an update time is set. A result
// that failed after an earlier success is not fresh, even if it still carries that time.
bool ServiceWidgetTexts::isFresh(const AnalyticsStats& stats)
{
    return !stats.error.has_value() && stats.updated.has_value();
}

bool ServiceWidgetTexts::isFresh(const SimpleIntegrationStats& stats)
{
    return !stats.error.has_value() && stats.updated.has_value();
}

// Keeps the order of the input, and the provider name must match exactly, including case.
QList<SimpleIntegrationStats> ServiceWidgetTexts::freshResults(
    const QList<SimpleIntegrationStats>& all, const QString& provider)
{
    QList<SimpleIntegrationStats> kept;
    for (const SimpleIntegrationStats& stats : all) {
        if (stats.provider == provider && isFresh(stats))
            kept.append(stats);
    }
    return kept;
}

QList<AnalyticsStats> ServiceWidgetTexts::freshResults(const QList<AnalyticsStats>& all)
{
    QList<AnalyticsStats> kept;
    for (const AnalyticsStats& stats : all) {
        if (isFresh(stats))
            kept.append(stats);
    }
    return kept;
}

// Falls back from the label to the site and then to a fixed text, so the title is never empty.
QString ServiceWidgetTexts::analyticsTitle(const AnalyticsStats& stats)
{
    if (!stats.label.isEmpty())
        return stats.label;
    if (!stats.site.isEmpty())
        return stats.site;
    return QStringLiteral("Site analytics");
}

QList<ServiceWidgetTexts::Chip> ServiceWidgetTexts::analyticsChips(
    const AnalyticsStats& stats, const FramingSettings& settings)
{
    // A count that is unknown is shown as zero, so both chips are present in any case.
    return {
        {QStringLiteral("person.2"),
            StatFraming::count(stats.visitorsToday.value_or(0), settings) + QStringLiteral(" visitors today")},
        {QStringLiteral("eye"),
            StatFraming::count(stats.pageviewsToday.value_or(0), settings) + QStringLiteral(" pageviews today")},
    };
}

// Flattens the results into one list with a chip per value. A result with an error adds nothing,
// even if it still holds values, and does not stop those after it.
QList<ServiceWidgetTexts::Chip> ServiceWidgetTexts::customChips(const QList<CustomAPIResult>& results)
{
    QList<Chip> chips;
    for (const CustomAPIResult& result : results) {
        if (result.error)
            continue;
        for (const CustomAPIValue& value : result.values)
            chips.append({QStringLiteral("puzzlepiece.extension"), value.label + QStringLiteral(": ") + value.value});
    }
    return chips;
}

QString ServiceWidgetTexts::quoteText(const QuoteInfo& quote)
{
    return QChar(0x201C) + quote.text + QChar(0x201D);
}

QString ServiceWidgetTexts::quoteAuthor(const QuoteInfo& quote)
{
    return QStringLiteral("- ") + quote.author;
}

QString ServiceWidgetTexts::feedTitle(const SimpleIntegrationStats& feed)
{
    return feed.headline.isEmpty() ? QStringLiteral("Feed") : feed.headline;
}

// Starts with the place, or a general phrase without one, and adds at most one detail: nearness,
// distance or, when the distance is unknown, altitude. A place "Chad" at 300 km gives "ISS over
// Chad" followed by "passing near you now".
QString ServiceWidgetTexts::issText(const ISSInfo& iss, const FramingSettings& settings)
{
    QString text = iss.place ? QStringLiteral("ISS over ") + *iss.place : QStringLiteral("ISS in orbit");
    // A distance that is no number says nothing about where the user is: it
    // reads as unknown rather than as "0 km from you".
    const std::optional<double> distance
        = iss.distanceKm && std::isfinite(*iss.distanceKm) ? iss.distanceKm : std::nullopt;
    if (!distance) {
        // Nor is an altitude that is no number shown as "0 km up".
        if (std::isfinite(iss.altitudeKm))
            text += InlineSeparator::text() + StatFraming::kilometers(iss.altitudeKm, settings) + QStringLiteral(" up");
    } else if (*distance < kNearKm) {
        text += InlineSeparator::text() + QStringLiteral("passing near you now");
    } else {
        text += InlineSeparator::text() + StatFraming::kilometers(*distance, settings) + QStringLiteral(" from you");
    }
    return text;
}

QString ServiceWidgetTexts::onThisDayText(const OnThisDayInfo& event)
{
    return event.year + InlineSeparator::text() + event.text;
}

// Swaps each break or tab for one space, so the length stays the same and a "\r\n" pair leaves two
// spaces. The loop changes the copy, not the caller's string.
QString ServiceWidgetTexts::singleLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}
