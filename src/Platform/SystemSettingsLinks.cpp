#include "Platform/SystemSettingsLinks.h"

#include "Core/NotificationNames.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/NotificationCenter.h"

#include <QDesktopServices>
#include <QUrl>

SystemSettingsLinks::SystemSettingsLinks(NotificationCenter& center, DesktopSettingsPages* pages)
    : m_center(center)
    , m_pages(pages)
{
}

QString SystemSettingsLinks::tabOf(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("kivo") || url.host() != QLatin1String("settings"))
        return QString();
    QString tab = url.path();
    if (tab.startsWith(QLatin1Char('/')))
        tab.remove(0, 1);
    return tab;
}

bool SystemSettingsLinks::open(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    if (url.scheme() == QLatin1String("kivo") && url.host() == QLatin1String("settings")) {
        const QString tab = tabOf(link);
        if (m_pages) {
            const bool locationTab = tab == tabOf(SystemSettingsLinks::location);
            const auto page = locationTab ? DesktopSettingsPages::Page::location : DesktopSettingsPages::Page::privacy;
            if ((locationTab || tab == tabOf(privacy)) && m_pages->canOpen(page) && m_pages->open(page))
                return true;
        }
        QVariantMap userInfo;
        if (!tab.isEmpty())
            userInfo.insert(QStringLiteral("tab"), tab);
        m_center.post(NotificationNames::zeltOpenSettingsTab, userInfo);
        return true;
    }
    return QDesktopServices::openUrl(url);
}
