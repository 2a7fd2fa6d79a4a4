#pragma once

#include <QString>
#include <QStringList>

// The desktop's default application for a kind of file (its mimeapps.list
// choice, as the desktop's own settings write it), started on its own.
namespace DefaultApps {

// The desktop file id chosen for mimeType ("org.gnome.Calendar.desktop"),
// empty when none is. configDirs and dataDirs default to the XDG ones.
QString defaultFor(const QString& mimeType, const QStringList& configDirs = {}, const QStringList& dataDirs = {});
// The .desktop file of an id in the applications folders, empty when absent.
QString desktopFile(const QString& desktopId, const QStringList& dataDirs = {});
// Starts the default application of mimeType without waiting for it; false
// when there is none or it could not be started.
bool launchDefaultFor(const QString& mimeType);

} // namespace DefaultApps
