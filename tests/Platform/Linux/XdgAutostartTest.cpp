#include "Platform/Linux/XdgAutostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a desktop does with an Exec value of one quoted argument: undo the
// string escapes, then the quoting, then "%%". Written from the Desktop Entry
// rules, independently of the code under test.
std::optional<QString> readBackProgram(const QString& exec)
{
    QString unescaped;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec.at(i) == QLatin1Char('\\') && i + 1 < exec.size()) {
            const QChar next = exec.at(++i);
            if (next == QLatin1Char('s'))
                unescaped += QLatin1Char(' ');
            else if (next == QLatin1Char('n'))
                unescaped += QLatin1Char('\n');
            else if (next == QLatin1Char('t'))
                unescaped += QLatin1Char('\t');
            else if (next == QLatin1Char('\\'))
                unescaped += QLatin1Char('\\');
            else
                return std::nullopt;
            continue;
        }
        unescaped += exec.at(i);
    }
    if (unescaped.size() < 2 || !unescaped.startsWith(QLatin1Char('"')) || !unescaped.endsWith(QLatin1Char('"')))
        return std::nullopt;
    const QString inner = unescaped.mid(1, unescaped.size() - 2);
    QString argument;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= inner.size())
                return std::nullopt;
            const QChar next = inner.at(++i);
            if (!QStringLiteral("\"`$\\").contains(next))
                return std::nullopt;
            argument += next;
            continue;
        }
        // An unescaped quote, backtick or dollar would end or break the argument.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            return std::nullopt;
        argument += c;
    }
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument.at(i) == QLatin1Char('%')) {
            if (i + 1 >= argument.size() || argument.at(i + 1) != QLatin1Char('%'))
                return std::nullopt; // a field code
            argument.remove(i, 1);
        }
    }
    return argument;
}

TEST(XdgAutostart, ExecValueQuotesAndEscapesThePath)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("/usr/bin/kivo"), QStringLiteral("\"/usr/bin/kivo\"")},
        {QStringLiteral("/opt/My Apps/kivo"), QStringLiteral("\"/opt/My Apps/kivo\"")},
        {QStringLiteral("/opt/a$b/kivo"), QStringLiteral("\"/opt/a\\\\$b/kivo\"")},
        {QStringLiteral("/opt/a\\b/kivo"), QStringLiteral("\"/opt/a\\\\\\\\b/kivo\"")},
        {QStringLiteral("/opt/100%/kivo"), QStringLiteral("\"/opt/100%%/kivo\"")},
        {QStringLiteral("/opt/say \"hi\"/kivo"), QStringLiteral("\"/opt/say \\\\\"hi\\\\\"/kivo\"")},
    };
    for (const auto& [program, expected] : cases)
        EXPECT_EQ(XdgAutostart::execValue(program), expected) << program.toStdString();
}

TEST(XdgAutostart, ExecValueReadsBackAsTheSamePath)
{
    const QStringList programs = {
        QStringLiteral("/usr/bin/kivo"),
        QStringLiteral("/home/ann/Apps/Kivo (test)/kivo"),
        QStringLiteral("/tmp/$HOME/`id`/kivo"),
        QStringLiteral("/tmp/back\\slash\\\\double/kivo"),
        QStringLiteral("/tmp/%u %f %%/kivo"),
        QStringLiteral("/tmp/quote\"d'/kivo;rm -rf ~&|<>*?#"),
        QStringLiteral("/tmp/ünïcødé/キボ"),
    };
    for (const QString& program : programs) {
        const std::optional<QString> exec = XdgAutostart::execValue(program);
        ASSERT_TRUE(exec) << program.toStdString();
        EXPECT_EQ(readBackProgram(*exec), program) << exec->toStdString();
    }
}

TEST(XdgAutostart, ExecValueRefusesPathsAnEntryCannotCarry)
{
    for (const QString& program : {QString(), QStringLiteral("kivo"), QStringLiteral("bin/kivo"),
             QStringLiteral("/tmp/new\nline/kivo"), QStringLiteral("/tmp/tab\tkivo"), QStringLiteral("/tmp/del\x7f")})
        EXPECT_FALSE(XdgAutostart::execValue(program)) << program.toStdString();
}

class XdgAutostartFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString entryPath() const { return dir.filePath(QStringLiteral("config/autostart/kivo.desktop")); }
    void writeEntry(const QByteArray& contents)
    {
        QDir().mkpath(QFileInfo(entryPath()).absolutePath());
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QByteArray readEntry() const
    {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    const QString program = QStringLiteral("/opt/Kivo Apps/kivo");
};

TEST_F(XdgAutostartFiles, RegisterWritesTheEntryAndUnregisterRemovesIt)
{
    XdgAutostart item(entryPath(), program);
    EXPECT_EQ(item.status(), LoginItem::Status::NotRegistered);

    QString error;
    ASSERT_TRUE(item.registerItem(error)) << error.toStdString();
    EXPECT_EQ(readEntry(),
        QByteArrayLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Kivo\n"
                          "Exec=\"/opt/Kivo Apps/kivo\"\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n"));
    EXPECT_EQ(item.status(), LoginItem::Status::Enabled);
    // Nothing but the entry is left next to it (the temporary file is gone).
    EXPECT_EQ(QDir(QFileInfo(entryPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("kivo.desktop")});

    ASSERT_TRUE(item.unregisterItem(error));
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(item.status(), LoginItem::Status::NotRegistered);
    EXPECT_TRUE(item.unregisterItem(error));
}

TEST_F(XdgAutostartFiles, StatusIsReadBackFromTheEntry)
{
    const QByteArray ours = XdgAutostart::entryContents(*XdgAutostart::execValue(program));
    const std::vector<std::tuple<const char*, QByteArray, LoginItem::Status>> cases = {
        {"ours", ours, LoginItem::Status::Enabled},
        {"hidden by the session settings", ours + "Hidden=true\n", LoginItem::Status::Disabled},
        {"switched off in GNOME",
            QByteArray(ours).replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"),
            LoginItem::Status::Disabled},
        {"another copy of the app", "[Desktop Entry]\nType=Application\nName=Kivo\nExec=\"/old/place/kivo\"\n",
            LoginItem::Status::Disabled},
        {"Exec only in another group", "[Desktop Action x]\nExec=\"/opt/Kivo Apps/kivo\"\n",
            LoginItem::Status::Disabled},
        {"comments and blank lines around", "# made by hand\n\n" + ours + "\n# end\n", LoginItem::Status::Enabled},
        {"empty file", QByteArray(), LoginItem::Status::Disabled},
    };
    XdgAutostart item(entryPath(), program);
    for (const auto& [name, contents, expected] : cases) {
        writeEntry(contents);
        EXPECT_EQ(item.status(), expected) << name;
    }
}

TEST_F(XdgAutostartFiles, RegisteringReplacesAnEntrySwitchedOffElsewhere)
{
    writeEntry("[Desktop Entry]\nType=Application\nName=Kivo\nExec=\"/old/place/kivo\"\nHidden=true\n");
    XdgAutostart item(entryPath(), program);
    QString error;
    ASSERT_TRUE(item.registerItem(error));
    EXPECT_EQ(item.status(), LoginItem::Status::Enabled);
    EXPECT_FALSE(readEntry().contains("Hidden"));
}

TEST_F(XdgAutostartFiles, RegisterReportsWhyItFailed)
{
    // A program path no entry can carry.
    XdgAutostart unrepresentable(entryPath(), QStringLiteral("relative/kivo"));
    QString error;
    EXPECT_FALSE(unrepresentable.registerItem(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(entryPath()));

    // A folder where the entry belongs cannot be replaced or removed.
    QDir().mkpath(entryPath());
    XdgAutostart item(entryPath(), program);
    error.clear();
    EXPECT_FALSE(item.registerItem(error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(item.unregisterItem(error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(XdgAutostartPaths, FollowTheEnvironment)
{
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedAppImage = qgetenv("APPIMAGE");

    qputenv("XDG_CONFIG_HOME", "/tmp/kivo-config");
    EXPECT_EQ(XdgAutostart::defaultFilePath(), QStringLiteral("/tmp/kivo-config/autostart/kivo.desktop"));
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(XdgAutostart::defaultFilePath(), QDir::homePath() + QStringLiteral("/.config/autostart/kivo.desktop"));

    qputenv("APPIMAGE", "/home/ann/Kivo.AppImage");
    EXPECT_EQ(XdgAutostart::currentProgram(), QStringLiteral("/home/ann/Kivo.AppImage"));
    qunsetenv("APPIMAGE");
    EXPECT_EQ(XdgAutostart::currentProgram(), QCoreApplication::applicationFilePath());

    qputenv("XDG_CONFIG_HOME", savedConfig);
    if (!savedAppImage.isEmpty())
        qputenv("APPIMAGE", savedAppImage);
}

} // namespace
