#pragma once

#include "Platform/FileManager.h"

#include <QDBusConnection>
#include <QUrl>
#include <functional>

// Files opened through the desktop's default applications; revealed through
// the org.freedesktop.FileManager1 service (ShowItems). Where no file
// manager offers it at the time, the file's folder is opened, which starts
// the user's file manager; some offer the service only while they run, so
// once one takes it within kStartWaitMs the file is shown selected there.
class FreedesktopFileManager : public FileManager
{
public:
    static constexpr int kStartWaitMs = 10'000;

    // openUrl: the desktop's default handler for a URL (the folder).
    explicit FreedesktopFileManager(QDBusConnection bus, std::function<void(const QUrl&)> openUrl = {});

    void open(const QString& path) override;
    void reveal(const QString& path) override;

private:
    void openFolderOf(const QString& path) const;
    void showItemOnceOffered(const QString& path);

    QDBusConnection m_bus;
    std::function<void(const QUrl&)> m_openUrl;
};
