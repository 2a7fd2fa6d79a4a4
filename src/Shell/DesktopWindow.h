#pragma once

#include "Platform/DesktopWindowing.h"
#include "Platform/Screens.h"

#include <QWidget>

// A borderless, transparent window at the desktop level covering one screen:
// below every application window, never focused, and letting every click
// through to whatever lies beneath. The wallpaper and the pet each live in
// one per chosen screen; the window only hosts its content view.
class DesktopWindow : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of content, which fills the window and receives no
    // mouse events.
    DesktopWindow(const ScreenInfo& screen, QWidget* content, DesktopWindowing& windowing,
        DesktopWindowing::Level level = DesktopWindowing::Level::desktop);

    const ScreenInfo& targetScreen() const { return m_targetScreen; }
    QWidget* content() const { return m_content; }

    // Moves the window onto a screen (same or another), keeping its content
    // and whatever that content was animating.
    void retarget(const ScreenInfo& screen);

    // Hides the window and drops its content, before it is deleted.
    void tearDown();

private:
    ScreenInfo m_targetScreen;
    QWidget* m_content = nullptr;
};
