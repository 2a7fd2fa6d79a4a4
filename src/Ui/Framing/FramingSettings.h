#pragma once

#include "Core/UnitSystem.h"

#include <QLocale>

class PreferencesStore;

// The preferences the stat texts depend on, taken together so one reading of
// them formats a whole text consistently and so tests can pass fixed ones
// instead of whatever the machine is set to.
//
// from() reads the preferences store and the system locale; the store is a
// main-thread object, so work running elsewhere (integration fetches) takes a
// copy on the main thread and passes that along.
struct FramingSettings {
    UnitSystem units = UnitSystem::metric;
    // Money and counts follow systemLocale when set, the fixed "en_US" otherwise.
    bool useSystemNumberFormat = false;
    // The user's current locale: digits of clock times and the grouping of
    // kilometre figures always follow it.
    QLocale systemLocale = QLocale(QLocale::English, QLocale::UnitedStates);

    static FramingSettings from(const PreferencesStore& preferences);

    // The locale money and counts are written in.
    QLocale numberLocale() const;
};
