#include "Shell/DesktopWindowsController.h"

#include "Platform/DesktopWindowing.h"
#include "Shell/DesktopWindow.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "State/SpacesManager.h"

#include <QWindow>
#include <algorithm>

namespace {

QStringList idsOf(const QList<ScreenInfo>& screens)
{
    QStringList ids;
    for (const ScreenInfo& screen : screens)
        ids << screen.id;
    return ids;
}

} // namespace

DesktopWindowsController::DesktopWindowsController(AppState& state, PreferencesStore& prefs, Screens& screens,
    DesktopWindowing& windowing, SpacesManager& spaces, ViewFactory wallpaperView, ViewFactory petView, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_screens(screens)
    , m_windowing(windowing)
    , m_spaces(spaces)
    , m_wallpaperView(std::move(wallpaperView))
    , m_petView(std::move(petView))
{
    connect(&m_prefs, &PreferencesStore::petEnabledChanged, this, [this] {
        if (!m_desktopWindows.isEmpty())
            rebuildPetWindows();
    });
    connect(&m_spaces, &SpacesManager::activeSpaceChanged, this, &DesktopWindowsController::showPetLayersForDesktop);
    connect(&m_spaces, &SpacesManager::spacesChanged, this, &DesktopWindowsController::showPetLayersForDesktop);
}

DesktopWindowsController::~DesktopWindowsController()
{
    tearDownPetLayers();
    tearDown(m_petWindows);
    tearDown(m_desktopWindows);
}

QList<ScreenInfo> DesktopWindowsController::screensFor(const DisplaySelection& selection) const
{
    const QList<ScreenInfo> all = m_screens.screens();
    if (selection.isAll())
        return all;
    for (const ScreenInfo& screen : all) {
        if (screen.id == selection.screenId())
            return {screen};
    }
    // The chosen screen is gone: the wallpaper goes to the primary screen.
    if (const auto primary = m_screens.primary())
        return {*primary};
    return all;
}

bool DesktopWindowsController::canRetarget(const QStringList& built, qsizetype windowCount, const QStringList& ids)
{
    return built == ids && windowCount == ids.size();
}

EdgeInsets DesktopWindowsController::insets(const QRect& frame, const QRect& workArea)
{
    // QRect's right()/bottom() are inclusive; compare exclusive edges.
    const auto clamp = [](int value) { return double(std::max(0, value)); };
    EdgeInsets result;
    result.top = clamp(workArea.top() - frame.top());
    result.leading = clamp(workArea.left() - frame.left());
    result.bottom = clamp((frame.y() + frame.height()) - (workArea.y() + workArea.height()));
    result.trailing = clamp((frame.x() + frame.width()) - (workArea.x() + workArea.width()));
    return result;
}

void DesktopWindowsController::tearDown(QList<DesktopWindow*>& windows)
{
    for (DesktopWindow* window : std::as_const(windows)) {
        window->tearDown();
        window->close();
        window->deleteLater();
    }
    windows.clear();
}

void DesktopWindowsController::tearDownDesktopWindows()
{
    tearDown(m_desktopWindows);
}

DesktopWindowing::Level DesktopWindowsController::windowLevel() const
{
    return m_placement == Placement::desktopLevel ? DesktopWindowing::Level::desktop
                                                  : DesktopWindowing::Level::aboveDesktop;
}

void DesktopWindowsController::setPlacement(Placement placement)
{
    if (placement == m_placement)
        return;
    m_placement = placement;
    if (!m_started)
        return;
    // Windows of another level are made anew: a window's type is read by
    // the window manager only when it is mapped.
    rebuildDesktopWindows();
}

void DesktopWindowsController::rebuild(QList<DesktopWindow*>& windows, QStringList& builtIDs,
    const DisplaySelection& selection, const ViewFactory& factory, bool orderFrontOnRetarget)
{
    const QList<ScreenInfo> screens = screensFor(selection);
    const QStringList ids = idsOf(screens);
    const bool sameLevel = std::all_of(windows.cbegin(), windows.cend(),
        [this](DesktopWindow* window) { return DesktopWindowing::levelOf(window->windowHandle()) == windowLevel(); });
    if (sameLevel && canRetarget(builtIDs, windows.size(), ids)) {
        // Same screens in the same order: move the windows, keep their views
        // (and whatever those were animating).
        for (qsizetype i = 0; i < windows.size(); ++i) {
            windows[i]->retarget(screens[i]);
            if (orderFrontOnRetarget) {
                windows[i]->show();
                windows[i]->raise();
            }
        }
        return;
    }
    tearDown(windows);
    for (const ScreenInfo& screen : screens) {
        auto* window = new DesktopWindow(screen, factory ? factory(screen) : nullptr, m_windowing, windowLevel());
        window->show();
        window->raise();
        windows << window;
    }
    builtIDs = ids;
}

void DesktopWindowsController::rebuildDesktopWindows()
{
    m_started = true;
    if (m_beforeRebuild)
        m_beforeRebuild();
    if (m_placement == Placement::none || m_placement == Placement::nothing) {
        tearDown(m_desktopWindows);
        m_builtScreenIDs.clear();
    } else {
        rebuild(m_desktopWindows, m_builtScreenIDs, m_prefs.displaySelection(), m_wallpaperView, false);
    }
    updateInsets();
    repinDesktopWindows();
    rebuildPetWindows();
}

void DesktopWindowsController::rebuildPetWindows()
{
    // Only while the pet is on: a window over the whole screen costs the X
    // server work for every frame under it, even when it shows nothing.
    if (!m_prefs.petEnabled() || !m_windowing.canShowOverlays() || m_placement == Placement::nothing) {
        tearDown(m_petWindows);
        m_builtPetScreenIDs.clear();
        rebuildPetLayers();
        return;
    }
    tearDownPetLayers();
    // Being shown after the wallpaper windows, at the same level, they stack above them.
    rebuild(m_petWindows, m_builtPetScreenIDs, m_prefs.petDisplaySelection(), m_petView, true);
    repinPetWindows();
}

void DesktopWindowsController::rebuildPetLayers()
{
    tearDownPetLayers();
    if (!m_prefs.petEnabled() || !m_petView)
        return;
    // Without a compositing manager a see-through window would cover the
    // screen in black, so the pet walks inside the wallpaper window instead:
    // above the wallpaper and its widgets, where its own window would be.
    const QStringList petScreens = idsOf(screensFor(m_prefs.petDisplaySelection()));
    for (DesktopWindow* window : std::as_const(m_desktopWindows)) {
        if (!petScreens.contains(window->targetScreen().id))
            continue;
        QWidget* layer = m_petView(window->targetScreen());
        if (!layer)
            continue;
        layer->setParent(window);
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        layer->setGeometry(window->rect());
        layer->raise();
        m_petLayers << layer;
    }
    showPetLayersForDesktop();
}

void DesktopWindowsController::showPetLayersForDesktop()
{
    // A hidden layer's pet stops its frames, so a desktop without the pet
    // costs nothing for it.
    const bool shown = m_spaces.showsOnCurrentDesktop(pinnedDesktops(m_prefs.petDesktopSelection()));
    for (const QPointer<QWidget>& layer : std::as_const(m_petLayers)) {
        if (layer)
            layer->setVisible(shown);
    }
}

void DesktopWindowsController::tearDownPetLayers()
{
    for (const QPointer<QWidget>& layer : std::as_const(m_petLayers)) {
        if (layer)
            layer->deleteLater();
    }
    m_petLayers.clear();
}

QList<QWidget*> DesktopWindowsController::petLayers() const
{
    QList<QWidget*> layers;
    for (const QPointer<QWidget>& layer : m_petLayers) {
        if (layer)
            layers << layer.data();
    }
    return layers;
}

void DesktopWindowsController::updateInsets()
{
    std::optional<ScreenInfo> screen;
    if (!m_desktopWindows.isEmpty()) {
        // The window's screen as it is now (its work area may have changed since the build).
        screen = m_screens.find(m_desktopWindows.first()->targetScreen().id);
        if (!screen)
            screen = m_desktopWindows.first()->targetScreen();
    } else {
        screen = m_screens.primary();
    }
    if (!screen)
        return;
    m_state.setDockInsets(insets(screen->geometry, screen->workArea));
}

std::optional<QSet<int>> DesktopWindowsController::pinnedDesktops(const DesktopSelection& selection)
{
    // An empty choice pins like "all".
    if (selection.isAll() || selection.desktops().isEmpty())
        return std::nullopt;
    return selection.desktops();
}

void DesktopWindowsController::repin(const QList<DesktopWindow*>& windows, const DesktopSelection& selection)
{
    const std::optional<QSet<int>> desktops = pinnedDesktops(selection);
    for (DesktopWindow* window : windows) {
        if (QWindow* handle = window->windowHandle())
            m_spaces.pin(handle, desktops, window->targetScreen().id);
    }
}

void DesktopWindowsController::repinDesktopWindows()
{
    repin(m_desktopWindows, m_prefs.desktopSelection());
}

void DesktopWindowsController::repinPetWindows()
{
    repin(m_petWindows, m_prefs.petDesktopSelection());
    showPetLayersForDesktop();
}
