#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/BackgroundMode.h"
#include "Core/LiveWallpaperID.h"
#include "Core/PetKind.h"
#include "Core/PetSize.h"
#include "Core/PetStyle.h"
#include "Core/UnitSystem.h"
#include "Core/WidgetLayoutMode.h"
#include "Core/WidgetPlacement.h"
#include "Core/WidgetSizeOption.h"
#include "Models/CountdownEvent.h"
#include "Models/DesktopSelection.h"
#include "Models/DisplaySelection.h"
#include "State/PreferenceRow.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Defaults;
class NotificationCenter;

// The app's settings: widget placements and sizes, the desktop layout, the
// pet, the background and wallpaper, units and formats, the screens and
// desktops that get windows, and the user's countdowns.
//
// Every setting is read from the user defaults once, when the store is built,
// and written back the moment it is assigned. Each assignment, also of an
// unchanged value, writes its key, emits the property's change signal and
// changed(), and then posts the setting's named notification (if it has one)
// so consumers outside the views can react; receivers that relayout coalesce
// bursts themselves. Reading never writes: a key is first written when its
// setting is first assigned.
//
// Each setting is one row in PreferencesStore.cpp (its key, type, default,
// signal, notification and, where the settings window shows it, its search
// title and words); loading, assigning, reloading and the settings search
// all go through the rows.
//
// placements, sizes, layoutMode and customOrder change only through the
// operations below (set, setSize, setLayoutMode, setCustomOrder,
// resetCustomOrder).
//
// Main thread only.
class PreferencesStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QMap<QString, WidgetPlacement> placements READ placements NOTIFY placementsChanged)
    Q_PROPERTY(QMap<QString, WidgetSizeOption> sizes READ sizes NOTIFY sizesChanged)
    Q_PROPERTY(WidgetLayoutMode layoutMode READ layoutMode WRITE setLayoutMode NOTIFY layoutModeChanged)
    Q_PROPERTY(QStringList customOrder READ customOrder WRITE setCustomOrder NOTIFY customOrderChanged)
    Q_PROPERTY(bool petEnabled READ petEnabled WRITE setPetEnabled NOTIFY petEnabledChanged)
    Q_PROPERTY(PetKind petKind READ petKind WRITE setPetKind NOTIFY petKindChanged)
    Q_PROPERTY(PetSize petSize READ petSize WRITE setPetSize NOTIFY petSizeChanged)
    Q_PROPERTY(PetStyle petStyle READ petStyle WRITE setPetStyle NOTIFY petStyleChanged)
    Q_PROPERTY(DisplaySelection petDisplaySelection READ petDisplaySelection WRITE setPetDisplaySelection NOTIFY
            petDisplaySelectionChanged)
    Q_PROPERTY(DesktopSelection petDesktopSelection READ petDesktopSelection WRITE setPetDesktopSelection NOTIFY
            petDesktopSelectionChanged)
    Q_PROPERTY(BackgroundMode backgroundMode READ backgroundMode WRITE setBackgroundMode NOTIFY backgroundModeChanged)
    Q_PROPERTY(LiveWallpaperID liveWallpaper READ liveWallpaper WRITE setLiveWallpaper NOTIFY liveWallpaperChanged)
    Q_PROPERTY(bool liveWallpaperAdaptive READ liveWallpaperAdaptive WRITE setLiveWallpaperAdaptive NOTIFY
            liveWallpaperAdaptiveChanged)
    Q_PROPERTY(std::optional<QString> customWallpaperID READ customWallpaperID WRITE setCustomWallpaperID NOTIFY
            customWallpaperIDChanged)
    Q_PROPERTY(bool liveWallpaperMotion READ liveWallpaperMotion WRITE setLiveWallpaperMotion NOTIFY
            liveWallpaperMotionChanged)
    Q_PROPERTY(
        std::optional<QString> backgroundHex READ backgroundHex WRITE setBackgroundHex NOTIFY backgroundHexChanged)
    Q_PROPERTY(double transparentDim READ transparentDim WRITE setTransparentDim NOTIFY transparentDimChanged)
    Q_PROPERTY(
        std::optional<double> widgetBacking READ widgetBacking WRITE setWidgetBacking NOTIFY widgetBackingChanged)
    Q_PROPERTY(bool useSystemNumberFormat READ useSystemNumberFormat WRITE setUseSystemNumberFormat NOTIFY
            useSystemNumberFormatChanged)
    Q_PROPERTY(UnitSystem unitSystem READ unitSystem WRITE setUnitSystem NOTIFY unitSystemChanged)
    Q_PROPERTY(bool use24HourClock READ use24HourClock WRITE setUse24HourClock NOTIFY use24HourClockChanged)
    Q_PROPERTY(DisplaySelection displaySelection READ displaySelection WRITE setDisplaySelection NOTIFY
            displaySelectionChanged)
    Q_PROPERTY(DesktopSelection desktopSelection READ desktopSelection WRITE setDesktopSelection NOTIFY
            desktopSelectionChanged)
    Q_PROPERTY(QList<CountdownEvent> countdowns READ countdowns WRITE setCountdowns NOTIFY countdownsChanged)

public:
    // User-defaults keys.
    static inline const QString key = QStringLiteral("zelt.widgets.placements");
    static inline const QString sizesKey = QStringLiteral("zelt.widgets.sizes");
    static inline const QString layoutModeKey = QStringLiteral("zelt.widgets.layoutMode");
    static inline const QString customOrderKey = QStringLiteral("zelt.widgets.customOrder");
    static inline const QString petEnabledKey = QStringLiteral("zelt.pet.enabled");
    static inline const QString petKindKey = QStringLiteral("zelt.pet.kind");
    static inline const QString petSizeKey = QStringLiteral("zelt.pet.size");
    static inline const QString petStyleKey = QStringLiteral("zelt.pet.style");
    static inline const QString petDisplaySelectionKey = QStringLiteral("zelt.pet.display.selection");
    static inline const QString petDesktopSelectionKey = QStringLiteral("zelt.pet.desktop.selection");
    static inline const QString backgroundModeKey = QStringLiteral("zelt.background.mode");
    static inline const QString liveWallpaperKey = QStringLiteral("zelt.wallpaper.live");
    static inline const QString liveWallpaperAdaptiveKey = QStringLiteral("zelt.wallpaper.adaptive");
    static inline const QString customWallpaperIDKey = QStringLiteral("zelt.wallpaper.custom");
    static inline const QString liveWallpaperMotionKey = QStringLiteral("zelt.wallpaper.motion");
    static inline const QString backgroundHexKey = QStringLiteral("zelt.background.hex");
    static inline const QString transparentDimKey = QStringLiteral("zelt.background.transparentDim");
    static inline const QString widgetBackingKey = QStringLiteral("zelt.widgets.backing");
    static inline const QString useSystemNumberFormatKey = QStringLiteral("zelt.numbers.system");
    static inline const QString unitSystemKey = QStringLiteral("zelt.units");
    static inline const QString use24HourClockKey = QStringLiteral("zelt.clock.24h");
    static inline const QString displaySelectionKey = QStringLiteral("zelt.display.selection");
    static inline const QString desktopSelectionKey = QStringLiteral("zelt.desktop.selection");
    static inline const QString countdownsKey = QStringLiteral("zelt.countdowns");
    // Owned by the app's start-up (set once the first-run wizard is done);
    // read here to pick the background default.
    static inline const QString onboardedKey = QStringLiteral("zelt.onboarded");
    static inline const Setting<bool> onboarded {onboardedKey, false};

    // The locale decides the unit system when none is stored.
    PreferencesStore(Defaults& defaults, NotificationCenter& center, QObject* parent = nullptr);
    PreferencesStore(Defaults& defaults, NotificationCenter& center, const QLocale& locale, QObject* parent = nullptr);

    // The app's store over Defaults::standard() and the default notification
    // centre, built on first use and kept for the whole run.
    static PreferencesStore& shared();

    // Per-kind overrides by widget-kind raw value; they may also hold the
    // combined entries "saas" and "aiUsage" of older versions, which are read
    // as fallbacks and never written or removed. Use placement() and size()
    // for the effective values.
    QMap<QString, WidgetPlacement> placements() const { return m_placements; }
    QMap<QString, WidgetSizeOption> sizes() const { return m_sizes; }
    WidgetLayoutMode layoutMode() const { return m_layoutMode; }
    QStringList customOrder() const { return m_customOrder; }
    bool petEnabled() const { return m_petEnabled; }
    PetKind petKind() const { return m_petKind; }
    PetSize petSize() const { return m_petSize; }
    PetStyle petStyle() const { return m_petStyle; }
    DisplaySelection petDisplaySelection() const { return m_petDisplaySelection; }
    DesktopSelection petDesktopSelection() const { return m_petDesktopSelection; }
    BackgroundMode backgroundMode() const { return m_backgroundMode; }
    LiveWallpaperID liveWallpaper() const { return m_liveWallpaper; }
    bool liveWallpaperAdaptive() const { return m_liveWallpaperAdaptive; }
    std::optional<QString> customWallpaperID() const { return m_customWallpaperID; }
    bool liveWallpaperMotion() const { return m_liveWallpaperMotion; }
    std::optional<QString> backgroundHex() const { return m_backgroundHex; }
    double transparentDim() const { return m_transparentDim; }
    std::optional<double> widgetBacking() const { return m_widgetBacking; }
    bool useSystemNumberFormat() const { return m_useSystemNumberFormat; }
    UnitSystem unitSystem() const { return m_unitSystem; }
    bool use24HourClock() const { return m_use24HourClock; }
    DisplaySelection displaySelection() const { return m_displaySelection; }
    DesktopSelection desktopSelection() const { return m_desktopSelection; }
    QList<CountdownEvent> countdowns() const { return m_countdowns; }

    // The effective placement: the kind's own entry, else the older combined
    // entry its family falls back to, else the built-in default.
    WidgetPlacement placement(WidgetKind kind) const;
    // Stores the kind's own entry; posts "zelt.preferences.changed", then
    // "zelt.notch.widgets.changed" when the old or the new effective
    // placement is the notch.
    void set(WidgetKind kind, WidgetPlacement placement);
    // The effective size, looked up like placement().
    WidgetSizeOption size(WidgetKind kind) const;
    void setSize(WidgetKind kind, WidgetSizeOption size);
    void setLayoutMode(WidgetLayoutMode mode);
    void setCustomOrder(const QStringList& order);
    // Empties the custom order and removes its key.
    void resetCustomOrder();
    // True when the user defaults hold a readable background choice (the
    // background then no longer follows the onboarding fallback).
    bool hasStoredBackgroundMode() const;
    // True when some widget kind's effective placement is the notch.
    bool hasNotchWidgets() const;

    // Reads every setting again after another program changed the user
    // defaults under the store (keys: the keys that changed), then emits the
    // change signals of the settings behind those keys and posts each of
    // their notifications once. Keys of no setting are ignored.
    void reloadFromDefaults(const QStringList& keys);

    // Every row of the store, in declaration order: what a change of each key
    // announces and where the settings search lists it.
    static const std::vector<PreferenceRowInfo>& rows();

    // Assignment: write the key (or remove it for an empty optional) and post
    // the setting's notification.
    void setPetEnabled(bool enabled);
    void setPetKind(PetKind kind);
    void setPetSize(PetSize size);
    void setPetStyle(PetStyle style);
    void setPetDisplaySelection(const DisplaySelection& selection);
    void setPetDesktopSelection(const DesktopSelection& selection);
    void setBackgroundMode(BackgroundMode mode);
    void setLiveWallpaper(LiveWallpaperID scene);
    void setLiveWallpaperAdaptive(bool adaptive);
    void setCustomWallpaperID(const std::optional<QString>& id);
    void setLiveWallpaperMotion(bool motion);
    void setBackgroundHex(const std::optional<QString>& hex);
    void setTransparentDim(double dim);
    void setWidgetBacking(const std::optional<double>& backing);
    void setUseSystemNumberFormat(bool useSystem);
    void setUnitSystem(UnitSystem system);
    void setUse24HourClock(bool use24Hour);
    void setDisplaySelection(const DisplaySelection& selection);
    void setDesktopSelection(const DesktopSelection& selection);
    void setCountdowns(const QList<CountdownEvent>& countdowns);

Q_SIGNALS:
    void placementsChanged();
    void sizesChanged();
    void layoutModeChanged();
    void customOrderChanged();
    void petEnabledChanged();
    void petKindChanged();
    void petSizeChanged();
    void petStyleChanged();
    void petDisplaySelectionChanged();
    void petDesktopSelectionChanged();
    void backgroundModeChanged();
    void liveWallpaperChanged();
    void liveWallpaperAdaptiveChanged();
    void customWallpaperIDChanged();
    void liveWallpaperMotionChanged();
    void backgroundHexChanged();
    void transparentDimChanged();
    void widgetBackingChanged();
    void useSystemNumberFormatChanged();
    void unitSystemChanged();
    void use24HourClockChanged();
    void displaySelectionChanged();
    void desktopSelectionChanged();
    void countdownsChanged();
    // After any of the signals above: for views that draw from many settings.
    void changed();

private:
    void load(const QLocale& locale);
    // Stores the value, writes its key and announces the row.
    template <typename T> void assign(const PreferenceRow<T>& row, T& member, const T& value);
    void announce(const PreferenceRowInfo& row);

    Defaults& m_defaults;
    NotificationCenter& m_center;
    QLocale m_locale;

    // Filled from the rows when the store is built.
    QMap<QString, WidgetPlacement> m_placements {};
    QMap<QString, WidgetSizeOption> m_sizes {};
    WidgetLayoutMode m_layoutMode {};
    QStringList m_customOrder {};
    bool m_petEnabled {};
    PetKind m_petKind {};
    PetSize m_petSize {};
    PetStyle m_petStyle {};
    DisplaySelection m_petDisplaySelection {};
    DesktopSelection m_petDesktopSelection {};
    BackgroundMode m_backgroundMode {};
    LiveWallpaperID m_liveWallpaper {};
    bool m_liveWallpaperAdaptive {};
    std::optional<QString> m_customWallpaperID {};
    bool m_liveWallpaperMotion {};
    std::optional<QString> m_backgroundHex {};
    double m_transparentDim {};
    std::optional<double> m_widgetBacking {};
    bool m_useSystemNumberFormat {};
    UnitSystem m_unitSystem {};
    bool m_use24HourClock {};
    DisplaySelection m_displaySelection {};
    DesktopSelection m_desktopSelection {};
    QList<CountdownEvent> m_countdowns {};
};
