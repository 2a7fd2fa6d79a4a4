#include "Framing/FramingSettings.h"

#include "App/PreferencesStore.h"

FramingSettings FramingSettings::current()
{
    const PreferencesStore& preferences = PreferencesStore::shared();
    return FramingSettings {preferences.unitSystem(), preferences.useSystemNumberFormat(), QLocale::system()};
}

QLocale FramingSettings::numberLocale() const
{
    return useSystemNumberFormat ? systemLocale : QLocale(QLocale::English, QLocale::UnitedStates);
}
