/*
 * Fills temporary folders with small desktop entries and icon files, then checks what a
 * DesktopEntryIndex makes of a window's GTK id, instance and class. The fixture writes the files
 * before a test body runs, and every test gets its own fresh folders. A lookup returns a
 * RunningApp whose id, name and icon path are compared with what was written. One test changes a
 * folder between two lookups to see that the index notices.
 */
#include "Platform/Linux/DesktopEntryIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utime.h>

namespace {

class DesktopEntryIndexTest : public ::testing::Test
{
protected:
    // The index member already exists when this body runs, so it is handed folders that are still
    // empty. The tests only pass if it reads them later.
    DesktopEntryIndexTest()
    {
        write(m_user, QStringLiteral("org.gnome.TextEditor.desktop"),
            "[Desktop Entry]\nName=Text Editor\nName[de]=Texteditor\nIcon=org.gnome.TextEditor\n");
        // The second Name belongs to another group and must not replace XTerm. The class XTerm
        // leads here although the id is debian-xterm.
        write(m_system, QStringLiteral("debian-xterm.desktop"),
            "# comment\n[Desktop Entry]\nName=XTerm\nIcon=mini.xterm\nStartupWMClass=XTerm\n"
            "[Desktop Action new]\nName=Not this one\n");
        write(m_system, QStringLiteral("org.kde.konsole.desktop"), "[Desktop Entry]\nName=Konsole\n");
        // In the entry format \s stands for a space, so the name reads "Firefox Web". The icon
        // path is absolute but names no file.
        write(m_system, QStringLiteral("firefox.desktop"), "[Desktop Entry]\nName=Firefox\\sWeb\nIcon=/abs/none.png\n");
        // A subfolder becomes part of the id, joined by a dash: kde4/okular.desktop is looked up
        // as kde4-okular.
        write(m_system, QStringLiteral("kde4/okular.desktop"), "[Desktop Entry]\nName=Okular\n");
        // The user's copy hides the system one.
        write(m_system, QStringLiteral("org.gnome.TextEditor.desktop"), "[Desktop Entry]\nName=System copy\n");
        write(m_user, QStringLiteral("removed.desktop"), "[Desktop Entry]\nName=Removed\nHidden=true\n");
        QDir().mkpath(m_icons.path() + QStringLiteral("/hicolor/48x48/apps"));
        touch(m_icons.path() + QStringLiteral("/hicolor/48x48/apps/org.gnome.TextEditor.png"));
        // The entry asks for mini.xterm. The file adds a size to that name and lies outside any
        // theme folder.
        touch(m_icons.path() + QStringLiteral("/mini.xterm_48x48.xpm"));
    }

    static void write(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
    {
        const QString path = dir.path() + QLatin1Char('/') + name;
        // Drops the last path section, so that for kde4/okular.desktop the folder kde4 exists
        // before the file is opened.
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        QFile file(path);
        // A failed ASSERT leaves only this helper; the calling constructor carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_user;
    QTemporaryDir m_system;
    QTemporaryDir m_icons;
    // Must stay below the three folders, because members are built in the order of declaration and
    // this one takes their paths. The user's folder comes first, which lets its copy of an entry
    // win.
    DesktopEntryIndex m_index {{m_user.path(), m_system.path()}, {m_icons.path()}};
};

} // namespace

TEST_F(DesktopEntryIndexTest, MatchesWindowsToEntries)
{
    struct Case {
        const char* name;
        QString gtkId;
        QString instance;
        QString wmClass;
        QString bundleID;
        std::optional<QString> appName;
    };
    const QList<Case> cases {
        {"GTK application id", "org.gnome.TextEditor", "gnome-text-editor", "Gnome-text-editor", "org.gnome.TextEditor",
            "Text Editor"},
        {"StartupWMClass", "", "xterm", "XTerm", "debian-xterm", "XTerm"},
        {"last dotted part of the id", "", "konsole", "konsole", "org.kde.konsole", "Konsole"},
        {"id equal to the class, any case", "", "Navigator", "Firefox", "firefox", "Firefox Web"},
        {"entry in a subfolder", "kde4-okular", "okular", "okular", "kde4-okular", "Okular"},
        {"hidden entry stands for none", "", "removed", "Removed", "Removed", "Removed"},
        {"no entry: the class", "", "xlogo", "XLogo", "XLogo", "XLogo"},
        {"no entry: the GTK id", "org.example.Unknown", "unknown", "Unknown", "org.example.Unknown", "Unknown"},
        {"a window that names nothing", "", "", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunningApp app = m_index.match(c.gtkId, c.instance, c.wmClass);
        EXPECT_EQ(app.bundleID, c.bundleID);
        EXPECT_EQ(app.localizedName, c.appName);
    }
}

TEST_F(DesktopEntryIndexTest, IconsResolveToFiles)
{
    EXPECT_EQ(m_index.match(QStringLiteral("org.gnome.TextEditor"), {}, {}).iconPath,
        m_icons.path() + QStringLiteral("/hicolor/48x48/apps/org.gnome.TextEditor.png"));
    EXPECT_EQ(m_index.match({}, QStringLiteral("xterm"), QStringLiteral("XTerm")).iconPath,
        m_icons.path() + QStringLiteral("/mini.xterm_48x48.xpm"));
    // Missing files and unknown names give no icon.
    EXPECT_FALSE(m_index.match({}, QStringLiteral("firefox"), QStringLiteral("Firefox")).iconPath);
    // This entry was found, but it has no Icon key.
    EXPECT_FALSE(m_index.match({}, QStringLiteral("konsole"), QStringLiteral("konsole")).iconPath);
}

TEST_F(DesktopEntryIndexTest, AppInstalledLaterIsFoundOnceItsFolderChanged)
{
    // This first lookup must come before the write: it makes the index see the folder without
    // gimp, and the name falls back to the class.
    EXPECT_EQ(m_index.match({}, QStringLiteral("gimp"), QStringLiteral("Gimp")).localizedName, QStringLiteral("Gimp"));
    write(m_system, QStringLiteral("gimp.desktop"), "[Desktop Entry]\nName=GNU Image Manipulation Program\n");
    // Folder times may have a resolution of a second: make the change show.
    const utimbuf later {time(nullptr) + 10, time(nullptr) + 10};
    ASSERT_EQ(utime(m_system.path().toLocal8Bit().constData(), &later), 0);
    const RunningApp app = m_index.match({}, QStringLiteral("gimp"), QStringLiteral("Gimp"));
    EXPECT_EQ(app.bundleID, QStringLiteral("gimp"));
    EXPECT_EQ(app.localizedName, QStringLiteral("GNU Image Manipulation Program"));
}
