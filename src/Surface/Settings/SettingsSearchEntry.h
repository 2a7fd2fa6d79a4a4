#pragma once

#include "Surface/Settings/SettingsTab.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// One thing the settings search can find: a setting, a widget, a scene, an
// animal or a service. Entries are identified by id alone.
struct SettingsSearchEntry {
    QString id;
    QString title;
    // Where it lives, shown under the title ("Widgets · Essentials").
    QString location;
    QString symbol;
    QColor color;
    SettingsTab tab = SettingsTab::display;
    // The control to scroll to and flash; none only opens the tab.
    std::optional<QString> anchor;
    QStringList keywords;

    friend bool operator==(const SettingsSearchEntry& a, const SettingsSearchEntry& b) { return a.id == b.id; }
};
