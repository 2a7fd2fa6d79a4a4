#include "State/PreferencesStore.h"

#include "Catalogue/WidgetKindInfo.h"

#include "Core/NotificationNames.h"
#include "Platform/Defaults.h"
#include "Core/Log.h"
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

template <typename E> E readEnum(const Defaults& defaults, const QString& key, E fallback)
{
    if (const auto text = defaults.stringValue(key)) {
        if (const auto value = fromRawValue<E>(*text))
            return *value;
    }
    return fallback;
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

PreferencesStore& PreferencesStore::shared()
{
    // Never destroyed: it lives for the whole run and may be reached while
    // the application object is being torn down.
    static PreferencesStore* instance = new PreferencesStore(Defaults::standard(), NotificationCenter::defaultCenter());
    return *instance;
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
    m_layoutMode = readEnum(m_defaults, layoutModeKey, WidgetLayoutMode::automatic);

    const std::function<std::optional<QString>(const QJsonValue&)> readString
        = [](const QJsonValue& value) -> std::optional<QString> {
        if (!value.isString())
            return std::nullopt;
        return value.toString();
    };
    m_customOrder = readList(m_defaults, customOrderKey, readString);

    m_petEnabled = m_defaults.boolValue(petEnabledKey).value_or(false);
    m_petKind = readEnum(m_defaults, petKindKey, PetKind::cat);
    m_petSize = readEnum(m_defaults, petSizeKey, PetSize::medium);
    m_petStyle = readEnum(m_defaults, petStyleKey, PetStyle::natural);
    if (const auto text = m_defaults.stringValue(petDisplaySelectionKey))
        m_petDisplaySelection = DisplaySelection::fromStorageValue(*text);
    if (const auto text = m_defaults.stringValue(petDesktopSelectionKey))
        m_petDesktopSelection = DesktopSelection::fromStorageValue(*text);

    // Without a stored choice, a new user starts on the live wallpaper and
    // someone who has already been through onboarding keeps a plain one.
    const BackgroundMode backgroundFallback
        = m_defaults.boolValue(onboardedKey).value_or(false) ? BackgroundMode::solid : BackgroundMode::live;
    m_backgroundMode = readEnum(m_defaults, backgroundModeKey, backgroundFallback);
    m_liveWallpaper = readEnum(m_defaults, liveWallpaperKey, LiveWallpaperID::jellies);
    m_liveWallpaperAdaptive = m_defaults.boolValue(liveWallpaperAdaptiveKey).value_or(false);
    m_customWallpaperID = m_defaults.stringValue(customWallpaperIDKey);
    m_liveWallpaperMotion = m_defaults.boolValue(liveWallpaperMotionKey).value_or(true);
    m_backgroundHex = m_defaults.stringValue(backgroundHexKey).value_or(kDefaultBackgroundHex);
    m_transparentDim = m_defaults.numberValue(transparentDimKey).value_or(kDefaultTransparentDim);
    m_widgetBacking = m_defaults.numberValue(widgetBackingKey);
    m_useSystemNumberFormat = m_defaults.boolValue(useSystemNumberFormatKey).value_or(false);
    const UnitSystem unitFallback
        = locale.measurementSystem() == QLocale::ImperialUSSystem ? UnitSystem::imperial : UnitSystem::metric;
    m_unitSystem = readEnum(m_defaults, unitSystemKey, unitFallback);
    m_use24HourClock = m_defaults.boolValue(use24HourClockKey).value_or(false);
    if (const auto text = m_defaults.stringValue(displaySelectionKey))
        m_displaySelection = DisplaySelection::fromStorageValue(*text);
    if (const auto text = m_defaults.stringValue(desktopSelectionKey))
        m_desktopSelection = DesktopSelection::fromStorageValue(*text);

    const std::function<std::optional<CountdownEvent>(const QJsonValue&)> readCountdown = &CountdownEvent::fromJson;
    m_countdowns = readList(m_defaults, countdownsKey, readCountdown);
}

void PreferencesStore::reloadFromDefaults(const QStringList& keys)
{
    using Signal = void (PreferencesStore::*)();
    struct Setting {
        Signal signal;
        QString notification;
    };
    const QString preferences = NotificationNames::zeltPreferencesChanged;
    const QHash<QString, Setting> settings = {
        {key, {&PreferencesStore::placementsChanged, preferences}},
        {sizesKey, {&PreferencesStore::sizesChanged, preferences}},
        {layoutModeKey, {&PreferencesStore::layoutModeChanged, preferences}},
        {customOrderKey, {&PreferencesStore::customOrderChanged, preferences}},
        {petEnabledKey, {&PreferencesStore::petEnabledChanged, QString()}},
        {petKindKey, {&PreferencesStore::petKindChanged, QString()}},
        {petSizeKey, {&PreferencesStore::petSizeChanged, QString()}},
        {petStyleKey, {&PreferencesStore::petStyleChanged, QString()}},
        {petDisplaySelectionKey,
            {&PreferencesStore::petDisplaySelectionChanged, NotificationNames::zeltPetDisplaySelectionChanged}},
        {petDesktopSelectionKey,
            {&PreferencesStore::petDesktopSelectionChanged, NotificationNames::zeltPetDesktopSelectionChanged}},
        {backgroundModeKey, {&PreferencesStore::backgroundModeChanged, preferences}},
        // The background's fallback follows the onboarding flag.
        {onboardedKey, {&PreferencesStore::backgroundModeChanged, preferences}},
        {liveWallpaperKey, {&PreferencesStore::liveWallpaperChanged, preferences}},
        {liveWallpaperAdaptiveKey, {&PreferencesStore::liveWallpaperAdaptiveChanged, preferences}},
        {customWallpaperIDKey, {&PreferencesStore::customWallpaperIDChanged, preferences}},
        {liveWallpaperMotionKey, {&PreferencesStore::liveWallpaperMotionChanged, preferences}},
        {backgroundHexKey, {&PreferencesStore::backgroundHexChanged, preferences}},
        {transparentDimKey, {&PreferencesStore::transparentDimChanged, preferences}},
        {widgetBackingKey, {&PreferencesStore::widgetBackingChanged, preferences}},
        {useSystemNumberFormatKey, {&PreferencesStore::useSystemNumberFormatChanged, preferences}},
        {unitSystemKey, {&PreferencesStore::unitSystemChanged, preferences}},
        {use24HourClockKey, {&PreferencesStore::use24HourClockChanged, preferences}},
        {displaySelectionKey,
            {&PreferencesStore::displaySelectionChanged, NotificationNames::zeltDisplaySelectionChanged}},
        {desktopSelectionKey,
            {&PreferencesStore::desktopSelectionChanged, NotificationNames::zeltDesktopSelectionChanged}},
        {countdownsKey, {&PreferencesStore::countdownsChanged, preferences}},
    };
    QList<Signal> signalsToEmit;
    QStringList notifications;
    for (const QString& changedKey : keys) {
        const auto it = settings.constFind(changedKey);
        if (it == settings.constEnd())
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
    announce(&PreferencesStore::placementsChanged, NotificationNames::zeltPreferencesChanged);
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
    announce(&PreferencesStore::sizesChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setLayoutMode(WidgetLayoutMode mode)
{
    m_layoutMode = mode;
    m_defaults.setString(layoutModeKey, rawValue(mode));
    announce(&PreferencesStore::layoutModeChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setCustomOrder(const QStringList& order)
{
    m_customOrder = order;
    m_defaults.setData(customOrderKey, QJsonDocument(QJsonArray::fromStringList(order)).toJson(QJsonDocument::Compact));
    announce(&PreferencesStore::customOrderChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::resetCustomOrder()
{
    m_customOrder.clear();
    m_defaults.remove(customOrderKey);
    announce(&PreferencesStore::customOrderChanged, NotificationNames::zeltPreferencesChanged);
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
    m_defaults.setBool(petEnabledKey, enabled);
    announce(&PreferencesStore::petEnabledChanged, QString());
}

void PreferencesStore::setPetKind(PetKind kind)
{
    m_petKind = kind;
    m_defaults.setString(petKindKey, rawValue(kind));
    announce(&PreferencesStore::petKindChanged, QString());
}

void PreferencesStore::setPetSize(PetSize size)
{
    m_petSize = size;
    m_defaults.setString(petSizeKey, rawValue(size));
    announce(&PreferencesStore::petSizeChanged, QString());
}

void PreferencesStore::setPetStyle(PetStyle style)
{
    m_petStyle = style;
    m_defaults.setString(petStyleKey, rawValue(style));
    announce(&PreferencesStore::petStyleChanged, QString());
}

// The screen and desktop selections post only their own notifications: their
// receivers rebuild or re-pin windows, which a general settings change must
// not trigger.

void PreferencesStore::setPetDisplaySelection(const DisplaySelection& selection)
{
    m_petDisplaySelection = selection;
    m_defaults.setString(petDisplaySelectionKey, selection.storageValue());
    announce(&PreferencesStore::petDisplaySelectionChanged, NotificationNames::zeltPetDisplaySelectionChanged);
}

void PreferencesStore::setPetDesktopSelection(const DesktopSelection& selection)
{
    m_petDesktopSelection = selection;
    m_defaults.setString(petDesktopSelectionKey, selection.storageValue());
    announce(&PreferencesStore::petDesktopSelectionChanged, NotificationNames::zeltPetDesktopSelectionChanged);
}

void PreferencesStore::setBackgroundMode(BackgroundMode mode)
{
    m_backgroundMode = mode;
    m_defaults.setString(backgroundModeKey, rawValue(mode));
    announce(&PreferencesStore::backgroundModeChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setLiveWallpaper(LiveWallpaperID scene)
{
    m_liveWallpaper = scene;
    m_defaults.setString(liveWallpaperKey, rawValue(scene));
    announce(&PreferencesStore::liveWallpaperChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setLiveWallpaperAdaptive(bool adaptive)
{
    m_liveWallpaperAdaptive = adaptive;
    m_defaults.setBool(liveWallpaperAdaptiveKey, adaptive);
    announce(&PreferencesStore::liveWallpaperAdaptiveChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setCustomWallpaperID(const std::optional<QString>& id)
{
    m_customWallpaperID = id;
    if (id)
        m_defaults.setString(customWallpaperIDKey, *id);
    else
        m_defaults.remove(customWallpaperIDKey);
    announce(&PreferencesStore::customWallpaperIDChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setLiveWallpaperMotion(bool motion)
{
    m_liveWallpaperMotion = motion;
    m_defaults.setBool(liveWallpaperMotionKey, motion);
    announce(&PreferencesStore::liveWallpaperMotionChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setBackgroundHex(const std::optional<QString>& hex)
{
    m_backgroundHex = hex;
    if (hex)
        m_defaults.setString(backgroundHexKey, *hex);
    else
        m_defaults.remove(backgroundHexKey);
    announce(&PreferencesStore::backgroundHexChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setTransparentDim(double dim)
{
    m_transparentDim = dim;
    m_defaults.setDouble(transparentDimKey, dim);
    announce(&PreferencesStore::transparentDimChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setWidgetBacking(const std::optional<double>& backing)
{
    m_widgetBacking = backing;
    if (backing)
        m_defaults.setDouble(widgetBackingKey, *backing);
    else
        m_defaults.remove(widgetBackingKey);
    announce(&PreferencesStore::widgetBackingChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setUseSystemNumberFormat(bool useSystem)
{
    m_useSystemNumberFormat = useSystem;
    m_defaults.setBool(useSystemNumberFormatKey, useSystem);
    announce(&PreferencesStore::useSystemNumberFormatChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setUnitSystem(UnitSystem system)
{
    m_unitSystem = system;
    m_defaults.setString(unitSystemKey, rawValue(system));
    announce(&PreferencesStore::unitSystemChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setUse24HourClock(bool use24Hour)
{
    m_use24HourClock = use24Hour;
    m_defaults.setBool(use24HourClockKey, use24Hour);
    announce(&PreferencesStore::use24HourClockChanged, NotificationNames::zeltPreferencesChanged);
}

void PreferencesStore::setDisplaySelection(const DisplaySelection& selection)
{
    m_displaySelection = selection;
    m_defaults.setString(displaySelectionKey, selection.storageValue());
    announce(&PreferencesStore::displaySelectionChanged, NotificationNames::zeltDisplaySelectionChanged);
}

void PreferencesStore::setDesktopSelection(const DesktopSelection& selection)
{
    m_desktopSelection = selection;
    m_defaults.setString(desktopSelectionKey, selection.storageValue());
    announce(&PreferencesStore::desktopSelectionChanged, NotificationNames::zeltDesktopSelectionChanged);
}

void PreferencesStore::setCountdowns(const QList<CountdownEvent>& countdowns)
{
    m_countdowns = countdowns;
    m_defaults.setData(countdownsKey, encodeCountdowns(countdowns));
    announce(&PreferencesStore::countdownsChanged, NotificationNames::zeltPreferencesChanged);
}
