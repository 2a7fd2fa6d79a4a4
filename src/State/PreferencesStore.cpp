/*
 * Keeps the app's settings in memory and in step with the user defaults, and tells the rest of the
 * program when they change. Held values are filled by load() from the rows of one shared static
 * table. An assignment updates the held value, writes its key and goes through announce(), while
 * an outside edit arrives at reloadSettings(), which loads first and signals afterwards. Placement
 * and size lookups resolve a widget kind against its own entry, an older combined entry and the
 * catalogue default.
 */
#include "State/PreferencesStore.h"

#include "Catalogue/WidgetKindInfo.h"

#include "Core/NotificationNames.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"

#include <algorithm>

namespace {

namespace Names = NotificationNames;
using Signal = void (PreferencesStore::*)();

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
    // Empty means the kind has no family; callers test for that before looking in the map.
    default:
        return QString();
    }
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
    // By now the member initialisers have filled m_loaders, so load() reaches every held value.
    m_ownRows = m_registry.add(*this);
    load();
}

const PreferencesStore::Rows& PreferencesStore::table()
{
    // Built on the first call and kept until exit, because held values refer to its rows.
    static const Rows rows;
    return rows;
}

const std::vector<SettingRowInfo>& PreferencesStore::rows()
{
    static const std::vector<SettingRowInfo> infos = table().all.infos();
    return infos;
}

void PreferencesStore::load()
{
    // The loaders must run first: they put the plain row defaults in place, which the two
    // fallbacks below then overwrite.
    for (const auto& loader : m_loaders)
        loader(m_defaults);
    // Two settings fall back on something other than their default while
    // nothing readable is stored.
    const BackgroundMode backgroundFallback
        = onboarded.read(m_defaults) ? BackgroundMode::solid : table().backgroundModeRow.defaultValue;
    // With nothing readable stored, an onboarded user gets solid and a new one the row's default,
    // live; a stored choice beats both.
    m_backgroundMode.hold(table().backgroundModeRow.stored(m_defaults).value_or(backgroundFallback));
    // Only the US system selects imperial; a UK locale, which Qt reports as ImperialUKSystem, gets
    // metric.
    const UnitSystem unitFallback = m_locale.measurementSystem() == QLocale::ImperialUSSystem
        ? UnitSystem::imperial
        : table().unitSystemRow.defaultValue;
    m_unitSystem.hold(table().unitSystemRow.stored(m_defaults).value_or(unitFallback));
}

void PreferencesStore::reloadSettings(const QStringList& keys)
{
    const auto change = table().all.changeOf(keys);
    if (!change.touched)
        return;
    // Taken before load() replaces the placements, so that moving the last widget out of the notch
    // still counts below.
    const bool hadNotchWidgets = hasNotchWidgets();
    load();
    // Signals go out only after load(), so receivers already read the new values.
    for (const Signal signal : change.signalList)
        Q_EMIT(this->*signal)();
    Q_EMIT changed();
    for (const QString& notification : change.notifications)
        m_center.post(notification);
    const auto& signalList = change.signalList;
    if (std::find(signalList.begin(), signalList.end(), &PreferencesStore::placementsChanged) != signalList.end()
        && (hadNotchWidgets || hasNotchWidgets()))
        m_center.post(NotificationNames::zeltNotchWidgetsChanged);
}

void PreferencesStore::announce(const SettingRowInfo& row, Signal signal)
{
    if (signal)
        Q_EMIT(this->*signal)();
    Q_EMIT changed();
    if (!row.notification.isEmpty())
        m_center.post(row.notification);
}

WidgetPlacement PreferencesStore::placement(WidgetKind kind) const
{
    const auto own = m_placements.value().constFind(WidgetKinds::rawValue(kind));
    if (own != m_placements.value().constEnd())
        return *own;
    const QString legacy = legacyEntry(kind);
    if (!legacy.isEmpty()) {
        const auto combined = m_placements.value().constFind(legacy);
        if (combined != m_placements.value().constEnd())
            return *combined;
    }
    return WidgetKindInfo::of(kind).defaultPlacement;
}

void PreferencesStore::set(WidgetKind kind, WidgetPlacement placement)
{
    // Must be worked out before assign(), after which placement() would return the new value.
    const bool touchesNotch = placement == WidgetPlacement::notch || this->placement(kind) == WidgetPlacement::notch;
    // Edits a copy of the whole map, so other kinds and the combined entries survive: setting
    // claude leaves "aiUsage" standing in for openai.
    QMap<QString, WidgetPlacement> placements = m_placements.value();
    placements.insert(WidgetKinds::rawValue(kind), placement);
    assign(m_placements, placements);
    if (touchesNotch)
        m_center.post(NotificationNames::zeltNotchWidgetsChanged);
}

WidgetSizeOption PreferencesStore::size(WidgetKind kind) const
{
    const auto own = m_sizes.value().constFind(WidgetKinds::rawValue(kind));
    if (own != m_sizes.value().constEnd())
        return *own;
    const WidgetSizeOption fallback = WidgetKindInfo::of(kind).defaultSize;
    // A default other than medium wins here, before the combined entry is looked up; "saas" or
    // "aiUsage" therefore only affects kinds whose default is medium.
    if (fallback != WidgetSizeOption::medium)
        return fallback;
    const QString legacy = legacyEntry(kind);
    if (!legacy.isEmpty()) {
        const auto combined = m_sizes.value().constFind(legacy);
        if (combined != m_sizes.value().constEnd())
            return *combined;
    }
    return WidgetSizeOption::medium;
}

void PreferencesStore::setSize(WidgetKind kind, WidgetSizeOption size)
{
    QMap<QString, WidgetSizeOption> sizes = m_sizes.value();
    sizes.insert(WidgetKinds::rawValue(kind), size);
    assign(m_sizes, sizes);
}

void PreferencesStore::resetCustomOrder()
{
    // Does not use assign(), which would write the key instead of clearing it.
    m_customOrder.hold({});
    table().customOrderRow.clear(m_defaults);
    announce(table().customOrderRow.info, table().customOrderRow.signal);
}

bool PreferencesStore::hasStoredBackgroundMode() const
{
    // Asks the defaults directly, since the held mode looks the same whether it was stored or came
    // from the fallback.
    return table().backgroundModeRow.stored(m_defaults).has_value();
}

bool PreferencesStore::hasNotchWidgets() const
{
    // Going through placement() also counts kinds that reach the notch by a combined entry or by
    // default.
    const auto& kinds = WidgetKinds::allCases();
    return std::any_of(
        kinds.begin(), kinds.end(), [this](WidgetKind kind) { return placement(kind) == WidgetPlacement::notch; });
}
