#pragma once

#include "State/SettingsRegistry.h"
#include "Surface/FeatureModule.h"

#include <memory>

class CalendarFilesPermissionBackend;
class CalendarSource;
class DesktopSources;
class EverydayEngine;
class EverydaySettings;
class EverydayStore;
class HourlyForecastService;
class LocationManager;
class ServiceEndpoints;
class StickyNoteEditor;
class VCardContactsSource;
class WakeNotifier;

// The everyday widgets as one feature: the clock and its faces, the agenda,
// birthdays, hourly forecast, moon, world clocks, word of the day and the
// sticky note. It owns their settings, their store and the engine that
// fills it, built over the program's calendar source (the one the meeting
// line reads too), location and forecast service.
class EverydayFeatureModule : public FeatureModule
{
public:
    struct Services {
        CalendarSource& calendar;
        LocationManager& location;
        const ServiceEndpoints& endpoints;
        WakeNotifier* wake; // may be null
        DesktopSources* desktopSources = nullptr; // the desktop's calendars and address books; may be null
    };

    explicit EverydayFeatureModule(Services services);
    ~EverydayFeatureModule() override;

    QString name() const override { return QStringLiteral("everyday"); }
    // Builds the settings, the store and the sticky-note editor, and
    // registers every view and options panel.
    void registerWith(FeatureContext& context) override;
    // Builds and starts the engine; a second call does nothing.
    void start() override;

    // Made by registerWith.
    EverydaySettings& settings() const { return *m_settings; }
    EverydayStore& store() const { return *m_store; }

private:
    void registerViews(FeatureContext& context);

    Services m_services;
    FeatureContext* m_context = nullptr;
    std::unique_ptr<EverydaySettings> m_settings;
    // Brings outside edits of the settings file to m_settings; ends first.
    SettingsRegistry::Registration m_settingsRegistration;
    std::unique_ptr<EverydayStore> m_store;
    std::unique_ptr<StickyNoteEditor> m_editor;
    std::unique_ptr<CalendarFilesPermissionBackend> m_calendarAccess;
    std::unique_ptr<VCardContactsSource> m_contacts;
    std::unique_ptr<HourlyForecastService> m_forecasts;
    std::unique_ptr<EverydayEngine> m_engine;
};
