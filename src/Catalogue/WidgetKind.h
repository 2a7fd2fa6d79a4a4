#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The key of every widget the app can show. The raw value of each kind is its
// case name; the declaration order is the catalogue order (placement defaults
// and the notch test follow it). The order widgets are drawn in is the order
// of the catalogue's rows (WidgetKindInfo), WidgetKinds::renderOrder().
enum class WidgetKind {
    clock,
    weather,
    meeting,
    currentApp,
    topApp,
    appRanking,
    rhythm,
    desktop,
    machine,
    revenue,
    github,
    githubGraph,
    customAPIs,
    chartmogul,
    lemonsqueezy,
    dodo,
    openai,
    claude,
    quote,
    reminders,
    countdowns,
    progress,
    devices,
    analytics,
    trustmrr,
    ahrefs,
    coingecko,
    hackernews,
    reddit,
    producthunt,
    bluesky,
    currency,
    gumroad,
    polar,
    vercel,
    netlify,
    rss,
    sun,
    airQuality,
    onThisDay,
    nasa,
    iss,
    nowPlaying,
    timers,
    clipboard,
    fileShelf,
    focus,
    water,
    screenTime,
    mood,
    agenda,
    hourly,
    worldClocks,
    birthdays,
    stickyNote,
    moon,
    wordOfDay,
    memories,
    stocks,
    sports,
    storage
};

struct WidgetSection;

namespace WidgetKinds {
// All 61 kinds in catalogue order.
const std::vector<WidgetKind>& allCases();
QString rawValue(WidgetKind kind);
// Exact, case-sensitive match; any other text (also the legacy placement keys
// "saas" and "aiUsage") gives no kind.
std::optional<WidgetKind> fromRawValue(const QString& text);
int catalogueIndex(WidgetKind kind);
// All 61 kinds in the order widgets are laid out on a surface, memories first
// and the clock last. Distinct from the catalogue order of allCases().
const std::vector<WidgetKind>& renderOrder();

// Catalogue texts.
QString title(WidgetKind kind);
QString icon(WidgetKind kind);
QColor tint(WidgetKind kind);
QString summary(WidgetKind kind);
QStringList searchTerms(WidgetKind kind);
// The sections of the settings window's widget list, in order.
const std::vector<WidgetSection>& settingsSections();
} // namespace WidgetKinds

inline size_t qHash(WidgetKind kind, size_t seed = 0) noexcept
{
    return ::qHash(int(kind), seed);
}
