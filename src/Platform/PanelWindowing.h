#pragma once

#include <QRegion>

class QWidget;
class QWindow;

// Floating panels above the normal windows: never focused (neither when
// shown nor when clicked), on every desktop, kept out of task bars and
// pagers, with an input region that decides where clicks land on them and
// pass through elsewhere, changed without unmapping the window.
//
// system() gives the X11 implementation on an X11 display and otherwise a
// fallback that only sets the portable Qt window flags and attributes.
class PanelWindowing
{
public:
    virtual ~PanelWindowing() = default;

    // Whether see-through pixels really show what lies beneath: a
    // compositing manager runs now. It may come or go at any time.
    virtual bool canBlend() const = 0;

    // Makes a top-level widget a floating panel; call before it is shown.
    void makePanel(QWidget* widget);
    // Where the window takes clicks (window coordinates); empty = nowhere.
    virtual void setInputRegion(QWidget* widget, const QRegion& region) = 0;
    // Where the window shows at all (window coordinates): its outline, and
    // beyond it the room that see-through pixels (a soft shadow) may take
    // while they blend. Nothing outside the two ever shows, and the room
    // only while the window was made see-through and a compositing manager
    // runs: without one, see-through pixels would show black, so a
    // compositing manager that leaves (or one the window was not made for)
    // leaves the outline alone. An empty outline shows nothing.
    virtual void setVisibleRegion(QWidget* widget, const QRegion& outline, const QRegion& blendRoom) = 0;
    // Puts the shown window above the other floating windows.
    virtual void raise(QWidget* widget) = 0;

    static PanelWindowing& system();

protected:
    // The platform's part, run with the native window made but not mapped.
    virtual void applyNativeProperties(QWindow* window) = 0;
};
