#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/Registration.h"

#include <QString>
#include <functional>

class QWidget;
class WidgetOptions;

struct FeatureContext;

// One feature of the program as the Shell assembles it. In registerWith a
// feature builds its stores over the context and hands its widget views
// (each with its content test), options panels, tray menu entries and
// settings panes to the context's registries, keeping each registration's
// handle in m_registrations; start runs once, at the point of start-up where
// features begin (after the sampling has started), and stop at quit. Stop
// takes every registration back, so the registries end as they began and a
// module can be registered and started again. The Shell lists the modules
// as types, in start order.
class FeatureModule
{
public:
    virtual ~FeatureModule() = default;

    // A short lower-case name, for logs.
    virtual QString name() const = 0;
    virtual void registerWith(FeatureContext& context) = 0;
    virtual void start() { }
    // Lets the feature write what must not be lost, then undoes every
    // registration it made.
    void stop()
    {
        stopping();
        m_registrations.reset();
    }

protected:
    // A feature writes here what must not be lost.
    virtual void stopping() { }

    // Registers the kind's options panel for the settings window's widget
    // list; the handle takes it out again.
    static Registration registerOptions(WidgetOptions& options, WidgetKind kind, std::function<QWidget*()> builder);

    // What registerWith put into the context's registries.
    Registration m_registrations;
};
