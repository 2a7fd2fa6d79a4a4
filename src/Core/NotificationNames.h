/*
 * Holds the notification names as shared constants, so that code naming a notification uses one
 * spelling.
 */
#pragma once

#include <QString>

// The names of the app's own in-process notifications (NotificationCenter).
namespace NotificationNames {
// ConnectedModule observes this one to refresh its stores, folding a burst of posts into one
// refresh through its Coalescer. Being inline, each name is one object across all the sources that
// include it.
inline const QString zeltPreferencesChanged = QStringLiteral("zelt.preferences.changed");
inline const QString zeltNotchWidgetsChanged = QStringLiteral("zelt.notch.widgets.changed");
inline const QString zeltDisplaySelectionChanged = QStringLiteral("zelt.display.changed");
inline const QString zeltDesktopSelectionChanged = QStringLiteral("zelt.desktop.changed");
inline const QString zeltPetDisplaySelectionChanged = QStringLiteral("zelt.pet.display.changed");
inline const QString zeltPetDesktopSelectionChanged = QStringLiteral("zelt.pet.desktop.changed");
inline const QString zeltOpenSettingsTab = QStringLiteral("zelt.settings.openTab"); // user info key "tab"
inline const QString zeltShowTour = QStringLiteral("zelt.tour.show");
inline const QString zeltNotchPreview = QStringLiteral("zelt.notch.preview");
inline const QString zeltIntegrationsChanged = QStringLiteral("zelt.integrations.changed");
} // namespace NotificationNames
