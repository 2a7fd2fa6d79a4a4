#include "State/PreferencesStore.h"

#include "Catalogue/WidgetKindInfo.h"
#include "State/Setting.h"

#include "Core/Log.h"
#include "Core/NotificationNames.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <functional>

namespace {

const QString kDefaultBackgroundHex = QStringLiteral("#0D0F1F");
constexpr double kDefaultTransparentDim = 0.35;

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

std::optional<QJsonDocument> readJson(const Defaults& defaults, const QString& key)
{
    const auto data = defaults.dataValue(key);
    if (!data)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcApp).noquote() << "setting" << key << "is not valid JSON; using its default";
        return std::nullopt;
    }
    return document;
}

void warnSkipped(const QString& key, int skipped)
{
    // The stored value is left as it is; the next write of the setting
    // replaces it with what was readable.
    if (skipped > 0)
        qCWarning(lcApp).noquote() << "setting" << key << "has" << skipped << "unreadable entries; keeping the others";
}

// A stored map of widget entries. An entry whose value cannot be read is
// skipped on its own, so one damaged entry never costs the user the others.
template <typename V>
QMap<QString, V> readMap(
    const Defaults& defaults, const QString& key, const std::function<std::optional<V>(const QJsonValue&)>& readValue)
{
    QMap<QString, V> map;
    const auto document = readJson(defaults, key);
    if (!document)
        return map;
    if (!document->isObject()) {
        qCWarning(lcApp).noquote() << "setting" << key << "is not a JSON object; using its default";
        return map;
    }
    const QJsonObject object = document->object();
    int skipped = 0;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (const auto value = readValue(it.value()))
            map.insert(it.key(), *value);
        else
            ++skipped;
    }
    warnSkipped(key, skipped);
    return map;
}

// A stored list, read element by element like readMap.
template <typename V>
QList<V> readList(
    const Defaults& defaults, const QString& key, const std::function<std::optional<V>(const QJsonValue&)>& readValue)
{
    QList<V> list;
    const auto document = readJson(defaults, key);
    if (!document)
        return list;
    if (!document->isArray()) {
        qCWarning(lcApp).noquote() << "setting" << key << "is not a JSON array; using its default";
        return list;
    }
    int skipped = 0;
    for (const QJsonValue& element : document->array()) {
        if (const auto value = readValue(element))
            list.append(*value);
        else
            ++skipped;
    }
    warnSkipped(key, skipped);
    return list;
}

template <typename E> QByteArray encodeMap(const QMap<QString, E>& map)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), rawValue(it.value()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray encodeCountdowns(const QList<CountdownEvent>& countdowns)
{
    // An event without a valid date has no stored form. Leaving that one
    // out keeps the others saved, where failing the whole write would stop
    // every later change to the list from reaching the disk.
    QJsonArray array;
    int skipped = 0;
    for (const CountdownEvent& event : countdowns) {
        if (const auto json = event.toJson())
            array.append(*json);
        else
            ++skipped;
    }
    if (skipped > 0)
        qCWarning(lcApp).noquote() << "not saving" << skipped << "countdowns without a valid date";
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

using Signal = void (PreferencesStore::*)();

const QString kNoNotification;

// One row per stored setting: its key, the property signal a change of it
// drives and the notification it posts. Setters and the reload after an
// outside edit both go through this table, so the two never disagree.
struct SettingRow {
    const QString& key;
    Signal signal;
    const QString& notification;
};

const SettingRow* settingRow(const QString& key)
{
    static const std::vector<SettingRow> rows = {
        {PreferencesStore::key, &PreferencesStore::placementsChanged, NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::sizesKey, &PreferencesStore::sizesChanged, NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::layoutModeKey, &PreferencesStore::layoutModeChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::customOrderKey, &PreferencesStore::customOrderChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::petEnabledKey, &PreferencesStore::petEnabledChanged, kNoNotification},
        {PreferencesStore::petKindKey, &PreferencesStore::petKindChanged, kNoNotification},
        {PreferencesStore::petSizeKey, &PreferencesStore::petSizeChanged, kNoNotification},
        {PreferencesStore::petStyleKey, &PreferencesStore::petStyleChanged, kNoNotification},
        {PreferencesStore::petDisplaySelectionKey, &PreferencesStore::petDisplaySelectionChanged,
            NotificationNames::zeltPetDisplaySelectionChanged},
        {PreferencesStore::petDesktopSelectionKey, &PreferencesStore::petDesktopSelectionChanged,
            NotificationNames::zeltPetDesktopSelectionChanged},
        {PreferencesStore::backgroundModeKey, &PreferencesStore::backgroundModeChanged,
            NotificationNames::zeltPreferencesChanged},
        // The background's fallback follows the onboarding flag.
        {PreferencesStore::onboardedKey, &PreferencesStore::backgroundModeChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::liveWallpaperKey, &PreferencesStore::liveWallpaperChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::liveWallpaperAdaptiveKey, &PreferencesStore::liveWallpaperAdaptiveChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::customWallpaperIDKey, &PreferencesStore::customWallpaperIDChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::liveWallpaperMotionKey, &PreferencesStore::liveWallpaperMotionChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::backgroundHexKey, &PreferencesStore::backgroundHexChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::transparentDimKey, &PreferencesStore::transparentDimChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::widgetBackingKey, &PreferencesStore::widgetBackingChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::useSystemNumberFormatKey, &PreferencesStore::useSystemNumberFormatChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::unitSystemKey, &PreferencesStore::unitSystemChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::use24HourClockKey, &PreferencesStore::use24HourClockChanged,
            NotificationNames::zeltPreferencesChanged},
        {PreferencesStore::displaySelectionKey, &PreferencesStore::displaySelectionChanged,
            NotificationNames::zeltDisplaySelectionChanged},
        {PreferencesStore::desktopSelectionKey, &PreferencesStore::desktopSelectionChanged,
            NotificationNames::zeltDesktopSelectionChanged},
        {PreferencesStore::countdownsKey, &PreferencesStore::countdownsChanged,
            NotificationNames::zeltPreferencesChanged},
    };
    for (const SettingRow& row : rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

// The plainly typed settings: key, value while absent, stored form.
const Setting<WidgetLayoutMode> kLayoutMode {PreferencesStore::layoutModeKey, WidgetLayoutMode::automatic};
const Setting<bool> kPetEnabled {PreferencesStore::petEnabledKey, false};
const Setting<PetKind> kPetKind {PreferencesStore::petKindKey, PetKind::cat};
const Setting<PetSize> kPetSize {PreferencesStore::petSizeKey, PetSize::medium};
const Setting<PetStyle> kPetStyle {PreferencesStore::petStyleKey, PetStyle::natural};
const Setting<BackgroundMode> kBackgroundMode {PreferencesStore::backgroundModeKey, BackgroundMode::live};
const Setting<LiveWallpaperID> kLiveWallpaper {PreferencesStore::liveWallpaperKey, LiveWallpaperID::jellies};
const Setting<bool> kLiveWallpaperAdaptive {PreferencesStore::liveWallpaperAdaptiveKey, false};
const Setting<QString> kCustomWallpaperID {PreferencesStore::customWallpaperIDKey, QString()};
const Setting<bool> kLiveWallpaperMotion {PreferencesStore::liveWallpaperMotionKey, true};
const Setting<QString> kBackgroundHex {PreferencesStore::backgroundHexKey, kDefaultBackgroundHex};
const Setting<double> kTransparentDim {PreferencesStore::transparentDimKey, kDefaultTransparentDim};
const Setting<double> kWidgetBacking {PreferencesStore::widgetBackingKey, 0.0};
const Setting<bool> kUseSystemNumberFormat {PreferencesStore::useSystemNumberFormatKey, false};
const Setting<UnitSystem> kUnitSystem {PreferencesStore::unitSystemKey, UnitSystem::metric};
const Setting<bool> kUse24HourClock {PreferencesStore::use24HourClockKey, false};
const Setting<bool> kOnboarded {PreferencesStore::onboardedKey, false};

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

void PreferencesStore::load(const QLocale& locale)
{
    const std::function<std::optional<WidgetPlacement>(const QJsonValue&)> readPlacement
        = [](const QJsonValue& value) -> std::optional<WidgetPlacement> {
        if (!value.isString())
            return std::nullopt;
        return widgetPlacementLenient(value.toString());
    };
    m_placements = readMap(m_defaults, key, readPlacement);

    const std::function<std::optional<WidgetSizeOption>(const QJsonValue&)> readSize
        = [](const QJsonValue& value) -> std::optional<WidgetSizeOption> {
        if (!value.isString())
            return std::nullopt;
        return fromRawValue<WidgetSizeOption>(value.toString());
    };
    m_sizes = readMap(m_defaults, sizesKey, readSize);

    // Only "manual" turns the custom order on; anything else is automatic.
    m_layoutMode = kLayoutMode.read(m_defaults);

    const std::function<std::optional<QString>(const QJsonValue&)> readString
        = [](const QJsonValue& value) -> std::optional<QString> {
        if (!value.isString())
            return std::nullopt;
        return value.toString();
    };
    m_customOrder = readList(m_defaults, customOrderKey, readString);

    m_petEnabled = kPetEnabled.read(m_defaults);
    m_petKind = kPetKind.read(m_defaults);
    m_petSize = kPetSize.read(m_defaults);
    m_petStyle = kPetStyle.read(m_defaults);
    if (const auto text = m_defaults.stringValue(petDisplaySelectionKey))
        m_petDisplaySelection = DisplaySelection::fromStorageValue(*text);
    if (const auto text = m_defaults.stringValue(petDesktopSelectionKey))
        m_petDesktopSelection = DesktopSelection::fromStorageValue(*text);

    // Without a stored choice, a new user starts on the live wallpaper and
    // someone who has already been through onboarding keeps a plain one.
    const BackgroundMode backgroundFallback
        = kOnboarded.read(m_defaults) ? BackgroundMode::solid : BackgroundMode::live;
    m_backgroundMode = kBackgroundMode.stored(m_defaults).value_or(backgroundFallback);
    m_liveWallpaper = kLiveWallpaper.read(m_defaults);
    m_liveWallpaperAdaptive = kLiveWallpaperAdaptive.read(m_defaults);
    m_customWallpaperID = kCustomWallpaperID.stored(m_defaults);
    m_liveWallpaperMotion = kLiveWallpaperMotion.read(m_defaults);
    m_backgroundHex = kBackgroundHex.read(m_defaults);
    m_transparentDim = kTransparentDim.read(m_defaults);
    m_widgetBacking = kWidgetBacking.stored(m_defaults);
    m_useSystemNumberFormat = kUseSystemNumberFormat.read(m_defaults);
    const UnitSystem unitFallback
        = locale.measurementSystem() == QLocale::ImperialUSSystem ? UnitSystem::imperial : UnitSystem::metric;
    m_unitSystem = kUnitSystem.stored(m_defaults).value_or(unitFallback);
    m_use24HourClock = kUse24HourClock.read(m_defaults);
    if (const auto text = m_defaults.stringValue(displaySelectionKey))
        m_displaySelection = DisplaySelection::fromStorageValue(*text);
    if (const auto text = m_defaults.stringValue(desktopSelectionKey))
        m_desktopSelection = DesktopSelection::fromStorageValue(*text);

    const std::function<std::optional<CountdownEvent>(const QJsonValue&)> readCountdown = &CountdownEvent::fromJson;
    m_countdowns = readList(m_defaults, countdownsKey, readCountdown);
}

void PreferencesStore::reloadFromDefaults(const QStringList& keys)
{
    QList<Signal> signalsToEmit;
    QStringList notifications;
    for (const QString& changedKey : keys) {
        const SettingRow* it = settingRow(changedKey);
        if (!it)
            continue;
        if (!signalsToEmit.contains(it->signal))
            signalsToEmit.append(it->signal);
        if (!it->notification.isEmpty() && !notifications.contains(it->notification))
            notifications.append(it->notification);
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

void PreferencesStore::announceSetting(const QString& settingKey)
{
    const SettingRow* row = settingRow(settingKey);
    Q_ASSERT(row);
    announce(row->signal, row->notification);
}

void PreferencesStore::announce(void (PreferencesStore::*signal)(), const QString& notification)
{
    Q_EMIT(this->*signal)();
    Q_EMIT changed();
    if (!notification.isEmpty())
        m_center.post(notification);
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
    m_placements.insert(WidgetKinds::rawValue(kind), placement);
    m_defaults.setData(key, encodeMap(m_placements));
    announceSetting(key);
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
    m_sizes.insert(WidgetKinds::rawValue(kind), size);
    m_defaults.setData(sizesKey, encodeMap(m_sizes));
    announceSetting(sizesKey);
}

void PreferencesStore::setLayoutMode(WidgetLayoutMode mode)
{
    m_layoutMode = mode;
    kLayoutMode.write(m_defaults, mode);
    announceSetting(layoutModeKey);
}

void PreferencesStore::setCustomOrder(const QStringList& order)
{
    m_customOrder = order;
    m_defaults.setData(customOrderKey, QJsonDocument(QJsonArray::fromStringList(order)).toJson(QJsonDocument::Compact));
    announceSetting(customOrderKey);
}

void PreferencesStore::resetCustomOrder()
{
    m_customOrder.clear();
    m_defaults.remove(customOrderKey);
    announceSetting(customOrderKey);
}

bool PreferencesStore::hasNotchWidgets() const
{
    const auto& kinds = WidgetKinds::allCases();
    return std::any_of(
        kinds.begin(), kinds.end(), [this](WidgetKind kind) { return placement(kind) == WidgetPlacement::notch; });
}

// The pet follows its properties directly, so its four basic settings post
// no notification.

void PreferencesStore::setPetEnabled(bool enabled)
{
    m_petEnabled = enabled;
    kPetEnabled.write(m_defaults, enabled);
    announceSetting(petEnabledKey);
}

void PreferencesStore::setPetKind(PetKind kind)
{
    m_petKind = kind;
    kPetKind.write(m_defaults, kind);
    announceSetting(petKindKey);
}

void PreferencesStore::setPetSize(PetSize size)
{
    m_petSize = size;
    kPetSize.write(m_defaults, size);
    announceSetting(petSizeKey);
}

void PreferencesStore::setPetStyle(PetStyle style)
{
    m_petStyle = style;
    kPetStyle.write(m_defaults, style);
    announceSetting(petStyleKey);
}

// The screen and desktop selections post only their own notifications: their
// receivers rebuild or re-pin windows, which a general settings change must
// not trigger.

void PreferencesStore::setPetDisplaySelection(const DisplaySelection& selection)
{
    m_petDisplaySelection = selection;
    m_defaults.setString(petDisplaySelectionKey, selection.storageValue());
    announceSetting(petDisplaySelectionKey);
}

void PreferencesStore::setPetDesktopSelection(const DesktopSelection& selection)
{
    m_petDesktopSelection = selection;
    m_defaults.setString(petDesktopSelectionKey, selection.storageValue());
    announceSetting(petDesktopSelectionKey);
}

void PreferencesStore::setBackgroundMode(BackgroundMode mode)
{
    m_backgroundMode = mode;
    kBackgroundMode.write(m_defaults, mode);
    announceSetting(backgroundModeKey);
}

void PreferencesStore::setLiveWallpaper(LiveWallpaperID scene)
{
    m_liveWallpaper = scene;
    kLiveWallpaper.write(m_defaults, scene);
    announceSetting(liveWallpaperKey);
}

void PreferencesStore::setLiveWallpaperAdaptive(bool adaptive)
{
    m_liveWallpaperAdaptive = adaptive;
    kLiveWallpaperAdaptive.write(m_defaults, adaptive);
    announceSetting(liveWallpaperAdaptiveKey);
}

void PreferencesStore::setCustomWallpaperID(const std::optional<QString>& id)
{
    m_customWallpaperID = id;
    if (id)
        kCustomWallpaperID.write(m_defaults, *id);
    else
        m_defaults.remove(customWallpaperIDKey);
    announceSetting(customWallpaperIDKey);
}

void PreferencesStore::setLiveWallpaperMotion(bool motion)
{
    m_liveWallpaperMotion = motion;
    kLiveWallpaperMotion.write(m_defaults, motion);
    announceSetting(liveWallpaperMotionKey);
}

void PreferencesStore::setBackgroundHex(const std::optional<QString>& hex)
{
    m_backgroundHex = hex;
    if (hex)
        kBackgroundHex.write(m_defaults, *hex);
    else
        m_defaults.remove(backgroundHexKey);
    announceSetting(backgroundHexKey);
}

void PreferencesStore::setTransparentDim(double dim)
{
    m_transparentDim = dim;
    kTransparentDim.write(m_defaults, dim);
    announceSetting(transparentDimKey);
}

void PreferencesStore::setWidgetBacking(const std::optional<double>& backing)
{
    m_widgetBacking = backing;
    if (backing)
        kWidgetBacking.write(m_defaults, *backing);
    else
        m_defaults.remove(widgetBackingKey);
    announceSetting(widgetBackingKey);
}

void PreferencesStore::setUseSystemNumberFormat(bool useSystem)
{
    m_useSystemNumberFormat = useSystem;
    kUseSystemNumberFormat.write(m_defaults, useSystem);
    announceSetting(useSystemNumberFormatKey);
}

void PreferencesStore::setUnitSystem(UnitSystem system)
{
    m_unitSystem = system;
    kUnitSystem.write(m_defaults, system);
    announceSetting(unitSystemKey);
}

void PreferencesStore::setUse24HourClock(bool use24Hour)
{
    m_use24HourClock = use24Hour;
    kUse24HourClock.write(m_defaults, use24Hour);
    announceSetting(use24HourClockKey);
}

void PreferencesStore::setDisplaySelection(const DisplaySelection& selection)
{
    m_displaySelection = selection;
    m_defaults.setString(displaySelectionKey, selection.storageValue());
    announceSetting(displaySelectionKey);
}

void PreferencesStore::setDesktopSelection(const DesktopSelection& selection)
{
    m_desktopSelection = selection;
    m_defaults.setString(desktopSelectionKey, selection.storageValue());
    announceSetting(desktopSelectionKey);
}

void PreferencesStore::setCountdowns(const QList<CountdownEvent>& countdowns)
{
    m_countdowns = countdowns;
    m_defaults.setData(countdownsKey, encodeCountdowns(countdowns));
    announceSetting(countdownsKey);
}
