/*
 * Builds the permissions tab and keeps its rows in step with the PermissionsManager. The
 * constructor lays out the fixed parts once: header, row group, button bar, an optional photo
 * folder card and the explanation card. rebuildRows() fills the group from the manager's current
 * flags, first directly and later through a queued call when a flag signal arrives. A click on a
 * row sends a request to the manager; for accessibility and location it may then jump to the
 * explanation card through the navigator, which relies on the anchor marked on that card.
 */
#include "Features/Settings/PermissionsPane.h"

#include "Platform/DesktopSettingsPages.h"
#include "Platform/SystemSettingsLinks.h"
#include "State/PermissionsManager.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingPermissionRow.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsDivider.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SettingsNavigator.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsRow.h"
#include "Surface/Settings/SettingsServices.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

PermissionsPane::PermissionsPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_group(new SettingsGroup(QString(),
          QStringLiteral("Contacts (Birthdays), Photos (Memories) and control of your music players are asked for "
                         "only when you turn those widgets on.")))
    , m_openSettings(new QPushButton(openSettingsLabel()))
    , m_refresh(new QPushButton(QStringLiteral("Refresh")))
{
    setObjectName(QStringLiteral("permissionsPane"));
    PermissionsManager& permissions = m_context.services.permissions;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new PaneHeader(SettingsPaneRegistry::paneTitle(SettingsTab::permissions),
        SettingsPaneRegistry::paneSubtitle(SettingsTab::permissions)));
    layout->addWidget(m_group);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 0);
    m_openSettings->setFlat(true);
    m_openSettings->setCursor(Qt::PointingHandCursor);
    m_openSettings->setObjectName(QStringLiteral("openPrivacySettings"));
    bar->addWidget(m_openSettings);
    bar->addStretch(1);
    bar->addWidget(m_refresh);
    layout->addLayout(bar);
    // The desktop's privacy page where it has one; otherwise the
    // explanation below, through the link the requests use too.
    connect(m_openSettings, &QPushButton::clicked, this,
        [&permissions] { permissions.open(SystemSettingsLinks::privacy); });
    // The button talks to the manager alone. The rows follow through the flag signals connected
    // below, so a refresh that emits none of them leaves the existing rows in place.
    connect(m_refresh, &QPushButton::clicked, &permissions, &PermissionsManager::refresh);

    // The photo folders of the memories, when the connected features are
    // built: what Kivo may read, beside the permissions.
    if (QWidget* photoFolders = m_context.registry.buildCard(SettingsAnchors::permPhotoFolders, m_context)) {
        // The mark ties the anchor id to this widget, so that a jump to the id can find it. The
        // card is optional, hence the null check before marking and adding it.
        SettingsAnchor::mark(photoFolders, SettingsAnchors::permPhotoFolders);
        layout->addWidget(photoFolders);
    }

    // Just the label changes here. The click handler stays the same, so the wording has to fit
    // what that link leads to when the desktop has no privacy page to open.
    if (!m_context.services.desktopPages.canOpen(DesktopSettingsPages::Page::privacy))
        m_openSettings->setText(QStringLiteral("How to allow these"));
    {
        // The card is built whether or not a privacy page exists, because the accessibility and
        // location rows jump to it as well.
        m_explanation = new SettingsGroup(QStringLiteral("On this computer"), QString());
        const QColor grey = QColor::fromRgbF(0.5f, 0.53f, 0.6f);
        m_explanation->addRow(new SettingsRow(QStringLiteral("keyboard"), grey, QStringLiteral("Accessibility"),
            QStringLiteral("Kivo counts keys and clicks through the X server's input extension. There is nothing to "
                           "allow: it is on wherever that extension is available."),
            nullptr));
        m_explanation->addRow(new SettingsDivider(50));
        m_explanation->addRow(new SettingsRow(QStringLiteral("location.fill"), grey, QStringLiteral("Location"),
            QStringLiteral("Comes from the GeoClue location service. Install it if it is missing (the package "
                           "geoclue-2.0 on Debian and Ubuntu, geoclue2 elsewhere), turn on location services in your "
                           "desktop's settings, or run GeoClue's agent, then press Refresh."),
            nullptr));
        m_explanation->addRow(new SettingsDivider(50));
        m_explanation->addRow(
            new SettingsRow(QStringLiteral("calendar"), grey, QStringLiteral("Calendar and Reminders"),
                QStringLiteral("Kivo reads calendar files (.ics) from ~/.calendars and your desktop's calendar folder. "
                               "They count as allowed once one of them can be read."),
                nullptr));
        // This is the target of the jumps to permHelp in rebuildRows(); without the mark those
        // clicks would have nowhere to scroll.
        SettingsAnchor::mark(m_explanation, SettingsAnchors::permHelp);
        layout->addWidget(m_explanation);
    }

    // Each flag changes separately; rebuild once for a burst of them.
    const auto queueRebuild = [this] {
        // A rebuild is already waiting and will read the flags when it runs, so it covers this
        // change too.
        if (m_rebuildQueued)
            return;
        m_rebuildQueued = true;
        // A zero delay runs the rebuild once control is back in the event loop. If location,
        // calendar and reminders change in one go, three signals arrive but the rows are rebuilt
        // once. Having the pane as context drops the call if the pane is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // Cleared before the rebuild, so a flag that changes while the rows are being made can
            // queue another pass.
            m_rebuildQueued = false;
            rebuildRows();
        });
    };
    connect(&permissions, &PermissionsManager::accessibilityGrantedChanged, this, queueRebuild);
    connect(&permissions, &PermissionsManager::locationGrantedChanged, this, queueRebuild);
    connect(&permissions, &PermissionsManager::calendarGrantedChanged, this, queueRebuild);
    connect(&permissions, &PermissionsManager::remindersGrantedChanged, this, queueRebuild);
    // The first fill is direct, so the pane has its rows as soon as it is constructed.
    rebuildRows();
}

QString PermissionsPane::openSettingsLabel()
{
    return QStringLiteral("Open Privacy Settings");
}

// Replaces the whole content of the group, dividers included, instead of updating rows in place.
// Pointers obtained earlier from rows() must not be kept across a call, since those rows are on
// their way to deletion.
void PermissionsPane::rebuildRows()
{
    namespace A = SettingsAnchors;
    PermissionsManager& permissions = m_context.services.permissions;
    // The old rows go later: one of them may be handling its own click.
    QLayoutItem* item = nullptr;
    // takeAt() hands over the layout item but leaves the widget a child of its parent, so the two
    // are disposed of separately: the widget later, the item at once.
    while ((item = m_group->contentLayout()->takeAt(0))) {
        if (QWidget* widget = item->widget()) {
            // The widget lives on until the event loop deletes it; hidden, it cannot show through
            // among the new rows in the meantime.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Emptied together with the layout, so the list holds no row that is about to be deleted.
    m_rows.clear();

    // A request may outlast the pane, for example if events are handled while it runs. The guarded
    // pointer turns null when the pane is destroyed, and the actions test it before they touch the
    // navigator.
    QPointer<PermissionsPane> self(this);
    SettingsNavigator* navigator = &m_context.navigator;
    struct Permission {
        QString anchor;
        QString icon;
        QString title;
        QString detail;
        bool granted;
        std::function<void()> action;
    };
    // The table fixes the order on screen and in m_rows. The granted states and the location text
    // are read now, as the table is filled, so a row shows the state of this moment until the next
    // rebuild. The actions instead ask the manager at the time of the click.
    const Permission permissionRows[] = {
        {A::permAccessibility, QStringLiteral("keyboard"), QStringLiteral("Accessibility"),
            QStringLiteral(
                "to measure your typing rhythm and mouse activity. It never sees what you type, only timing."),
            permissions.accessibilityGranted(),
            [self, &permissions, navigator] {
                // Nothing to prompt for here: read the state again, and when
                // it is still off show how it comes about.
                permissions.requestAccessibility();
                // The flag is read again after the request. If it is now on, there is nothing to
                // explain and the view stays where it is; if it is still off, the view moves to
                // the explanation card.
                if (self && !permissions.accessibilityGranted())
                    navigator->jump(A::permHelp);
            }},
        {A::permLocation, QStringLiteral("location.fill"), QStringLiteral("Location"),
            permissions.locationServiceMissing()
                ? QStringLiteral("needs the GeoClue location service, which is not installed: install the package "
                                 "geoclue-2.0 (geoclue2 on some systems), then press Refresh.")
                : QStringLiteral("for your local weather and accurate sunrise and sunset."),
            permissions.locationGranted(),
            [self, &permissions, navigator] {
                // With no service to ask, asking again changes nothing:
                // show what to install instead.
                permissions.requestLocation();
                // The test is for a missing service, not a missing grant: a service that is
                // present but has not granted access leads to no jump.
                if (self && permissions.locationServiceMissing())
                    navigator->jump(A::permHelp);
            }},
        {A::permCalendar, QStringLiteral("calendar"), QStringLiteral("Calendar"),
            QStringLiteral("to show your next meeting. It only reads timing, not contents."),
            permissions.calendarGranted(), [&permissions] { permissions.requestCalendar(); }},
        {A::permReminders, QStringLiteral("checklist"), QStringLiteral("Reminders"),
            QStringLiteral("to show what's due today. Counts and top items only."), permissions.remindersGranted(),
            [&permissions] { permissions.requestReminders(); }},
    };
    // Dividers go between rows and not before the first, so four permissions give three dividers.
    bool first = true;
    for (const Permission& permission : permissionRows) {
        if (!first)
            m_group->addRow(new SettingsDivider(50));
        first = false;
        auto* row = new SettingPermissionRow(
            permission.icon, permission.title, permission.detail, permission.granted, permission.action);
        // The mark is set afresh on each new row, because the anchor went away with the row it
        // replaced.
        SettingsAnchor::mark(row, permission.anchor);
        m_group->addRow(row);
        // Rows alone are collected, without dividers, so the index matches the permission's place
        // in the table: location is 1, reminders is 3.
        m_rows << row;
    }
}
