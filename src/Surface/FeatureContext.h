#pragma once

class Analytics;
class AppState;
class Clock;
class Defaults;
class MenuProviders;
class NotificationCenter;
struct NotchDropSlot;
class PermissionsManager;
class PreferencesStore;
class ReduceMotion;
class Scheduler;
class Screens;
class SettingsPaneRegistry;
class WidgetContentTests;
class WidgetViewFactory;

// What every feature module is handed when the program assembles it: the
// session's model and services, and the registries the feature fills. The
// Shell builds the one context of a run; tests build theirs on fakes. A
// feature that needs a desktop service beyond these takes it in its
// module's constructor, where the Shell's module list passes the Linux one.
//
// Everything here outlives every module.
struct FeatureContext {
    // The model and the user's choices.
    AppState& state;
    PreferencesStore& prefs;
    // The stored settings, for the feature's own keys only.
    Defaults& defaults;

    // Session services.
    NotificationCenter& center;
    Scheduler& scheduler;
    Clock& clock;
    Screens& screens;
    ReduceMotion& reduceMotion;
    PermissionsManager& permissions;
    Analytics& analytics;

    // The registries a feature fills: widget views with their content tests,
    // the content tests of kinds drawn elsewhere, tray menu entries, the
    // settings window's panes and cards, and the notch panel's drop target.
    // Options panels go to the panes' options registry.
    WidgetViewFactory& views;
    WidgetContentTests& contentTests;
    MenuProviders& menus;
    SettingsPaneRegistry& panes;
    // Where files dropped on the notch panel go, once a feature takes them.
    NotchDropSlot& notchDrops;
};
