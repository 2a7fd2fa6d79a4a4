#pragma once

#include "State/PreferenceSearch.h"
#include "State/Setting.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

// What every row has, whatever its type and owner: the key, the named
// notification a change posts (empty: none) and where the settings window
// lists it (none: not listed).
struct SettingRowInfo {
    QString key;
    QString notification;
    std::optional<PreferenceSearch> search;
};

// The rows of one settings object, in declaration order, each with the
// owner's signal a change of it emits (null: only the owner's general one).
// A row adds itself as it is made, so no row can be left out of loading,
// reloading or the settings search.
template <typename Owner> struct SettingsTable {
    using Signal = void (Owner::*)();
    struct Entry {
        SettingRowInfo info;
        Signal signal;
    };
    std::vector<Entry> entries;

    std::vector<SettingRowInfo> infos() const
    {
        std::vector<SettingRowInfo> all;
        all.reserve(entries.size());
        for (const Entry& entry : entries)
            all.push_back(entry.info);
        return all;
    }

    QStringList keys() const
    {
        QStringList all;
        for (const Entry& entry : entries)
            all << entry.info.key;
        return all;
    }

    // What a change of these keys announces: each signal and notification
    // once, in row order; `touched` when any key is a row's.
    struct Change {
        bool touched = false;
        std::vector<Signal> signalList;
        QStringList notifications;
    };
    Change changeOf(const QStringList& keys) const
    {
        Change change;
        for (const Entry& entry : entries) {
            if (!keys.contains(entry.info.key))
                continue;
            change.touched = true;
            const auto& known = change.signalList;
            if (entry.signal && std::find(known.begin(), known.end(), entry.signal) == known.end())
                change.signalList.push_back(entry.signal);
            if (!entry.info.notification.isEmpty() && !change.notifications.contains(entry.info.notification))
                change.notifications << entry.info.notification;
        }
        return change;
    }
};

// One setting, declared once: its stored row (key, default, stored form,
// through Setting<T>) and what a change of it announces.
template <typename Owner, typename T> struct SettingRow : Setting<T> {
    using Signal = typename SettingsTable<Owner>::Signal;

    SettingRowInfo info;
    Signal signal;

    SettingRow(SettingsTable<Owner>& table, const QString& rowKey, T rowDefault, Signal rowSignal,
        const QString& notification = QString(), std::optional<PreferenceSearch> search = std::nullopt)
        : Setting<T> {rowKey, std::move(rowDefault)}
        , info {rowKey, notification, std::move(search)}
        , signal(rowSignal)
    {
        table.entries.push_back({info, rowSignal});
    }
};
