#include "State/LaunchAtLogin.h"

#include "Platform/Defaults.h"
#include "Platform/LoginItem.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcLaunchAtLogin, "kivo.app.loginitem")
}

LaunchAtLogin::LaunchAtLogin(LoginItem& item)
    : m_item(item)
{
}

bool LaunchAtLogin::isEnabled() const
{
    return m_item.status() == LoginItem::Status::Enabled;
}

QString LaunchAtLogin::unavailableReason() const
{
    if (m_item.canRegister())
        return QString();
    return QStringLiteral("Kivo can open at login once it is installed. This copy runs from a build folder.");
}

bool LaunchAtLogin::setEnabled(bool enabled)
{
    QString error;
    return setEnabled(enabled, error);
}

bool LaunchAtLogin::setEnabled(bool enabled, QString& error)
{
    const LoginItem::Status status = m_item.status();
    if (enabled && status == LoginItem::Status::Enabled)
        return true;
    // Switching off removes any entry of ours, also one that points at
    // another copy of the app: that one would still start at login.
    if (!enabled && status == LoginItem::Status::NotRegistered)
        return true;

    const bool ok = enabled ? m_item.registerItem(error) : m_item.unregisterItem(error);
    if (!ok) {
        qCWarning(lcLaunchAtLogin).noquote()
            << QStringLiteral("LaunchAtLogin: failed to %1: %2")
                   .arg(enabled ? QStringLiteral("enable") : QStringLiteral("disable"), error);
    }
    return ok;
}

void LaunchAtLogin::enableAtFirstLaunch(Defaults& defaults)
{
    if (defaults.boolValue(didSetDefaultKey).value_or(false))
        return;
    // A copy that is not installed is being tried: it asks again once an
    // installed one runs, and the flag stays unset until then.
    if (!m_item.canRegister()) {
        qCInfo(lcLaunchAtLogin) << "not installed: not starting at login";
        return;
    }
    if (setEnabled(true))
        defaults.setBool(didSetDefaultKey, true);
}
