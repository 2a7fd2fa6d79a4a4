/*
 * Creates one overlay for each screen and fades it in, then fades them all out and lets them
 * delete themselves. The windows have no parent, so this class tracks them through guarded
 * pointers that turn null when a window goes. After close() the list is empty while the fading
 * windows live on until their animation ends.
 */
#include "Features/Wellbeing/BreatheWindows.h"

#include "Features/Wellbeing/BreatheOverlay.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

BreatheWindows::BreatheWindows(BreatheSession& session)
    : m_session(session)
{
}

BreatheWindows::~BreatheWindows()
{
    // A window that has already deleted itself reads as null here, and deleting null does nothing.
    for (const QPointer<BreatheOverlay>& window : m_windows)
        delete window.data();
}

QList<BreatheOverlay*> BreatheWindows::windows() const
{
    QList<BreatheOverlay*> list;
    for (const QPointer<BreatheOverlay>& window : m_windows) {
        if (window)
            list.append(window.data());
    }
    return list;
}

void BreatheWindows::open()
{
    // Null when the pointer lies on no screen; the primary screen then gets the guide.
    QScreen* pointer = QGuiApplication::screenAt(QCursor::pos());
    if (!pointer)
        pointer = QGuiApplication::primaryScreen();
    BreatheOverlay* key = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        auto* window = new BreatheOverlay(m_session, screen == pointer);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Breathe"));
        window->setGeometry(screen->geometry());
        // Set before show(), or the window would appear at full opacity before its fade.
        window->setWindowOpacity(0);
        window->show();
        auto* fade = new QPropertyAnimation(window, "windowOpacity", window);
        fade->setDuration(900);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
        m_windows.append(window);
        if (screen == pointer)
            key = window;
    }
    if (!key && !m_windows.isEmpty())
        key = m_windows.first();
    if (key) {
        key->raise();
        key->activateWindow();
        key->setFocus(Qt::OtherFocusReason);
    }
}

void BreatheWindows::close(bool early)
{
    for (const QPointer<BreatheOverlay>& window : m_windows) {
        if (!window)
            continue;
        auto* fade = new QPropertyAnimation(window.data(), "windowOpacity", window.data());
        fade->setDuration(early ? 450 : 900);
        fade->setEndValue(0.0);
        // Closing also deletes the window, because open() set WA_DeleteOnClose.
        QObject::connect(fade, &QAbstractAnimation::finished, window.data(), &QWidget::close);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_windows.clear();
}
