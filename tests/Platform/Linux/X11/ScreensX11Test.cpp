/*
 * Compares what Screens reports on a live X11 desktop with Qt's own screen list and with the
 * output of xrandr. The first test goes screen by screen and picks the expected identifier form by
 * whether the output has an EDID. The second shows a dock window with a strut, then waits for the
 * insets and the change signal to follow, and again once the window is hidden. Insets read before
 * the dock appears are the baseline for both halves.
 */
#include "Platform/Screens.h"
#include "X11TestSupport.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

using namespace X11TestSupport;

namespace {

// Output name -> whether xrandr lists an EDID for it.
QHash<QString, bool> outputsWithEdid()
{
    QHash<QString, bool> outputs;
    // Property lines follow the header of their output, so the last name seen tells which output
    // an EDID line belongs to.
    QString current;
    const QStringList lines = run("xrandr", {"--props"}).split(QLatin1Char('\n'));
    static const QRegularExpression header(QStringLiteral("^(\\S+) (connected|disconnected)"));
    for (const QString& line : lines) {
        const auto match = header.match(line);
        if (match.hasMatch()) {
            current = match.captured(1);
            outputs.insert(current, false);
        } else if (!current.isEmpty() && line.trimmed().startsWith(QLatin1String("EDID:"))) {
            outputs.insert(current, true);
        }
    }
    return outputs;
}

} // namespace

using ScreensX11Test = X11DesktopTest;

TEST_F(ScreensX11Test, ListsQtsScreensWithStableIdentifiers)
{
    const QList<ScreenInfo> screens = Screens::system().screens();
    const QList<QScreen*> qscreens = QGuiApplication::screens();
    // Fatal on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(screens.size(), qscreens.size());
    const QHash<QString, bool> edid = outputsWithEdid();
    static const QRegularExpression edidId(QStringLiteral("^[A-Z]{3}-[0-9A-F]{4}-\\S+$"));
    QSet<QString> ids;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const ScreenInfo& screen = screens[i];
        SCOPED_TRACE(qPrintable(screen.name));
        EXPECT_EQ(screen.screen, qscreens[i]);
        EXPECT_EQ(screen.name, qscreens[i]->name());
        EXPECT_EQ(screen.geometry, qscreens[i]->geometry());
        EXPECT_EQ(screen.isPrimary, qscreens[i] == QGuiApplication::primaryScreen());
        // A name that xrandr did not list reads as false here, so that screen is expected to use
        // its plain name as identifier.
        if (edid.value(screen.name)) {
            EXPECT_TRUE(edidId.match(screen.id).hasMatch()) << qPrintable(screen.id);
        } else {
            EXPECT_EQ(screen.id, screen.name);
        }
        ids.insert(screen.id);
    }
    EXPECT_EQ(ids.size(), screens.size());
}

TEST_F(ScreensX11Test, APanelsStrutTakesRoomFromItsScreenOnly)
{
    Screens& screens = Screens::system();
    const QList<ScreenInfo> before = screens.screens();
    ASSERT_FALSE(before.isEmpty());
    int workAreaSignals = 0;
    // The screens outlive the test; the connection must not, or a later
    // work-area change counts into a stack frame that is gone.
    QObject counting;
    QObject::connect(&screens, &Screens::workAreaChanged, &counting, [&workAreaSignals] { ++workAreaSignals; });

    // A 40-pixel panel along the top of the last screen.
    const QRect target = before.last().geometry;
    QWidget panel;
    panel.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    panel.setGeometry(target.x(), target.y(), target.width(), 40);
    // winId() creates the native window without showing it, so type and strut are already set when
    // the window is first mapped.
    const QString id = hex(panel.winId());
    run("xprop",
        {"-id", id, "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"});
    // Twelve numbers: the widths for left, right, top and bottom, then a start and an end for each
    // edge. The end is inclusive: a screen at x 1920 that is 1280 wide gives 1920 to 3199 for the
    // top.
    const QString strut
        = QStringLiteral("0,0,40,0,0,0,0,0,%1,%2,0,0").arg(target.x()).arg(target.x() + target.width() - 1);
    run("xprop", {"-id", id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL", strut});
    panel.show();

    QList<QMargins> expected;
    for (const ScreenInfo& screen : before)
        expected.append(screen.insets);
    // If the top already had an inset larger than 40, that one stays; the other screens are
    // expected unchanged.
    expected.last().setTop(std::max(expected.last().top(), 40));
    const auto insets = [&] {
        QList<QMargins> now;
        for (const ScreenInfo& screen : screens.screens())
            now.append(screen.insets);
        return now;
    };
    EXPECT_TRUE(waitFor([&] { return insets() == expected && workAreaSignals > 0; }));
    EXPECT_EQ(insets(), expected);
    EXPECT_EQ(screens.screens().last().workArea,
        QRect(target.x(), target.y() + expected.last().top(),
            target.width() - expected.last().left() - expected.last().right(),
            target.height() - expected.last().top() - expected.last().bottom()));

    // The panel goes: the room comes back.
    const int signalsBefore = workAreaSignals;
    // The signal count is taken before hiding, so signals already counted for the panel's arrival
    // cannot satisfy the wait below.
    panel.hide();
    QList<QMargins> original;
    for (const ScreenInfo& screen : before)
        original.append(screen.insets);
    EXPECT_TRUE(waitFor([&] { return insets() == original && workAreaSignals > signalsBefore; }));
}
