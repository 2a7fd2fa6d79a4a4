/*
 * Checks how AppDelegate starts the app, chooses between wizard, tour and settings, and shuts
 * down. StartupFixture supplies real stores together with recording hubs and callbacks, and
 * makeDelegate() wires them into one delegate. Hubs and start-up callbacks append to the same
 * list, so a test can compare the order of steps across both. What the delegate decides shows up
 * in that list, the stored defaults, the activation policy and the current onboarding window.
 */
#include "Shell/AppDelegate.h"
#include "Catalogue/WidgetKind.h"
#include "Core/NotificationNames.h"
#include "Core/WidgetPlacement.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/WakeNotifier.h"
#include "Shell/FeatureHubs.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "support/FakeAnalyticsClient.h"
#include "support/VirtualClock.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Records what start-up asks of the parts beyond the model, in order.
class RecordingHubs : public FeatureHubs
{
public:
    QStringList calls;
    void createCoordinator(AppState&) override { calls << QStringLiteral("createCoordinator"); }
    void startCoordinator() override { calls << QStringLiteral("startCoordinator"); }
    void persistCoordinator() override { calls << QStringLiteral("persist"); }
    void startInputMonitor() override { calls << QStringLiteral("startInputMonitor"); }
    void startNotchPanel() override { calls << QStringLiteral("startNotch"); }
    void stopNotchPanel() override { calls << QStringLiteral("stopNotch"); }
    void startFeatures() override { calls << QStringLiteral("features"); }
};

// A stand-in for the onboarding feature's window: a title, one button that
// finishes, and the close report the delegate relies on.
class StandInOnboardingWindow : public QWidget
{
public:
    StandInOnboardingWindow(bool tourOnly, std::function<void()> onDone, std::function<void(QWidget*)> onClosed)
        : m_onClosed(std::move(onClosed))
    {
        // Qt deletes the window after an accepted close, so a test must not use its pointer after
        // closing it.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(tourOnly ? QStringLiteral("What's new in Kivo") : QStringLiteral("Welcome to Kivo"));
        auto* done = new QPushButton(QStringLiteral("Done"), this);
        done->setObjectName(QStringLiteral("onboardingDone"));
        // The button owns no logic of its own; the moved callback lives in the connection, which
        // ends with the window.
        QObject::connect(done, &QPushButton::clicked, this, [onDone = std::move(onDone)] { onDone(); });
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Reported before the event is accepted, while the window still exists. The call is
        // direct, so the delegate has already forgotten the window when close() returns.
        m_onClosed(this);
        event->accept();
    }

private:
    std::function<void(QWidget*)> m_onClosed;
};

// Members are declared in the order they depend on each other: the stores and the clock come
// before the preferences and analytics built from them. A delegate made by a test is a local of
// that test and is destroyed before these members, which it keeps using.
class StartupFixture : public ::testing::Test
{
protected:
    StartupFixture()
        : prefs(defaults, center)
        , analytics(defaults, client, clock, wake)
    {
    }

    std::unique_ptr<AppDelegate> makeDelegate(const QString& version = QStringLiteral("1.4.2"))
    {
        // Callbacks without a hub method of their own write to hubs.calls as well. Opening the
        // settings is counted separately, so it does not disturb the comparison of start-up steps.
        AppDelegate::Services services {
            .defaults = defaults,
            .prefs = prefs,
            .center = center,
            .analytics = analytics,
            .policy = policy,
            .hubs = hubs,
            .scheduler = clock,
            .makeMenuBar = [this](AppState&) { hubs.calls << QStringLiteral("menuBar"); },
            .openSettings = [this] { ++settingsOpened; },
            .applyDesktopIcons = [this] { hubs.calls << QStringLiteral("desktopIcons"); },
            .enableLoginItemAtFirstLaunch = [this] { hubs.calls << QStringLiteral("loginItem"); },
            .startUpdater = [this] { hubs.calls << QStringLiteral("updater"); },
            .inputAccessGranted = [] { return true; },
            .version = version,
            .makeOnboardingWindow
            = [](bool tourOnly, std::function<void()> onDone, std::function<void(QWidget*)> onClosed) -> QWidget* {
                // Handed over as a raw pointer; the window frees itself when it is closed.
                return new StandInOnboardingWindow(tourOnly, std::move(onDone), std::move(onClosed));
            },
            .afterStartup = [this] { hubs.calls << QStringLiteral("afterStartup"); },
        };
        return std::make_unique<AppDelegate>(state, services);
    }

    Defaults defaults;
    NotificationCenter center;
    PreferencesStore prefs;
    FakeAnalyticsClient client;
    VirtualClock clock;
    WakeNotifier wake;
    Analytics analytics;
    ActivationPolicy policy;
    RecordingHubs hubs;
    AppState state;
    // Counts how often the delegate asked for the settings, whether through a link or a reopen.
    int settingsOpened = 0;
};

} // namespace

TEST(AppDelegateRules, TourVersionIsMajorDotMinor)
{
    // Empty parts are skipped before the first two are taken: "1..5.9" leaves 1, 5 and 9 and gives
    // "1.5". A single part stands alone, and no part at all gives "0".
    const std::pair<const char*, const char*> rows[] = {
        {"1.4.2", "1.4"},
        {"2", "2"},
        {"", "0"},
        {"1..5.9", "1.5"},
        {".3.", "3"},
    };
    for (const auto& [version, expected] : rows)
        EXPECT_EQ(AppDelegate::tourVersion(QString::fromLatin1(version)), QString::fromLatin1(expected)) << version;
}

TEST(AppDelegateRules, TourIsDueOnAPlainStringMismatch)
{
    struct Row {
        std::optional<QString> stored;
        const char* version;
        bool due;
    };
    // The running version is cut to two parts first, so "1.4.7" matches a stored "1.4". The stored
    // text is taken as it is, which is why "1.4.0" differs from "1.4". With nothing stored, the
    // tour is due.
    const Row rows[] = {
        {QStringLiteral("1.4"), "1.4.7", false},
        {QStringLiteral("1.4"), "1.5", true},
        {QStringLiteral("1.4.0"), "1.4", true}, // compared as text, not as numbers
        {std::nullopt, "1.4", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AppDelegate::tourIsDue(row.stored, QString::fromLatin1(row.version)), row.due)
            << row.stored.value_or(QStringLiteral("<absent>")).toStdString() << " vs " << row.version;
}

TEST_F(StartupFixture, FirstLaunchRunsTheStepsInOrderAndOpensTheWizard)
{
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();

    // The list is compared whole, so an extra step fails as well. With no widget in the notch, its
    // panel is told to stop. The input monitor is absent here because it starts when the wizard is
    // finished.
    EXPECT_EQ(hubs.calls,
        (QStringList {"createCoordinator", "stopNotch", "menuBar", "startCoordinator", "features", "desktopIcons",
            "loginItem", "updater", "afterStartup"}));
    EXPECT_EQ(client.eventNames(), (QStringList {"app_installed", "app_started"}));
    EXPECT_EQ(client.events.value(1).properties.value(QStringLiteral("onboarded")), QStringLiteral("no"));
    // Regular while the wizard is open; the tests below see it return to Accessory afterwards.
    EXPECT_EQ(policy.policy(), ActivationPolicy::Policy::Regular);
    ASSERT_NE(delegate->onboardingWindow(), nullptr);
    // The wizard, not the tour (the window's own look is the onboarding
    // feature's, tested there).
    EXPECT_EQ(delegate->onboardingWindow()->windowTitle(), QStringLiteral("Welcome to Kivo"));
}

TEST_F(StartupFixture, NotchWidgetsStartTheNotchPanelBeforeTheWindowsAreBuilt)
{
    // Set before the delegate exists, so start-up must read the placement itself and not wait for
    // a change notice.
    prefs.set(WidgetKind::timers, WidgetPlacement::notch);
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    // Position 1 lies right after the coordinator is created and before the menu bar. value()
    // yields an empty string for a missing entry, so a short list fails the check without stopping
    // the run.
    EXPECT_EQ(hubs.calls.value(1), QStringLiteral("startNotch"));

    // Clears the start-up steps so that only the effect of the next placement change is compared.
    // The check follows directly, so the resync must happen inside set().
    hubs.calls.clear();
    prefs.set(WidgetKind::timers, WidgetPlacement::off);
    EXPECT_EQ(hubs.calls, QStringList {"stopNotch"}) << "placement changes that touch the notch resync it";
}

TEST_F(StartupFixture, OnboardedLaunchIsAnAccessoryAndShowsTheTourOnlyWhenDue)
{
    // Version 1.4.7 shortens to 1.4, which equals the stored tour version, so no window opens at
    // launch.
    defaults.setBool(AppDelegate::onboardedKey, true);
    defaults.setString(AppDelegate::tourVersionKey, QStringLiteral("1.4"));
    auto delegate = makeDelegate(QStringLiteral("1.4.7"));
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(policy.policy(), ActivationPolicy::Policy::Accessory);
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);

    // The tray menu's tour item.
    center.post(NotificationNames::zeltShowTour);
    ASSERT_NE(delegate->onboardingWindow(), nullptr);
    EXPECT_EQ(delegate->onboardingWindow()->windowTitle(), QStringLiteral("What's new in Kivo"));
    EXPECT_EQ(policy.policy(), ActivationPolicy::Policy::Regular);

    // Closing the tour with its close button counts as seen.
    defaults.setString(AppDelegate::tourVersionKey, QStringLiteral("0.9"));
    delegate->onboardingWindow()->close();
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
    EXPECT_EQ(defaults.stringValue(AppDelegate::tourVersionKey), QStringLiteral("1.4"));
    EXPECT_EQ(policy.policy(), ActivationPolicy::Policy::Accessory);
}

TEST_F(StartupFixture, FinishingTheWizardOnboardsAndClosingItDoesNot)
{
    auto delegate = makeDelegate();
    delegate->applicationDidFinishLaunching();
    // Closes without pressing the button, so only the close report reaches the delegate.
    delegate->onboardingWindow()->close();
    EXPECT_FALSE(defaults.boolValue(AppDelegate::onboardedKey).value_or(false))
        << "a wizard closed with its close button shows again next time";
    EXPECT_EQ(delegate->applicationShouldHandleReopen(), true);
    ASSERT_NE(delegate->onboardingWindow(), nullptr) << "reopen before onboarding shows the wizard";

    // The tour item while the wizard is open only brings the wizard forward.
    QWidget* wizard = delegate->onboardingWindow();
    center.post(NotificationNames::zeltShowTour);
    EXPECT_EQ(delegate->onboardingWindow(), wizard);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Welcome to Kivo"));

    auto* done = wizard->findChild<QWidget*>(QStringLiteral("onboardingDone"));
    ASSERT_NE(done, nullptr);
    // Invoked by name because the lookup returned a plain QWidget. Everything runs in one thread,
    // so the finish callback has completed when this returns.
    QMetaObject::invokeMethod(done, "click");
    EXPECT_EQ(defaults.boolValue(AppDelegate::onboardedKey), true);
    // Finishing the wizard also stores the current tour version, so a new user is not shown the
    // tour at the next launch of the same version.
    EXPECT_EQ(defaults.stringValue(AppDelegate::tourVersionKey), QStringLiteral("1.4"));
    EXPECT_TRUE(client.eventNames().contains(QStringLiteral("onboarding_completed")));
    EXPECT_TRUE(hubs.calls.contains(QStringLiteral("startInputMonitor")));
    EXPECT_EQ(policy.policy(), ActivationPolicy::Policy::Accessory);

    EXPECT_EQ(delegate->applicationShouldHandleReopen(), true);
    // The count is 1 after two reopens, so the first one, before onboarding, opened the wizard
    // without also opening the settings.
    EXPECT_EQ(settingsOpened, 1) << "reopen after onboarding opens the settings";
}

TEST_F(StartupFixture, OnlyKivoUrlsOpenTheSettings)
{
    auto delegate = makeDelegate();
    // QUrl lowercases the scheme, so the capitalised link matches, and a link without slashes
    // matches too. The web address is ignored, which leaves 2 of 3. Start-up has not run here, so
    // links must work without it.
    delegate->openUrls({QUrl(QStringLiteral("KIVO://settings")), QUrl(QStringLiteral("https://example.org")),
        QUrl(QStringLiteral("kivo:anything"))});
    EXPECT_EQ(settingsOpened, 2);
}

TEST_F(StartupFixture, ASettingsLinkNamesTheTabToOpen)
{
    auto delegate = makeDelegate();
    delegate->openUrls({QUrl(QStringLiteral("kivo://settings/wallpaper"))});
    EXPECT_EQ(settingsOpened, 1);
    // The settings callback takes no argument; the tab travels through the defaults, under this
    // key, taken from the link's path.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("zelt.settings.tab")), QStringLiteral("wallpaper"));
    // A link without a tab leaves the remembered one alone.
    delegate->openUrls({QUrl(QStringLiteral("kivo://settings"))});
    EXPECT_EQ(defaults.stringValue(QStringLiteral("zelt.settings.tab")), QStringLiteral("wallpaper"));
}

TEST_F(StartupFixture, QuitPersistsOnlyOnceTheCoordinatorExists)
{
    auto delegate = makeDelegate();
    // Quitting before start-up has finished must not reach the coordinator, which is created only
    // in applicationDidFinishLaunching().
    delegate->applicationWillTerminate();
    EXPECT_FALSE(hubs.calls.contains(QStringLiteral("persist")));
    delegate->applicationDidFinishLaunching();
    delegate->applicationWillTerminate();
    EXPECT_EQ(hubs.calls.last(), QStringLiteral("persist"));
}
