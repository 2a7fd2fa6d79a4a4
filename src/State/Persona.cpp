#include "State/Persona.h"

#include "Platform/Defaults.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"

#include <algorithm>

namespace {

using K = WidgetKind;

struct PersonaRow {
    Persona persona;
    const char* raw;
    const char* title;
    const char* blurb;
    const char* icon;
    double red;
    double green;
    double blue;
    LiveWallpaperID scene;
    bool showsPet;
    std::vector<WidgetKind> desktop;
    std::vector<WidgetKind> notch;
};

const std::vector<PersonaRow>& rows()
{
    static const std::vector<PersonaRow> table = {
        {Persona::student, "student", "Student", "Classes, focus sessions and a little company", "graduationcap.fill",
            0.42, 0.62, 1.0, LiveWallpaperID::lumen, true,
            {K::clock, K::weather, K::hourly, K::agenda, K::focus, K::water, K::wordOfDay, K::progress},
            {K::nowPlaying, K::timers}},
        {Persona::creative, "creative", "Creative", "Inspiration, memories and music close by",
            "paintbrush.pointed.fill", 0.98, 0.52, 0.68, LiveWallpaperID::bloom, true,
            {K::clock, K::weather, K::memories, K::moon, K::mood, K::onThisDay, K::stickyNote},
            {K::nowPlaying, K::fileShelf, K::agenda}},
        {Persona::developer, "developer", "Developer", "Deep work, your machine and your commits",
            "chevron.left.forwardslash.chevron.right", 0.45, 0.88, 0.72, LiveWallpaperID::aurora, false,
            {K::clock, K::weather, K::agenda, K::focus, K::currentApp, K::rhythm, K::machine, K::github,
                K::githubGraph},
            {K::nowPlaying, K::clipboard, K::timers}},
        {Persona::founder, "founder", "Founder", "Revenue, meetings and the numbers that matter",
            "chart.line.uptrend.xyaxis", 1.0, 0.74, 0.4, LiveWallpaperID::nightfall, false,
            {K::clock, K::weather, K::meeting, K::topApp, K::revenue, K::chartmogul, K::lemonsqueezy, K::dodo,
                K::gumroad, K::polar, K::trustmrr, K::analytics, K::github, K::openai, K::claude, K::countdowns,
                K::customAPIs, K::rss, K::ahrefs, K::coingecko, K::currency, K::producthunt, K::bluesky, K::hackernews,
                K::reddit, K::vercel, K::netlify},
            {K::nowPlaying, K::agenda, K::timers}},
        {Persona::calm, "calm", "Calm & focused", "A quiet desk, gentle breaks and water", "leaf.fill", 0.62, 0.84, 0.8,
            LiveWallpaperID::breathe, false,
            {K::clock, K::weather, K::focus, K::water, K::mood, K::screenTime, K::sun, K::moon},
            {K::nowPlaying, K::timers}},
    };
    return table;
}

const PersonaRow& rowOf(Persona persona)
{
    return rows()[std::size_t(persona)];
}

bool contains(const std::vector<WidgetKind>& kinds, WidgetKind kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

QString rawValue(Persona persona)
{
    return QString::fromLatin1(rowOf(persona).raw);
}

template <> std::optional<Persona> fromRawValue<Persona>(const QString& text)
{
    return RawValues::match(allCasesOf<Persona>(), text);
}

template <> const std::vector<Persona>& allCasesOf<Persona>()
{
    static const std::vector<Persona> cases
        = {Persona::student, Persona::creative, Persona::developer, Persona::founder, Persona::calm};
    return cases;
}

namespace Personas {

QString title(Persona persona)
{
    return QString::fromUtf8(rowOf(persona).title);
}

QString blurb(Persona persona)
{
    return QString::fromUtf8(rowOf(persona).blurb);
}

QString icon(Persona persona)
{
    return QString::fromLatin1(rowOf(persona).icon);
}

QColor tint(Persona persona)
{
    const PersonaRow& row = rowOf(persona);
    return QColor::fromRgbF(float(row.red), float(row.green), float(row.blue));
}

LiveWallpaperID scene(Persona persona)
{
    return rowOf(persona).scene;
}

bool showsPet(Persona persona)
{
    return rowOf(persona).showsPet;
}

const std::vector<WidgetKind>& desktopKinds(Persona persona)
{
    return rowOf(persona).desktop;
}

const std::vector<WidgetKind>& notchKinds(Persona persona)
{
    return rowOf(persona).notch;
}

std::optional<Persona> stored(const Defaults& defaults)
{
    const std::optional<QString> text = defaults.stringValue(storedKey);
    return text ? fromRawValue<Persona>(*text) : std::nullopt;
}

void apply(Persona persona, PreferencesStore& prefs, Defaults& defaults, Analytics& analytics)
{
    const PersonaRow& row = rowOf(persona);
    const QMap<QString, WidgetPlacement> explicitEntries = prefs.placements();
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        const WidgetPlacement target = contains(row.desktop, kind) ? WidgetPlacement::always
            : contains(row.notch, kind)                            ? WidgetPlacement::notch
                                                                   : WidgetPlacement::off;
        // A placement that only came from the built-in defaults is written
        // out, so a later change of those defaults leaves the persona's desk
        // as it was set up.
        if (prefs.placement(kind) == target && explicitEntries.contains(WidgetKinds::rawValue(kind)))
            continue;
        prefs.set(kind, target);
    }
    prefs.setLiveWallpaper(row.scene);
    prefs.setBackgroundMode(BackgroundMode::live);
    prefs.setPetEnabled(row.showsPet);
    defaults.setString(storedKey, rawValue(persona));
    analytics.track(QStringLiteral("persona_applied"), {{QStringLiteral("persona"), rawValue(persona)}});
}

} // namespace Personas
