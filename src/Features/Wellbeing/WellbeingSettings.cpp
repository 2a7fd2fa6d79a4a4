#include "Features/Wellbeing/WellbeingSettings.h"

#include <limits>

WellbeingSettings::WellbeingSettings(WBStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    load(true);
}

const WellbeingSettings::Rows& WellbeingSettings::table()
{
    static const Rows rows;
    return rows;
}

std::vector<SettingRowInfo> WellbeingSettings::settingRows() const
{
    return table().all.infos();
}

void WellbeingSettings::load(bool withAppLimits)
{
    for (const auto& loader : m_loaders)
        loader(m_store.defaults());
    // The list is read entry by entry; reading it again also sets aside
    // what cannot be read, so only a change of its own key does.
    if (withAppLimits)
        m_appLimits = m_store.loadList<AppLimit>(table().appLimitsRow, &AppLimit::fromJson);
}

void WellbeingSettings::reloadSettings(const QStringList& keys)
{
    const auto change = table().all.changeOf(keys);
    if (!change.touched)
        return;
    load(keys.contains(table().appLimitsRow.key));
    Q_EMIT changed();
    for (const auto signal : change.signalList)
        Q_EMIT(this->*signal)();
}

int WellbeingSettings::minutes(const Value<qint64>& held)
{
    const qint64 value = held.value();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return int(held.row().defaultValue);
    return int(value);
}

void WellbeingSettings::setAppLimits(const QList<AppLimit>& limits)
{
    m_appLimits.items = limits;
    m_store.saveList<AppLimit>(table().appLimitsRow, m_appLimits, &AppLimit::toJson);
    Q_EMIT changed();
}
