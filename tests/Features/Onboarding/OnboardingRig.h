/*
 * Builds the onboarding module over fake services for the tests of this feature. Constructing the
 * rig wires the module to its members and registers it; open then makes and shows a window, and
 * find looks up widgets in it by object name. Callbacks from the module end up in public counters
 * and lists that tests read directly.
 */
#pragma once

#include "Features/Onboarding/OnboardingModule.h"
#include "Features/Onboarding/OnboardingView.h"
#include "Platform/WindowActivation.h"
#include "Surface/ReminderSwitches.h"
#include "Ui/BackgroundProviders.h"
#include "support/FakeDisplayActivity.h"
#include "support/FakeWindowCoverage.h"
#include "support/FeatureRig.h"

#include <QAbstractButton>
#include <QPushButton>

// Water and eye-break switches kept in memory, as the wellbeing feature
// keeps them.
class MemoryReminderSwitches : public ReminderSwitches
{
public:
    bool waterReminders() const override { return water; }
    void setWaterReminders(bool on) override
    {
        water = on;
        // Counts every call, even one that sets the value already held. The signal follows the
        // store, so a listener that reads back sees the new value.
        ++writes;
        Q_EMIT changed();
    }
    bool breaksEnabled() const override { return breaks; }
    void setBreaksEnabled(bool on) override
    {
        breaks = on;
        ++writes;
        Q_EMIT changed();
    }

    bool water = true;
    bool breaks = true;
    int writes = 0;
};

// The onboarding feature registered over a whole fake world, with a
// window of the wizard or the tour built the way the Shell builds it.
struct OnboardingRig {
    OnboardingRig()
        : module(OnboardingModule::Services {backgrounds, coverage, activity, activation, [this] { return &switches; },
            [this](PetKind kind, const QColor&, QWidget* parent) -> QWidget* {
                portraits << kind;
                return new QWidget(parent);
            },
            [this] { ++beforeFinish; }})
    {
        rig.analytics.start();
        module.registerWith(rig.context);
    }

    // Runs before the members are destroyed, so the window goes while the module and the services
    // are still alive.
    ~OnboardingRig() { delete window; }

    OnboardingView* open(bool tourOnly)
    {
        window = module.makeWindow(
            tourOnly, [this] { ++done; }, [this](QWidget*) { ++closed; });
        // With this attribute on, closing would delete the window and leave the pointer dangling
        // for later checks and for the destructor.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return window->findChild<OnboardingView*>();
    }

    // Needs open to have run first, since window is null until then. The result is null when no
    // widget has that name and type.
    template <typename T = QAbstractButton> T* find(const QString& name) const { return window->findChild<T*>(name); }

    FeatureRig rig;
    BackgroundProviders backgrounds;
    FakeWindowCoverage coverage;
    FakeDisplayActivity activity;
    QtWindowActivation activation;
    MemoryReminderSwitches switches;
    QList<PetKind> portraits;
    int beforeFinish = 0;
    int done = 0;
    int closed = 0;
    // Declared after the services passed to its constructor: members are built in this order and
    // destroyed in reverse, so the services outlive the module.
    OnboardingModule module;
    QWidget* window = nullptr;
};
