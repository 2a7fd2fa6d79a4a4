#pragma once

#include <QString>

class DesktopSettingsPages;
class NotificationCenter;

// Links to the settings pages where the user grants what the app needs. The
// app's own settings window holds those pages, so a link of the form
// "kivo://settings/<tab>" opens it on that tab by posting
// "zelt.settings.openTab"; any other link is handed to the desktop. The
// privacy and location links go to the desktop's own settings application
// instead where it has one for them.
class SystemSettingsLinks
{
public:
    static inline const QString accessibility = QStringLiteral("kivo://settings/privacy-accessibility");
    static inline const QString location = QStringLiteral("kivo://settings/privacy-location");
    static inline const QString calendars = QStringLiteral("kivo://settings/privacy-calendars");
    static inline const QString reminders = QStringLiteral("kivo://settings/privacy-reminders");
    static inline const QString privacy = QStringLiteral("kivo://settings/privacy");

    // pages: the desktop's settings application; none keeps every link in
    // the app's own window.
    explicit SystemSettingsLinks(NotificationCenter& center, DesktopSettingsPages* pages = nullptr);

    // Opens link when it parses as an absolute URL; returns false (and does
    // nothing) otherwise.
    bool open(const QString& link);

    // The settings tab a link names, empty for links that are not ours.
    static QString tabOf(const QString& link);

private:
    NotificationCenter& m_center;
    DesktopSettingsPages* m_pages;
};
