#pragma once

#include <QString>

class MenuProviders;
class WidgetViewFactory;

// One feature of the program as the Shell assembles it. A feature hands its
// widget views (each with its has-content test), options panels and tray
// menu entries to the registries it is given, and starts and stops its own
// stores. It takes its collaborators in its constructor, so the Shell decides
// what it runs on and tests build it on fakes.
class FeatureModule
{
public:
    // What a feature plugs into. Options panels go to WidgetOptions, which
    // the settings window reads.
    struct Registries {
        WidgetViewFactory& views;
        MenuProviders& menus;
    };

    virtual ~FeatureModule() = default;

    // A short lower-case name, for logs and for start-up to find a module.
    virtual QString name() const = 0;
    virtual void registerWith(Registries& registries) = 0;
    // Called once, at the point of start-up the feature belongs to.
    virtual void start() { }
    // Called at quit; a feature writes here what must not be lost.
    virtual void stop() { }
};
