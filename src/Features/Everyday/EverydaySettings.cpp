/*
 * Holds the one table of setting rows and announces outside edits to the views, key by key.
 */
#include "Features/Everyday/EverydaySettings.h"

#include "Platform/Defaults.h"

EverydaySettings::EverydaySettings(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

const EverydaySettings::Rows& EverydaySettings::table()
{
    // Built on first use, so the header's static references can call table() during their own
    // initialisation.
    static const Rows rows;
    return rows;
}

const QStringList& EverydaySettings::keys()
{
    static const QStringList all = table().all.keys();
    return all;
}

std::vector<SettingRowInfo> EverydaySettings::settingRows() const
{
    return table().all.infos();
}

void EverydaySettings::reloaded(const QStringList& changedKeys)
{
    for (const QString& key : changedKeys) {
        // The list may hold keys of other settings; those are skipped.
        if (keys().contains(key))
            Q_EMIT changed(key);
    }
}
