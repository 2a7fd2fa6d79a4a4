#pragma once

#include "Core/NotificationNames.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"
#include "support/WaitingWidgets.h"

#include <QLocale>

// The model and settings of one settings window, private to a test, with
// every widget switched off until the test places it.
struct EditingFixture {
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    WidgetContentTests contentTests;

    // The waiting widgets have content, as their modules register them.
    EditingFixture()
    {
        registerWaitingWidgets(contentTests);
        for (const WidgetKind kind : WidgetKinds::allCases())
            prefs.set(kind, WidgetPlacement::off);
    }

    void place(std::initializer_list<WidgetKind> kinds, WidgetPlacement placement = WidgetPlacement::always)
    {
        for (const WidgetKind kind : kinds)
            prefs.set(kind, placement);
    }

    static QStringList names(const std::vector<WidgetKind>& kinds)
    {
        QStringList list;
        for (const WidgetKind kind : kinds)
            list.append(WidgetKinds::rawValue(kind));
        return list;
    }
};
