#pragma once

#include "Models/AnalyticsStats.h"
#include "Models/CustomAPIResult.h"
#include "Models/ISSInfo.h"
#include "Models/OnThisDayInfo.h"
#include "Models/QuoteInfo.h"
#include "Models/SimpleIntegrationStats.h"
#include "Ui/Framing/FramingSettings.h"

#include <QList>
#include <QString>

class PreferencesStore;

// The texts of the web-service widgets (site analytics, custom endpoints,
// feeds, quote, space station, on this day), as pure functions of the
// fetched records so they can be checked without drawing anything.
namespace ServiceWidgetTexts {

// A symbol name and a short text: one chip, card line or feed row.
struct Chip {
    QString icon;
    QString text;
    bool operator==(const Chip&) const = default;
};

// A result the widgets may show as current: fetched at least once and not a
// failure. A failed result is never drawn as if its old figures were fresh.
bool isFresh(const AnalyticsStats& stats);
bool isFresh(const SimpleIntegrationStats& stats);

// The fresh results of one provider (exact identifier match), in stored order.
QList<SimpleIntegrationStats> freshResults(const QList<SimpleIntegrationStats>& all, const QString& provider);
QList<AnalyticsStats> freshResults(const QList<AnalyticsStats>& all);

// The caption of one site's block: the connection's name, else the site,
// else "Site analytics" (the section label upper-cases it).
QString analyticsTitle(const AnalyticsStats& stats);
// Visitors and page views today, an absent figure counting as 0.
QList<Chip> analyticsChips(const AnalyticsStats& stats, const FramingSettings& settings);

// Every value of every custom endpoint that did not fail, as "label: value".
QList<Chip> customChips(const QList<CustomAPIResult>& results);

// The quote between curly quotation marks, and its author after "- ".
QString quoteText(const QuoteInfo& quote);
QString quoteAuthor(const QuoteInfo& quote);

// A feed's title; "Feed" when it has none.
QString feedTitle(const SimpleIntegrationStats& feed);

// Where the space station is: "ISS over <place>" or "ISS in orbit", then how
// far it is from the user, or its altitude when that distance is unknown.
QString issText(const ISSInfo& iss, const FramingSettings& settings);

// "<year> · <text>".
QString onThisDayText(const OnThisDayInfo& event);

// A text drawn on one line: line breaks and tabs become spaces.
QString singleLine(const QString& text);

} // namespace ServiceWidgetTexts
