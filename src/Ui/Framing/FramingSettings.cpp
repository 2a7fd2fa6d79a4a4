/*
 * Copies two preferences and the current system locale into one value, and picks the locale for
 * money and counts.
 */
#include "Ui/Framing/FramingSettings.h"

#include "State/PreferencesStore.h"

FramingSettings FramingSettings::from(const PreferencesStore& preferences)
{
    return FramingSettings {preferences.unitSystem(), preferences.useSystemNumberFormat(), QLocale::system()};
}

QLocale FramingSettings::numberLocale() const
{
    return useSystemNumberFormat ? systemLocale : QLocale(QLocale::English, QLocale::UnitedStates);
}
