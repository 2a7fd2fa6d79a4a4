/*
 * Holds the fixed facts about the settings pages: stored name, sidebar title, symbol, tile colour
 * and grouping. The lookups read one table by the tab's numeric value, while parsing and grouping
 * use lists of their own. A new tab therefore has to be added to the enum, the table, the case
 * list and a sidebar group.
 */
#include "Surface/Settings/SettingsTab.h"

namespace {

struct TabText {
    SettingsTab tab;
    const char* raw;
    const char* title;
    const char* symbol;
    double red;
    double green;
    double blue;
};

// Rows must stand in the enum's order, because textOf() picks by position and does not compare the
// tab field. SettingsTab::wellbeing has the value 3 and so reads the fourth row.
constexpr TabText kTabs[] = {
    {SettingsTab::display, "display", "Widgets", "square.grid.2x2.fill", 0.36, 0.42, 0.95},
    {SettingsTab::wallpaper, "wallpaper", "Wallpaper", "photo.fill", 0.2, 0.62, 0.7},
    {SettingsTab::pet, "pet", "Desktop Pet", "pawprint.fill", 0.95, 0.55, 0.22},
    {SettingsTab::wellbeing, "wellbeing", "Wellbeing", "leaf.fill", 0.3, 0.7, 0.48},
    {SettingsTab::integrations, "integrations", "Integrations", "puzzlepiece.extension.fill", 0.55, 0.4, 0.92},
    {SettingsTab::general, "general", "General", "gearshape.fill", 0.5, 0.53, 0.6},
    {SettingsTab::permissions, "permissions", "Permissions", "hand.raised.fill", 0.25, 0.55, 0.95},
    {SettingsTab::about, "about", "About", "info", 0.5, 0.53, 0.6},
};

const TabText& textOf(SettingsTab tab)
{
    return kTabs[std::size_t(tab)];
}

} // namespace

QString rawValue(SettingsTab tab)
{
    return QString::fromLatin1(textOf(tab).raw);
}

// Candidates come from allCasesOf(), so a tab left out of that list could not be restored from its
// raw value.
template <> std::optional<SettingsTab> fromRawValue<SettingsTab>(const QString& text)
{
    return RawValues::match(allCasesOf<SettingsTab>(), text);
}

template <> const std::vector<SettingsTab>& allCasesOf<SettingsTab>()
{
    static const std::vector<SettingsTab> cases
        = {SettingsTab::display, SettingsTab::wallpaper, SettingsTab::pet, SettingsTab::wellbeing,
            SettingsTab::integrations, SettingsTab::general, SettingsTab::permissions, SettingsTab::about};
    return cases;
}

QString SettingsTabs::title(SettingsTab tab)
{
    return QString::fromUtf8(textOf(tab).title);
}

QString SettingsTabs::symbol(SettingsTab tab)
{
    return QString::fromLatin1(textOf(tab).symbol);
}

QColor SettingsTabs::color(SettingsTab tab)
{
    const TabText& text = textOf(tab);
    return QColor::fromRgbF(float(text.red), float(text.green), float(text.blue));
}

const std::vector<SettingsTabs::Group>& SettingsTabs::groups()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<Group> groups = {
        {QStringLiteral("Your desktop"), {SettingsTab::display, SettingsTab::wallpaper, SettingsTab::pet}},
        {QStringLiteral("Your day"), {SettingsTab::wellbeing, SettingsTab::integrations}},
        {QStringLiteral("Kivo"), {SettingsTab::general, SettingsTab::permissions, SettingsTab::about}},
    };
    return groups;
}
