#include "Shell/AppDelegate.h"

#include "Core/Log.h"
#include "Core/NotificationNames.h"
#include "Features/Settings/SettingsTabState.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/SingleInstance.h"
#include "Platform/SystemSettingsLinks.h"
#include "Shell/DesktopWindow.h"
#include "Shell/DesktopWindowsController.h"
#include "Shell/FeatureHubs.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QWindow>

using namespace std::chrono_literals;

namespace {

// The longest the rest of the start-up waits for the desktop's first frame.
constexpr std::chrono::milliseconds kFirstFrameWaitMax {1500};

} // namespace

AppDelegate::AppDelegate(AppState& state, Services services, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_services(std::move(services))
{
}

AppDelegate::~AppDelegate()
{
    if (m_onboardingWindow)
        delete m_onboardingWindow.data();
}

QString AppDelegate::tourVersion(const QString& version)
{
    const QStringList pieces = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("0");
    return pieces.mid(0, 2).join(QLatin1Char('.'));
}

bool AppDelegate::tourIsDue(const std::optional<QString>& storedTourVersion, const QString& version)
{
    // A plain comparison: "1.4.0" stored against version 1.4 is due.
    return !storedTourVersion || *storedTourVersion != tourVersion(version);
}

void AppDelegate::applicationDidFinishLaunching()
{
    Defaults& defaults = m_services.defaults;

    // 1. Analytics.
    const bool onboarded = PreferencesStore::onboarded.read(defaults);
    m_services.analytics.start();
    m_services.analytics.trackInstallIfNeeded(onboarded);
    m_services.analytics.track(QStringLiteral("app_started"),
        {{QStringLiteral("onboarded"), onboarded ? QStringLiteral("yes") : QStringLiteral("no")}});

    // 2. Tray accessory once onboarded.
    m_services.policy.setPolicy(onboarded ? ActivationPolicy::Policy::Accessory : ActivationPolicy::Policy::Regular);

    // 3. The sampling coordinator.
    m_services.hubs.createCoordinator(m_state);
    m_coordinatorCreated = true;

    // 4. Windows (the notch panel is synced first, inside the rebuild).
    if (m_services.makeWindows)
        m_windows = m_services.makeWindows(m_state);
    if (m_windows) {
        m_windows->setBeforeRebuild([this] { syncNotchPanel(); });
        m_windows->rebuildDesktopWindows();
    } else {
        syncNotchPanel();
    }

    // What follows can wait for the desktop's first frame: the window shows
    // its background and widgets, and the data comes as sampling starts.
    if (m_windows && !m_windows->desktopWindows().isEmpty()) {
        m_firstWindow = m_windows->desktopWindows().first()->windowHandle();
        if (m_firstWindow && !m_firstWindow->isExposed()) {
            m_firstWindow->installEventFilter(this);
            // A window that is never shown (another desktop, a window
            // manager that keeps it back) holds nothing up for long.
            m_launchFallback = m_services.scheduler.singleShot(kFirstFrameWaitMax, [this] { finishLaunching(); });
            return;
        }
    }
    finishLaunching();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_firstWindow && event->type() == QEvent::Expose && m_firstWindow->isExposed()) {
        m_firstWindow->removeEventFilter(this);
        // Queued: the window draws and sends its frame as it handles this
        // very event.
        QMetaObject::invokeMethod(this, &AppDelegate::finishLaunching, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::finishLaunching()
{
    if (m_launchFinished)
        return;
    m_launchFinished = true;
    m_launchFallback.reset();
    if (m_firstWindow)
        m_firstWindow->removeEventFilter(this);
    Defaults& defaults = m_services.defaults;

    // 5. Tray menu.
    if (m_services.makeMenuBar)
        m_services.makeMenuBar(m_state);

    // 6. Sampling starts.
    m_services.hubs.startCoordinator();

    // 7. The features, in the module list's order.
    m_services.hubs.startFeatures();

    // 8. Daily-active event, after the sequence has finished.
    QMetaObject::invokeMethod(
        this, [this] { m_services.analytics.trackDailyActive(); }, Qt::QueuedConnection);

    // 9. Screens, desktops and selections.
    observeScreenChanges();
    if (m_windows)
        m_windows->updateInsets();

    // 10-12. Desktop icons, login item, updater.
    if (m_services.applyDesktopIcons)
        m_services.applyDesktopIcons();
    if (m_services.enableLoginItemAtFirstLaunch)
        m_services.enableLoginItemAtFirstLaunch();
    if (m_services.startUpdater)
        m_services.startUpdater();

    // 13. Wizard before onboarding, tour after an update.
    if (!PreferencesStore::onboarded.read(defaults)) {
        showOnboarding(false);
    } else if (tourIsDue(tourVersionSeen.stored(defaults), m_services.version)) {
        showOnboarding(true);
    }

    // 14. The tray menu can ask for the tour again.
    m_services.center.observe(
        NotificationNames::zeltShowTour, this, [this](const Notification&) { showOnboarding(true); });

    // 15. What nothing on screen waits for.
    if (m_services.afterStartup)
        m_services.afterStartup();
}

void AppDelegate::syncNotchPanel()
{
    if (m_services.prefs.hasNotchWidgets())
        m_services.hubs.startNotchPanel();
    else
        m_services.hubs.stopNotchPanel();
}

void AppDelegate::observeScreenChanges()
{
    NotificationCenter& center = m_services.center;
    center.observe(NotificationNames::zeltNotchWidgetsChanged, this, [this](const Notification&) { syncNotchPanel(); });
    if (!m_windows)
        return;
    DesktopWindowsController* windows = m_windows.get();
    center.observe(NotificationNames::zeltDisplaySelectionChanged, this,
        [windows](const Notification&) { windows->rebuildDesktopWindows(); });
    center.observe(NotificationNames::zeltDesktopSelectionChanged, this,
        [windows](const Notification&) { windows->repinDesktopWindows(); });
    center.observe(NotificationNames::zeltPetDisplaySelectionChanged, this,
        [windows](const Notification&) { windows->rebuildPetWindows(); });
    center.observe(NotificationNames::zeltPetDesktopSelectionChanged, this,
        [windows](const Notification&) { windows->repinPetWindows(); });
    if (Screens* screens = m_services.screens) {
        connect(screens, &Screens::screensChanged, this, [this, windows] {
            windows->rebuildDesktopWindows();
            m_services.hubs.notchScreensChanged();
        });
        connect(screens, &Screens::workAreaChanged, this, [windows] { windows->updateInsets(); });
    }
    // A desktop switch needs no re-pin here: SpacesManager shows and hides
    // the pinned windows itself on every switch.
}

void AppDelegate::openUrls(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!SingleInstance::isAppUrl(url))
            continue;
        // "kivo://settings/<tab>" opens that tab; the window checks the name.
        const QString tab = SystemSettingsLinks::tabOf(url.toString());
        if (!tab.isEmpty())
            SettingsTabState::storedTabRow.write(m_services.defaults, tab);
        if (m_services.openSettings)
            m_services.openSettings();
    }
}

bool AppDelegate::applicationShouldHandleReopen()
{
    if (PreferencesStore::onboarded.read(m_services.defaults)) {
        if (m_services.openSettings)
            m_services.openSettings();
    } else {
        showOnboarding(false);
    }
    return true;
}

void AppDelegate::applicationWillTerminate()
{
    if (m_coordinatorCreated)
        m_services.hubs.persistCoordinator();
}

void AppDelegate::showOnboarding(bool tourOnly)
{
    m_services.policy.setPolicy(ActivationPolicy::Policy::Regular);
    if (m_onboardingWindow) {
        // The open window keeps the mode it was opened with.
        bringForward(m_onboardingWindow);
        return;
    }
    if (!m_services.makeOnboardingWindow)
        return;
    QWidget* window = m_services.makeOnboardingWindow(
        tourOnly, [this, tourOnly] { onboardingDone(tourOnly); },
        [this](QWidget* closing) { onboardingWindowClosed(closing); });
    if (!window)
        return;
    m_showingTourOnly = tourOnly;
    m_services.policy.manage(window);
    m_onboardingWindow = window;
    window->show();
    // Brought forward once more after a moment, when the window manager has
    // placed it (it may otherwise open behind the window that had focus).
    m_activateTimer = m_services.scheduler.singleShot(300ms, [this] { bringForward(m_onboardingWindow); });
}

void AppDelegate::bringForward(QWidget* window)
{
    if (!window)
        return;
    if (m_services.bringForward)
        m_services.bringForward(window);
    else
        ActivationPolicy::activate(window);
}

void AppDelegate::onboardingDone(bool tourOnly)
{
    Defaults& defaults = m_services.defaults;
    if (!tourOnly)
        PreferencesStore::onboarded.write(defaults, true);
    tourVersionSeen.write(defaults, tourVersion(m_services.version));
    m_services.analytics.track(tourOnly ? QStringLiteral("tour_completed") : QStringLiteral("onboarding_completed"));
    if (m_onboardingWindow)
        m_onboardingWindow->close(); // runs onboardingWindowClosed
    m_onboardingWindow = nullptr;
    m_services.policy.setPolicy(ActivationPolicy::Policy::Accessory);
    if (!tourOnly && m_services.inputAccessGranted && m_services.inputAccessGranted())
        m_services.hubs.startInputMonitor();
}

void AppDelegate::onboardingWindowClosed(QWidget* window)
{
    if (window != m_onboardingWindow)
        return;
    // A tour closed with its close button counts as seen; a wizard closed
    // that way shows again at the next launch.
    if (m_showingTourOnly)
        tourVersionSeen.write(m_services.defaults, tourVersion(m_services.version));
    m_onboardingWindow = nullptr;
    m_activateTimer.reset();
    m_services.policy.setPolicy(ActivationPolicy::Policy::Accessory);
}
