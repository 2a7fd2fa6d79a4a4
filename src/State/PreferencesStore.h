#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/BackgroundMode.h"
#include "Core/LiveWallpaperID.h"
#include "Core/NotificationNames.h"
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
#include "State/PreferenceCodecs.h"
#include "State/SettingRow.h"
#include "State/SettingValue.h"
#include "State/SettingsHolder.h"
#include "State/SettingsRegistry.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>
#include <vector>

class Defaults;
class NotificationCenter;
class PreferencesStore;

template <typename T> using PreferenceRow = SettingRow<PreferencesStore, T>;
template <typename T> using PreferenceValue = SettingValue<PreferencesStore, T>;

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
// A setting is declared here and nowhere else, as one row of the table
// below (key, type, default, signal, notification and, where the settings
// window shows it, its search title and words); its control reads and
// writes it with value() and setValue(). The settings that many parts of
// the program read also have a property: its change signal, held value,
// getter and setter. Loading, assigning, reloading and the settings search
// all go through the rows.
//
// The store also keeps the registry of every settings object of the
// program (registry()): the features' settings join it, so an outside edit
// of the settings file and the settings search reach their rows too.
//
// placements, sizes, layoutMode and customOrder change only through the
// operations below (set, setSize, setLayoutMode, setCustomOrder,
// resetCustomOrder).
//
// Main thread only.
class PreferencesStore : public QObject, public SettingsHolder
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

    // The signals come first: the rows below name them.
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

public:
    // Every row of the store, in declaration order: what a change of each key
    // announces and where the settings search lists it.
    static const std::vector<SettingRowInfo>& rows();

private:
    using Store = PreferencesStore;
    using Search = PreferenceSearch;

public:
    // The user-defaults keys, each read and written through its row below.
    static inline const QString key = QStringLiteral("zelt.widgets.placements");
    static inline const QString sizesKey = QStringLiteral("zelt.widgets.sizes");
    static inline const QString layoutModeKey = QStringLiteral("zelt.widgets.layoutMode");
    static inline const QString customOrderKey = QStringLiteral("zelt.widgets.customOrder");
    static inline const QString liveWallpaperKey = QStringLiteral("zelt.wallpaper.live");
    static inline const QString liveWallpaperAdaptiveKey = QStringLiteral("zelt.wallpaper.adaptive");
    static inline const QString customWallpaperIDKey = QStringLiteral("zelt.wallpaper.custom");
    static inline const QString liveWallpaperMotionKey = QStringLiteral("zelt.wallpaper.motion");
    static inline const QString backgroundModeKey = QStringLiteral("zelt.background.mode");
    static inline const QString onboardedKey = QStringLiteral("zelt.onboarded");
    static inline const QString backgroundHexKey = QStringLiteral("zelt.background.hex");
    static inline const QString transparentDimKey = QStringLiteral("zelt.background.transparentDim");
    static inline const QString widgetBackingKey = QStringLiteral("zelt.widgets.backing");
    static inline const QString petEnabledKey = QStringLiteral("zelt.pet.enabled");
    static inline const QString petKindKey = QStringLiteral("zelt.pet.kind");
    static inline const QString petStyleKey = QStringLiteral("zelt.pet.style");
    static inline const QString petSizeKey = QStringLiteral("zelt.pet.size");
    static inline const QString petDisplaySelectionKey = QStringLiteral("zelt.pet.display.selection");
    static inline const QString petDesktopSelectionKey = QStringLiteral("zelt.pet.desktop.selection");
    static inline const QString use24HourClockKey = QStringLiteral("zelt.clock.24h");
    static inline const QString unitSystemKey = QStringLiteral("zelt.units");
    static inline const QString useSystemNumberFormatKey = QStringLiteral("zelt.numbers.system");
    static inline const QString displaySelectionKey = QStringLiteral("zelt.display.selection");
    static inline const QString desktopSelectionKey = QStringLiteral("zelt.desktop.selection");
    static inline const QString countdownsKey = QStringLiteral("zelt.countdowns");
    // Owned by the app's start-up (set once the first-run wizard is done);
    // the store reads it for the background's fallback.
    static inline const Setting<bool> onboarded {onboardedKey, false};

public:
    // Every setting's row, in the order the settings search lists them. The
    // table is built once, in PreferencesStore.cpp, where its rows add
    // themselves to `all`; keeping it in a nested type spares every source
    // that includes this header from building the rows' words itself.
    struct Rows {
        SettingsTable<PreferencesStore> all;

        // ---- Widgets ----
        PreferenceRow<QMap<QString, WidgetPlacement>> placementsRow {
            all, key, {}, &Store::placementsChanged, NotificationNames::zeltPreferencesChanged};
        PreferenceRow<QMap<QString, WidgetSizeOption>> sizesRow {
            all, sizesKey, {}, &Store::sizesChanged, NotificationNames::zeltPreferencesChanged};
        // Only "manual" turns the custom order on; anything else is automatic.
        PreferenceRow<WidgetLayoutMode> layoutModeRow {all, layoutModeKey, WidgetLayoutMode::automatic,
            &Store::layoutModeChanged, NotificationNames::zeltPreferencesChanged,
            Search::widgets(QStringLiteral("widgets.arrange"), QStringLiteral("Arrange widgets"),
                QStringLiteral("square.grid.2x2"),
                {QStringLiteral("layout"), QStringLiteral("order"), QStringLiteral("reorder"),
                    QStringLiteral("visual layout"), QStringLiteral("drag")})};
        PreferenceRow<QStringList> customOrderRow {
            all, customOrderKey, {}, &Store::customOrderChanged, NotificationNames::zeltPreferencesChanged};

        // ---- Wallpaper ----
        PreferenceRow<LiveWallpaperID> liveWallpaperRow {all, liveWallpaperKey, LiveWallpaperID::jellies,
            &Store::liveWallpaperChanged, NotificationNames::zeltPreferencesChanged,
            Search::wallpaper(QStringLiteral("wallpaper.now"), QStringLiteral("Live wallpaper"),
                QStringLiteral("photo.on.rectangle.angled"),
                {QStringLiteral("background"), QStringLiteral("animated"), QStringLiteral("motion"),
                    QStringLiteral("scene")})};
        PreferenceRow<bool> liveWallpaperAdaptiveRow {all, liveWallpaperAdaptiveKey, false,
            &Store::liveWallpaperAdaptiveChanged, NotificationNames::zeltPreferencesChanged,
            Search::wallpaper(QStringLiteral("wallpaper.adaptive"), QStringLiteral("Match the weather and time of day"),
                QStringLiteral("cloud.sun.rain"),
                {QStringLiteral("adaptive"), QStringLiteral("automatic"), QStringLiteral("weather"),
                    QStringLiteral("dynamic")})};
        PreferenceRow<std::optional<QString>> customWallpaperIDRow {all, customWallpaperIDKey, std::nullopt,
            &Store::customWallpaperIDChanged, NotificationNames::zeltPreferencesChanged,
            Search::wallpaper(QStringLiteral("wallpaper.custom"), QStringLiteral("Create your own wallpaper with AI"),
                QStringLiteral("sparkles"),
                {QStringLiteral("ai"), QStringLiteral("claude"), QStringLiteral("chatgpt"), QStringLiteral("custom"),
                    QStringLiteral("svg"), QStringLiteral("upload"), QStringLiteral("my own"), QStringLiteral("image"),
                    QStringLiteral("photo")})};
        // The motion switch lives in the live wallpaper card.
        PreferenceRow<bool> liveWallpaperMotionRow {all, liveWallpaperMotionKey, true,
            &Store::liveWallpaperMotionChanged, NotificationNames::zeltPreferencesChanged,
            Search {QStringLiteral("wallpaper"), QStringLiteral("wallpaper.now"), QStringLiteral("Wallpaper motion"),
                QStringLiteral("play.circle"), Search::teal,
                {QStringLiteral("animate"), QStringLiteral("still"), QStringLiteral("pause"),
                    QStringLiteral("battery")},
                QStringLiteral("wallpaper.motion")}};
        // Without a stored choice, a new user starts on the live wallpaper and
        // someone who has already been through onboarding keeps a plain one
        // (see load()).
        PreferenceRow<BackgroundMode> backgroundModeRow {all, backgroundModeKey, BackgroundMode::live,
            &Store::backgroundModeChanged, NotificationNames::zeltPreferencesChanged,
            Search::wallpaper(QStringLiteral("wallpaper.other"),
                QStringLiteral("Solid color, time of day or transparent"), QStringLiteral("paintpalette"),
                {QStringLiteral("solid"), QStringLiteral("colour"), QStringLiteral("color"),
                    QStringLiteral("transparent"), QStringLiteral("time of day"), QStringLiteral("background"),
                    QStringLiteral("my own wallpaper")})};
        // Owned by the app's start-up (set once the first-run wizard is done) and
        // never written here; the background's fallback follows it, so an
        // outside change of it re-reads the background.
        PreferenceRow<bool> onboardedRow {all, onboarded.key, onboarded.defaultValue, &Store::backgroundModeChanged,
            NotificationNames::zeltPreferencesChanged};
        PreferenceRow<std::optional<QString>> backgroundHexRow {all, backgroundHexKey, QStringLiteral("#0D0F1F"),
            &Store::backgroundHexChanged, NotificationNames::zeltPreferencesChanged};
        PreferenceRow<double> transparentDimRow {
            all, transparentDimKey, 0.35, &Store::transparentDimChanged, NotificationNames::zeltPreferencesChanged};
        PreferenceRow<std::optional<double>> widgetBackingRow {all, widgetBackingKey, std::nullopt,
            &Store::widgetBackingChanged, NotificationNames::zeltPreferencesChanged,
            Search::wallpaper(QStringLiteral("wallpaper.backing"), QStringLiteral("Widget opacity"),
                QStringLiteral("square.on.square"),
                {QStringLiteral("opacity"), QStringLiteral("widget opacity"), QStringLiteral("dim"),
                    QStringLiteral("darken"), QStringLiteral("readable"), QStringLiteral("legible"),
                    QStringLiteral("contrast"), QStringLiteral("card"), QStringLiteral("backing"),
                    QStringLiteral("bright wallpaper")})};

        // ---- Desktop pet ----
        // The pet follows its properties directly, so its four basic settings
        // post no notification.
        PreferenceRow<bool> petEnabledRow {all, petEnabledKey, false, &Store::petEnabledChanged, QString(),
            Search::pet(QStringLiteral("pet.enable"), QStringLiteral("Desktop pet"), QStringLiteral("pawprint.fill"),
                {QStringLiteral("companion"), QStringLiteral("animal"), QStringLiteral("pet")})};
        PreferenceRow<PetKind> petKindRow {all, petKindKey, PetKind::cat, &Store::petKindChanged, QString(),
            Search::pet(QStringLiteral("pet.animal"), QStringLiteral("Choose an animal"), QStringLiteral("pawprint"),
                Search::caseNames<PetKind>())};
        PreferenceRow<PetStyle> petStyleRow {all, petStyleKey, PetStyle::natural, &Store::petStyleChanged, QString(),
            Search::pet(QStringLiteral("pet.style"), QStringLiteral("Pet style"), QStringLiteral("paintbrush"),
                Search::caseNames<PetStyle>()
                    << QStringLiteral("look") << QStringLiteral("silhouette") << QStringLiteral("line"))};
        PreferenceRow<PetSize> petSizeRow {all, petSizeKey, PetSize::medium, &Store::petSizeChanged, QString(),
            Search::pet(QStringLiteral("pet.size"), QStringLiteral("Pet size"),
                QStringLiteral("arrow.up.left.and.arrow.down.right"),
                {QStringLiteral("bigger"), QStringLiteral("smaller")})};
        // The screen and desktop selections post only their own notifications:
        // their receivers rebuild or re-pin windows, which a general settings
        // change must not trigger.
        PreferenceRow<DisplaySelection> petDisplaySelectionRow {all, petDisplaySelectionKey, DisplaySelection {},
            &Store::petDisplaySelectionChanged, NotificationNames::zeltPetDisplaySelectionChanged,
            Search::pet(QStringLiteral("pet.displays"), QStringLiteral("Where the pet shows"),
                QStringLiteral("display.2"),
                {QStringLiteral("monitor"), QStringLiteral("spaces"), QStringLiteral("desktops")})};
        PreferenceRow<DesktopSelection> petDesktopSelectionRow {all, petDesktopSelectionKey, DesktopSelection {},
            &Store::petDesktopSelectionChanged, NotificationNames::zeltPetDesktopSelectionChanged};

        // ---- General ----
        PreferenceRow<bool> use24HourClockRow {all, use24HourClockKey, false, &Store::use24HourClockChanged,
            NotificationNames::zeltPreferencesChanged,
            Search::general(QStringLiteral("general.clock24"), QStringLiteral("24-hour clock"), QStringLiteral("clock"),
                Search::blue, {QStringLiteral("time format"), QStringLiteral("military")})};
        // The locale decides while nothing is stored (see load()).
        PreferenceRow<UnitSystem> unitSystemRow {all, unitSystemKey, UnitSystem::metric, &Store::unitSystemChanged,
            NotificationNames::zeltPreferencesChanged,
            Search::general(QStringLiteral("general.units"), QStringLiteral("Units"), QStringLiteral("ruler"),
                Search::grey,
                {QStringLiteral("metric"), QStringLiteral("imperial"), QStringLiteral("celsius"),
                    QStringLiteral("fahrenheit"), QStringLiteral("km"), QStringLiteral("miles")})};
        PreferenceRow<bool> useSystemNumberFormatRow {all, useSystemNumberFormatKey, false,
            &Store::useSystemNumberFormatChanged, NotificationNames::zeltPreferencesChanged,
            Search::general(QStringLiteral("general.numbers"), QStringLiteral("Number format"),
                QStringLiteral("number"), Search::grey,
                {QStringLiteral("locale"), QStringLiteral("region"), QStringLiteral("commas"),
                    QStringLiteral("lakh")})};
        PreferenceRow<DisplaySelection> displaySelectionRow {all, displaySelectionKey, DisplaySelection {},
            &Store::displaySelectionChanged, NotificationNames::zeltDisplaySelectionChanged,
            Search::general(QStringLiteral("general.displays"), QStringLiteral("Which displays"),
                QStringLiteral("display.2"), Search::grey,
                {QStringLiteral("monitor"), QStringLiteral("screen"), QStringLiteral("external display")})};
        PreferenceRow<DesktopSelection> desktopSelectionRow {all, desktopSelectionKey, DesktopSelection {},
            &Store::desktopSelectionChanged, NotificationNames::zeltDesktopSelectionChanged,
            Search::general(QStringLiteral("general.desktops"), QStringLiteral("Which desktops"),
                QStringLiteral("square.stack.3d.up"), Search::grey,
                {QStringLiteral("spaces"), QStringLiteral("mission control"), QStringLiteral("workspaces")})};

        // ---- Countdowns ----
        PreferenceRow<QList<CountdownEvent>> countdownsRow {
            all, countdownsKey, {}, &Store::countdownsChanged, NotificationNames::zeltPreferencesChanged};
    };
    static const Rows& table();

public:
    // The locale decides the unit system when none is stored.
    PreferencesStore(Defaults& defaults, NotificationCenter& center, QObject* parent = nullptr);
    PreferencesStore(Defaults& defaults, NotificationCenter& center, const QLocale& locale, QObject* parent = nullptr);

    // Per-kind overrides by widget-kind raw value; they may also hold the
    // combined entries "saas" and "aiUsage" of older versions, which are read
    // as fallbacks and never written or removed. Use placement() and size()
    // for the effective values.
    QMap<QString, WidgetPlacement> placements() const { return m_placements.value(); }
    QMap<QString, WidgetSizeOption> sizes() const { return m_sizes.value(); }
    WidgetLayoutMode layoutMode() const { return m_layoutMode.value(); }
    QStringList customOrder() const { return m_customOrder.value(); }
    bool petEnabled() const { return m_petEnabled.value(); }
    PetKind petKind() const { return m_petKind.value(); }
    PetSize petSize() const { return m_petSize.value(); }
    PetStyle petStyle() const { return m_petStyle.value(); }
    DisplaySelection petDisplaySelection() const { return m_petDisplaySelection.value(); }
    DesktopSelection petDesktopSelection() const { return m_petDesktopSelection.value(); }
    BackgroundMode backgroundMode() const { return m_backgroundMode.value(); }
    LiveWallpaperID liveWallpaper() const { return m_liveWallpaper.value(); }
    bool liveWallpaperAdaptive() const { return m_liveWallpaperAdaptive.value(); }
    std::optional<QString> customWallpaperID() const { return m_customWallpaperID.value(); }
    bool liveWallpaperMotion() const { return m_liveWallpaperMotion.value(); }
    std::optional<QString> backgroundHex() const { return m_backgroundHex.value(); }
    double transparentDim() const { return m_transparentDim.value(); }
    std::optional<double> widgetBacking() const { return m_widgetBacking.value(); }
    bool useSystemNumberFormat() const { return m_useSystemNumberFormat.value(); }
    UnitSystem unitSystem() const { return m_unitSystem.value(); }
    bool use24HourClock() const { return m_use24HourClock.value(); }
    DisplaySelection displaySelection() const { return m_displaySelection.value(); }
    DesktopSelection desktopSelection() const { return m_desktopSelection.value(); }
    QList<CountdownEvent> countdowns() const { return m_countdowns.value(); }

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
    void setLayoutMode(WidgetLayoutMode mode) { assign(m_layoutMode, mode); }
    void setCustomOrder(const QStringList& order) { assign(m_customOrder, order); }
    // Empties the custom order and removes its key.
    void resetCustomOrder();
    // True when the user defaults hold a readable background choice (the
    // background then no longer follows the onboarding fallback).
    bool hasStoredBackgroundMode() const;
    // True when some widget kind's effective placement is the notch.
    bool hasNotchWidgets() const;

    // A setting by its row: the stored value, or the row's default while
    // nothing readable is stored (the background mode and the unit system
    // have fallbacks of their own: read them through their properties).
    template <typename T> T value(const PreferenceRow<T>& row) const { return row.read(m_defaults); }
    // Writes the row's key, reads the held values again and announces the
    // row like an assignment: a setting that needs no property of its own
    // is a row of the table and the control that calls this.
    template <typename T> void setValue(const PreferenceRow<T>& row, const std::type_identity_t<T>& value)
    {
        row.write(m_defaults, value);
        load();
        announce(row.info, row.signal);
    }

    // After another program changed the user defaults (keys: the keys that
    // changed): every settings object of the registry whose rows those keys
    // are, this store first, reads its settings again. The store emits the
    // change signals of the settings behind those keys and posts each of
    // their notifications once. Keys of no setting are ignored.
    void reloadFromDefaults(const QStringList& keys) { m_registry.reloadFromDefaults(keys); }

    // Every settings object of the program: this store and those the
    // features add (each for as long as its registration lasts).
    SettingsRegistry& registry() { return m_registry; }
    const SettingsRegistry& registry() const { return m_registry; }

    std::vector<SettingRowInfo> settingRows() const override { return rows(); }
    void reloadSettings(const QStringList& keys) override;

    // Assignment: write the key (or remove it for an empty optional) and post
    // the setting's notification.
    void setPetEnabled(bool enabled) { assign(m_petEnabled, enabled); }
    void setPetKind(PetKind kind) { assign(m_petKind, kind); }
    void setPetSize(PetSize size) { assign(m_petSize, size); }
    void setPetStyle(PetStyle style) { assign(m_petStyle, style); }
    void setPetDisplaySelection(const DisplaySelection& selection) { assign(m_petDisplaySelection, selection); }
    void setPetDesktopSelection(const DesktopSelection& selection) { assign(m_petDesktopSelection, selection); }
    void setBackgroundMode(BackgroundMode mode) { assign(m_backgroundMode, mode); }
    void setLiveWallpaper(LiveWallpaperID scene) { assign(m_liveWallpaper, scene); }
    void setLiveWallpaperAdaptive(bool adaptive) { assign(m_liveWallpaperAdaptive, adaptive); }
    void setCustomWallpaperID(const std::optional<QString>& id) { assign(m_customWallpaperID, id); }
    void setLiveWallpaperMotion(bool motion) { assign(m_liveWallpaperMotion, motion); }
    void setBackgroundHex(const std::optional<QString>& hex) { assign(m_backgroundHex, hex); }
    void setTransparentDim(double dim) { assign(m_transparentDim, dim); }
    void setWidgetBacking(const std::optional<double>& backing) { assign(m_widgetBacking, backing); }
    void setUseSystemNumberFormat(bool useSystem) { assign(m_useSystemNumberFormat, useSystem); }
    void setUnitSystem(UnitSystem system) { assign(m_unitSystem, system); }
    void setUse24HourClock(bool use24Hour) { assign(m_use24HourClock, use24Hour); }
    void setDisplaySelection(const DisplaySelection& selection) { assign(m_displaySelection, selection); }
    void setDesktopSelection(const DesktopSelection& selection) { assign(m_desktopSelection, selection); }
    void setCountdowns(const QList<CountdownEvent>& countdowns) { assign(m_countdowns, countdowns); }

private:
    void load();
    // Stores the value, writes its key and announces the row.
    template <typename T> void assign(PreferenceValue<T>& held, const T& value)
    {
        held.hold(value);
        held.row().write(m_defaults, value);
        announce(held.row().info, held.row().signal);
    }
    void announce(const SettingRowInfo& row, void (PreferencesStore::*signal)());

    Defaults& m_defaults;
    NotificationCenter& m_center;
    QLocale m_locale;

    SettingsRegistry m_registry;
    SettingsRegistry::Registration m_ownRows;
    // Each held value below adds itself here; load() runs them all.
    SettingLoaders m_loaders;
    PreferenceValue<QMap<QString, WidgetPlacement>> m_placements {m_loaders, table().placementsRow};
    PreferenceValue<QMap<QString, WidgetSizeOption>> m_sizes {m_loaders, table().sizesRow};
    PreferenceValue<WidgetLayoutMode> m_layoutMode {m_loaders, table().layoutModeRow};
    PreferenceValue<QStringList> m_customOrder {m_loaders, table().customOrderRow};
    PreferenceValue<bool> m_petEnabled {m_loaders, table().petEnabledRow};
    PreferenceValue<PetKind> m_petKind {m_loaders, table().petKindRow};
    PreferenceValue<PetSize> m_petSize {m_loaders, table().petSizeRow};
    PreferenceValue<PetStyle> m_petStyle {m_loaders, table().petStyleRow};
    PreferenceValue<DisplaySelection> m_petDisplaySelection {m_loaders, table().petDisplaySelectionRow};
    PreferenceValue<DesktopSelection> m_petDesktopSelection {m_loaders, table().petDesktopSelectionRow};
    PreferenceValue<BackgroundMode> m_backgroundMode {m_loaders, table().backgroundModeRow};
    PreferenceValue<LiveWallpaperID> m_liveWallpaper {m_loaders, table().liveWallpaperRow};
    PreferenceValue<bool> m_liveWallpaperAdaptive {m_loaders, table().liveWallpaperAdaptiveRow};
    PreferenceValue<std::optional<QString>> m_customWallpaperID {m_loaders, table().customWallpaperIDRow};
    PreferenceValue<bool> m_liveWallpaperMotion {m_loaders, table().liveWallpaperMotionRow};
    PreferenceValue<std::optional<QString>> m_backgroundHex {m_loaders, table().backgroundHexRow};
    PreferenceValue<double> m_transparentDim {m_loaders, table().transparentDimRow};
    PreferenceValue<std::optional<double>> m_widgetBacking {m_loaders, table().widgetBackingRow};
    PreferenceValue<bool> m_useSystemNumberFormat {m_loaders, table().useSystemNumberFormatRow};
    PreferenceValue<UnitSystem> m_unitSystem {m_loaders, table().unitSystemRow};
    PreferenceValue<bool> m_use24HourClock {m_loaders, table().use24HourClockRow};
    PreferenceValue<DisplaySelection> m_displaySelection {m_loaders, table().displaySelectionRow};
    PreferenceValue<DesktopSelection> m_desktopSelection {m_loaders, table().desktopSelectionRow};
    PreferenceValue<QList<CountdownEvent>> m_countdowns {m_loaders, table().countdownsRow};
};
