#pragma once

#include "Catalogue/WidgetKind.h"

#include <QString>
#include <QStringList>

// The ids that tie a search entry to the control it leads to: the index names
// them, the panes mark their controls with them (SettingsAnchor::mark), and
// both sides read them from here so they cannot drift apart.
namespace SettingsAnchors {

// Widgets tab.
inline const QString widgetsNotch = QStringLiteral("widgets.notch");
inline const QString widgetsPersona = QStringLiteral("widgets.persona");
inline const QString widgetsArrange = QStringLiteral("widgets.arrange");
// One per widget row: "widget." and the kind's raw value.
inline const QString widgetPrefix = QStringLiteral("widget.");
inline QString widget(WidgetKind kind)
{
    return widgetPrefix + WidgetKinds::rawValue(kind);
}

// Wallpaper tab.
inline const QString wallpaperNow = QStringLiteral("wallpaper.now");
inline const QString wallpaperAdaptive = QStringLiteral("wallpaper.adaptive");
inline const QString wallpaperCustom = QStringLiteral("wallpaper.custom");
inline const QString wallpaperOther = QStringLiteral("wallpaper.other");
inline const QString wallpaperBacking = QStringLiteral("wallpaper.backing");
inline const QString wallpaperGallery = QStringLiteral("wallpaper.gallery");

// Desktop pet tab.
inline const QString petEnable = QStringLiteral("pet.enable");
inline const QString petAnimal = QStringLiteral("pet.animal");
inline const QString petStyle = QStringLiteral("pet.style");
inline const QString petSize = QStringLiteral("pet.size");
inline const QString petDisplays = QStringLiteral("pet.displays");
// The key of the pet's desktops card in the card registry; the search does
// not jump to it.
inline const QString petDesktopsCard = QStringLiteral("pet.desktops");

// Wellbeing tab: "wellbeing." and the section title in lower case, spaces as
// hyphens.
inline const QString wellbeingFocus = QStringLiteral("wellbeing.focus");
inline const QString wellbeingBreaks = QStringLiteral("wellbeing.breaks");
inline const QString wellbeingWater = QStringLiteral("wellbeing.water");
inline const QString wellbeingScreenTime = QStringLiteral("wellbeing.screen-time");
inline const QString wellbeingBedtime = QStringLiteral("wellbeing.bedtime");
inline const QString wellbeingCheckIn = QStringLiteral("wellbeing.check-in");
inline const QString wellbeingBreathe = QStringLiteral("wellbeing.breathe");

// General tab.
inline const QString generalLogin = QStringLiteral("general.login");
inline const QString generalClock24 = QStringLiteral("general.clock24");
inline const QString generalUnits = QStringLiteral("general.units");
inline const QString generalNumbers = QStringLiteral("general.numbers");
inline const QString generalDisplays = QStringLiteral("general.displays");
inline const QString generalDesktops = QStringLiteral("general.desktops");
inline const QString generalHideFiles = QStringLiteral("general.hideFiles");
inline const QString generalMeetingTitles = QStringLiteral("general.meetingTitles");

// Permissions tab.
inline const QString permAccessibility = QStringLiteral("perm.accessibility");
inline const QString permLocation = QStringLiteral("perm.location");
inline const QString permCalendar = QStringLiteral("perm.calendar");
inline const QString permReminders = QStringLiteral("perm.reminders");
// The picture folders the photo memories read (a card of the connected
// features).
inline const QString permPhotoFolders = QStringLiteral("perm.photoFolders");
// The explanation of where each permission comes from on this computer.
inline const QString permHelp = QStringLiteral("perm.help");

// About tab.
inline const QString aboutUpdates = QStringLiteral("about.updates");
inline const QString aboutStats = QStringLiteral("about.stats");
inline const QString aboutSupport = QStringLiteral("about.support");

} // namespace SettingsAnchors
