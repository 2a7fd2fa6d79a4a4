/*
 * Puts the whole wellbeing module together with fakes for sound and window coverage and checks
 * what it offers the rest of the program. Registration has to come first, since it is what makes
 * the widgets, menu, pane, overlay and stores available. From there the tests follow a focus
 * session to the wallpaper resolver and the pet, a typed line from its window to the mood log, and
 * stored or outside settings into the live settings object. The pane tests build the settings page
 * on those same stores and look at its cards and its text contrast.
 */
#include "Features/Wellbeing/WellbeingModule.h"
#include "Features/Wellbeing/BreatheSession.h"
#include "Features/Wellbeing/FocusSession.h"
#include "Features/Wellbeing/GratitudeWindow.h"
#include "Features/Wellbeing/MoodLog.h"
#include "Features/Wellbeing/WellbeingPane.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Sound.h"
#include "State/PetCues.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Ui/BackgroundProviders.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"
#include "support/FakeWindowCoverage.h"
#include "support/FeatureRig.h"
#include "support/SettingsPalettes.h"
#include "support/WaitUntil.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Counts the plays instead of sounding them.
class CountingSound : public Sound
{
public:
    // Keeping the volumes in order lets a test tell which sound played as well as how often.
    void playSoft(float volume) override { plays.append(volume); }
    QList<float> plays;
};

struct ModuleRig : FeatureRig {
    // stored: what the settings held when the program started.
    explicit ModuleRig(const std::function<void(Defaults&)>& stored = {})
        : module(WellbeingModule::Services {
            wake, coverage, backgrounds, resolver, pet, dir.filePath("zelt.sqlite"), nullptr, &sound})
    {
        // The stored values go in before registration, so they are already there when the module
        // gets to read them.
        if (stored)
            stored(defaults);
        module.registerWith(context);
    }

    // The constructor passes the members above module to it, so they have to be built first. Being
    // last, module is also destroyed before the things it was given.
    QTemporaryDir dir;
    FakeWindowCoverage coverage;
    BackgroundProviders backgrounds;
    WallpaperResolver resolver;
    PetCues pet;
    CountingSound sound;
    WellbeingModule module;
};

} // namespace

TEST(WellbeingModule, RegistersWidgetsMenuPaneAndOverlay)
{
    ModuleRig rig;
    for (const WidgetKind kind : {WidgetKind::focus, WidgetKind::water, WidgetKind::mood, WidgetKind::screenTime}) {
        EXPECT_TRUE(rig.views.hasView(kind)) << WidgetKinds::rawValue(kind).toStdString();
        // The widgets are created without a parent, so the test has to own and delete them.
        std::unique_ptr<QWidget> view(
            rig.views.create(kind, WidgetViewContext {Palette::sceneStandIn(), true, rig.state, rig.prefs}));
        EXPECT_TRUE(view) << WidgetKinds::rawValue(kind).toStdString();
    }
    ASSERT_TRUE(rig.menus.wellbeingItems);
    // The four entries are those for focus, water, breathing and the check-in.
    EXPECT_EQ(rig.menus.wellbeingItems().size(), 4);
    EXPECT_TRUE(rig.panes.hasPane(SettingsTab::wellbeing));
    std::unique_ptr<QWidget> overlay(rig.backgrounds.makeOverlay(rig.state, nullptr));
    EXPECT_TRUE(overlay);
}

TEST(WellbeingModule, AFocusSessionAsksForTheCalmSceneAndEndsAtWake)
{
    ModuleRig rig;
    rig.module.start();
    // Counting the signal shows that starting one session announces the background once and not
    // several times.
    int changes = 0;
    QObject::connect(&rig.backgrounds, &BackgroundProviders::changed, [&changes] { ++changes; });
    rig.module.focus()->start(25);
    EXPECT_TRUE(rig.resolver.focusCalm());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(rig.pet.focusNap());
    // The wall clock jumps an hour, well past the 25 minutes, as it would over a sleep. The
    // session is expected to be over once didWake has been sent.
    rig.clock.setWallClock(rig.clock.now().addSecs(3600));
    Q_EMIT rig.wake.didWake();
    EXPECT_FALSE(rig.module.focus()->isActive());
    EXPECT_FALSE(rig.resolver.focusCalm());
}

// A session that was running when the program quit runs on after the
// relaunch, and with it the calm scene.
TEST(WellbeingModule, ARestoredFocusSessionKeepsTheCalmScene)
{
    // The bytes are kept outside the block, so the first rig is completely gone before the second
    // one starts from them.
    QByteArray stored;
    {
        ModuleRig before;
        before.module.start();
        before.module.focus()->start(25);
        stored = before.defaults.dataValue(FocusSession::sessionRow.key).value_or(QByteArray());
    }
    ASSERT_FALSE(stored.isEmpty());
    ModuleRig after([&stored](Defaults& defaults) { defaults.setData(FocusSession::sessionRow.key, stored); });
    after.module.start();
    ASSERT_TRUE(after.module.focus()->isActive());
    EXPECT_TRUE(after.resolver.focusCalm());
}

TEST(WellbeingPane, SectionsCarryTheirAnchorsAndCardsFollowTheirSwitches)
{
    ModuleRig rig;
    // Declared before the pane that is given it, so it outlives the pane.
    GratitudeWindow gratitude(*rig.module.mood(), rig.screens);
    WellbeingPane pane(WellbeingViews::Stores {*rig.module.settings(), *rig.module.focus(), *rig.module.water(),
                           *rig.module.mood(), *rig.module.history(), gratitude, *rig.module.breathe(), rig.clock},
        rig.state, rig.prefs);
    for (const QString& anchor : {SettingsAnchors::wellbeingFocus, SettingsAnchors::wellbeingBreaks,
             SettingsAnchors::wellbeingWater, SettingsAnchors::wellbeingScreenTime, SettingsAnchors::wellbeingBedtime,
             SettingsAnchors::wellbeingCheckIn, SettingsAnchors::wellbeingBreathe})
        EXPECT_EQ(SettingsAnchor::find(&pane, anchor).size(), 1) << anchor.toStdString();
    // The pane is never shown, so isVisible() would be false for every card. isVisibleTo() asks
    // whether the card would show if the pane did.
    EXPECT_FALSE(pane.bedtimeCard()->isVisibleTo(&pane));
    rig.module.settings()->setBedtimeEnabled(true);
    EXPECT_TRUE(pane.bedtimeCard()->isVisibleTo(&pane));
    // The interval is changed while breaks are on, then breaks go off and on again. The card
    // follows the switch, and the 45 minutes must survive being hidden.
    rig.module.settings()->setBreakIntervalMinutes(45);
    rig.module.settings()->setBreaksEnabled(false);
    EXPECT_FALSE(pane.breakEveryCard()->isVisibleTo(&pane));
    rig.module.settings()->setBreaksEnabled(true);
    EXPECT_TRUE(pane.breakEveryCard()->isVisibleTo(&pane));
    EXPECT_EQ(rig.module.settings()->breakIntervalMinutes(), 45);
}

// Every line of the pane, card details and section headings included,
// reads at 4.5:1 on the window and its cards, in light and dark themes: no
// line is greyed out as if it were switched off.
TEST(WellbeingPane, EveryLineReadsInEveryTheme)
{
    ModuleRig rig;
    GratitudeWindow gratitude(*rig.module.mood(), rig.screens);
    rig.module.settings()->setWaterReminders(true);
    WellbeingPane pane(WellbeingViews::Stores {*rig.module.settings(), *rig.module.focus(), *rig.module.water(),
                           *rig.module.mood(), *rig.module.history(), gratitude, *rig.module.breathe(), rig.clock},
        rig.state, rig.prefs);
    for (const NamedSettingsPalette& theme : settingsPalettes()) {
        // The same pane goes through all the themes, so this also covers labels picking up a
        // palette that changes after they were built.
        pane.setPalette(theme.palette);
        int lines = 0;
        for (const QLabel* label : pane.findChildren<QLabel*>()) {
            // Empty and hidden labels draw no text, so they are neither measured nor counted.
            if (label->text().isEmpty() || !label->isVisibleTo(&pane))
                continue;
            ++lines;
            const QColor shown = drawnTextColour(label);
            EXPECT_GE(worstSettingsContrast(shown, theme.palette), 4.5)
                << qPrintable(theme.name) << ": \"" << qPrintable(label->text()) << "\" in "
                << qPrintable(ColorHelpers::hexString(shown)) << " at " << shown.alphaF();
        }
        // Without a minimum count the test would pass even if no label had been found.
        EXPECT_GT(lines, 20) << qPrintable(theme.name);
    }
}

TEST(GratitudeWindow, ReturnSavesTheLineAndCloses)
{
    ModuleRig rig;
    GratitudeWindow gratitude(*rig.module.mood(), rig.screens);
    gratitude.show();
    ASSERT_TRUE(gratitude.window());
    auto* field = gratitude.window()->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(field);
    field->setPlainText(QStringLiteral("  The coffee  "));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the line can be checked right away. The
    // window may take longer to close, which is why that check waits.
    QCoreApplication::sendEvent(field, &enter);
    EXPECT_EQ(rig.module.mood()->todayEntry()->line, QStringLiteral("The coffee"));
    EXPECT_TRUE(waitUntil([&gratitude] { return !gratitude.window() || !gratitude.window()->isVisible(); }));
    // The window is centred across, (1920 - 420) / 2 = 750, but sits near the top, as the vertical
    // centre would be at 400.
    EXPECT_EQ(GratitudeWindow::placement(QRect(0, 0, 1920, 1050), QSize(420, 250)), QPoint(750, 60));
}

TEST(WellbeingModule, SoftSoundsFollowTheirSwitches)
{
    ModuleRig rig;
    rig.module.focus()->start(1);
    rig.clock.advance(1min);
    EXPECT_EQ(rig.sound.plays, QList<float> {0.35f}) << "a finished session chimes";
    rig.module.settings()->setFocusSound(false);
    rig.module.focus()->start(1);
    // The second session also runs to its end, so the unchanged count is due to the switch and not
    // to an unfinished session.
    rig.clock.advance(1min);
    EXPECT_EQ(rig.sound.plays.size(), 1);
    // The list below grows by a single quieter play, 0.12 against 0.35 for focus, for the whole
    // start and finish of the breathing session.
    rig.module.settings()->setBreatheChime(true);
    rig.module.breathe()->start();
    rig.clock.advance(2s);
    rig.module.breathe()->finish(true);
    EXPECT_EQ(rig.sound.plays, (QList<float> {0.35f, 0.12f}));
}

// Another program (a settings tool, the user's editor) changed wellbeing
// settings in the file while the program runs: once the file is read again
// and the changed keys reach the preferences store, as the Shell's watcher
// hands them on, the wellbeing settings hold the new values and announce
// them, like every other setting does.
TEST(WellbeingModule, PicksUpAnOutsideEditOfTheSettingsFile)
{
    ModuleRig rig;
    // The test writes to the defaults directly, past the setters of this object, so the new values
    // can reach it just through the reload.
    WellbeingSettings& settings = *rig.module.settings();
    // The values written later must differ from these starting ones, or no change would be
    // announced.
    ASSERT_TRUE(settings.breaksEnabled());
    ASSERT_TRUE(settings.calmWallpaperWhileFocusing());
    int changes = 0;
    int calmChanges = 0;
    QObject::connect(&settings, &WellbeingSettings::changed, [&changes] { ++changes; });
    QObject::connect(&settings, &WellbeingSettings::calmWallpaperChanged, [&calmChanges] { ++calmChanges; });

    // What the file's reload leaves in the defaults.
    rig.defaults.setBool(WellbeingSettings::breaksRow.key, false);
    rig.defaults.setInt(WellbeingSettings::breakIntervalRow.key, 35);
    rig.defaults.setData(WellbeingSettings::appLimitsRow.key,
        QByteArrayLiteral(R"([{"bundleID":"org.example.Chat","name":"Chat","minutes":30}])"));
    // The list names the three changed keys and one foreign key, which must neither disturb the
    // update nor add a signal.
    rig.prefs.reloadFromDefaults({WellbeingSettings::breaksRow.key, WellbeingSettings::breakIntervalRow.key,
        WellbeingSettings::appLimitsRow.key, QStringLiteral("zelt.unrelated")});

    EXPECT_FALSE(settings.breaksEnabled());
    EXPECT_EQ(settings.breakIntervalMinutes(), 35);
    EXPECT_EQ(settings.appLimits(), (QList<AppLimit> {{"org.example.Chat", "Chat", 30}}));
    EXPECT_EQ(changes, 1) << "one burst of outside changes announces once";
    // The calm scene has its own signal, and it stays silent because its key was not in this
    // burst.
    EXPECT_EQ(calmChanges, 0);

    rig.defaults.setBool(WellbeingSettings::calmWallpaperRow.key, false);
    // Changing this key sends both signals: the general count goes from 1 to 2 and the calm count
    // from 0 to 1.
    rig.prefs.reloadFromDefaults({WellbeingSettings::calmWallpaperRow.key});
    EXPECT_FALSE(settings.calmWallpaperWhileFocusing());
    EXPECT_EQ(calmChanges, 1) << "the focus session re-announces the scene";

    // Keys of no wellbeing setting leave it alone.
    rig.prefs.reloadFromDefaults({QStringLiteral("zelt.unrelated")});
    // The 2 comes from the first burst and the calm setting, so the unrelated key added nothing.
    EXPECT_EQ(changes, 2);
}
