#pragma once

#include <QRect>
#include <QtGlobal>

class QWidget;
class QWindow;

// Puts windows at the desktop level: beneath every application window,
// borderless, never focused, letting every click through to what lies below,
// kept out of task bars and pagers, and shown on every desktop (or on one).
// The wallpaper and the pet live in such windows.
//
// system() gives the X11 implementation on an X11 display and otherwise a
// fallback that only sets the portable Qt window flags, so callers never
// check what they got; isAvailable() says whether the windows really sit at
// the desktop level.
class DesktopWindowing
{
public:
    // A window whose widget carries this property set to true shows only
    // what it paints over others (the pet's layer). Without a compositing
    // manager an X11 window cannot be see-through: its clear pixels would
    // cover the screen in black, so such a window is not drawn at all there.
    static constexpr const char* OverlayOnlyProperty = "kivoOverlayOnly";

    // The desktop number that stands for every desktop.
    static constexpr quint32 AllDesktops = 0xFFFFFFFFu;

    // Where the window lies:
    //   desktop      - a window of the desktop type, at the desktop level
    //                  itself, where nothing else draws the desktop;
    //   aboveDesktop - just above the desktop program's own window (which
    //                  draws the icons) and below every other window,
    //                  without the desktop type: such a program (nemo,
    //                  caja) takes any window of that type for another
    //                  program managing the desktop and stops drawing.
    enum class Level { desktop, aboveDesktop };
    // The QWindow properties that carry the level and the geometry the
    // window covers to the native layer.
    static constexpr const char* LevelProperty = "kivoDesktopLevel";
    static constexpr const char* GeometryProperty = "kivoDesktopGeometry";

    virtual ~DesktopWindowing() = default;

    virtual bool isAvailable() const = 0;
    // Whether a window carrying OverlayOnlyProperty is drawn now, that is,
    // whether a compositing manager runs. Where none does, what such a window
    // would show goes into the desktop window itself.
    virtual bool canShowOverlays() const { return true; }

    // Makes a top-level widget a desktop-level window covering `geometry`
    // (device-independent pixels, normally a screen's geometry) on `desktop`
    // (0-based, or AllDesktops). Call it before the widget is first shown:
    // window managers read a window's type only when it is mapped, and the
    // translucent background needs the native window still to be made. A
    // widget that is already visible is hidden and shown again.
    void makeDesktopWindow(
        QWidget* widget, const QRect& geometry, quint32 desktop = AllDesktops, Level level = Level::desktop);
    // The same for a bare QWindow (its surface format is the caller's).
    void makeDesktopWindow(
        QWindow* window, const QRect& geometry, quint32 desktop = AllDesktops, Level level = Level::desktop);
    // The level a window was made at.
    static Level levelOf(const QWindow* window);

    // Moves a window to one desktop (0-based) or to AllDesktops. A window
    // that is not mapped takes the desktop when it is next shown.
    virtual void setDesktop(QWindow* window, quint32 desktop) = 0;

    // The Qt window flags every desktop-level window carries.
    static Qt::WindowFlags windowFlags();

    // The process's instance: X11 when Qt runs on an X11 display, otherwise
    // the fallback. Lives as long as the application.
    static DesktopWindowing& system();

protected:
    // The platform's part, run with the native window made but not mapped.
    virtual void applyNativeProperties(QWindow* window, quint32 desktop) = 0;
};
