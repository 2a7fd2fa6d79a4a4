#pragma once

#include "Platform/ActivationPolicy.h"
#include "State/PreferencesStore.h"
#include "State/Setting.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class Analytics;
class AppState;
class QWindow;
class Defaults;
class DesktopWindowsController;
class FeatureHubs;
class NotificationCenter;
class PreferencesStore;
class QWidget;
class Scheduler;
class Screens;

// The spine of the program: owns the model, runs the start-up sequence,
// switches between a regular application (while the wizard or the tour is
// open) and a tray accessory, routes screen, desktop and selection changes to
// the window code, and answers URL, reopen and quit requests.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    static inline const QString& onboardedKey = PreferencesStore::onboardedKey;
    static inline const QString tourVersionKey = QStringLiteral("zelt.tour.version");
    // The version whose tour the user last saw (major.minor).
    static inline const Setting<QString> tourVersionSeen {tourVersionKey, QString()};

    // What start-up reaches beyond the model, set by name (designated
    // initialisers): the hooks may be left out and stay empty.
    struct Services {
        Defaults& defaults;
        PreferencesStore& prefs;
        NotificationCenter& center;
        Analytics& analytics;
        ActivationPolicy& policy;
        FeatureHubs& hubs;
        Scheduler& scheduler;
        // Screen changes; may be null where none are watched.
        Screens* screens = nullptr;
        // Builds the wallpaper and pet windows' owner over the model.
        std::function<std::unique_ptr<DesktopWindowsController>(AppState&)> makeWindows {};
        // Builds the tray menu controller.
        std::function<void(AppState&)> makeMenuBar {};
        // Opens the settings window.
        std::function<void()> openSettings {};
        // Hides or shows the desktop's icons as the stored wish says.
        std::function<void()> applyDesktopIcons {};
        // Registers the login item on the first launch.
        std::function<void()> enableLoginItemAtFirstLaunch {};
        // Starts the updater.
        std::function<void()> startUpdater {};
        // Whether input monitoring is usable (for the wizard's last step).
        std::function<bool()> inputAccessGranted {};
        // The running version, e.g. "1.4.2".
        QString version {};
        // Builds the wizard's (or the tour's) window, not yet shown: onDone
        // runs when the user finishes it, onClosed whenever it closes.
        std::function<QWidget*(bool tourOnly, std::function<void()> onDone, std::function<void(QWidget*)> onClosed)>
            makeOnboardingWindow {};
        // Brings a window forward; shown and raised through Qt when empty.
        std::function<void(QWidget*)> bringForward {};
        // Work nothing on screen waits for, run last, once the desktop's
        // first frame is out.
        std::function<void()> afterStartup {};
    };

    AppDelegate(AppState& state, Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The start-up sequence; call once, with the event loop about to run.
    void applicationDidFinishLaunching();
    // kivo:// URLs open the settings window; other schemes are ignored.
    void openUrls(const QList<QUrl>& urls);
    // The program was launched again: the settings once onboarded, the
    // wizard before. Always answers true.
    bool applicationShouldHandleReopen();
    // Quit: today's totals are written; nothing else needs flushing.
    void applicationWillTerminate();

    // The major.minor part of a version ("1.4.2" -> "1.4", "2" -> "2",
    // "" -> "0").
    static QString tourVersion(const QString& version);
    // Whether the tour shows at launch for a stored tour version.
    static bool tourIsDue(const std::optional<QString>& storedTourVersion, const QString& version);

    void showOnboarding(bool tourOnly);
    QWidget* onboardingWindow() const { return m_onboardingWindow; }
    DesktopWindowsController* windows() const { return m_windows.get(); }
    AppState& state() const { return m_state; }

protected:
    // The first desktop window's first exposure (see finishLaunching).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Steps 5 to 14 of the start-up, run once the first desktop window is
    // on screen (or at once without one): the desktop's first frame does
    // not wait for the tray menu, sampling and the features.
    void finishLaunching();
    void syncNotchPanel();
    void observeScreenChanges();
    void onboardingDone(bool tourOnly);
    void onboardingWindowClosed(QWidget* window);
    void bringForward(QWidget* window);

    AppState& m_state;
    Services m_services;
    std::unique_ptr<DesktopWindowsController> m_windows;
    QPointer<QWidget> m_onboardingWindow;
    bool m_showingTourOnly = false;
    bool m_coordinatorCreated = false;
    std::unique_ptr<class TimerHandle> m_activateTimer;
    // Runs finishLaunching() should the first frame never come.
    std::unique_ptr<class TimerHandle> m_launchFallback;
    QPointer<QWindow> m_firstWindow;
    bool m_launchFinished = false;
};
