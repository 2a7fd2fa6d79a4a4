#pragma once

#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/BackgroundProviders.h"
#include "Ui/WidgetView.h"
#include "support/WaitingWidgets.h"

#include <QPainter>

// A widget view of a fixed size painted in one opaque colour, so renders
// show exactly where (and how big) it landed.
class SolidTestView : public WidgetView
{
public:
    SolidTestView(const QSize& size, const QColor& colour)
        : m_size(size)
        , m_colour(colour)
    {
    }
    QSize sizeHint() const override { return m_size; }
    void setSize(const QSize& size)
    {
        m_size = size;
        Q_EMIT contentChanged();
    }
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        Q_EMIT contentChanged();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }

private:
    QSize m_size;
    QColor m_colour;
};

// The model, settings and registries of one desktop, all private to a test.
struct ViewsFixture {
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    WidgetContentTests contentTests;
    WidgetViewFactory factory {contentTests};
    BackgroundProviders providers;

    ViewsFixture()
    {
        // The waiting widgets have content, as their modules register them.
        registerWaitingWidgets(contentTests);
        // Nothing on the desktop unless a test places it.
        for (const WidgetKind kind : WidgetKinds::allCases())
            prefs.set(kind, WidgetPlacement::off);
    }

    void registerSolid(WidgetKind kind, const QSize& size, const QColor& colour)
    {
        factory.registerKind(
            kind, [size, colour](const WidgetViewContext&) { return new SolidTestView(size, colour); });
    }
};
