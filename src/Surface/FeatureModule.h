#pragma once

#include <QString>

struct FeatureContext;

// One feature of the program as the Shell assembles it. In registerWith a
// feature builds its stores over the context and hands its widget views
// (each with its content test), options panels, tray menu entries and
// settings panes to the context's registries; start runs once, at the point
// of start-up where features begin (after the sampling has started), and
// stop at quit. The Shell lists the modules as types, in start order.
class FeatureModule
{
public:
    virtual ~FeatureModule() = default;

    // A short lower-case name, for logs.
    virtual QString name() const = 0;
    virtual void registerWith(FeatureContext& context) = 0;
    virtual void start() { }
    // A feature writes here what must not be lost.
    virtual void stop() { }
};
