/*
 * Reads and steers an X11 session through xprop, xwininfo, xdotool and wmctrl, so that tests see
 * what the X server and window manager hold. Calls go through run(), and the parsers turn its text
 * into numbers, states and rectangles. A failed tool gives empty text, which becomes an empty
 * list, an empty string or zero, not an error. waitFor() ties this to Qt by processing events
 * between checks, and the fixture uses it all to start each test on the first desktop.
 */
#include "X11TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace X11TestSupport {

bool desktopAvailable()
{
    // Checked first because xprop may reach an X server that the application itself is not using,
    // for example under Wayland.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return rootProperty(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains(QLatin1String("window id"));
}

// Blocks for up to ten seconds without running the event loop. A missing tool, a timeout or a
// crash gives an empty string, but a nonzero exit code does not: the output is still returned.
QString run(const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return QString();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString hex(WId window)
{
    return QStringLiteral("0x") + QString::number(qulonglong(window), 16);
}

QString property(WId window, const QString& name)
{
    const QString line = run(QStringLiteral("xprop"), {QStringLiteral("-id"), hex(window), name}).trimmed();
    return line.contains(QLatin1String("not found")) || line.contains(QLatin1String("no such atom")) ? QString() : line;
}

QString rootProperty(const QString& name)
{
    const QString line = run(QStringLiteral("xprop"), {QStringLiteral("-root"), name}).trimmed();
    return line.contains(QLatin1String("not found")) ? QString() : line;
}

QList<qulonglong> numbers(const QString& xpropLine)
{
    QList<qulonglong> values;
    // The values follow "=" for a CARDINAL and "#" for a WINDOW. Cutting there keeps digits in the
    // property name out of the result: "_NET_CLIENT_LIST(WINDOW): window id # 0x1400003" gives
    // 20971523.
    const qsizetype at = std::max(xpropLine.indexOf(QLatin1Char('=')), xpropLine.indexOf(QLatin1Char('#')));
    if (at < 0)
        return values;
    // The hexadecimal form has to come first, or "0x1f" would be read as 0 and then 1.
    static const QRegularExpression number(QStringLiteral("0x[0-9a-fA-F]+|\\d+"));
    auto it = number.globalMatch(xpropLine.mid(at + 1));
    while (it.hasNext()) {
        const QString text = it.next().captured();
        values.append(text.startsWith(QLatin1String("0x")) ? text.mid(2).toULongLong(nullptr, 16) : text.toULongLong());
    }
    return values;
}

QString mapState(WId window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(window)});
    static const QRegularExpression state(QStringLiteral("Map State: (\\w+)"));
    // Empty when xwininfo failed, for instance because the window is gone, so it equals none of
    // the state names.
    return state.match(info).captured(1);
}

QRect geometry(WId window)
{
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), hex(window)});
    const auto value = [&](const char* label) {
        // A label that is not found gives 0, so a failed lookup ends as an empty rectangle at the
        // origin.
        const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

bool switchDesktop(int index, const QString& tool)
{
    if (tool == QLatin1String("xdotool"))
        run(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QString::number(index)});
    else
        run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QString::number(index)});
    // The tool's own result is not looked at; the root property decides. An index that the window
    // manager does not accept ends as a timeout and false.
    return waitFor([&] {
        return numbers(rootProperty(QStringLiteral("_NET_CURRENT_DESKTOP"))) == QList<qulonglong> {qulonglong(index)};
    });
}

bool waitFor(const std::function<bool()>& condition, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Events come first, so that Qt has handled pending X events before the condition looks at
        // its state. This also gives at least one check with a limit of 0.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (condition())
            return true;
        if (timer.elapsed() > limitMs)
            return condition();
        QThread::msleep(10);
    }
}

QList<qulonglong> windowAndFrames(WId window)
{
    static const QRegularExpression rootId(QStringLiteral("Root window id: 0x([0-9a-fA-F]+)"));
    static const QRegularExpression parentId(QStringLiteral("Parent window id: 0x([0-9a-fA-F]+)"));
    QList<qulonglong> chain;
    qulonglong current = window;
    // The cap of 16 bounds the walk. If xwininfo fails, the parent reads as 0 and the loop ends
    // with the current window already in the chain.
    while (current != 0 && chain.size() < 16) {
        const QString tree = run("xwininfo", {"-tree", "-id", hex(WId(current))});
        if (current == rootId.match(tree).captured(1).toULongLong(nullptr, 16))
            break;
        chain.append(current);
        current = parentId.match(tree).captured(1).toULongLong(nullptr, 16);
    }
    return chain;
}

qulonglong windowUnderPointer()
{
    const QString shell = run("xdotool", {"getmouselocation", "--shell"});
    static const QRegularExpression window(QStringLiteral("WINDOW=(\\d+)"));
    return window.match(shell).captured(1).toULongLong();
}

bool isManaged(WId window)
{
    return numbers(rootProperty(QStringLiteral("_NET_CLIENT_LIST"))).contains(qulonglong(window));
}

} // namespace X11TestSupport

void X11DesktopTest::SetUp()
{
    // A skip or a fatal failure in SetUp() keeps the test body from running, so tests can rely on
    // a window manager and on desktop 1.
    if (!X11TestSupport::desktopAvailable())
        GTEST_SKIP() << "needs an X11 display with a window manager (run under scripts/with-desktop)";
    ASSERT_TRUE(X11TestSupport::switchDesktop(0));
}
