/*
 * Supplies a test with a set of model objects, ready-made result records, a counter for view
 * changes and a way to run pending events. A test writes to the state or the preferences, calls
 * settle(), and then reads the view or the counter. The dates and the locale are fixed, so they
 * don't vary with the machine.
 */
#pragma once

#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QCoreApplication>
#include <QUuid>

// The model, settings, connections and dispatcher of one desktop, private
// to a test.
struct ServiceWidgetsFixture {
    // Members are built in this order and destroyed in reverse: prefs takes defaults and center,
    // and factory takes contentTests, so what they are given must stay above them.
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    IntegrationConnectionsSource connections;
    WidgetContentTests contentTests;
    WidgetViewFactory factory {contentTests};

    WidgetViewContext context(bool inNotch = false) { return {palette(), inNotch, state, prefs}; }

    // Light text on a dark card, so drawn pixels are easy to find.
    static Palette palette()
    {
        return Palette {
            QColor(10, 10, 20), QColor(5, 5, 10), QColor(240, 180, 110), QColor(Qt::white), QColor(255, 0, 0)};
    }

    static SimpleIntegrationStats result(const QString& provider, const QString& headline,
        const QList<SimpleIntegrationStats::Chip>& chips = {}, std::optional<QString> error = std::nullopt)
    {
        SimpleIntegrationStats stats;
        stats.id = QUuid::createUuid();
        stats.provider = provider;
        stats.headline = headline;
        stats.chips = chips;
        stats.updated = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
        stats.error = std::move(error);
        return stats;
    }
};

// Counts a view's contentChanged() announcements.
struct ChangeCounter {
    explicit ChangeCounter(WidgetView* view)
        : connection(QObject::connect(view, &WidgetView::contentChanged, [this] { ++calls; }))
    {
    }
    // The lambda holds this counter's address and has no context object, so the link must end
    // here; for the same reason the counter can't be copied.
    ~ChangeCounter() { QObject::disconnect(connection); }
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;
    int count() const { return calls; }
    int calls = 0;
    QMetaObject::Connection connection;
};

// Runs the event loop until nothing is pending (coalesced refreshes run).
inline void settle()
{
    // Events handled in one pass may post new ones, so a few passes are made.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}
