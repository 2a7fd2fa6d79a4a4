/*
 * Keeps the fixed description of each persona in a table and applies one to the user's
 * preferences. Lookups use the enum value as an index, both into the table and into the widget
 * lists gathered from the catalogue, so the order of cases ties these together. Applying a persona
 * writes placements, scene, background and pet through the preferences store, then stores the raw
 * name that stored() later parses back.
 */
#include "State/Persona.h"

#include "Catalogue/WidgetKindInfo.h"
#include "Platform/Defaults.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"

namespace {

// The raw name and icon are read as Latin-1 and so must stay within it, while title and blurb are
// read as UTF-8. The colour parts are fractions from 0 to 1.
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
};

const std::vector<PersonaRow>& rows()
{
    // Rows must stand in the order of the enum, because rowOf() goes by position and does not
    // compare the persona field. Swapping two rows would give each persona the other's title,
    // colour and scene.
    static const std::vector<PersonaRow> table = {
        {Persona::student, "student", "Student", "Classes, focus sessions and a little company", "graduationcap.fill",
            0.42, 0.62, 1.0, LiveWallpaperID::lumen, true},
        {Persona::creative, "creative", "Creative", "Inspiration, memories and music close by",
            "paintbrush.pointed.fill", 0.98, 0.52, 0.68, LiveWallpaperID::bloom, true},
        {Persona::developer, "developer", "Developer", "Deep work, your machine and your commits",
            "chevron.left.forwardslash.chevron.right", 0.45, 0.88, 0.72, LiveWallpaperID::aurora, false},
        {Persona::founder, "founder", "Founder", "Revenue, meetings and the numbers that matter",
            "chart.line.uptrend.xyaxis", 1.0, 0.74, 0.4, LiveWallpaperID::nightfall, false},
        {Persona::calm, "calm", "Calm & focused", "A quiet desk, gentle breaks and water", "leaf.fill", 0.62, 0.84, 0.8,
            LiveWallpaperID::breathe, false},
    };
    return table;
}

const PersonaRow& rowOf(Persona persona)
{
    // The value must be one of the table's cases: the index is not range-checked.
    return rows()[std::size_t(persona)];
}

// Each kind's catalogue row says where every persona puts it; the lists are
// gathered once.
struct PersonaKinds {
    std::vector<WidgetKind> desktop;
    std::vector<WidgetKind> notch;
};

const PersonaKinds& kindsOf(Persona persona)
{
    // Filled once, on first use, in the order of allCasesOf(), which must therefore match the enum
    // values used as the index below. The references handed out by desktopKinds() and notchKinds()
    // stay valid because the lists are not changed afterwards.
    static const std::vector<PersonaKinds> lists = [] {
        std::vector<PersonaKinds> all;
        for (const Persona each : allCasesOf<Persona>()) {
            all.push_back({WidgetKindInfo::personaKinds(each, WidgetPlacement::always),
                WidgetKindInfo::personaKinds(each, WidgetPlacement::notch)});
        }
        return all;
    }();
    return lists[std::size_t(persona)];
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
    // A new persona has to be added here in enum order as well as in rows(). If it were left out,
    // fromRawValue() would not be offered it and kindsOf() would have no list at its index.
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
    return kindsOf(persona).desktop;
}

const std::vector<WidgetKind>& notchKinds(Persona persona)
{
    return kindsOf(persona).notch;
}

std::optional<Persona> stored(const Defaults& defaults)
{
    const std::optional<QString> text = defaults.stringValue(storedKey);
    return text ? fromRawValue<Persona>(*text) : std::nullopt;
}

void apply(Persona persona, PreferencesStore& prefs, Defaults& defaults, Analytics& analytics)
{
    const PersonaRow& row = rowOf(persona);
    // A copy taken before the loop, so the writes below do not change what counts as an explicit
    // entry.
    const QMap<QString, WidgetPlacement> explicitEntries = prefs.placements();
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        // The catalogue's per-persona array is indexed by the enum value too, so its order must
        // follow the same cases.
        const WidgetPlacement target = WidgetKindInfo::of(kind).traits.personas[std::size_t(persona)].placement;
        // A placement that only came from the built-in defaults is written
        // out, so a later change of those defaults leaves the persona's desk
        // as it was set up.
        if (prefs.placement(kind) == target && explicitEntries.contains(WidgetKinds::rawValue(kind)))
            continue;
        // Suppose the target is the notch. A kind that is there by default, without an entry, is
        // written; one with an explicit notch entry is skipped; one placed elsewhere is moved.
        prefs.set(kind, target);
    }
    prefs.setLiveWallpaper(row.scene);
    prefs.setBackgroundMode(BackgroundMode::live);
    prefs.setPetEnabled(row.showsPet);
    // Stored after the preferences have been set, as the raw name and not the number, so the saved
    // text does not depend on the enum's order.
    defaults.setString(storedKey, rawValue(persona));
    analytics.track(QStringLiteral("persona_applied"), {{QStringLiteral("persona"), rawValue(persona)}});
}

} // namespace Personas
