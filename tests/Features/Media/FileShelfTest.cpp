#include "Features/Media/FileShelfStore.h"
#include "Features/Media/FileShelfWidget.h"
#include "Features/Media/MediaRig.h"
#include "Features/Media/NotchPillButton.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

struct ShelfRig : MediaRig {
    QTemporaryDir folder;

    ShelfRig() { shelf().startOnce(); }
    FileShelfStore& shelf() { return *module->fileShelf(); }
    QUrl file(const QString& name)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(name.toUtf8());
        return QUrl::fromLocalFile(path);
    }
    QStringList names()
    {
        QStringList list;
        for (const ShelfItem& item : shelf().items())
            list.append(item.name);
        return list;
    }
    void relaunch()
    {
        build();
        shelf().startOnce();
    }
};

} // namespace

TEST(FileShelfStore, AddsEachFileOnceInAnyOfItsNames)
{
    ShelfRig rig;
    int refreshes = 0;
    QObject::connect(&rig.state, &AppState::changed, [&] { ++refreshes; });
    const QUrl report = rig.file(QStringLiteral("report.pdf"));
    EXPECT_EQ(
        rig.shelf().add({report, QUrl(QStringLiteral("https://example.org/x")), rig.file(QStringLiteral("b.txt"))}), 2);
    EXPECT_EQ(refreshes, 1);
    // The same file through "..", and through a link, is not added again.
    const QString detour = rig.folder.path() + QStringLiteral("/sub/../report.pdf");
    QDir(rig.folder.path()).mkdir(QStringLiteral("sub"));
    QFile::link(report.toLocalFile(), rig.folder.filePath(QStringLiteral("alias.pdf")));
    EXPECT_EQ(rig.shelf().add(
                  {QUrl::fromLocalFile(detour), QUrl::fromLocalFile(rig.folder.filePath(QStringLiteral("alias.pdf")))}),
        0);
    EXPECT_EQ(rig.names(), (QStringList {QStringLiteral("report.pdf"), QStringLiteral("b.txt")}));

    // Thirty more leave the 24 newest.
    QList<QUrl> many;
    for (int i = 0; i < 30; ++i)
        many.append(rig.file(QStringLiteral("f%1").arg(i)));
    rig.shelf().add(many);
    EXPECT_EQ(rig.shelf().items().size(), FileShelfStore::maxItems);
    EXPECT_EQ(rig.names().first(), QStringLiteral("f6"));
}

TEST(FileShelfStore, NoticesMovedAndReplacedFiles)
{
    ShelfRig rig;
    const QUrl moved = rig.file(QStringLiteral("moved.txt"));
    const QUrl replaced = rig.file(QStringLiteral("replaced.txt"));
    const QUrl kept = rig.file(QStringLiteral("kept.txt"));
    rig.shelf().add({moved, replaced, kept});
    ASSERT_TRUE(QFile::rename(moved.toLocalFile(), rig.folder.filePath(QStringLiteral("elsewhere.txt"))));
    // Another file now stands under the old name (as an editor saves: the
    // old one moved aside, a new one written in its place).
    ASSERT_TRUE(QFile::rename(replaced.toLocalFile(), rig.folder.filePath(QStringLiteral("replaced.txt~"))));
    rig.file(QStringLiteral("replaced.txt"));

    // Opening a file that is no longer there takes it off the shelf.
    rig.shelf().open(rig.shelf().items().at(1));
    EXPECT_TRUE(rig.files.opened.isEmpty());
    EXPECT_EQ(rig.names(), (QStringList {QStringLiteral("moved.txt"), QStringLiteral("kept.txt")}));
    rig.shelf().reveal(rig.shelf().items().at(1));
    EXPECT_EQ(rig.files.revealed, QStringList {kept.toLocalFile()});

    rig.relaunch();
    EXPECT_EQ(rig.names(), QStringList {QStringLiteral("kept.txt")});
    EXPECT_EQ(ShelfItem::decode(*rig.defaults.dataValue(FileShelfStore::storageKey())).size(), 1);
}

TEST(FileShelfStore, ADamagedEntryCostsOnlyItself)
{
    ShelfRig rig;
    rig.shelf().add({rig.file(QStringLiteral("a.txt")), rig.file(QStringLiteral("b.txt"))});
    QByteArray mixed = ShelfItem::encode({rig.shelf().items().first()});
    mixed.insert(1, "{\"id\":\"broken\"},");
    rig.defaults.setData(FileShelfStore::storageKey(), mixed);
    rig.relaunch();
    EXPECT_EQ(rig.names(), QStringList {QStringLiteral("a.txt")});
    // Left as it was until the shelf changes.
    EXPECT_EQ(*rig.defaults.dataValue(FileShelfStore::storageKey()), mixed);
    rig.shelf().clear();
    EXPECT_FALSE(rig.defaults.contains(FileShelfStore::storageKey()));
}

TEST(FileShelfWidget, DropsOnlyInTheNotchAndDragsOutFileLists)
{
    ShelfRig rig;
    NotchDropTarget& target = rig.module->dropTarget();
    const QUrl file = rig.file(QStringLiteral("a.txt"));
    rig.prefs.set(WidgetKind::fileShelf, WidgetPlacement::always);
    EXPECT_FALSE(target.acceptsDrops());
    EXPECT_FALSE(target.add({file}));
    EXPECT_FALSE(rig.views.hasContent(WidgetKind::fileShelf, rig.state, rig.prefs));
    rig.prefs.set(WidgetKind::fileShelf, WidgetPlacement::notch);
    EXPECT_TRUE(rig.views.hasContent(WidgetKind::fileShelf, rig.state, rig.prefs));
    EXPECT_TRUE(target.add({file}));
    ASSERT_EQ(rig.shelf().items().size(), 1);

    std::unique_ptr<QMimeData> drag(FileShelfWidget::dragData(rig.shelf(), rig.shelf().items().first()));
    EXPECT_EQ(drag->urls(), QList<QUrl> {file});
    EXPECT_TRUE(drag->hasFormat(QStringLiteral("text/uri-list")));
    QFile::remove(file.toLocalFile());
    drag.reset(FileShelfWidget::dragData(rig.shelf(), rig.shelf().items().first()));
    EXPECT_TRUE(drag->urls().isEmpty());

    FileShelfWidget notch(Palette {}, true, rig.shelf(), 4);
    FileShelfWidget desktop(Palette {}, false, rig.shelf(), 4);
    EXPECT_FALSE(notch.clearButton()->isHidden());
    EXPECT_EQ(desktop.clearButton(), nullptr);
    notch.clearButton()->click();
    EXPECT_TRUE(rig.shelf().items().isEmpty());
    EXPECT_TRUE(notch.clearButton()->isHidden());
}
