#pragma once

// The settings search as the running program builds it: over the rows of
// every settings object that joins the registry (the preferences store's
// and wellbeing's).

#include "Features/Settings/SettingsSearchIndex.h"
#include "Features/Wellbeing/WBStore.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"

inline const SettingsSearchIndex& programSearchIndex()
{
    static const SettingsSearchIndex index = [] {
        Defaults defaults;
        NotificationCenter center;
        PreferencesStore prefs(defaults, center, QLocale::c());
        WBStore store(defaults);
        WellbeingSettings wellbeing(store);
        const auto registration = prefs.registry().add(wellbeing);
        return SettingsSearchIndex(prefs.registry().rows());
    }();
    return index;
}
