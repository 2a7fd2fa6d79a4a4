#pragma once

#include "Core/RawValue.h"

#include <QColor>
#include <QHashFunctions>
#include <QString>
#include <vector>

// The pages of the settings window, in sidebar order. The raw value of each
// tab is its case name; it is what "zelt.settings.tab" and the open-tab
// request carry.
enum class SettingsTab { display, wallpaper, pet, wellbeing, integrations, general, permissions, about };

QString rawValue(SettingsTab tab);
// Exact, case-sensitive match: "Display", " display" and "" give no tab.
template <> std::optional<SettingsTab> fromRawValue<SettingsTab>(const QString& text);
template <> const std::vector<SettingsTab>& allCasesOf<SettingsTab>();

namespace SettingsTabs {

// The sidebar's text, symbol and tile colour of a tab.
QString title(SettingsTab tab);
QString symbol(SettingsTab tab);
QColor color(SettingsTab tab);

struct Group {
    QString title;
    std::vector<SettingsTab> tabs;
};
// "Your desktop", "Your day" and "Kivo", with their tabs in order.
const std::vector<Group>& groups();

} // namespace SettingsTabs

inline size_t qHash(SettingsTab tab, size_t seed = 0) noexcept
{
    return ::qHash(int(tab), seed);
}
