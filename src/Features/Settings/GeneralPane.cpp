/*
 * Builds the whole tab in its constructor, group by group, and leaves the rest to signal handlers.
 * Each control is first given its current value and then connected, so filling it in cannot write
 * a setting back. The clock, units and number controls are tied to the preferences both ways and
 * follow changes made elsewhere. The login, desktop files and meeting titles switches are set when
 * the pane is built and afterwards only by their own handlers. The displays and desktops cards are
 * handed the preferences and do their own work.
 */
#include "Features/Settings/GeneralPane.h"

#include "Features/Settings/DesktopsCard.h"
#include "Features/Settings/DisplaysCard.h"
#include "Platform/Defaults.h"
#include "Sampling/CalendarMonitor.h"
#include "State/DesktopIconsManager.h"
#include "State/LaunchAtLogin.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsDivider.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SettingsPaneContext.h"
#include "Surface/Settings/SettingsRow.h"
#include "Surface/Settings/SettingsServices.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SettingsToggleRow.h"
#include "Surface/Settings/ToggleSwitch.h"

#include <QVBoxLayout>

namespace {

// Channels run from 0 to 1, the range QColor::fromRgbF() expects.
QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

const QColor kGray = rgb(0.5, 0.53, 0.6);

} // namespace

GeneralPane::GeneralPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent)
{
    namespace A = SettingsAnchors;
    // The handlers below capture these references, and others taken from the services. Such a
    // capture refers to the object itself, not to the local name, so it stays valid after the
    // constructor returns, but the objects must outlive the pane.
    SettingsServices& services = context.services;
    PreferencesStore& prefs = services.prefs;
    Defaults& defaults = services.defaults;
    setObjectName(QStringLiteral("generalPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(
        QStringLiteral("General"), QStringLiteral("How Kivo starts, shows time and numbers, and where it appears.")));

    // Startup.
    auto* startup = new SettingsGroup(QStringLiteral("Startup"), QString());
    // Kept in a variable because the handler below puts this text back after an error; it captures
    // a copy, as the local ends with the constructor.
    const QString loginDetail = QStringLiteral("Kivo comes back on its own after a restart or logout.");
    m_login = new SettingsToggleRow(
        QStringLiteral("power"), rgb(0.3, 0.7, 0.48), QStringLiteral("Open at login"), loginDetail);
    LaunchAtLogin& login = services.launchAtLogin;
    // The state comes from the login service, not from a stored preference, so the switch shows
    // what is really registered.
    m_login->setOn(login.isEnabled());
    // A copy that cannot start at login says why, with the switch off and
    // unusable, rather than letting it flip back with no word.
    if (const QString reason = login.unavailableReason(); !reason.isEmpty() && !login.isEnabled()) {
        // A reason alone does not lock the switch: if opening at login is already on, it stays
        // usable so that it can be turned off.
        m_login->toggle()->setEnabled(false);
        m_login->detailLabel()->setText(reason);
    }
    // The switch ends on what the session reports, so a failed registration
    // shows as off, with the reason under the title until a change works.
    connect(m_login, &SettingsToggleRow::toggled, this, [this, &login, loginDetail](bool on) {
        // Filled in by setEnabled() and read only when that call reports failure.
        QString error;
        if (login.setEnabled(on, error))
            m_login->detailLabel()->setText(loginDetail);
        else
            m_login->detailLabel()->setErrorText(QStringLiteral("Could not change this: %1").arg(error));
        m_login->setOn(login.isEnabled());
    });
    SettingsAnchor::mark(m_login, A::generalLogin);
    startup->addRow(m_login);
    layout->addWidget(startup);

    // Clock & units.
    auto* clockUnits = new SettingsGroup(QStringLiteral("Clock & units"), QString());
    m_clock = new SettingsToggleRow(QStringLiteral("clock.fill"), rgb(0.36, 0.42, 0.95),
        QStringLiteral("24-hour clock"), QStringLiteral("Show 14:30 instead of 2:30."));
    m_clock->setOn(prefs.use24HourClock());
    connect(m_clock, &SettingsToggleRow::toggled, &prefs, [&prefs](bool on) { prefs.setUse24HourClock(on); });
    // The way back from the store. With the row as context object, Qt drops the connection when
    // the row is destroyed, so a later change does not reach a deleted widget.
    connect(&prefs, &PreferencesStore::use24HourClockChanged, m_clock,
        [this, &prefs] { m_clock->setOn(prefs.use24HourClock()); });
    SettingsAnchor::mark(m_clock, A::generalClock24);
    clockUnits->addRow(m_clock);
    clockUnits->addRow(new SettingsDivider(50));

    // Each segment carries its enum value as an int inside a QVariant. Selecting and reading both
    // go by that value, so setSelection() must be given the same int, not a position.
    m_units = new CompactSegments({{QVariant::fromValue(int(UnitSystem::metric)), QStringLiteral("Metric")},
        {QVariant::fromValue(int(UnitSystem::imperial)), QStringLiteral("Imperial")}});
    m_units->setTotalWidth(170);
    m_units->setSelection(int(prefs.unitSystem()));
    // The segment's int is cast straight back to the enum without a check, which holds as long as
    // the segments above are made from enum values.
    connect(m_units, &CompactSegments::selected, &prefs,
        [&prefs](const QVariant& value) { prefs.setUnitSystem(UnitSystem(value.toInt())); });
    connect(&prefs, &PreferencesStore::unitSystemChanged, m_units,
        [this, &prefs] { m_units->setSelection(int(prefs.unitSystem())); });
    auto* units = new SettingsRow(QStringLiteral("ruler.fill"), kGray, QStringLiteral("Units"),
        QStringLiteral("For temperature and distance."), m_units);
    // The anchor goes on the whole row, title included, not on the segments alone; m_units itself
    // still points to the segments.
    SettingsAnchor::mark(units, A::generalUnits);
    clockUnits->addRow(units);
    clockUnits->addRow(new SettingsDivider(50));

    m_numbers = new SettingsToggleRow(QStringLiteral("number"), kGray, QStringLiteral("Use my region's number format"),
        QStringLiteral("Off shows 100,000 everywhere. On follows your computer, for example 1,00,000."));
    m_numbers->setOn(prefs.useSystemNumberFormat());
    connect(m_numbers, &SettingsToggleRow::toggled, &prefs, [&prefs](bool on) { prefs.setUseSystemNumberFormat(on); });
    connect(&prefs, &PreferencesStore::useSystemNumberFormatChanged, m_numbers,
        [this, &prefs] { m_numbers->setOn(prefs.useSystemNumberFormat()); });
    SettingsAnchor::mark(m_numbers, A::generalNumbers);
    clockUnits->addRow(m_numbers);
    layout->addWidget(clockUnits);

    // Screens & desktops.
    auto* screens = new QWidget;
    auto* screensLayout = new QVBoxLayout(screens);
    screensLayout->setContentsMargins(0, 0, 0, 0);
    screensLayout->setSpacing(6);
    auto* heading
        = new SettingsText(QStringLiteral("Screens & desktops"), 11, QFont::DemiBold, SettingsStyle::Tone::secondary);
    heading->setFont(SettingsStyle::captionFont());
    heading->setContentsMargins(4, 0, 0, 0);
    screensLayout->addWidget(heading);
    m_displays = DisplaysCard::forWallpaper(prefs, services.screens);
    SettingsAnchor::mark(m_displays, A::generalDisplays);
    screensLayout->addWidget(m_displays);
    m_desktops = DesktopsCard::forWallpaper(prefs, services.spaces, services.spacesBackend);
    SettingsAnchor::mark(m_desktops, A::generalDesktops);
    screensLayout->addWidget(m_desktops);
    layout->addWidget(screens);

    // Desktop & privacy.
    DesktopIconsManager& icons = services.desktopIcons;
    // Asked once while building. Without support there is no note, no row and no divider, and
    // m_hideFiles stays null, so callers of hideFilesRow() must check it.
    const bool iconsSupported = icons.isSupported();
    // Where the desktop's own program draws the icons, the choice is also
    // one between its icons and a live wallpaper: say so where it is made.
    QString iconsNote;
    if (iconsSupported) {
        iconsNote
            = QStringLiteral("Hiding Desktop files asks your desktop to hide its icons; nothing is moved or deleted.");
        if (icons.hidingMakesWallpaperLive()) {
            // Begins with a space because it is appended to the sentence above to form one note.
            iconsNote += QStringLiteral(" While your desktop shows its icons, Kivo gives it a still picture of the "
                                        "wallpaper, renewed every minute; with them hidden, the wallpaper is live.");
        }
    }
    auto* privacy = new SettingsGroup(QStringLiteral("Desktop & privacy"), iconsNote);
    if (iconsSupported) {
        m_hideFiles
            = new SettingsToggleRow(QStringLiteral("eye.slash.fill"), kGray, QStringLiteral("Hide Desktop files"),
                QStringLiteral("A clean desktop. Your files stay in the Desktop folder."));
        // Shows the stored wish, not the desktop's present state, so the switch can be on even if
        // the desktop did not follow.
        m_hideFiles->setOn(DesktopIconsManager::hideIcons.read(defaults));
        // The wish is stored before the desktop is asked, so it survives a
        // failure there and is applied again at the next launch.
        connect(m_hideFiles, &SettingsToggleRow::toggled, this, [this, &defaults, &icons](bool on) {
            DesktopIconsManager::hideIcons.write(defaults, on);
            icons.applyHidden(on);
            // Unlike the login switch, this one ends on what was asked for; the outcome of
            // applyHidden() is not read back.
            m_hideFiles->setOn(on);
        });
        SettingsAnchor::mark(m_hideFiles, A::generalHideFiles);
        privacy->addRow(m_hideFiles);
        // Added together with the row, so the group does not start with a divider when the row is
        // left out.
        privacy->addRow(new SettingsDivider(50));
    }
    m_meetingTitles
        = new SettingsToggleRow(QStringLiteral("calendar"), rgb(0.95, 0.33, 0.3), QStringLiteral("Show meeting titles"),
            QStringLiteral("Off by default. Kivo reads only when meetings happen unless you turn this on."));
    // Read once from the defaults. No signal leads back from them to this switch, so a change
    // written elsewhere does not move it while the pane exists.
    m_meetingTitles->setOn(CalendarMonitor::includeTitlesSetting.read(defaults));
    connect(m_meetingTitles, &SettingsToggleRow::toggled, this, [this, &defaults](bool on) {
        // Only stores the choice; nothing here tells the calendar code about the change.
        CalendarMonitor::includeTitlesSetting.write(defaults, on);
        m_meetingTitles->setOn(on);
    });
    SettingsAnchor::mark(m_meetingTitles, A::generalMeetingTitles);
    privacy->addRow(m_meetingTitles);
    layout->addWidget(privacy);
}
