#pragma once

#include "Catalogue/WidgetKind.h"
#include "Surface/WidgetContentTests.h"

#include <vector>

// The kinds whose widgets show their own empty or waiting state (the word of
// the day draws from a built-in list), so they have content with an empty
// model: their modules register WidgetContentTests::always with their views.
inline const std::vector<WidgetKind>& waitingWidgetKinds()
{
    static const std::vector<WidgetKind> kinds = {WidgetKind::clock, WidgetKind::weather, WidgetKind::meeting,
        WidgetKind::currentApp, WidgetKind::topApp, WidgetKind::appRanking, WidgetKind::rhythm, WidgetKind::desktop,
        WidgetKind::machine, WidgetKind::progress, WidgetKind::sun, WidgetKind::airQuality, WidgetKind::focus,
        WidgetKind::water, WidgetKind::mood, WidgetKind::agenda, WidgetKind::hourly, WidgetKind::worldClocks,
        WidgetKind::birthdays, WidgetKind::stickyNote, WidgetKind::moon, WidgetKind::wordOfDay};
    return kinds;
}

// For tests that lay widgets out without the modules: the waiting widgets'
// tests, registered as their modules do.
inline void registerWaitingWidgets(WidgetContentTests& tests)
{
    for (const WidgetKind kind : waitingWidgetKinds())
        tests.setTest(kind, &WidgetContentTests::always);
}
