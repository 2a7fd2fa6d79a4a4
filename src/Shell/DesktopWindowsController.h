#pragma once

#include "Models/DesktopSelection.h"
#include "Models/DisplaySelection.h"
#include "Models/EdgeInsets.h"
#include "Platform/DesktopWindowing.h"
#include "Platform/Screens.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class AppState;
class DesktopWindow;
class PreferencesStore;
class SpacesManager;

// Owns the wallpaper window and the pet window of every chosen screen:
// builds them, moves them when only the screens' geometry changed, rebuilds
// them when the screens or the selections change, keeps them on the chosen
// desktops, and publishes the room panels take on the main wallpaper screen.
class DesktopWindowsController : public QObject
{
    Q_OBJECT
public:
    // Makes the content view of a new window on a screen.
    using ViewFactory = std::function<QWidget*(const ScreenInfo&)>;
    // Where the wallpaper windows go: at the desktop level, just above the
    // desktop program's window (its icons hidden), or nowhere (the
    // desktop's own setting shows the wallpaper, or nothing can; the pet
    // still walks above the desktop program's window). Nothing: no window
    // of either kind (where each would be an ordinary window).
    enum class Placement { desktopLevel, aboveDesktopProgram, none, nothing };

    DesktopWindowsController(AppState& state, PreferencesStore& prefs, Screens& screens, DesktopWindowing& windowing,
        SpacesManager& spaces, ViewFactory wallpaperView, ViewFactory petView, QObject* parent = nullptr);
    ~DesktopWindowsController() override;

    // Runs before every wallpaper rebuild (the notch panel follows the
    // placements and the screens).
    void setBeforeRebuild(std::function<void()> hook) { m_beforeRebuild = std::move(hook); }

    // The screens a selection covers, in the system's order: every screen for
    // all; the screen with that identifier, else the primary screen alone,
    // else every screen.
    QList<ScreenInfo> screensFor(const DisplaySelection& selection) const;

    // Rebuilds the windows when the placement changes.
    void setPlacement(Placement placement);
    Placement placement() const { return m_placement; }

    void rebuildDesktopWindows();
    void rebuildPetWindows();
    void tearDownDesktopWindows();
    void updateInsets();
    void repinDesktopWindows();
    void repinPetWindows();

    const QList<DesktopWindow*>& desktopWindows() const { return m_desktopWindows; }
    const QList<DesktopWindow*>& petWindows() const { return m_petWindows; }
    // The pet drawn inside the wallpaper windows, where no compositing
    // manager could show a see-through pet window.
    QList<QWidget*> petLayers() const;
    const QStringList& builtScreenIDs() const { return m_builtScreenIDs; }
    const QStringList& builtPetScreenIDs() const { return m_builtPetScreenIDs; }

    // True when windows built for `built` (there are `windowCount` of them)
    // can simply be moved onto screens with `ids`: the same screens in the
    // same order.
    static bool canRetarget(const QStringList& built, qsizetype windowCount, const QStringList& ids);
    // What panels take from each edge of `frame`, given the free `workArea`
    // (top-left origin, as on X11); never negative.
    static EdgeInsets insets(const QRect& frame, const QRect& workArea);

private:
    void rebuild(QList<DesktopWindow*>& windows, QStringList& builtIDs, const DisplaySelection& selection,
        const ViewFactory& factory, bool orderFrontOnRetarget);
    // The level of every window of ours: above the desktop program's window
    // wherever one draws the desktop, so none of ours ever claims it.
    DesktopWindowing::Level windowLevel() const;
    void repin(const QList<DesktopWindow*>& windows, const DesktopSelection& selection);
    static void tearDown(QList<DesktopWindow*>& windows);
    void rebuildPetLayers();
    void tearDownPetLayers();
    // A layer of the wallpaper window cannot be pinned to desktops of its
    // own: it shows while the pet's desktops hold the current one.
    void showPetLayersForDesktop();
    static std::optional<QSet<int>> pinnedDesktops(const DesktopSelection& selection);

    AppState& m_state;
    PreferencesStore& m_prefs;
    Screens& m_screens;
    DesktopWindowing& m_windowing;
    SpacesManager& m_spaces;
    ViewFactory m_wallpaperView;
    ViewFactory m_petView;
    std::function<void()> m_beforeRebuild;
    QList<DesktopWindow*> m_desktopWindows;
    QList<DesktopWindow*> m_petWindows;
    QList<QPointer<QWidget>> m_petLayers;
    QStringList m_builtScreenIDs;
    QStringList m_builtPetScreenIDs;
    Placement m_placement = Placement::desktopLevel;
    // Whether the windows were built once (start-up has run).
    bool m_started = false;
};
