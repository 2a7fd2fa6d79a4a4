/*
 * Turns an optional persona into the accent, widget lists and sentences the onboarding screens
 * show. The lists come from the persona and widget catalogues and are only trimmed here, while
 * most sentences are written out in place. personaSummary builds on highlights and shortTitle, so
 * a change to either shows in its text too.
 */
#include "Features/Onboarding/OnboardingTexts.h"

#include "Catalogue/WidgetKindInfo.h"

namespace OnboardingTexts {

QColor accent(std::optional<Persona> persona)
{
    return persona ? Personas::tint(*persona) : QColor::fromRgbF(0.48f, 0.5f, 1.0f);
}

QString shortTitle(WidgetKind kind)
{
    // The short title may be null, and then the catalogue title stands in.
    const char* title = WidgetKindInfo::of(kind).traits.shortTitle;
    return title ? QString::fromUtf8(title) : WidgetKinds::title(kind);
}

const std::vector<WidgetKind>& highlights(Persona persona)
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers to hold.
    static const std::vector<std::vector<WidgetKind>> table = [] {
        std::vector<std::vector<WidgetKind>> lists;
        for (const Persona each : allCasesOf<Persona>())
            lists.push_back(WidgetKindInfo::personaHighlights(each));
        return lists;
    }();
    // The persona's numeric value is the index, so allCasesOf must list the personas in the order
    // of their values, starting from 0 without gaps.
    return table[std::size_t(persona)];
}

QString personaSummary(Persona persona)
{
    QStringList names;
    const std::vector<WidgetKind>& kinds = highlights(persona);
    // Names the first three highlights at most; a shorter list gives fewer names rather than
    // reading past its end.
    for (std::size_t i = 0; i < 3 && i < kinds.size(); ++i)
        names << shortTitle(kinds[i]);
    QString text = names.join(QStringLiteral(", ")) + QStringLiteral(" and more \u00B7 ")
        + title(Personas::scene(persona)) + QStringLiteral(" wallpaper");
    // The pet is tied to these two personas by name, not looked up, so another persona's summary
    // mentions no pet until it is added here.
    if (persona == Persona::student || persona == Persona::creative)
        text += QStringLiteral(" \u00B7 a pet");
    return text;
}

std::vector<WidgetKind> illustrationDesktop(std::optional<Persona> persona)
{
    const std::vector<WidgetKind> all
        = persona ? Personas::desktopKinds(*persona) : WidgetKindInfo::sampleDeskKinds(WidgetPlacement::always);
    std::vector<WidgetKind> shown;
    for (const WidgetKind kind : all) {
        // The clock is passed over before the count, so it takes none of the three places: clock,
        // A, B, C, D gives A, B, C.
        if (kind != WidgetKind::clock && shown.size() < 3)
            shown.push_back(kind);
    }
    return shown;
}

std::vector<WidgetKind> illustrationNotch(std::optional<Persona> persona)
{
    const std::vector<WidgetKind> all
        = persona ? Personas::notchKinds(*persona) : WidgetKindInfo::sampleDeskKinds(WidgetPlacement::notch);
    // The smaller of 3 and the size keeps the end iterator inside the list: two kinds give two,
    // none gives an empty list. Unlike the desktop list, this one keeps a clock if it has one.
    return std::vector<WidgetKind>(all.begin(), all.begin() + std::min<std::ptrdiff_t>(3, std::ssize(all)));
}

QString welcomeTitle(bool tourOnly)
{
    return tourOnly ? QStringLiteral("What's new in Kivo") : QStringLiteral("Welcome to Kivo");
}

QString welcomeSubtitle(bool tourOnly)
{
    return tourOnly ? QStringLiteral("Live wallpapers, the notch, gentle wellbeing reminders, new widgets and a "
                                     "rebuilt pet. A quick look at everything, with a way to try each one.")
                    : QStringLiteral("Your desktop, gently alive. Your time, your day, the weather and your focus, "
                                     "painted right onto your wallpaper.");
}

QString privacyLine()
{
    // Weather, feeds and the services the user connects are fetched from
    // the web, so the promise names them rather than claiming nothing leaves.
    return QStringLiteral("Your activity is read privately, on your computer. Only weather, feeds and the services "
                          "you connect reach the web.");
}

QString readyLine(Persona persona)
{
    return QStringLiteral("Your ") + Personas::title(persona).toLower() + QStringLiteral(" desktop is ready.");
}

const std::vector<Tip>& finishTips()
{
    // A static list, so the reference handed out stays valid after the call.
    static const std::vector<Tip> tips = {
        {QStringLiteral("menubar.arrow.up.rectangle"),
            QStringLiteral("The Kivo icon in your tray menu: wallpapers, timers, focus, water, the pet and Settings.")},
        {QStringLiteral("magnifyingglass"),
            QStringLiteral("In Settings, press Ctrl+F and type anything: water, notch, rain, pet.")},
        {QStringLiteral("slider.horizontal.3"),
            QStringLiteral(
                "The sliders button on a widget in Settings opens its options, like clock faces or timers.")},
        {QStringLiteral("square.and.arrow.up"),
            QStringLiteral("Share a card of your day from the tray menu, whenever you like.")},
    };
    return tips;
}

} // namespace OnboardingTexts
