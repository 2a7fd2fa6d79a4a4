/*
 * Fixture that builds the wellbeing stores on a clock, preferences and defaults a test controls. A
 * test puts records into the defaults, calls make() so that the stores load them, moves the clock,
 * then reads the stores or the collected toasts and chimes. The clock, the defaults, the flags and
 * the collected lists carry over from one make() to the next.
 */
#pragma once

#include "Features/Wellbeing/FocusSession.h"
#include "Features/Wellbeing/MoodLog.h"
#include "Features/Wellbeing/WBStore.h"
#include "Features/Wellbeing/WaterLog.h"
#include "Features/Wellbeing/WellbeingEngine.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "State/NotchToast.h"
#include "State/PetCues.h"
#include "support/FakeWindowCoverage.h"
#include "support/FeatureRig.h"

#include <QObject>
#include <memory>

// The wellbeing stores over one FeatureRig, with every toast they post
// collected. make() builds the stores (again, as a relaunch would) from
// what the rig's defaults hold.
struct WellbeingRig : FeatureRig {
    // Tests count on this default moment: the day key 2026-03-04 and texts such as "Ends at 10:55"
    // follow from it.
    explicit WellbeingRig(const QDateTime& now = QDateTime(QDate(2026, 3, 4), QTime(10, 30)))
        : FeatureRig(now)
    {
        QObject::connect(&NotchToast::feed(), &NotchToast::posted, &receiver,
            [this](const NotchToastItem& item) { toasts.append(item); });
        make();
    }

    void make()
    {
        // What depends on another store goes first, so nothing built on the old WBStore is left
        // when it is replaced below. A reference a test took to a store before this call dangles
        // after it.
        engine.reset();
        mood.reset();
        water.reset();
        focus.reset();
        settings.reset();
        store = std::make_unique<WBStore>(defaults);
        settings = std::make_unique<WellbeingSettings>(*store);
        focus = std::make_unique<FocusSession>(FocusSession::Services {
            clock, clock, *store, *settings, pet, analytics, [this](float v) { chimes.append(v); }});
        water = std::make_unique<WaterLog>(clock, *store, *settings, prefs, pet);
        mood = std::make_unique<MoodLog>(clock, *store, analytics);
        // The lambdas read the flags when called, so a test can flip breathing or busy without
        // another make().
        engine = std::make_unique<WellbeingEngine>(WellbeingEngine::Services {clock, *store, *settings, *focus, *water,
            prefs, pet, &coverage, [this] { return breathing; }, [this](const QDateTime&) { return busy; }, {}});
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const NotchToastItem& item : toasts)
            titles.append(item.title);
        return titles;
    }

    // Activity samples every 5 s for the given seconds.
    void active(int seconds, bool idle = false)
    {
        ActivitySummary summary;
        summary.isIdle = idle;
        // The clock moves before each tick, and the time rounds up to whole steps: active(12)
        // ticks three times and advances 15 s.
        for (int t = 0; t < seconds; t += 5) {
            clock.advance(std::chrono::seconds(5));
            engine->tick(summary);
        }
    }

    QObject receiver;
    QList<NotchToastItem> toasts;
    QList<float> chimes;
    PetCues pet;
    FakeWindowCoverage coverage;
    bool breathing = false;
    bool busy = false;
    std::unique_ptr<WBStore> store;
    std::unique_ptr<WellbeingSettings> settings;
    std::unique_ptr<FocusSession> focus;
    std::unique_ptr<WaterLog> water;
    std::unique_ptr<MoodLog> mood;
    std::unique_ptr<WellbeingEngine> engine;
};
