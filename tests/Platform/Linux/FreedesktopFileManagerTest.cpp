#include "Platform/Linux/FreedesktopFileManager.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A file manager's one call, recorded.
class RecordingFileManager : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown; // the URIs of each call, joined

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId)
        shown << uris.join(QLatin1Char(' '));
    }
};

// A file manager on its own connection, offering the service once asked.
struct FileManagerSide {
    explicit FileManagerSide(PrivateBus& bus)
        : connection(bus.connect(QStringLiteral("filemanager")))
    {
        connection.registerObject(
            QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots);
    }
    bool offer() { return connection.registerService(QStringLiteral("org.freedesktop.FileManager1")); }

    QDBusConnection connection;
    RecordingFileManager manager;
};

const QString kFile = QStringLiteral("/home/someone/Wallpapers/A1.svg");
const QString kUri = QStringLiteral("file:///home/someone/Wallpapers/A1.svg");
const QString kFolder = QStringLiteral("file:///home/someone/Wallpapers");

} // namespace

// A file manager that offers ShowItems shows the file selected; nothing
// else opens.
TEST(FreedesktopFileManager, ShowsTheFileWhereAFileManagerOffersIt)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    FileManagerSide side(bus);
    ASSERT_TRUE(side.offer());
    QStringList opened;
    FreedesktopFileManager files(
        bus.connect(QStringLiteral("client")), [&opened](const QUrl& url) { opened << url.toString(); });
    files.reveal(kFile);
    ASSERT_TRUE(waitUntil([&] { return !side.manager.shown.isEmpty(); }));
    EXPECT_EQ(side.manager.shown, QStringList {kUri});
    EXPECT_TRUE(opened.isEmpty());
}

// None offers it yet: the folder opens, which starts the user's file
// manager; one that offers ShowItems once it runs then shows the file.
TEST(FreedesktopFileManager, AFileManagerStartedByTheFolderShowsTheFile)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon";
    FileManagerSide side(bus);
    QStringList opened;
    FreedesktopFileManager files(bus.connect(QStringLiteral("client")), [&](const QUrl& url) {
        opened << url.toString();
        // A moment later, as a program takes to start.
        QTimer::singleShot(100, [&side] { side.offer(); });
    });
    files.reveal(kFile);
    ASSERT_TRUE(waitUntil([&] { return !side.manager.shown.isEmpty(); }));
    EXPECT_EQ(opened, QStringList {kFolder});
    EXPECT_EQ(side.manager.shown, QStringList {kUri});

    // No bus: the folder, at once.
    opened.clear();
    FreedesktopFileManager(QDBusConnection(QStringLiteral("none")), [&](const QUrl& url) {
        opened << url.toString();
    }).reveal(kFile);
    EXPECT_EQ(opened, QStringList {kFolder});
}

#include "FreedesktopFileManagerTest.moc"
