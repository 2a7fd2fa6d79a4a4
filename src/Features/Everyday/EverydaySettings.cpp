#include "Features/Everyday/EverydaySettings.h"

#include "Platform/Defaults.h"

EverydaySettings::EverydaySettings(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

const QStringList& EverydaySettings::keys()
{
    static const QStringList all {clockFaceKey, holidayGreetingsKey, stickyTextKey, stickyColorKey, stickyFontKey,
        worldClocksKey, calendarTitlesKey};
    return all;
}

QString EverydaySettings::clockFace() const
{
    return m_defaults.stringValue(clockFaceKey).value_or(QStringLiteral("classic"));
}

bool EverydaySettings::holidayGreetings() const
{
    return m_defaults.boolValue(holidayGreetingsKey).value_or(true);
}

QString EverydaySettings::stickyText() const
{
    return m_defaults.stringValue(stickyTextKey).value_or(QString());
}

QString EverydaySettings::stickyColor() const
{
    return m_defaults.stringValue(stickyColorKey).value_or(QStringLiteral("butter"));
}

QString EverydaySettings::stickyFont() const
{
    return m_defaults.stringValue(stickyFontKey).value_or(QStringLiteral("handwritten"));
}

QByteArray EverydaySettings::worldClocks() const
{
    return m_defaults.dataValue(worldClocksKey).value_or(QByteArray());
}

bool EverydaySettings::calendarTitles() const
{
    return m_defaults.boolValue(calendarTitlesKey).value_or(false);
}

void EverydaySettings::setString(const QString& key, const QString& value)
{
    if (m_defaults.stringValue(key) == value)
        return;
    m_defaults.setString(key, value);
    Q_EMIT changed(key);
}

void EverydaySettings::setBool(const QString& key, bool value)
{
    if (m_defaults.boolValue(key) == value)
        return;
    m_defaults.setBool(key, value);
    Q_EMIT changed(key);
}

void EverydaySettings::setClockFace(const QString& value)
{
    setString(clockFaceKey, value);
}

void EverydaySettings::setHolidayGreetings(bool value)
{
    setBool(holidayGreetingsKey, value);
}

void EverydaySettings::setStickyText(const QString& value)
{
    setString(stickyTextKey, value);
}

void EverydaySettings::setStickyColor(const QString& value)
{
    setString(stickyColorKey, value);
}

void EverydaySettings::setStickyFont(const QString& value)
{
    setString(stickyFontKey, value);
}

void EverydaySettings::setWorldClocks(const QByteArray& value)
{
    if (m_defaults.dataValue(worldClocksKey) == value)
        return;
    m_defaults.setData(worldClocksKey, value);
    Q_EMIT changed(worldClocksKey);
}

void EverydaySettings::setCalendarTitles(bool value)
{
    setBool(calendarTitlesKey, value);
}

void EverydaySettings::reloaded(const QStringList& changedKeys)
{
    for (const QString& key : changedKeys) {
        if (keys().contains(key))
            Q_EMIT changed(key);
    }
}
