#pragma once

// What the preferences store's test files share: printers for its values,
// the locales that decide the unit default, and a countdown maker.

#include "Core/DateCoding.h"
#include "Models/CountdownEvent.h"
#include "State/PreferencesStore.h"
#include "support/AppTestPrinters.h"

#include <QLocale>
#include <QUuid>

KIVO_PRINT_AS_RAW_VALUE(WidgetPlacement)
KIVO_PRINT_AS_RAW_VALUE(WidgetSizeOption)
KIVO_PRINT_AS_RAW_VALUE(WidgetLayoutMode)
KIVO_PRINT_AS_RAW_VALUE(BackgroundMode)
KIVO_PRINT_AS_RAW_VALUE(UnitSystem)
KIVO_PRINT_AS_RAW_VALUE(LiveWallpaperID)
KIVO_PRINT_AS_RAW_VALUE(PetKind)
KIVO_PRINT_AS_RAW_VALUE(PetSize)
KIVO_PRINT_AS_RAW_VALUE(PetStyle)

inline const QLocale kMetricLocale(QLocale::German, QLocale::Germany);
inline const QLocale kUsLocale(QLocale::English, QLocale::UnitedStates);

inline CountdownEvent countdown(
    const char* title, double referenceSeconds, CountdownRecurrence recurrence = CountdownRecurrence::none)
{
    return CountdownEvent {
        QUuid::createUuid(), QString::fromUtf8(title), DateCoding::fromReferenceSeconds(referenceSeconds), recurrence};
}
