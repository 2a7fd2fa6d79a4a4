// Every production factory of the platform layers lives here, so that only this
// file decides which desktop service backs an interface and only the Shell,
// which assembles the program, reaches it.
#include "Core/Log.h"
#include "Platform/AppPaths.h"
#include "Platform/CommandRunner.h"
#include "Platform/DesktopHostProbe.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/DesktopPicture.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/DesktopWallpaperSetting.h"
#include "Platform/DesktopWindowing.h"
#include "Platform/Linux/CanberraSound.h"
#include "Platform/Linux/ControlCenterSettingsPages.h"
#include "Platform/Linux/DesktopEnvironmentIcons.h"
#include "Platform/Linux/DesktopReduceMotion.h"
#include "Platform/Linux/EdsSourceRegistry.h"
#include "Platform/Linux/EwmhSpacesBackend.h"
#include "Platform/Linux/Exiv2PhotoLibrary.h"
#include "Platform/Linux/FreedesktopDisplayActivity.h"
#include "Platform/Linux/FreedesktopFileManager.h"
#include "Platform/Linux/FreedesktopNotifier.h"
#include "Platform/Linux/FreedesktopThumbnails.h"
#include "Platform/Linux/GeoClueLocationBackend.h"
#include "Platform/Linux/GsettingsWallpaperSetting.h"
#include "Platform/Linux/LibheifDecoder.h"
#include "Platform/Linux/LibsecretSecretStore.h"
#include "Platform/Linux/LinuxDesktopHostProbe.h"
#include "Platform/Linux/LogindWakeNotifier.h"
#include "Platform/Linux/MprisMediaPlayers.h"
#include "Platform/Linux/PcmanfmWallpaperSetting.h"
#include "Platform/Linux/PlasmaWallpaperSetting.h"
#include "Platform/Linux/PortalReduceMotion.h"
#include "Platform/Linux/PortalShareService.h"
#include "Platform/Linux/ProcessCommandRunner.h"
#include "Platform/Linux/ProcessTable.h"
#include "Platform/Linux/SwayWallpaperSetting.h"
#include "Platform/Linux/X11ClipboardReader.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11DesktopPicture.h"
#include "Platform/Linux/X11DesktopWindowing.h"
#include "Platform/Linux/X11ErrorTrap.h"
#include "Platform/Linux/X11FrontmostApp.h"
#include "Platform/Linux/X11InputTap.h"
#include "Platform/Linux/X11Screens.h"
#include "Platform/Linux/X11WindowActivation.h"
#include "Platform/Linux/X11WindowCoverage.h"
#include "Platform/Linux/XScreenSaverIdleTime.h"
#include "Platform/Linux/XSettingsReduceMotion.h"
#include "Platform/Linux/XdgAutostart.h"
#include "Platform/Linux/XfconfWallpaperSetting.h"
#include "Platform/NullDesktopNotifier.h"
#include "Platform/NullDesktopPicture.h"
#include "Platform/NullDesktopWindowing.h"
#include "Platform/NullSpacesBackend.h"
#include "Platform/QtScheduler.h"
#include "Platform/QtScreens.h"
#include "Platform/Screens.h"
#include "Platform/SpacesBackend.h"
#include "Platform/SystemClock.h"
#include "Platform/WindowActivation.h"

#include "Platform/NullFrontmostApp.h"
#include "Platform/NullIdleTime.h"
#include "Platform/NullInputTap.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <unistd.h>

// The static is set by running the lambda once, on the first call, and the language makes
// concurrent first callers wait for it. The choice of backend therefore holds for the rest of the
// process, whatever happens to the X server later.
Screens& Screens::system()
{
    static Screens* instance = []() -> Screens* {
        // A null pointer here means there is no X11 connection to use, and the Qt-only version
        // takes over.
        if (X11Connection* connection = X11Connection::shared())
            return new X11Screens(*connection, qApp);
        // qApp is null until the application object has been constructed, so the first call has to
        // come after that.
        return new QtScreens(qApp);
    }();
    return *instance;
}

DesktopWindowing& DesktopWindowing::system()
{
    static DesktopWindowing* instance = []() -> DesktopWindowing* {
        if (X11Connection* connection = X11Connection::shared())
            return new X11DesktopWindowing(*connection);
        // Built only when control gets here, so no fallback object exists in an X11 session. Being
        // a static object, it is destroyed at exit, while the X11 variant on the heap is not
        // deleted here.
        static NullDesktopWindowing fallback;
        return &fallback;
    }();
    return *instance;
}

DesktopNotifier& DesktopNotifier::system()
{
    static DesktopNotifier* instance = []() -> DesktopNotifier* {
        // The bus is tested once. If the session bus cannot be reached at the first call, the null
        // notifier stays in place until the program ends, even if a bus turns up later.
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected())
            return new FreedesktopNotifier(bus);
        static NullDesktopNotifier fallback;
        return &fallback;
    }();
    return *instance;
}

namespace {

// One table shared by the host probe and the pcmanfm-qt wallpaper setting, built when the first of
// them asks for it.
const ProcessTable& userProcesses()
{
    static const ProcessTable table;
    return table;
}

// qEnvironmentVariable is overloaded, so a wrapper with a single signature is what gets passed on
// as the lookup function. An unset variable comes back as a null string.
QString environmentVariable(const char* name)
{
    return qEnvironmentVariable(name);
}

} // namespace

DesktopHostProbe& DesktopHostProbe::system()
{
    // The X11 connection is passed on even when it is null; no other class is chosen in that case,
    // unlike in the factories that have a Null variant.
    static auto* probe = new LinuxDesktopHostProbe(
        X11Connection::shared(), QDBusConnection::sessionBus(), userProcesses(), &environmentVariable, qApp);
    return *probe;
}

// Turns a setting's name into an object the caller owns; two calls with one name give two separate
// objects. Names are compared exactly and with case, so "Sway" does not match the "sway" branch.
std::unique_ptr<DesktopWallpaperSetting> DesktopWallpaperSetting::create(
    const QString& name, CommandRunner& runner, const QString& pictureFolder)
{
    if (name == QLatin1String("xfconf"))
        return std::make_unique<XfconfWallpaperSetting>(runner);
    if (name == QLatin1String("pcmanfm-qt"))
        return std::make_unique<PcmanfmWallpaperSetting>(runner, userProcesses(), pictureFolder);
    if (name == QLatin1String("plasma"))
        return std::make_unique<PlasmaWallpaperSetting>(QDBusConnection::sessionBus());
    // The socket is looked up at each creation, not remembered between calls.
    if (name == QLatin1String("sway"))
        return std::make_unique<SwayWallpaperSetting>(
            runner, LinuxDesktopHostProbe::findSwaySocket(&environmentVariable));
    // Tried last, so a schema that shared one of the names above would not be reached. The pointer
    // is dereferenced only inside this branch, where it is known not to be null.
    if (const auto* schema = GsettingsWallpaperSetting::schemaNamed(name))
        return std::make_unique<GsettingsWallpaperSetting>(runner, *schema);
    // An unknown name is an ordinary outcome: callers have to check for null before using the
    // result.
    return nullptr;
}

DesktopPicture& DesktopPicture::system()
{
    static DesktopPicture* instance = []() -> DesktopPicture* {
        if (X11Connection* connection = X11Connection::shared())
            return new X11DesktopPicture(*connection, qApp);
        // Both variants are given qApp, so the application object has to exist before the first
        // call, with or without X11.
        return new NullDesktopPicture(qApp);
    }();
    return *instance;
}

SpacesBackend& SpacesBackend::system()
{
    static SpacesBackend* instance = []() -> SpacesBackend* {
        if (X11Connection* connection = X11Connection::shared())
            return new EwmhSpacesBackend(*connection, qApp);
        return new NullSpacesBackend(qApp);
    }();
    return *instance;
}

Scheduler& Scheduler::system()
{
    // Held by value, unlike the heap objects elsewhere here: it is destroyed during static
    // destruction, after main() has returned, and must not be used from then on.
    static QtScheduler scheduler;
    return scheduler;
}

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

DesktopIcons& DesktopIcons::system()
{
    CommandRunner& runner = CommandRunner::system();
    // The desktop's name and the availability check are evaluated once, when the object is made; a
    // later change of either goes unnoticed. The command runner is never deleted, so a reference
    // to it stays valid as long as this object.
    static auto* icons = new DesktopEnvironmentIcons(
        runner, qEnvironmentVariable("XDG_CURRENT_DESKTOP"), DesktopEnvironmentIcons::systemAvailability(runner));
    return *icons;
}

WakeNotifier& WakeNotifier::system()
{
    // Never destroyed: the bus connection must not be torn down after the
    // application object is gone.
    static auto* notifier = new LogindWakeNotifier;
    return *notifier;
}

DesktopSources& DesktopSources::system()
{
    // Never destroyed, like the other bus clients: reads still running at
    // quit may ask it for its list.
    static auto* sources = new EdsSourceRegistry(EdsSourceRegistry::Start::later);
    return *sources;
}

Sound& Sound::system()
{
    static auto* sound = new CanberraSound;
    return *sound;
}

MediaPlayers& MediaPlayers::system()
{
    // Never destroyed, like the wake notifier: it holds bus connections.
    static auto* players = new MprisMediaPlayers(QDBusConnection::sessionBus());
    return *players;
}

HeifDecoder& HeifDecoder::system()
{
    static LibheifDecoder decoder;
    return decoder;
}

FileManager& FileManager::system()
{
    static FreedesktopFileManager manager(QDBusConnection::sessionBus());
    return manager;
}

ClipboardReader& ClipboardReader::system()
{
    // The X display Qt runs on; none (and so the toolkit's clipboard) on
    // any other platform. Never destroyed: a fetch left waiting on a hung
    // program at quit may still be reading through it.
    static auto* reader = new X11ClipboardReader(X11Connection::shared() ? qgetenv("DISPLAY") : QByteArray());
    return *reader;
}

Thumbnails& Thumbnails::system()
{
    static FreedesktopThumbnails thumbnails;
    return thumbnails;
}

PhotoLibrary& PhotoLibrary::system()
{
    // The database path is worked out at the first call and then fixed. If caches() returns "/c",
    // the file is "/c/photos.sqlite".
    static Exiv2PhotoLibrary library(AppPaths::caches() + QStringLiteral("/photos.sqlite"));
    return library;
}

ShareService& ShareService::system()
{
    // Asking for the file manager as an argument finishes its construction before this object's.
    // Statics are destroyed in reverse order, so the file manager outlives the share service that
    // was given it.
    static PortalShareService service(QDBusConnection::sessionBus(), FileManager::system());
    return service;
}

SecretStore& SecretStore::system()
{
    static LibsecretSecretStore store;
    return store;
}

LoginItem& LoginItem::system()
{
    static XdgAutostart item;
    return item;
}

ReduceMotion& ReduceMotion::system()
{
    // Never destroyed, like the other desktop watchers. XSETTINGS only where
    // Qt itself runs on X11.
    static auto* source = [] {
        // Neither source is deleted here, as the combined object is built from references to them
        // and lives as long as the process.
        auto* portal = new PortalReduceMotion(QDBusConnection::sessionBus());
        // Tests the platform plugin Qt itself chose, not whether an X server can be reached: a
        // program on Qt's Wayland plugin gets false even where XWayland is running.
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        // Off X11 a plain source stands in: motion on.
        ReduceMotion* xsettings = x11 ? new XSettingsReduceMotion() : new ReduceMotion();
        return new DesktopReduceMotion(*portal, *xsettings);
    }();
    return *source;
}

FrontmostApp& FrontmostApp::system()
{
    static FrontmostApp* source = []() -> FrontmostApp* {
        if (X11Connection* x11 = X11Connection::shared())
            return new X11FrontmostApp(*x11);
        // Logged at most once per process, since it sits inside the initialiser of the static.
        qCInfo(lcPlatform) << "no X11 desktop: the frontmost app is unknown";
        return new NullFrontmostApp;
    }();
    return *source;
}

InputTap& InputTap::system()
{
    static InputTap* tap = []() -> InputTap* {
        // The connection serves only as a test here. It is not handed to the tap, unlike in the
        // factories that pass it on to the backend.
        if (X11Connection::shared())
            return new X11InputTap;
        return new NullInputTap;
    }();
    return *tap;
}

// There is no test for X11 and no Null variant: the same class is created on every platform.
WindowCoverage& WindowCoverage::system()
{
    // Never destroyed: its X connection outlives the widgets that ask it.
    static auto* coverage = new X11WindowCoverage;
    return *coverage;
}

std::unique_ptr<LocationProvider> LocationProvider::system()
{
    // Each call makes a new provider that the caller owns. The wake notifier passed in is the
    // shared one, which is never deleted, so the pointer stays valid however long the provider
    // lives.
    return std::make_unique<GeoClueLocationBackend>(QDBusConnection::systemBus(), &WakeNotifier::system());
}

DisplayActivity& DisplayActivity::system()
{
    // Never destroyed: bus connections must not be torn down after the
    // application object is gone.
    static auto* activity
        = new FreedesktopDisplayActivity(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), uint(::getpid()));
    return *activity;
}

CommandRunner& CommandRunner::system()
{
    // Never deleted, which the desktop icons depend on, because they are built with a reference to
    // this runner.
    static auto* runner = new ProcessCommandRunner;
    return *runner;
}

IdleTime& IdleTime::system()
{
    static IdleTime* idleTime = []() -> IdleTime* {
        if (X11Connection* x11 = X11Connection::shared()) {
            // The object has to exist before it can be asked whether the extension is there, so it
            // is made first and thrown away again if the answer is no.
            auto* screenSaver = new XScreenSaverIdleTime(x11->display());
            if (screenSaver->isAvailable())
                return screenSaver;
            delete screenSaver;
            qCInfo(lcPlatform) << "no screen-saver extension: idle time is unknown";
        }
        // Reached in two ways: without X11, where nothing is logged, and with X11 but no usable
        // extension, which has been logged above.
        return new NullIdleTime;
    }();
    return *idleTime;
}

DesktopSettingsPages& DesktopSettingsPages::system()
{
    // The session is examined once, at the first call, and the resulting pages are kept until
    // exit.
    static ControlCenterSettingsPages pages = ControlCenterSettingsPages::forSession();
    return pages;
}

WindowActivation& WindowActivation::system()
{
    static WindowActivation* instance = []() -> WindowActivation* {
        if (X11Connection* connection = X11Connection::shared())
            return new X11WindowActivation(*connection);
        // Without X11 this is a Qt-based implementation rather than a Null one.
        return new QtWindowActivation;
    }();
    return *instance;
}
