/*
 * Reads the version QCoreApplication holds at each call, keeping no copy.
 */
#include "State/UpdateChecker.h"

#include <QCoreApplication>

QString UpdateChecker::currentVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}
