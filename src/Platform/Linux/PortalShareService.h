#pragma once

#include "Platform/ShareService.h"

#include <QDBusConnection>

class FileManager;

// Sharing through the desktop portal's OpenURI.OpenFile with "ask" set, so
// the user picks the application; the portal is handed an open descriptor
// of the file, not its path. Where no portal answers, the file manager
// shows the file instead.
class PortalShareService : public ShareService
{
public:
    PortalShareService(QDBusConnection bus, FileManager& fallback);

    void share(const QString& path, std::function<void(Outcome)> done) override;

private:
    QDBusConnection m_bus;
    FileManager& m_fallback;
};
