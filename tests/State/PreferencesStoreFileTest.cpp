/*
 * Checks that the preferences keep their values and their stored format on disk. One function
 * assigns a fixed set of values through the setters and another expects the same set from the
 * getters; the tests place a restart, an existing settings file or a comparison of raw entries
 * between them. The store reads and writes through a Defaults object, so opening a second one on
 * the same path plays the part of the next launch. The two functions and the fixture file describe
 * the same values and have to be changed together.
 */
#include "Core/DateCoding.h"
#include "Core/NotificationNames.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "PreferencesTestSupport.h"
#include "State/PreferencesStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The preferences as a file on disk: across a restart, and in the stored
// form users' files already hold.

namespace {

using Store = PreferencesStore;

// A settings file as users have it on disk today: every setting of the
// store with a value other than its default, plus the combined entries of
// older versions and the onboarding flag.
QString storedDefaultsFixture()
{
    // The fixture is found through the environment. If the variable is unset,
    // qEnvironmentVariable() gives an empty string and the path starts at /tests, so the file is
    // not found there.
    return qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/preferences/defaults.json");
}

// Spells out the countdown held in the fixture, id included, because countdowns are compared as
// whole values. The quarter second is exact in binary, so the comparison needs no tolerance.
const QList<CountdownEvent> kFixtureCountdowns = {
    CountdownEvent {QUuid(QStringLiteral("6F1C2B8E-3D4A-4F5B-9C6D-7E8F9A0B1C2D")), QStringLiteral("Launch"),
        DateCoding::fromReferenceSeconds(700000000.25), CountdownRecurrence::yearly},
};

// The values of the fixture (with the given countdowns), assigned through
// the store's setters: none of them is a setting's default.
void assignFixtureValues(Store& store, const QList<CountdownEvent>& countdowns)
{
    // A new setting needs a line here, one in expectFixtureValues() and an entry in the fixture.
    // Without the last, the comparison of keys in the format test fails.
    store.set(WidgetKind::clock, WidgetPlacement::notch);
    store.set(WidgetKind::timers, WidgetPlacement::always);
    store.setSize(WidgetKind::weather, WidgetSizeOption::large);
    store.setLayoutMode(WidgetLayoutMode::manual);
    store.setCustomOrder({"timers", "clock"});
    store.setPetEnabled(true);
    store.setPetKind(PetKind::monkey);
    store.setPetSize(PetSize::small);
    store.setPetStyle(PetStyle::silhouette);
    store.setPetDisplaySelection(DisplaySelection::screen(QStringLiteral("EDID-1")));
    store.setPetDesktopSelection(DesktopSelection::desktops({2, 4}));
    store.setBackgroundMode(BackgroundMode::transparent);
    store.setLiveWallpaper(LiveWallpaperID::aurora);
    store.setLiveWallpaperAdaptive(true);
    store.setCustomWallpaperID(QStringLiteral("W-9"));
    store.setLiveWallpaperMotion(false);
    store.setBackgroundHex(QStringLiteral("#102030"));
    store.setTransparentDim(0.125);
    store.setWidgetBacking(0.75);
    store.setUseSystemNumberFormat(true);
    store.setUnitSystem(UnitSystem::imperial);
    store.setUse24HourClock(true);
    store.setDisplaySelection(DisplaySelection::screen(QStringLiteral("EDID-2")));
    store.setDesktopSelection(DesktopSelection::desktops({1}));
    store.setCountdowns(countdowns);
}

void expectFixtureValues(const Store& store, const QList<CountdownEvent>& countdowns)
{
    EXPECT_EQ(store.placement(WidgetKind::clock), WidgetPlacement::notch);
    EXPECT_EQ(store.placement(WidgetKind::timers), WidgetPlacement::always);
    // Not assigned anywhere: it has to follow from the clock being placed in the notch.
    EXPECT_TRUE(store.hasNotchWidgets());
    EXPECT_EQ(store.size(WidgetKind::weather), WidgetSizeOption::large);
    EXPECT_EQ(store.layoutMode(), WidgetLayoutMode::manual);
    EXPECT_EQ(store.customOrder(), (QStringList {"timers", "clock"}));
    EXPECT_TRUE(store.petEnabled());
    EXPECT_EQ(store.petKind(), PetKind::monkey);
    EXPECT_EQ(store.petSize(), PetSize::small);
    EXPECT_EQ(store.petStyle(), PetStyle::silhouette);
    EXPECT_EQ(store.petDisplaySelection(), DisplaySelection::screen(QStringLiteral("EDID-1")));
    EXPECT_EQ(store.petDesktopSelection(), DesktopSelection::desktops({2, 4}));
    EXPECT_EQ(store.backgroundMode(), BackgroundMode::transparent);
    EXPECT_EQ(store.liveWallpaper(), LiveWallpaperID::aurora);
    EXPECT_TRUE(store.liveWallpaperAdaptive());
    EXPECT_EQ(store.customWallpaperID(), QStringLiteral("W-9"));
    EXPECT_FALSE(store.liveWallpaperMotion());
    EXPECT_EQ(store.backgroundHex(), QStringLiteral("#102030"));
    EXPECT_DOUBLE_EQ(store.transparentDim(), 0.125);
    EXPECT_EQ(store.widgetBacking(), 0.75);
    EXPECT_TRUE(store.useSystemNumberFormat());
    EXPECT_EQ(store.unitSystem(), UnitSystem::imperial);
    EXPECT_TRUE(store.use24HourClock());
    EXPECT_EQ(store.displaySelection(), DisplaySelection::screen(QStringLiteral("EDID-2")));
    EXPECT_EQ(store.desktopSelection(), DesktopSelection::desktops({1}));
    EXPECT_EQ(store.countdowns(), countdowns);
}

TEST(PreferencesStoreFile, EverySettingSurvivesARestart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    NotificationCenter center;
    // The numbers differ in sign and both carry a fraction, so a stored form that lost either
    // would not compare equal after the restart.
    const QList<CountdownEvent> events = {
        countdown("Launch", 700000000.25, CountdownRecurrence::yearly),
        countdown("Standup", -1000.5, CountdownRecurrence::weekly),
    };
    {
        // The block ends the first store and then its Defaults before the file is opened again.
        // What is read below therefore comes from the disk and not from objects still in memory.
        Defaults defaults(path);
        Store store(defaults, center, kMetricLocale);
        assignFixtureValues(store, events);
    }

    Defaults defaults(path);
    const Store store(defaults, center, kMetricLocale);
    expectFixtureValues(store, events);
}

TEST(PreferencesStoreFile, ReadsEveryValueOfASettingsFileInTheStoredFormat)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    // Works on a copy, so nothing done through this Defaults can alter the fixture that the other
    // test compares with.
    ASSERT_TRUE(QFile::copy(storedDefaultsFixture(), path));
    Defaults defaults(path);
    NotificationCenter center;
    const Store store(defaults, center, kMetricLocale);

    expectFixtureValues(store, kFixtureCountdowns);
    // The combined entries of older versions still stand in for their family.
    EXPECT_EQ(store.placement(WidgetKind::dodo), WidgetPlacement::off);
    // Neither of these two kinds is set by assignFixtureValues(), so the values come from what the
    // file holds beyond the common set.
    EXPECT_EQ(store.size(WidgetKind::claude), WidgetSizeOption::small);
}

// The same values assigned to an empty store are written under the same keys,
// with the same stored types and contents, as the file users already have.
TEST(PreferencesStoreFile, WritesEachSettingInTheFormatUsersFilesHold)
{
    const Defaults fixture(storedDefaultsFixture());
    Defaults written;
    NotificationCenter center;
    Store store(written, center, kMetricLocale);
    assignFixtureValues(store, kFixtureCountdowns);

    // Starts from the keys in the file, so the comparison works both ways: a setting that was not
    // written is missing, and a key the file does not know is one too many. Sorting takes the
    // order of the keys out of it.
    QStringList expectedKeys = fixture.keys();
    // Read, never written: the onboarding flag belongs to start-up.
    expectedKeys.removeAll(Store::onboardedKey);
    QStringList writtenKeys = written.keys();
    expectedKeys.sort();
    writtenKeys.sort();
    // A difference ends the test here, since the loop below looks up each key on both sides.
    ASSERT_EQ(writtenKeys, expectedKeys);
    for (const QString& key : std::as_const(writtenKeys)) {
        SCOPED_TRACE(key.toStdString());
        // The readers are tried in turn, data, text, flag and number, and the first that finds a
        // value in the fixture decides the type. The written entry is then read in that same type,
        // so a flag stored as text would fail even if it meant the same.
        if (const auto data = fixture.dataValue(key)) {
            ASSERT_TRUE(written.dataValue(key).has_value());
            QJsonDocument expected = QJsonDocument::fromJson(*data);
            // Older versions' combined entries are read, never written.
            if (key == Store::key || key == Store::sizesKey) {
                // object() returns a copy, so the entries are removed from the copy and a new
                // document is built from it.
                QJsonObject object = expected.object();
                object.remove(QStringLiteral("saas"));
                object.remove(QStringLiteral("aiUsage"));
                expected = QJsonDocument(object);
            }
            // Compares parsed documents and not bytes, so spacing and the order of keys in an
            // object make no difference.
            EXPECT_EQ(QJsonDocument::fromJson(*written.dataValue(key)), expected);
        } else if (const auto text = fixture.stringValue(key)) {
            EXPECT_EQ(written.stringValue(key), text);
        } else if (const auto flag = fixture.boolValue(key)) {
            EXPECT_EQ(written.boolValue(key), flag);
        } else {
            ASSERT_TRUE(fixture.numberValue(key).has_value());
            EXPECT_EQ(written.numberValue(key), fixture.numberValue(key));
            // A fraction such as 0.125 or 0.75 must have no reading as a whole number; one would
            // mean that the value had been stored rounded.
            EXPECT_FALSE(written.intValue(key).has_value());
        }
    }
}

} // namespace
