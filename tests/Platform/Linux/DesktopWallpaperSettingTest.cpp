/*
 * Checks four ways of setting the desktop's wallpaper: Xfce, GNOME or MATE, sway and Plasma. For
 * the first three a fake runner answers the tools' commands, from an in-memory store where changes
 * must last, and the tests follow one cycle: read the original, show other pictures, restore.
 * Restoring must bring back exactly what was read, which is why the original is kept as a JSON
 * object and passed back unchanged. Plasma is tested through the text of its scripts alone.
 * Callbacks run while settle() works through the pending calls, so results are checked only after
 * it.
 */
#include "Platform/Linux/GsettingsWallpaperSetting.h"
#include "Platform/Linux/PlasmaWallpaperSetting.h"
#include "Platform/Linux/SwayWallpaperSetting.h"
#include "Platform/Linux/XfconfWallpaperSetting.h"
#include "support/FakeCommandRunner.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Answers the runner's calls until none is left, also those the answers start.
void settle(FakeCommandRunner& runner)
{
    // The first round runs even with nothing pending, to deliver answers that wait on the event
    // loop. A finished command may start the next one, hence the repetition; the limit of 50 ends
    // a chain that would not stop.
    for (int round = 0; round < 50 && (runner.pendingCount() > 0 || round == 0); ++round) {
        runner.finishAll();
        QCoreApplication::processEvents();
    }
}

// xfconf-query over an in-memory channel, as the real tool answers.
struct XfconfChannel {
    // The whole state of the channel, from property path to value as text. A sorted map, so
    // listings come out in a fixed order.
    QMap<QString, QString> properties;

    // Looks at which options are present, not at their position, and covers list, reset and set.
    // Anything else fails with exit code 1.
    FakeCommandRunner::Result answer(const FakeCommandRunner::Call& call)
    {
        const QStringList& a = call.arguments;
        if (a.contains(QStringLiteral("-l"))) {
            QByteArray listing;
            // One property to a line, with the path, a run of spaces and the value, as a listing
            // with values looks.
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                listing += (it.key() + QStringLiteral("    ") + it.value() + QLatin1Char('\n')).toUtf8();
            return FakeCommandRunner::exited(0, listing);
        }
        // The word after -p is the property's path.
        const QString property = a.value(a.indexOf(QStringLiteral("-p")) + 1);
        if (a.contains(QStringLiteral("-r"))) {
            properties.remove(property);
            return FakeCommandRunner::exited(0);
        }
        if (a.contains(QStringLiteral("-s"))) {
            // A property that does not exist is refused unless --create is given, so code that
            // forgets the option fails for the second monitor.
            if (!properties.contains(property) && !a.contains(QStringLiteral("--create")))
                return FakeCommandRunner::exited(1);
            properties.insert(property, a.value(a.indexOf(QStringLiteral("-s")) + 1));
            return FakeCommandRunner::exited(0);
        }
        return FakeCommandRunner::exited(1);
    }
};

// For DP-1 and 0 this gives /backdrop/screen0/monitorDP-1/workspace0/last-image.
QString backdropImage(const QString& monitor, int workspace)
{
    return QStringLiteral("/backdrop/screen0/monitor%1/workspace%2/last-image").arg(monitor).arg(workspace);
}

QString backdropStyle(const QString& monitor, int workspace)
{
    return QStringLiteral("/backdrop/screen0/monitor%1/workspace%2/image-style").arg(monitor).arg(workspace);
}

} // namespace

TEST(XfconfWallpaperSetting, ShowsOnEveryWorkspaceAndPutsTheChannelBackAsItWas)
{
    FakeCommandRunner runner;
    XfconfChannel channel;
    // xfdesktop made backdrops for one monitor's two workspaces; the second
    // monitor has none yet.
    channel.properties = {
        {backdropImage(QStringLiteral("DP-1"), 0), QStringLiteral("/usr/share/backgrounds/xfce/shapes.svg")},
        {backdropStyle(QStringLiteral("DP-1"), 0), QStringLiteral("5")},
        {backdropImage(QStringLiteral("DP-1"), 1), QStringLiteral("/home/u/Pictures/mine.jpg")},
        {backdropStyle(QStringLiteral("DP-1"), 1), QStringLiteral("3")},
        {QStringLiteral("/desktop-icons/style"), QStringLiteral("2")},
    };
    // A copy taken before anything runs, to compare the whole channel with at the end.
    const QMap<QString, QString> before = channel.properties;
    // The responder refers to the local channel, so each command sees what the earlier ones wrote.
    runner.responder = [&](const FakeCommandRunner::Call& call) { return channel.answer(call); };
    XfconfWallpaperSetting setting(runner);

    QJsonObject original;
    setting.read([&](const QJsonObject& read) { original = read; });
    settle(runner);
    // An empty object is how a failed read looks, and there would be nothing to restore from.
    ASSERT_FALSE(original.isEmpty());
    // Two pictures are set; the one for workspace 0 is reported.
    EXPECT_EQ(setting.picturePath(original), QStringLiteral("/usr/share/backgrounds/xfce/shapes.svg"));

    bool shown = false;
    // HDMI-1 has no property in the channel yet, so its backdrops have to be created.
    setting.show(
        {{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080), QStringLiteral("/data/Desktop/DP-1-0.png")},
            {QStringLiteral("HDMI-1"), QRect(1920, 0, 1280, 800), QStringLiteral("/data/Desktop/HDMI-1-0.png")}},
        [&](bool ok, const QString&) { shown = ok; });
    settle(runner);
    ASSERT_TRUE(shown);
    for (const QString& monitor : {QStringLiteral("DP-1"), QStringLiteral("HDMI-1")}) {
        // HDMI-1 gets both workspaces too, although only DP-1's properties show that there are
        // two.
        for (int workspace : {0, 1}) {
            EXPECT_EQ(channel.properties.value(backdropImage(monitor, workspace)),
                QStringLiteral("/data/Desktop/%1-0.png").arg(monitor))
                << qPrintable(monitor) << " " << workspace;
            // The style is written as well as the picture: workspace 0 of DP-1 had 5 before, and
            // HDMI-1 had none.
            EXPECT_EQ(channel.properties.value(backdropStyle(monitor, workspace)), QStringLiteral("3"));
        }
    }
    // Tells whether a saved state points into the given folder. One that does shows a picture put
    // there by show(), while the user's original does not.
    EXPECT_TRUE(setting.names(
        QJsonObject {{QStringLiteral("properties"),
            QJsonObject {{backdropImage(QStringLiteral("DP-1"), 0), QStringLiteral("/data/Desktop/DP-1-0.png")}}}},
        QStringLiteral("/data/Desktop")));
    EXPECT_FALSE(setting.names(original, QStringLiteral("/data/Desktop")));

    bool restored = false;
    setting.restore(original, [&](bool ok, const QString&) { restored = ok; });
    settle(runner);
    EXPECT_TRUE(restored);
    // Comparing the whole map also catches leftovers: a created property that was only emptied and
    // not removed would still make a difference.
    EXPECT_EQ(channel.properties, before) << "what was there is back, what was made for the second monitor is gone";
}

// Reading and showing are both started before any answer arrives, and every command fails to
// start.
TEST(XfconfWallpaperSetting, AChannelThatCannotBeReadIsNeitherReadNorChanged)
{
    FakeCommandRunner runner;
    runner.responder = [](const FakeCommandRunner::Call&) { return FakeCommandRunner::notStarted(); };
    XfconfWallpaperSetting setting(runner);
    // Filled beforehand, so that it is empty afterwards only if the callback really ran with an
    // empty object.
    QJsonObject read {{QStringLiteral("stale"), true}};
    setting.read([&](const QJsonObject& current) { read = current; });
    QString problem;
    setting.show({{QStringLiteral("DP-1"), QRect(0, 0, 10, 10), QStringLiteral("/p.png")}},
        [&](bool ok, const QString& why) { problem = ok ? QString() : why; });
    settle(runner);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_FALSE(problem.isEmpty());
    // Show has to look at the channel first and stop when that fails, before any command with -s.
    for (const FakeCommandRunner::Call& call : runner.calls)
        EXPECT_FALSE(call.arguments.contains(QStringLiteral("-s"))) << "nothing is written blind";
}

TEST(GsettingsWallpaperSetting, PutsBackEachKeyToTheLetterAndWritesOnlyKeysTheDesktopHas)
{
    // GNOME before 42 has no dark key; MATE names a path, not a URL.
    struct Case {
        const char* name;
        QString schemaName;
        QStringList keys; // the schema's keys, as list-keys prints them
        QMap<QString, QString> values;
        QString picture; // what the picture key must hold while shown
    };
    // The values are in the quoted form that gsettings prints. In the expected picture the
    // apostrophe of "it's" is escaped with a backslash, since the whole text stands in single
    // quotes.
    const Case cases[] = {
        {"GNOME 43", QStringLiteral("gnome"),
            {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark"), QStringLiteral("picture-options")},
            {{QStringLiteral("picture-uri"), QStringLiteral("'file:///usr/share/backgrounds/gnome/blobs-l.svg'")},
                {QStringLiteral("picture-uri-dark"),
                    QStringLiteral("'file:///usr/share/backgrounds/gnome/blobs-d.svg'")},
                {QStringLiteral("picture-options"), QStringLiteral("'zoom'")}},
            QStringLiteral("'file:///data/it\\'s/desktop-0.png'")},
        {"GNOME 41", QStringLiteral("gnome"), {QStringLiteral("picture-uri"), QStringLiteral("picture-options")},
            {{QStringLiteral("picture-uri"), QStringLiteral("''")},
                {QStringLiteral("picture-options"), QStringLiteral("'none'")}},
            QStringLiteral("'file:///data/it\\'s/desktop-0.png'")},
        {"MATE", QStringLiteral("mate"), {QStringLiteral("picture-filename"), QStringLiteral("picture-options")},
            {{QStringLiteral("picture-filename"), QStringLiteral("'/usr/share/backgrounds/mate/nature/Dune.jpg'")},
                {QStringLiteral("picture-options"), QStringLiteral("'zoom'")}},
            QStringLiteral("'/data/it\\'s/desktop-0.png'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCommandRunner runner;
        // A fresh copy for each case, so c.values stays untouched as the state to return to.
        QMap<QString, QString> store = c.values;
        runner.responder = [&](const FakeCommandRunner::Call& call) {
            const QStringList& a = call.arguments;
            // The arguments are the command, the schema, the key and, when setting, the value.
            // list-keys has no key, so it is answered before the key is checked.
            if (a.first() == QLatin1String("list-keys"))
                return FakeCommandRunner::exited(0, c.keys.join(QLatin1Char('\n')).toUtf8() + '\n');
            if (!c.keys.contains(a.value(2)))
                return FakeCommandRunner::exited(1); // "No such key"
            if (a.first() == QLatin1String("get"))
                return FakeCommandRunner::exited(0, store.value(a.value(2)).toUtf8() + '\n');
            // Reached only by a command that is not get, with a key the schema has. The value is
            // stored as it came, quotes included.
            store.insert(a.value(2), a.value(3));
            return FakeCommandRunner::exited(0);
        };
        const auto* schema = GsettingsWallpaperSetting::schemaNamed(c.schemaName);
        // The pointer is dereferenced next, so a name that is not found must end the test here.
        ASSERT_NE(schema, nullptr);
        GsettingsWallpaperSetting setting(runner, *schema);

        QJsonObject original;
        setting.read([&](const QJsonObject& read) { original = read; });
        settle(runner);
        ASSERT_FALSE(original.isEmpty());
        bool shown = false;
        // One picture covers the whole desktop, 3200 pixels wide, and not one per monitor. The
        // apostrophe in the path tests the quoting.
        setting.show({{QStringLiteral("desktop"), QRect(0, 0, 3200, 1080), QStringLiteral("/data/it's/desktop-0.png")}},
            [&](bool ok, const QString&) { shown = ok; });
        settle(runner);
        ASSERT_TRUE(shown);
        // For GNOME the path became a file URL, while MATE's key holds the bare path.
        EXPECT_EQ(store.value(schema->pictureKeys.first()), c.picture);
        // The old option was 'zoom' or 'none'. A single picture over several monitors needs this
        // one, so it is written even where no picture was shown before.
        EXPECT_EQ(store.value(QStringLiteral("picture-options")), QStringLiteral("'spanned'"));
        // GNOME 41 has no picture-uri-dark, so that key must not turn up in the store.
        EXPECT_EQ(store.keys(), c.values.keys()) << "no key the desktop lacks was written";

        setting.restore(original, [](bool, const QString&) {});
        settle(runner);
        // Compares the raw text: an original '' has to return as '' and not as a missing value.
        EXPECT_EQ(store, c.values);
    }
}

TEST(SwayWallpaperSetting, ReadsTheConfigurationsBackgroundsAndPutsThemBackInOrder)
{
    // Holds both spellings, bg and background, an indented line, a quoted path with a space and a
    // commented-out line that must be left out.
    const QString configuration
        = QStringLiteral("set $mod Mod4\n"
                         "output * bg /usr/share/backgrounds/sway/Sway_Wallpaper_Blue_1920x1080.png fill\n"
                         "  output HDMI-A-1 background \"/home/u/my picture.png\" center #000000\n"
                         "# output DP-9 bg /nowhere.png fill\n");
    // Each entry is the output's name and the rest of the line after bg, kept word for word with
    // its quotes so that it can be sent back as it was.
    EXPECT_EQ(SwayWallpaperSetting::backgroundLines(configuration),
        (QList<QStringList> {
            {QStringLiteral("*"), QStringLiteral("/usr/share/backgrounds/sway/Sway_Wallpaper_Blue_1920x1080.png fill")},
            {QStringLiteral("HDMI-A-1"), QStringLiteral("\"/home/u/my picture.png\" center #000000")}}));

    FakeCommandRunner runner;
    runner.responder = [&](const FakeCommandRunner::Call& call) {
        if (call.arguments.contains(QStringLiteral("get_config"))) {
            return FakeCommandRunner::exited(
                0, QJsonDocument(QJsonObject {{QStringLiteral("config"), configuration}}).toJson());
        }
        // Two outputs side by side. Their rectangles are what show() has to match its pictures
        // against.
        if (call.arguments.contains(QStringLiteral("get_outputs"))) {
            const QJsonArray outputs {
                QJsonObject {{QStringLiteral("name"), QStringLiteral("eDP-1")},
                    {QStringLiteral("rect"), QJsonObject {{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}}}},
                QJsonObject {{QStringLiteral("name"), QStringLiteral("HDMI-A-1")},
                    {QStringLiteral("rect"), QJsonObject {{"x", 1920}, {"y", 0}, {"width", 1280}, {"height", 800}}}}};
            return FakeCommandRunner::exited(0, QJsonDocument(outputs).toJson());
        }
        // Commands that change a background just succeed; the test looks at the recorded calls
        // instead of a state.
        return FakeCommandRunner::exited(0);
    };
    SwayWallpaperSetting setting(runner, QStringLiteral("/run/user/1000/sway-ipc.1000.42.sock"));
    QJsonObject original;
    setting.read([&](const QJsonObject& read) { original = read; });
    settle(runner);
    // Two backgrounds are configured, and the first line's picture is reported without its mode.
    EXPECT_EQ(
        setting.picturePath(original), QStringLiteral("/usr/share/backgrounds/sway/Sway_Wallpaper_Blue_1920x1080.png"));

    // Forgets the calls made by read(), so the list below holds only those of show().
    runner.calls.clear();
    // The names are XWayland's and unknown to sway. The picture at 1920,0 with 1280x800 therefore
    // has to find HDMI-A-1 by its rectangle.
    setting.show({{QStringLiteral("XWAYLAND0"), QRect(0, 0, 1920, 1080), QStringLiteral("/d/a b-0.png")},
                     {QStringLiteral("XWAYLAND1"), QRect(1920, 0, 1280, 800), QStringLiteral("/d/c-0.png")}},
        [](bool, const QString&) {});
    settle(runner);
    QStringList commands;
    for (const FakeCommandRunner::Call& call : runner.calls)
        commands << call.arguments.mid(2).join(QLatin1Char(' '));
    // The quotes around the file keep "a b-0.png" one word in sway's command language; without
    // them the space would split it.
    EXPECT_EQ(commands,
        (QStringList {QStringLiteral("-t get_outputs"), QStringLiteral("output eDP-1 bg \"/d/a b-0.png\" stretch"),
            QStringLiteral("output HDMI-A-1 bg \"/d/c-0.png\" stretch")}))
        << "each output by its place, the file one word whatever it holds";

    runner.calls.clear();
    setting.restore(original, [](bool, const QString&) {});
    settle(runner);
    commands.clear();
    for (const FakeCommandRunner::Call& call : runner.calls)
        commands << call.arguments.mid(2).join(QLatin1Char(' '));
    // First a plain colour clears what show() set on all outputs, then the configured lines follow
    // in their order. The line for * must come before the one for HDMI-A-1, or it would replace
    // that output's own picture.
    EXPECT_EQ(commands,
        (QStringList {QStringLiteral("output * bg #000000 solid_color"),
            QStringLiteral("output * bg /usr/share/backgrounds/sway/Sway_Wallpaper_Blue_1920x1080.png fill"),
            QStringLiteral("output HDMI-A-1 bg \"/home/u/my picture.png\" center #000000")}));
}

TEST(PlasmaWallpaperSetting, ScriptsCarryFileNamesAsDataNeverAsCode)
{
    // What follows "var <name> = " up to the end of that statement, read as
    // JSON: the value the script works with.
    const auto valueOf = [](const QString& script, const QString& name) {
        const QString start = QStringLiteral("var ") + name + QStringLiteral(" = ");
        // Reads up to the first semicolon followed by a line break. JSON writes a line break
        // inside a string as \n, so a file name cannot end the search early.
        const qsizetype from = script.indexOf(start) + start.size();
        return QJsonDocument::fromJson(script.mid(from, script.indexOf(QStringLiteral(";\n"), from) - from).toUtf8());
    };
    // Holds a double quote, a bracket, script text, a single quote and a line break. Pasted into
    // the script as it stands, it would close the string and run as code.
    const QString sneaky = QStringLiteral("/data/x\"]; killAll(); var y = [\"'\n.png");
    const QString show
        = PlasmaWallpaperSetting::showScript({{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080), sneaky}});
    const QJsonArray pictures = valueOf(show, QStringLiteral("pictures")).array();
    // Text that is not valid JSON gives an empty array and stops here, before the first entry is
    // used.
    ASSERT_EQ(pictures.size(), 1);
    // The name passes through a URL and JSON and must come out unchanged, line break included.
    EXPECT_EQ(QUrl(pictures.first().toObject().value(QStringLiteral("url")).toString()).toLocalFile(), sneaky);
    EXPECT_EQ(pictures.first().toObject().value(QStringLiteral("width")).toInt(), 1920);

    const QJsonObject saved {{QStringLiteral("desktops"),
        QJsonArray {QJsonObject {{QStringLiteral("id"), 1}, {QStringLiteral("plugin"), QStringLiteral("org.kde.image")},
            {QStringLiteral("image"), QStringLiteral("file:///a'b\"); x(\".png")},
            {QStringLiteral("fill"), QString()}}}}};
    // The saved state is compared as a whole, so the empty fill has to survive as well as the
    // awkward image name.
    EXPECT_EQ(valueOf(PlasmaWallpaperSetting::restoreScript(saved), QStringLiteral("saved")).object(), saved);
    // A connection name that was not opened gives a disconnected object. That is enough, since
    // picturePath() is asked only about the JSON it is given.
    PlasmaWallpaperSetting setting(QDBusConnection(QStringLiteral("none")));
    // The stored file URL comes back as a plain path.
    EXPECT_EQ(setting.picturePath(saved), QStringLiteral("/a'b\"); x(\".png"));
}
