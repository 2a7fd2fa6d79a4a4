#include "Features/Everyday/EverydaySettings.h"

#include "Platform/Defaults.h"

EverydaySettings::EverydaySettings(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

const QStringList& EverydaySettings::keys()
{
    static const QStringList all {clockFace.key, holidayGreetings.key, stickyText.key, stickyColor.key, stickyFont.key,
        worldClocks.key, calendarTitles.key};
    return all;
}

void EverydaySettings::reloaded(const QStringList& changedKeys)
{
    for (const QString& key : changedKeys) {
        if (keys().contains(key))
            Q_EMIT changed(key);
    }
}
