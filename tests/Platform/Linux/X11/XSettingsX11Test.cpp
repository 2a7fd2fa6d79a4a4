/*
 * Plays the part of an XSETTINGS manager to check how XSettingsReduceMotion follows one.
 * FakeManager has its own X connection, so its changes reach the watcher only through the server,
 * as those of another program would. The test takes it through its life in order: no manager,
 * start with animations off, two changes, and quit. After each step it waits for the watcher to
 * catch up.
 */
#include "Platform/Linux/XSettingsReduceMotion.h"
#include "X11TestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

// The settings blob of one integer setting, little-endian.
QByteArray animationsSetting(int enabled)
{
    QByteArray data;
    // Lowest byte first: 1 becomes 01 00 00 00.
    const auto u32 = [&data](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xFF));
    };
    const QByteArray name = "Gtk/EnableAnimations"; // 20 bytes: no padding
    data.append(char(0)).append(3, '\0');
    u32(1); // serial
    u32(1); // one setting
    data.append(char(0)).append('\0');
    // The name length takes two bytes, low one first: 20 gives 14 00 in hexadecimal. With the
    // 12-byte header the whole blob is 44 bytes.
    data.append(char(name.size() & 0xFF)).append(char(name.size() >> 8));
    data.append(name);
    u32(1); // last change
    u32(quint32(enabled));
    return data;
}

// A settings manager of the test's own, on its own connection.
class FakeManager
{
public:
    FakeManager()
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        // The selection name carries the screen number: _XSETTINGS_S0 for screen 0.
        m_selection
            = XInternAtom(m_display, QByteArray("_XSETTINGS_S" + QByteArray::number(DefaultScreen(m_display))), False);
        m_settings = XInternAtom(m_display, "_XSETTINGS_SETTINGS", False);
    }
    ~FakeManager()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display; }
    // Needs an open display, so check isOpen() first. The settings are published before the
    // selection is taken, so a client that finds the owner can read them at once. The MANAGER
    // message to the root window comes last and tells clients that were already waiting.
    void start(int animations)
    {
        const Window root = DefaultRootWindow(m_display);
        m_window = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
        publish(animations);
        XSetSelectionOwner(m_display, m_selection, m_window, CurrentTime);
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = root;
        event.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = long(m_selection);
        event.xclient.data.l[2] = long(m_window);
        XSendEvent(m_display, root, False, StructureNotifyMask, &event);
        XFlush(m_display);
    }
    void publish(int animations)
    {
        const QByteArray data = animationsSetting(animations);
        // Replaces the whole blob. The server then sends a property change event to clients that
        // asked for them on this window.
        XChangeProperty(m_display, m_window, m_settings, m_settings, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
        // Nothing here runs an event loop on this connection, so without the flush the request
        // could stay in Xlib's buffer.
        XFlush(m_display);
    }
    // Destroying the window also ends its ownership of the selection, as when a real manager
    // exits. publish() must not follow, since its window no longer exists.
    void quit()
    {
        XDestroyWindow(m_display, m_window);
        XFlush(m_display);
    }

private:
    Display* m_display;
    Atom m_selection = 0;
    Atom m_settings = 0;
    Window m_window = 0;
};

} // namespace

TEST(XSettingsReduceMotion, FollowsTheManagersAnimationSwitch)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    FakeManager manager;
    ASSERT_TRUE(manager.isOpen());
    // Created before the manager starts, so it has to notice one arriving later, not just one
    // found at startup.
    XSettingsReduceMotion source;
    ASSERT_TRUE(source.isConnected());
    EXPECT_FALSE(source.hasManager()) << "the virtual desktop runs no settings manager";
    EXPECT_FALSE(source.reduceMotion());

    // A manager that starts with animations off.
    manager.start(0);
    EXPECT_TRUE(X11TestSupport::waitFor([&] { return source.reduceMotion(); }));
    EXPECT_TRUE(source.hasManager());

    manager.publish(1);
    EXPECT_TRUE(X11TestSupport::waitFor([&] { return !source.reduceMotion(); }));
    manager.publish(0);
    EXPECT_TRUE(X11TestSupport::waitFor([&] { return source.reduceMotion(); }));

    // The manager quits: nobody asks for less motion any more.
    manager.quit();
    EXPECT_TRUE(X11TestSupport::waitFor([&] { return !source.reduceMotion() && !source.hasManager(); }));
}
