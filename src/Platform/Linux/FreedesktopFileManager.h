#pragma once

#include "Platform/FileManager.h"

#include <QDBusConnection>

// Files opened through the desktop's default applications; revealed through
// the org.freedesktop.FileManager1 service (ShowItems), or, where no file
// manager offers it, by opening the file's folder.
class FreedesktopFileManager : public FileManager
{
public:
    explicit FreedesktopFileManager(QDBusConnection bus);

    void open(const QString& path) override;
    void reveal(const QString& path) override;

private:
    QDBusConnection m_bus;
};
