#include "Features/Everyday/EverydaySettings.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The settings file as the program wrote it before its settings objects
// shared one kind of row: every setting of the preferences store, of
// wellbeing and of the everyday widgets holds a value other than its
// default, beside keys of other features' data that no settings object
// owns.

namespace {

QByteArray fixtureBytes()
{
    QFile file(qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/settings/settings.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Assigns every setting the value it reads, so each row writes its key.
void writeBackPreferences(PreferencesStore& store)
{
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        if (store.placements().contains(WidgetKinds::rawValue(kind)))
            store.set(kind, store.placement(kind));
        if (store.sizes().contains(WidgetKinds::rawValue(kind)))
            store.setSize(kind, store.size(kind));
    }
    store.setLayoutMode(store.layoutMode());
    store.setCustomOrder(store.customOrder());
    store.setPetEnabled(store.petEnabled());
    store.setPetKind(store.petKind());
    store.setPetSize(store.petSize());
    store.setPetStyle(store.petStyle());
    store.setPetDisplaySelection(store.petDisplaySelection());
    store.setPetDesktopSelection(store.petDesktopSelection());
    store.setBackgroundMode(store.backgroundMode());
    store.setLiveWallpaper(store.liveWallpaper());
    store.setLiveWallpaperAdaptive(store.liveWallpaperAdaptive());
    store.setCustomWallpaperID(store.customWallpaperID());
    store.setLiveWallpaperMotion(store.liveWallpaperMotion());
    store.setBackgroundHex(store.backgroundHex());
    store.setTransparentDim(store.transparentDim());
    store.setWidgetBacking(store.widgetBacking());
    store.setUseSystemNumberFormat(store.useSystemNumberFormat());
    store.setUnitSystem(store.unitSystem());
    store.setUse24HourClock(store.use24HourClock());
    store.setDisplaySelection(store.displaySelection());
    store.setDesktopSelection(store.desktopSelection());
    store.setCountdowns(store.countdowns());
}

void writeBackWellbeing(WellbeingSettings& settings)
{
    settings.setCalmWallpaperWhileFocusing(settings.calmWallpaperWhileFocusing());
    settings.setCustomFocusMinutes(settings.customFocusMinutes());
    settings.setFocusSound(settings.focusSound());
    settings.setBreaksEnabled(settings.breaksEnabled());
    settings.setBreakIntervalMinutes(settings.breakIntervalMinutes());
    settings.setWaterGoalGlasses(settings.waterGoalGlasses());
    settings.setGlassML(settings.glassML());
    settings.setGlassOz(settings.glassOz());
    settings.setWaterInGlasses(settings.waterInGlasses());
    settings.setWaterReminders(settings.waterReminders());
    settings.setWaterEveryMinutes(settings.waterEveryMinutes());
    settings.setWakeStartMinutes(settings.wakeStartMinutes());
    settings.setWakeEndMinutes(settings.wakeEndMinutes());
    settings.setAppLimits(settings.appLimits());
    settings.setBedtimeEnabled(settings.bedtimeEnabled());
    settings.setBedtimeMinutes(settings.bedtimeMinutes());
    settings.setShowLineOnDesktop(settings.showLineOnDesktop());
    settings.setBreatheChime(settings.breatheChime());
}

void writeBackEveryday(EverydaySettings& settings)
{
    const auto again = [&settings](const auto& row) { settings.set(row, settings.value(row)); };
    again(EverydaySettings::clockFace);
    again(EverydaySettings::holidayGreetings);
    again(EverydaySettings::stickyText);
    again(EverydaySettings::stickyColor);
    again(EverydaySettings::stickyFont);
    again(EverydaySettings::worldClocks);
    again(EverydaySettings::calendarTitles);
}

} // namespace

// Every setting is read from the file and written back through its own
// row: a setting read wrongly (its default instead of the stored value) or
// written in another stored form changes the file. The file is taken away
// once read, so what is compared is only what the settings wrote.
TEST(SettingsFile, ReadsTheStoredFileAndWritesItBackByteForByte)
{
    const QByteArray fixture = fixtureBytes();
    ASSERT_FALSE(fixture.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixture);
    }
    {
        Defaults defaults(path);
        ASSERT_TRUE(QFile::remove(path));
        NotificationCenter center;
        PreferencesStore store(defaults, center, QLocale(QLocale::German, QLocale::Germany));
        WBStore wellbeingStore(defaults);
        WellbeingSettings wellbeing(wellbeingStore);
        EverydaySettings everyday(defaults);
        writeBackPreferences(store);
        writeBackWellbeing(wellbeing);
        writeBackEveryday(everyday);
        ASSERT_TRUE(defaults.flush());
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), fixture);
}
