/*
 * Fills a window with one content widget and hands it to the windowing layer last, once layout,
 * mouse handling and screen are set; later moves reuse the same window and content.
 */
#include "Shell/DesktopWindow.h"

#include <QVBoxLayout>
#include <QWindow>

DesktopWindow::DesktopWindow(
    const ScreenInfo& screen, QWidget* content, DesktopWindowing& windowing, DesktopWindowing::Level level)
    : QWidget(nullptr)
    , m_targetScreen(screen)
    , m_content(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_content) {
        // The content is only looked at: every click goes to what lies below.
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_content);
        // Copied before makeDesktopWindow() runs, so the mark is already on the window by then;
        // content without it leaves the window unmarked.
        setProperty(DesktopWindowing::OverlayOnlyProperty, m_content->property(DesktopWindowing::OverlayOnlyProperty));
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (screen.screen)
        setScreen(screen.screen);
    windowing.makeDesktopWindow(this, screen.geometry, DesktopWindowing::AllDesktops, level);
}

void DesktopWindow::retarget(const ScreenInfo& screen)
{
    m_targetScreen = screen;
    // windowHandle() is null until the native window exists; then only the stored screen and the
    // geometry change.
    if (screen.screen && windowHandle() && windowHandle()->screen() != screen.screen)
        windowHandle()->setScreen(screen.screen);
    if (windowHandle())
        windowHandle()->setProperty(DesktopWindowing::GeometryProperty, screen.geometry);
    setGeometry(screen.geometry);
}

void DesktopWindow::tearDown()
{
    hide();
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        // Cleared because deletion is deferred: content() now gives null, and a second call merely
        // hides the window.
        m_content = nullptr;
    }
}
