#include "Platform/DesktopWindowing.h"
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <memory>

using namespace X11TestSupport;

namespace {

class DesktopWindowX11Test : public X11DesktopTest
{
protected:
    // A desktop-level window over the first screen, shown and managed.
    std::unique_ptr<QWidget> showDesktopWindow(quint32 desktop = DesktopWindowing::AllDesktops)
    {
        auto widget = std::make_unique<QWidget>();
        widget->setStyleSheet(QStringLiteral("background: #204060"));
        DesktopWindowing::system().makeDesktopWindow(
            widget.get(), QGuiApplication::screens().first()->geometry(), desktop);
        widget->show();
        EXPECT_TRUE(waitFor([&] { return isManaged(widget->winId()); }));
        return widget;
    }

    // Every property a desktop window must carry, read with xprop.
    void expectDesktopProperties(WId window)
    {
        struct Row {
            const char* property;
            QStringList mustContain;
        };
        const Row rows[] = {
            {"_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"}},
            {"_NET_WM_DESKTOP", {"4294967295"}},
            {"_NET_WM_STATE", {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW"}},
            {"WM_HINTS", {"Client accepts input or input focus: False"}},
        };
        for (const Row& row : rows) {
            const auto read = [&] { return run("xprop", {"-id", hex(window), QString::fromLatin1(row.property)}); };
            const auto complete = [&] {
                const QString value = read();
                return std::all_of(row.mustContain.begin(), row.mustContain.end(),
                    [&](const QString& part) { return value.contains(part); });
            };
            // The window manager writes some of these after mapping.
            waitFor(complete);
            const QString value = read();
            for (const QString& part : row.mustContain)
                EXPECT_TRUE(value.contains(part)) << row.property << ": " << qPrintable(value);
        }
    }
};

// Paints itself in one opaque colour, whatever the window's attributes.
class SolidWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x20, 0x60, 0xa0)); }
};

} // namespace

TEST_F(DesktopWindowX11Test, CarriesTheDesktopProperties)
{
    EXPECT_TRUE(DesktopWindowing::system().isAvailable());
    auto widget = showDesktopWindow();
    expectDesktopProperties(widget->winId());
}

TEST_F(DesktopWindowX11Test, KeepsThemWhenHiddenAndShownAgain)
{
    // Window managers erase the states and the desktop of a hidden window.
    auto widget = showDesktopWindow();
    const WId window = widget->winId();
    for (int round = 0; round < 2; ++round) {
        widget->hide();
        ASSERT_TRUE(waitFor([&] { return !isManaged(window); }));
        widget->show();
        ASSERT_TRUE(waitFor([&] { return isManaged(window); }));
        expectDesktopProperties(window);
    }
}

TEST_F(DesktopWindowX11Test, OneDesktopIsWrittenBeforeTheWindowIsMapped)
{
    QWidget widget;
    DesktopWindowing::system().makeDesktopWindow(&widget, QRect(0, 0, 300, 200), 1);
    EXPECT_EQ(numbers(property(widget.winId(), "_NET_WM_DESKTOP")), QList<qulonglong> {1});
    EXPECT_TRUE(property(widget.winId(), "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_DESKTOP"));
}

TEST_F(DesktopWindowX11Test, CoversItsScreen)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(qPrintable(screen->name()));
        QWidget widget;
        DesktopWindowing::system().makeDesktopWindow(&widget, screen->geometry());
        widget.show();
        ASSERT_TRUE(waitFor([&] { return isManaged(widget.winId()); }));
        const QRect expected(screen->geometry().topLeft() * screen->devicePixelRatio(),
            screen->geometry().size() * screen->devicePixelRatio());
        EXPECT_TRUE(waitFor([&] { return geometry(widget.winId()) == expected; }))
            << "got " << geometry(widget.winId()).x() << "," << geometry(widget.winId()).y() << " "
            << geometry(widget.winId()).width() << "x" << geometry(widget.winId()).height();
    }
}

TEST_F(DesktopWindowX11Test, FollowsAResizedScreenWithoutANewWindow)
{
    auto widget = showDesktopWindow();
    const WId window = widget->winId();
    const QRect smaller(0, 0, 800, 600);
    widget->setGeometry(smaller);
    EXPECT_TRUE(waitFor([&] { return geometry(window) == smaller; }));
    EXPECT_EQ(widget->winId(), window);
}

TEST_F(DesktopWindowX11Test, ClicksPassThroughIt)
{
    // The pointer's window at the centre of a window, as the X server sees
    // it. A plain window of the same size is the control: it must be found,
    // or the probe proves nothing.
    struct Case {
        const char* name;
        bool desktopLevel;
        bool pointerFindsIt;
    };
    const Case cases[] = {
        {"plain window", false, true},
        {"desktop window", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        const QRect area(100, 100, 400, 300);
        if (c.desktopLevel) {
            DesktopWindowing::system().makeDesktopWindow(&widget, area);
        } else {
            widget.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            widget.setGeometry(area);
        }
        widget.show();
        ASSERT_TRUE(waitFor([&] { return isManaged(widget.winId()) && mapState(widget.winId()) == "IsViewable"; }));
        run("xdotool", {"mousemove", QString::number(area.center().x()), QString::number(area.center().y())});
        // The window manager's frame around the window counts as the window:
        // a frame that keeps the clicks is as bad as the window keeping them.
        const QList<qulonglong> windowOrFrame = windowAndFrames(widget.winId());
        ASSERT_FALSE(windowOrFrame.isEmpty());
        EXPECT_EQ(waitFor([&] { return windowOrFrame.contains(windowUnderPointer()); }, 1500), c.pointerFindsIt)
            << "pointer in " << windowUnderPointer() << ", window and frames " << windowOrFrame.size();
    }
}

TEST_F(DesktopWindowX11Test, StaysBelowOrdinaryWindows)
{
    auto desktopWindow = showDesktopWindow();
    QWidget ordinary;
    ordinary.setGeometry(200, 200, 300, 200);
    ordinary.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(ordinary.winId()); }));
    // Raising the desktop window must not lift it over the ordinary one.
    desktopWindow->raise();
    QCoreApplication::processEvents();

    const auto stacking = [] { return numbers(rootProperty("_NET_CLIENT_LIST_STACKING")); };
    ASSERT_TRUE(waitFor([&] {
        const auto order = stacking();
        return order.contains(desktopWindow->winId()) && order.contains(ordinary.winId());
    }));
    const auto order = stacking();
    EXPECT_LT(order.indexOf(desktopWindow->winId()), order.indexOf(ordinary.winId()));
    EXPECT_NE(numbers(rootProperty("_NET_ACTIVE_WINDOW")).value(0), qulonglong(desktopWindow->winId()));
}

TEST_F(DesktopWindowX11Test, AnOverlayWindowDoesNotBlackOutTheScreenWithoutACompositor)
{
    if (!run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"))
        GTEST_SKIP() << "needs a window manager";

    const QRect area(200, 200, 300, 200);
    SolidWidget below;
    DesktopWindowing::system().makeDesktopWindow(&below, area);
    below.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(below.winId()); }));

    const auto pixel = [&] {
        return run("import",
            {"-window", "root", "-depth", "8", "-crop",
                QStringLiteral("1x1+%1+%2").arg(area.center().x()).arg(area.center().y()), "txt:-"})
            .toLower();
    };
    // The control: the window below shows, or the probe proves nothing.
    ASSERT_TRUE(waitFor([&] { return pixel().contains("#2060a0"); })) << qPrintable(pixel());

    // Clear everywhere, as the pet's layer is while no pet is shown.
    QWidget overlay;
    overlay.setProperty(DesktopWindowing::OverlayOnlyProperty, true);
    DesktopWindowing::system().makeDesktopWindow(&overlay, area);
    overlay.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(overlay.winId()); }));
    overlay.raise();

    EXPECT_TRUE(waitFor([&] { return pixel().contains("#2060a0"); })) << qPrintable(pixel());
}

TEST_F(DesktopWindowX11Test, AboveADesktopProgramsWindowItStaysOnTopNeverClaimsTheDesktopAndTakesNoClick)
{
    // A desktop program's own desktop window (icons over a wallpaper), as
    // a file manager's desktop maps it: desktop type, not made by us.
    const QRect area(100, 100, 400, 300);
    auto foreign = std::make_unique<QWidget>();
    foreign->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    foreign->setGeometry(area);
    // Written by hand before the window is mapped, as that program would.
    run("xprop",
        {"-id", hex(foreign->winId()), "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set", "_NET_WM_WINDOW_TYPE",
            "_NET_WM_WINDOW_TYPE_DESKTOP"});
    foreign->show();
    ASSERT_TRUE(waitFor([&] { return isManaged(foreign->winId()); }));

    QWidget ours;
    DesktopWindowing::system().makeDesktopWindow(
        &ours, area, DesktopWindowing::AllDesktops, DesktopWindowing::Level::aboveDesktop);
    ours.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(ours.winId()) && mapState(ours.winId()) == "IsViewable"; }));
    QWidget ordinary;
    ordinary.setGeometry(area.right() - 50, area.bottom() - 50, 200, 200);
    ordinary.show();
    ASSERT_TRUE(waitFor([&] { return isManaged(ordinary.winId()); }));

    // Desktop programs such as nemo-desktop stop drawing when they find a
    // second window of the desktop type.
    const QString type = run("xprop", {"-id", hex(ours.winId()), "_NET_WM_WINDOW_TYPE"});
    EXPECT_FALSE(type.contains("_NET_WM_WINDOW_TYPE_DESKTOP")) << qPrintable(type);
    const auto order = [] { return numbers(rootProperty("_NET_CLIENT_LIST_STACKING")); };
    const auto between = [&] {
        const auto o = order();
        return o.contains(ours.winId()) && o.indexOf(ours.winId()) > o.indexOf(foreign->winId())
            && o.indexOf(ours.winId()) < o.indexOf(ordinary.winId());
    };
    EXPECT_TRUE(waitFor(between)) << "above the desktop program, below ordinary windows";

    // The desktop raises its window (as some do on a click or a restart);
    // the ordinary window is raised too: the order holds.
    run("xdotool", {"windowraise", hex(foreign->winId())});
    ours.raise();
    EXPECT_TRUE(waitFor(between));

    // Its icons (hidden here) and its menu keep their clicks.
    run("xdotool", {"mousemove", QString::number(area.x() + 20), QString::number(area.y() + 20)});
    const QList<qulonglong> theirs = windowAndFrames(foreign->winId());
    EXPECT_TRUE(waitFor([&] { return theirs.contains(windowUnderPointer()); }))
        << "pointer in " << windowUnderPointer();
}
