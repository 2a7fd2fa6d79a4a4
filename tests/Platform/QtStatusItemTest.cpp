#include "Platform/QtStatusItem.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

QList<QAction*> entries(const QMenu* menu)
{
    return menu->actions();
}

} // namespace

TEST(QtStatusItem, TitlesShowLiterally)
{
    struct Case {
        QString title;
        int indentation;
        QString text;
    };
    const QString indent = QString(2, QChar(0x2003));
    const Case cases[] = {
        {"Settings & Permissions", 0, "Settings && Permissions"},
        {"Tom & Jerry & Co", 0, "Tom && Jerry && Co"},
        {"a\tb", 0, "a b"},
        {"5 min", 1, indent + "5 min"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtStatusItem::actionText(c.title, c.indentation), c.text) << c.title.toStdString();
}

TEST(QtStatusItem, BuildsTheMenuFromItsDescription)
{
    QtStatusItem statusItem;
    QStringList triggered;

    MenuItem header;
    header.title = "Kivo";
    MenuItem pet;
    pet.title = "Desktop Pet";
    pet.checked = true;
    pet.tag = 9;
    pet.action
        = [&](const MenuItem& sender) { triggered.append(QStringLiteral("%1 %2").arg(sender.title).arg(sender.tag)); };
    MenuItem quit;
    quit.title = "Quit Kivo";
    quit.keyEquivalent = "q";
    quit.action = [&](const MenuItem& sender) { triggered.append(sender.title); };
    MenuItem child;
    child.title = "Tide";
    child.representedObject = QStringLiteral("tide");
    child.action = [&](const MenuItem& sender) { triggered.append(sender.representedObject.toString()); };
    MenuItem wallpaper;
    wallpaper.title = "Wallpaper";
    wallpaper.submenu = {child};

    const QList<MenuItem> items = {header, MenuItem::separator(), wallpaper, pet, quit};
    for (int round = 0; round < 2; ++round) {
        statusItem.setMenu(items);
        const QList<QAction*> actions = entries(statusItem.menu());
        ASSERT_EQ(actions.size(), 5) << "a rebuild replaces, never adds";
        EXPECT_FALSE(actions[0]->isEnabled());
        EXPECT_TRUE(actions[1]->isSeparator());
        ASSERT_NE(actions[2]->menu(), nullptr);
        EXPECT_TRUE(actions[2]->isEnabled());
        EXPECT_TRUE(actions[3]->isChecked());
        EXPECT_FALSE(actions[4]->isCheckable());
        EXPECT_EQ(actions[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

        actions[3]->trigger();
        actions[4]->trigger();
        actions[2]->menu()->actions().first()->trigger();
    }
    EXPECT_EQ(triggered, (QStringList {"Desktop Pet 9", "Quit Kivo", "tide", "Desktop Pet 9", "Quit Kivo", "tide"}));
}

TEST(QtStatusItem, RebuildingFromAboutToShowIsSafe)
{
    QtStatusItem statusItem;
    int rebuilds = 0;
    QObject::connect(&statusItem, &StatusItem::menuAboutToShow, [&] {
        ++rebuilds;
        MenuItem item;
        item.title = QStringLiteral("Round %1").arg(rebuilds);
        MenuItem child;
        child.title = "Inner";
        item.submenu = {child};
        statusItem.setMenu({item});
    });
    for (int i = 0; i < 3; ++i)
        Q_EMIT statusItem.menu()->aboutToShow();
    ASSERT_EQ(statusItem.menu()->actions().size(), 1);
    EXPECT_EQ(statusItem.menu()->actions().first()->text(), "Round 3");
}
