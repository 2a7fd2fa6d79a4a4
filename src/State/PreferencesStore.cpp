#include "State/PreferencesStore.h"

#include "Catalogue/WidgetKindInfo.h"

#include "Core/NotificationNames.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"

#include <algorithm>

namespace {

namespace Names = NotificationNames;
using Store = PreferencesStore;
using Signal = void (PreferencesStore::*)();
using Search = PreferenceSearch;

const QString kNoNotification;

// The combined entry that older versions kept for a family of widgets, which
// still stands in for a member that has no entry of its own.
QString legacyEntry(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::chartmogul:
    case WidgetKind::lemonsqueezy:
    case WidgetKind::dodo:
        return QStringLiteral("saas");
    case WidgetKind::openai:
    case WidgetKind::claude:
        return QStringLiteral("aiUsage");
    default:
        return QString();
    }
}

// The tints the settings search shows beside a result.
constexpr Search::Tint kGrey {0.45, 0.48, 0.55};
constexpr Search::Tint kBlue {0.36, 0.42, 0.95};
constexpr Search::Tint kTeal {0.2, 0.62, 0.7};
constexpr Search::Tint kOrange {0.95, 0.55, 0.22};

template <typename E> QStringList capitalisedNames()
{
    QStringList names;
    for (const E value : allCasesOf<E>()) {
        QString name = rawValue(value);
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        names << name;
    }
    return names;
}

Search widgets(const QString& anchor, const QString& title, const QString& symbol, const QStringList& keywords)
{
    return {QStringLiteral("display"), anchor, title, symbol, kBlue, keywords};
}

Search wallpaper(const QString& anchor, const QString& title, const QString& symbol, const QStringList& keywords)
{
    return {QStringLiteral("wallpaper"), anchor, title, symbol, kTeal, keywords};
}

Search pet(const QString& anchor, const QString& title, const QString& symbol, const QStringList& keywords)
{
    return {QStringLiteral("pet"), anchor, title, symbol, kOrange, keywords};
}

Search general(
    const QString& anchor, const QString& title, const QString& symbol, Search::Tint tint, const QStringList& keywords)
{
    return {QStringLiteral("general"), anchor, title, symbol, tint, keywords};
}

// Every setting of the store, each declared once: key, default, stored form
// (through its type's SettingCodec), change signal, notification and, where
// the settings window shows it, what its search finds it by. Each row adds
// itself to `all` as it is made, so the list cannot miss one.
struct Rows {
    std::vector<PreferenceRowInfo> all;

    template <typename T>
    PreferenceRow<T> row(const QString& key, T defaultValue, Signal signal, const QString& notification,
        std::optional<Search> search = std::nullopt)
    {
        PreferenceRow<T> made {{key, std::move(defaultValue)}, {key, signal, notification, std::move(search)}};
        all.push_back(made.info);
        return made;
    }

    // ---- Widgets ----
    const PreferenceRow<QMap<QString, WidgetPlacement>> placements
        = row<QMap<QString, WidgetPlacement>>(Store::key, {}, &Store::placementsChanged, Names::zeltPreferencesChanged);
    const PreferenceRow<QMap<QString, WidgetSizeOption>> sizes = row<QMap<QString, WidgetSizeOption>>(
        Store::sizesKey, {}, &Store::sizesChanged, Names::zeltPreferencesChanged);
    // Only "manual" turns the custom order on; anything else is automatic.
    const PreferenceRow<WidgetLayoutMode> layoutMode = row(Store::layoutModeKey, WidgetLayoutMode::automatic,
        &Store::layoutModeChanged, Names::zeltPreferencesChanged,
        widgets(QStringLiteral("widgets.arrange"), QStringLiteral("Arrange widgets"), QStringLiteral("square.grid.2x2"),
            {QStringLiteral("layout"), QStringLiteral("order"), QStringLiteral("reorder"),
                QStringLiteral("visual layout"), QStringLiteral("drag")}));
    const PreferenceRow<QStringList> customOrder
        = row<QStringList>(Store::customOrderKey, {}, &Store::customOrderChanged, Names::zeltPreferencesChanged);

    // ---- Wallpaper ----
    const PreferenceRow<LiveWallpaperID> liveWallpaper = row(Store::liveWallpaperKey, LiveWallpaperID::jellies,
        &Store::liveWallpaperChanged, Names::zeltPreferencesChanged,
        wallpaper(QStringLiteral("wallpaper.now"), QStringLiteral("Live wallpaper"),
            QStringLiteral("photo.on.rectangle.angled"),
            {QStringLiteral("background"), QStringLiteral("animated"), QStringLiteral("motion"),
                QStringLiteral("scene")}));
    const PreferenceRow<bool> liveWallpaperAdaptive = row(Store::liveWallpaperAdaptiveKey, false,
        &Store::liveWallpaperAdaptiveChanged, Names::zeltPreferencesChanged,
        wallpaper(QStringLiteral("wallpaper.adaptive"), QStringLiteral("Match the weather and time of day"),
            QStringLiteral("cloud.sun.rain"),
            {QStringLiteral("adaptive"), QStringLiteral("automatic"), QStringLiteral("weather"),
                QStringLiteral("dynamic")}));
    const PreferenceRow<std::optional<QString>> customWallpaperID = row<std::optional<QString>>(
        Store::customWallpaperIDKey, std::nullopt, &Store::customWallpaperIDChanged, Names::zeltPreferencesChanged,
        wallpaper(QStringLiteral("wallpaper.custom"), QStringLiteral("Create your own wallpaper with AI"),
            QStringLiteral("sparkles"),
            {QStringLiteral("ai"), QStringLiteral("claude"), QStringLiteral("chatgpt"), QStringLiteral("custom"),
                QStringLiteral("svg"), QStringLiteral("upload"), QStringLiteral("my own"), QStringLiteral("image"),
                QStringLiteral("photo")}));
    // The motion switch lives in the live wallpaper card.
    const PreferenceRow<bool> liveWallpaperMotion = row(Store::liveWallpaperMotionKey, true,
        &Store::liveWallpaperMotionChanged, Names::zeltPreferencesChanged,
        Search {QStringLiteral("wallpaper"), QStringLiteral("wallpaper.now"), QStringLiteral("Wallpaper motion"),
            QStringLiteral("play.circle"), kTeal,
            {QStringLiteral("animate"), QStringLiteral("still"), QStringLiteral("pause"), QStringLiteral("battery")},
            QStringLiteral("wallpaper.motion")});
    // Without a stored choice, a new user starts on the live wallpaper and
    // someone who has already been through onboarding keeps a plain one
    // (see load()).
    const PreferenceRow<BackgroundMode> backgroundMode = row(Store::backgroundModeKey, BackgroundMode::live,
        &Store::backgroundModeChanged, Names::zeltPreferencesChanged,
        wallpaper(QStringLiteral("wallpaper.other"), QStringLiteral("Solid color, time of day or transparent"),
            QStringLiteral("paintpalette"),
            {QStringLiteral("solid"), QStringLiteral("colour"), QStringLiteral("color"), QStringLiteral("transparent"),
                QStringLiteral("time of day"), QStringLiteral("background"), QStringLiteral("my own wallpaper")}));
    // Owned by start-up and never written here; the background's fallback
    // follows it, so an outside change of it re-reads the background.
    const PreferenceRow<bool> onboarded = row(Store::onboarded.key, Store::onboarded.defaultValue,
        &Store::backgroundModeChanged, Names::zeltPreferencesChanged);
    const PreferenceRow<std::optional<QString>> backgroundHex = row<std::optional<QString>>(Store::backgroundHexKey,
        QStringLiteral("#0D0F1F"), &Store::backgroundHexChanged, Names::zeltPreferencesChanged);
    const PreferenceRow<double> transparentDim
        = row(Store::transparentDimKey, 0.35, &Store::transparentDimChanged, Names::zeltPreferencesChanged);
    const PreferenceRow<std::optional<double>> widgetBacking = row<std::optional<double>>(Store::widgetBackingKey,
        std::nullopt, &Store::widgetBackingChanged, Names::zeltPreferencesChanged,
        wallpaper(QStringLiteral("wallpaper.backing"), QStringLiteral("Widget opacity"),
            QStringLiteral("square.on.square"),
            {QStringLiteral("opacity"), QStringLiteral("widget opacity"), QStringLiteral("dim"),
                QStringLiteral("darken"), QStringLiteral("readable"), QStringLiteral("legible"),
                QStringLiteral("contrast"), QStringLiteral("card"), QStringLiteral("backing"),
                QStringLiteral("bright wallpaper")}));

    // ---- Desktop pet ----
    // The pet follows its properties directly, so its four basic settings
    // post no notification.
    const PreferenceRow<bool> petEnabled = row(Store::petEnabledKey, false, &Store::petEnabledChanged, kNoNotification,
        pet(QStringLiteral("pet.enable"), QStringLiteral("Desktop pet"), QStringLiteral("pawprint.fill"),
            {QStringLiteral("companion"), QStringLiteral("animal"), QStringLiteral("pet")}));
    const PreferenceRow<PetKind> petKind = row(Store::petKindKey, PetKind::cat, &Store::petKindChanged, kNoNotification,
        pet(QStringLiteral("pet.animal"), QStringLiteral("Choose an animal"), QStringLiteral("pawprint"),
            capitalisedNames<PetKind>()));
    const PreferenceRow<PetStyle> petStyle
        = row(Store::petStyleKey, PetStyle::natural, &Store::petStyleChanged, kNoNotification,
            pet(QStringLiteral("pet.style"), QStringLiteral("Pet style"), QStringLiteral("paintbrush"),
                capitalisedNames<PetStyle>()
                    << QStringLiteral("look") << QStringLiteral("silhouette") << QStringLiteral("line")));
    const PreferenceRow<PetSize> petSize
        = row(Store::petSizeKey, PetSize::medium, &Store::petSizeChanged, kNoNotification,
            pet(QStringLiteral("pet.size"), QStringLiteral("Pet size"),
                QStringLiteral("arrow.up.left.and.arrow.down.right"),
                {QStringLiteral("bigger"), QStringLiteral("smaller")}));
    // The screen and desktop selections post only their own notifications:
    // their receivers rebuild or re-pin windows, which a general settings
    // change must not trigger.
    const PreferenceRow<DisplaySelection> petDisplaySelection = row(Store::petDisplaySelectionKey, DisplaySelection {},
        &Store::petDisplaySelectionChanged, Names::zeltPetDisplaySelectionChanged,
        pet(QStringLiteral("pet.displays"), QStringLiteral("Where the pet shows"), QStringLiteral("display.2"),
            {QStringLiteral("monitor"), QStringLiteral("spaces"), QStringLiteral("desktops")}));
    const PreferenceRow<DesktopSelection> petDesktopSelection = row(Store::petDesktopSelectionKey, DesktopSelection {},
        &Store::petDesktopSelectionChanged, Names::zeltPetDesktopSelectionChanged);

    // ---- General ----
    const PreferenceRow<bool> use24HourClock
        = row(Store::use24HourClockKey, false, &Store::use24HourClockChanged, Names::zeltPreferencesChanged,
            general(QStringLiteral("general.clock24"), QStringLiteral("24-hour clock"), QStringLiteral("clock"), kBlue,
                {QStringLiteral("time format"), QStringLiteral("military")}));
    // The locale decides while nothing is stored (see load()).
    const PreferenceRow<UnitSystem> unitSystem
        = row(Store::unitSystemKey, UnitSystem::metric, &Store::unitSystemChanged, Names::zeltPreferencesChanged,
            general(QStringLiteral("general.units"), QStringLiteral("Units"), QStringLiteral("ruler"), kGrey,
                {QStringLiteral("metric"), QStringLiteral("imperial"), QStringLiteral("celsius"),
                    QStringLiteral("fahrenheit"), QStringLiteral("km"), QStringLiteral("miles")}));
    const PreferenceRow<bool> useSystemNumberFormat = row(Store::useSystemNumberFormatKey, false,
        &Store::useSystemNumberFormatChanged, Names::zeltPreferencesChanged,
        general(QStringLiteral("general.numbers"), QStringLiteral("Number format"), QStringLiteral("number"), kGrey,
            {QStringLiteral("locale"), QStringLiteral("region"), QStringLiteral("commas"), QStringLiteral("lakh")}));
    const PreferenceRow<DisplaySelection> displaySelection = row(Store::displaySelectionKey, DisplaySelection {},
        &Store::displaySelectionChanged, Names::zeltDisplaySelectionChanged,
        general(QStringLiteral("general.displays"), QStringLiteral("Which displays"), QStringLiteral("display.2"),
            kGrey, {QStringLiteral("monitor"), QStringLiteral("screen"), QStringLiteral("external display")}));
    const PreferenceRow<DesktopSelection> desktopSelection = row(Store::desktopSelectionKey, DesktopSelection {},
        &Store::desktopSelectionChanged, Names::zeltDesktopSelectionChanged,
        general(QStringLiteral("general.desktops"), QStringLiteral("Which desktops"),
            QStringLiteral("square.stack.3d.up"), kGrey,
            {QStringLiteral("spaces"), QStringLiteral("mission control"), QStringLiteral("workspaces")}));

    // ---- Countdowns ----
    const PreferenceRow<QList<CountdownEvent>> countdowns = row<QList<CountdownEvent>>(
        Store::countdownsKey, {}, &Store::countdownsChanged, Names::zeltPreferencesChanged);
};

const Rows& table()
{
    // A function-local static: built on first use, after every key above.
    static const Rows table;
    return table;
}

const PreferenceRowInfo* rowOf(const QString& key)
{
    const auto& all = table().all;
    const auto it = std::find_if(all.begin(), all.end(), [&](const PreferenceRowInfo& row) { return row.key == key; });
    return it == all.end() ? nullptr : &*it;
}

} // namespace

PreferencesStore::PreferencesStore(Defaults& defaults, NotificationCenter& center, QObject* parent)
    : PreferencesStore(defaults, center, QLocale::system(), parent)
{
}

PreferencesStore::PreferencesStore(
    Defaults& defaults, NotificationCenter& center, const QLocale& locale, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_center(center)
    , m_locale(locale)
{
    load(locale);
}

const std::vector<PreferenceRowInfo>& PreferencesStore::rows()
{
    return table().all;
}

void PreferencesStore::load(const QLocale& locale)
{
    const Rows& r = table();
    m_placements = r.placements.read(m_defaults);
    m_sizes = r.sizes.read(m_defaults);
    m_layoutMode = r.layoutMode.read(m_defaults);
    m_customOrder = r.customOrder.read(m_defaults);
    m_petEnabled = r.petEnabled.read(m_defaults);
    m_petKind = r.petKind.read(m_defaults);
    m_petSize = r.petSize.read(m_defaults);
    m_petStyle = r.petStyle.read(m_defaults);
    m_petDisplaySelection = r.petDisplaySelection.read(m_defaults);
    m_petDesktopSelection = r.petDesktopSelection.read(m_defaults);
    const BackgroundMode backgroundFallback
        = r.onboarded.read(m_defaults) ? BackgroundMode::solid : r.backgroundMode.setting.defaultValue;
    m_backgroundMode = r.backgroundMode.stored(m_defaults).value_or(backgroundFallback);
    m_liveWallpaper = r.liveWallpaper.read(m_defaults);
    m_liveWallpaperAdaptive = r.liveWallpaperAdaptive.read(m_defaults);
    m_customWallpaperID = r.customWallpaperID.read(m_defaults);
    m_liveWallpaperMotion = r.liveWallpaperMotion.read(m_defaults);
    m_backgroundHex = r.backgroundHex.read(m_defaults);
    m_transparentDim = r.transparentDim.read(m_defaults);
    m_widgetBacking = r.widgetBacking.read(m_defaults);
    m_useSystemNumberFormat = r.useSystemNumberFormat.read(m_defaults);
    const UnitSystem unitFallback = locale.measurementSystem() == QLocale::ImperialUSSystem
        ? UnitSystem::imperial
        : r.unitSystem.setting.defaultValue;
    m_unitSystem = r.unitSystem.stored(m_defaults).value_or(unitFallback);
    m_use24HourClock = r.use24HourClock.read(m_defaults);
    m_displaySelection = r.displaySelection.read(m_defaults);
    m_desktopSelection = r.desktopSelection.read(m_defaults);
    m_countdowns = r.countdowns.read(m_defaults);
}

void PreferencesStore::reloadFromDefaults(const QStringList& keys)
{
    QList<Signal> signalsToEmit;
    QStringList notifications;
    for (const QString& changedKey : keys) {
        const PreferenceRowInfo* row = rowOf(changedKey);
        if (!row)
            continue;
        if (!signalsToEmit.contains(row->signal))
            signalsToEmit.append(row->signal);
        if (!row->notification.isEmpty() && !notifications.contains(row->notification))
            notifications.append(row->notification);
    }
    if (signalsToEmit.isEmpty())
        return;
    const bool hadNotchWidgets = hasNotchWidgets();
    load(m_locale);
    for (const Signal signal : std::as_const(signalsToEmit))
        Q_EMIT(this->*signal)();
    Q_EMIT changed();
    for (const QString& notification : std::as_const(notifications))
        m_center.post(notification);
    if (signalsToEmit.contains(&PreferencesStore::placementsChanged) && (hadNotchWidgets || hasNotchWidgets()))
        m_center.post(NotificationNames::zeltNotchWidgetsChanged);
}

template <typename T> void PreferencesStore::assign(const PreferenceRow<T>& row, T& member, const T& value)
{
    member = value;
    row.write(m_defaults, value);
    announce(row.info);
}

void PreferencesStore::announce(const PreferenceRowInfo& row)
{
    Q_EMIT(this->*row.signal)();
    Q_EMIT changed();
    if (!row.notification.isEmpty())
        m_center.post(row.notification);
}

WidgetPlacement PreferencesStore::placement(WidgetKind kind) const
{
    const auto own = m_placements.constFind(WidgetKinds::rawValue(kind));
    if (own != m_placements.constEnd())
        return *own;
    const QString legacy = legacyEntry(kind);
    if (!legacy.isEmpty()) {
        const auto combined = m_placements.constFind(legacy);
        if (combined != m_placements.constEnd())
            return *combined;
    }
    return WidgetKindInfo::of(kind).defaultPlacement;
}

void PreferencesStore::set(WidgetKind kind, WidgetPlacement placement)
{
    const bool touchesNotch = placement == WidgetPlacement::notch || this->placement(kind) == WidgetPlacement::notch;
    QMap<QString, WidgetPlacement> placements = m_placements;
    placements.insert(WidgetKinds::rawValue(kind), placement);
    assign(table().placements, m_placements, placements);
    if (touchesNotch)
        m_center.post(NotificationNames::zeltNotchWidgetsChanged);
}

WidgetSizeOption PreferencesStore::size(WidgetKind kind) const
{
    const auto own = m_sizes.constFind(WidgetKinds::rawValue(kind));
    if (own != m_sizes.constEnd())
        return *own;
    const WidgetSizeOption fallback = WidgetKindInfo::of(kind).defaultSize;
    if (fallback != WidgetSizeOption::medium)
        return fallback;
    const QString legacy = legacyEntry(kind);
    if (!legacy.isEmpty()) {
        const auto combined = m_sizes.constFind(legacy);
        if (combined != m_sizes.constEnd())
            return *combined;
    }
    return WidgetSizeOption::medium;
}

void PreferencesStore::setSize(WidgetKind kind, WidgetSizeOption size)
{
    QMap<QString, WidgetSizeOption> sizes = m_sizes;
    sizes.insert(WidgetKinds::rawValue(kind), size);
    assign(table().sizes, m_sizes, sizes);
}

void PreferencesStore::setLayoutMode(WidgetLayoutMode mode)
{
    assign(table().layoutMode, m_layoutMode, mode);
}

void PreferencesStore::setCustomOrder(const QStringList& order)
{
    assign(table().customOrder, m_customOrder, order);
}

void PreferencesStore::resetCustomOrder()
{
    m_customOrder.clear();
    m_defaults.remove(customOrderKey);
    announce(table().customOrder.info);
}

bool PreferencesStore::hasStoredBackgroundMode() const
{
    return table().backgroundMode.stored(m_defaults).has_value();
}

bool PreferencesStore::hasNotchWidgets() const
{
    const auto& kinds = WidgetKinds::allCases();
    return std::any_of(
        kinds.begin(), kinds.end(), [this](WidgetKind kind) { return placement(kind) == WidgetPlacement::notch; });
}

void PreferencesStore::setPetEnabled(bool enabled)
{
    assign(table().petEnabled, m_petEnabled, enabled);
}

void PreferencesStore::setPetKind(PetKind kind)
{
    assign(table().petKind, m_petKind, kind);
}

void PreferencesStore::setPetSize(PetSize size)
{
    assign(table().petSize, m_petSize, size);
}

void PreferencesStore::setPetStyle(PetStyle style)
{
    assign(table().petStyle, m_petStyle, style);
}

void PreferencesStore::setPetDisplaySelection(const DisplaySelection& selection)
{
    assign(table().petDisplaySelection, m_petDisplaySelection, selection);
}

void PreferencesStore::setPetDesktopSelection(const DesktopSelection& selection)
{
    assign(table().petDesktopSelection, m_petDesktopSelection, selection);
}

void PreferencesStore::setBackgroundMode(BackgroundMode mode)
{
    assign(table().backgroundMode, m_backgroundMode, mode);
}

void PreferencesStore::setLiveWallpaper(LiveWallpaperID scene)
{
    assign(table().liveWallpaper, m_liveWallpaper, scene);
}

void PreferencesStore::setLiveWallpaperAdaptive(bool adaptive)
{
    assign(table().liveWallpaperAdaptive, m_liveWallpaperAdaptive, adaptive);
}

void PreferencesStore::setCustomWallpaperID(const std::optional<QString>& id)
{
    assign(table().customWallpaperID, m_customWallpaperID, id);
}

void PreferencesStore::setLiveWallpaperMotion(bool motion)
{
    assign(table().liveWallpaperMotion, m_liveWallpaperMotion, motion);
}

void PreferencesStore::setBackgroundHex(const std::optional<QString>& hex)
{
    assign(table().backgroundHex, m_backgroundHex, hex);
}

void PreferencesStore::setTransparentDim(double dim)
{
    assign(table().transparentDim, m_transparentDim, dim);
}

void PreferencesStore::setWidgetBacking(const std::optional<double>& backing)
{
    assign(table().widgetBacking, m_widgetBacking, backing);
}

void PreferencesStore::setUseSystemNumberFormat(bool useSystem)
{
    assign(table().useSystemNumberFormat, m_useSystemNumberFormat, useSystem);
}

void PreferencesStore::setUnitSystem(UnitSystem system)
{
    assign(table().unitSystem, m_unitSystem, system);
}

void PreferencesStore::setUse24HourClock(bool use24Hour)
{
    assign(table().use24HourClock, m_use24HourClock, use24Hour);
}

void PreferencesStore::setDisplaySelection(const DisplaySelection& selection)
{
    assign(table().displaySelection, m_displaySelection, selection);
}

void PreferencesStore::setDesktopSelection(const DesktopSelection& selection)
{
    assign(table().desktopSelection, m_desktopSelection, selection);
}

void PreferencesStore::setCountdowns(const QList<CountdownEvent>& countdowns)
{
    assign(table().countdowns, m_countdowns, countdowns);
}
