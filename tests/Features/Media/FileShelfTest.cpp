/*
 * Tests the file shelf with real files in a temporary folder: what add() takes, how a tile follows
 * its file through renames, moves and saves, how the list is stored, and what the widget and the
 * small pictures make of it. A restart is played by building the module again over the same
 * settings and calling startOnce(). Searches and pictures are made in the background, so
 * waitForSearches() or waitForDone() comes before checks that depend on them. Opened and revealed
 * paths end up in lists of the rig, where the tests read them.
 */
#include "Features/Media/FileShelfStore.h"
#include "Features/Media/FileShelfWidget.h"
#include "Features/Media/MediaRig.h"
#include "Features/Media/NotchPillButton.h"
#include "Features/Media/ShelfThumbnails.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Starts the shelf on construction, so most tests can add files right away. The folder is a member
// and is therefore deleted, with the files in it, before the MediaRig base is torn down.
struct ShelfRig : MediaRig {
    QTemporaryDir folder;

    ShelfRig() { shelf().startOnce(); }
    // Asks the module each time, so that after build() callers get the present shelf and not one
    // from before it.
    FileShelfStore& shelf() { return *module->fileShelf(); }
    // Writes the file's own name as its content, replacing a file that is already there, and
    // returns the kind of URL that add() takes.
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
    // Settings and test files stay as they are, so only what the shelf stored is there afterwards.
    void relaunch()
    {
        build();
        shelf().startOnce();
    }
    // A picture file of one colour.
    QString picture(const QString& name, const QColor& colour, QSize size = QSize(300, 200))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(name);
        // The format is given outright, so the content is PNG whatever the name ends in.
        image.save(path, "PNG");
        return path;
    }
    // The colour of the item's tile picture once every picture asked for
    // is made; invalid when there is none.
    QColor pictureColour(int index)
    {
        shelf().thumbnails()->waitForDone();
        const QImage image = shelf().thumbnail(shelf().items().at(index));
        // One pixel is enough because picture() fills the image with a single colour. The null
        // image is sorted out first, as it has no pixel to read.
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

} // namespace

TEST(FileShelfStore, AddsEachFileOnceInAnyOfItsNames)
{
    ShelfRig rig;
    int refreshes = 0;
    QObject::connect(&rig.state, &AppState::changed, [&] { ++refreshes; });
    const QUrl report = rig.file(QStringLiteral("report.pdf"));
    // add() returns how many files it really took: the web address is no local file, so two of the
    // three. However many are added, the state reports one change.
    EXPECT_EQ(
        rig.shelf().add({report, QUrl(QStringLiteral("https://example.org/x")), rig.file(QStringLiteral("b.txt"))}), 2);
    EXPECT_EQ(refreshes, 1);
    // The same file through "..", and through a link, is not added again.
    const QString detour = rig.folder.path() + QStringLiteral("/sub/../report.pdf");
    // The folder has to exist for the path through ".." to lead anywhere.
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
    // New files go at the end. 2 + 30 = 32 is eight over the limit, so the first two files and f0
    // to f5 fall out and f6 leads.
    EXPECT_EQ(rig.names().first(), QStringLiteral("f6"));
}

TEST(FileShelfStore, FollowsFilesRenamedMovedOrSavedOver)
{
    // What people and programs do to a shelved file, done while Kivo is not
    // running; at the next start the tile shows the file as it is now.
    struct Case {
        const char* what;
        std::function<void(ShelfRig&, const QString& path)> change;
        QString shown; // the tile's name; empty when the file left the shelf
        QString at; // where the file is then, below the test folder
    };
    const auto renameTo = [](const QString& to) {
        // Takes the name by value, because the returned function runs long after renameTo() has
        // returned.
        return [to](ShelfRig& rig, const QString& path) {
            // A rename does not create missing folders, which the "archive/2024" case needs.
            QDir().mkpath(QFileInfo(rig.folder.filePath(to)).path());
            // A failed ASSERT_TRUE leaves only this function, not the test, so the checks after
            // the change still run.
            ASSERT_TRUE(QFile::rename(path, rig.folder.filePath(to)));
        };
    };
    const Case cases[] = {
        {"renamed in its folder", renameTo(QStringLiteral("final.txt")), QStringLiteral("final.txt"),
            QStringLiteral("final.txt")},
        {"moved into a folder", renameTo(QStringLiteral("archive/2024/draft.txt")), QStringLiteral("draft.txt"),
            QStringLiteral("archive/2024/draft.txt")},
        {"saved over as editors do (written aside, renamed into place)",
            [](ShelfRig& rig, const QString& path) {
                rig.file(QStringLiteral("draft.txt.tmp"));
                // Uses the system call because QFile::rename() refuses to replace an existing
                // file. Afterwards the old path holds a different file, and the tile stays with
                // the path.
                ASSERT_TRUE(::rename(QFile::encodeName(rig.folder.filePath(QStringLiteral("draft.txt.tmp"))),
                                QFile::encodeName(path))
                    == 0);
            },
            QStringLiteral("draft.txt"), QStringLiteral("draft.txt")},
        {"saved with a backup of the old one",
            [](ShelfRig& rig, const QString& path) {
                // The file that was shelved lives on as "draft.txt~", and a new one takes its
                // name. The tile must stay with the name and not follow the old file.
                ASSERT_TRUE(QFile::rename(path, path + QLatin1Char('~')));
                rig.file(QStringLiteral("draft.txt"));
            },
            QStringLiteral("draft.txt"), QStringLiteral("draft.txt")},
        {"deleted", [](ShelfRig&, const QString& path) { QFile::remove(path); }, {}, {}},
    };
    for (const Case& c : cases) {
        ShelfRig rig;
        const QUrl draft = rig.file(QStringLiteral("draft.txt"));
        rig.shelf().add({draft, rig.file(QStringLiteral("other.txt"))});
        // Builds the shelf anew without starting it, so the change below happens with nothing
        // watching; startOnce() then has to work out what became of the file.
        rig.build();
        c.change(rig, draft.toLocalFile());
        rig.shelf().startOnce();
        rig.shelf().waitForSearches();
        // "other.txt" is never touched. It shows that a change costs no other entry its place, and
        // that a deleted file takes only its own tile along.
        const QStringList expected = c.shown.isEmpty() ? QStringList {QStringLiteral("other.txt")}
                                                       : QStringList {c.shown, QStringLiteral("other.txt")};
        EXPECT_EQ(rig.names(), expected) << c.what;
        // The stored shelf says so too, and the tile opens the file.
        EXPECT_EQ(ShelfItem::decode(*rig.defaults.dataValue(FileShelfStore::storageRow.key)), rig.shelf().items())
            << c.what;
        if (c.shown.isEmpty())
            continue;
        rig.shelf().open(rig.shelf().items().first());
        // Comparing the whole list shows that the file was opened exactly once, at its present
        // path and not at the old one.
        EXPECT_EQ(rig.files.opened, QStringList {rig.folder.filePath(c.at)}) << c.what;
    }
}

TEST(FileShelfStore, ARenameWhileShelvedShowsAtOnceAndOpeningFindsAMovedFile)
{
    ShelfRig rig;
    const QUrl draft = rig.file(QStringLiteral("draft.txt"));
    const QUrl notes = rig.file(QStringLiteral("notes.txt"));
    rig.shelf().add({draft, notes});
    // The folder tells of the rename; the tile follows.
    ASSERT_TRUE(QFile::rename(draft.toLocalFile(), rig.folder.filePath(QStringLiteral("final.txt"))));
    // The report of the rename arrives at a time the test cannot know, so it keeps trying, and
    // each try waits for a search the report may have started.
    ASSERT_TRUE(waitUntil([&] {
        rig.shelf().waitForSearches();
        return rig.names().first() == QLatin1String("final.txt");
    }));
    // Opened before anything told of the move: found, then opened.
    QDir(rig.folder.path()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(QFile::rename(notes.toLocalFile(), rig.folder.filePath(QStringLiteral("sub/notes.txt"))));
    // Called directly after the rename, so the shelf still has the old path and must search before
    // it can open anything.
    rig.shelf().open(rig.shelf().items().at(1));
    rig.shelf().waitForSearches();
    EXPECT_EQ(rig.files.opened, QStringList {rig.folder.filePath(QStringLiteral("sub/notes.txt"))});
    // Gone for good: showing it in the file manager takes it off the shelf.
    QFile::remove(rig.folder.filePath(QStringLiteral("sub/notes.txt")));
    // The search finds nothing this time, so nothing is shown and the entry goes.
    rig.shelf().reveal(rig.shelf().items().at(1));
    rig.shelf().waitForSearches();
    EXPECT_TRUE(rig.files.revealed.isEmpty());
    EXPECT_EQ(rig.names(), QStringList {QStringLiteral("final.txt")});
}

TEST(FileShelfStore, ADamagedEntryCostsOnlyItself)
{
    ShelfRig rig;
    rig.shelf().add({rig.file(QStringLiteral("a.txt")), rig.file(QStringLiteral("b.txt"))});
    QByteArray mixed = ShelfItem::encode({rig.shelf().items().first()});
    // Position 1 is just behind the opening bracket, so each insertion becomes the first entry.
    // The good one ends up last, after both damaged ones.
    mixed.insert(1, "{\"id\":\"broken\"},");
    // A date past what a clock can say is damage too.
    QByteArray farOff = ShelfItem::encode({rig.shelf().items().last()});
    // The true date is pushed under the key "x", so the entry stays well-formed JSON and only its
    // date is out of range.
    farOff.replace("\"added\":", "\"added\":1e300,\"x\":");
    // mid(1, size - 2) takes the brackets off the one-entry array, and the comma joins what is
    // left to the next entry.
    mixed.insert(1, farOff.mid(1, farOff.size() - 2) + ',');
    rig.defaults.setData(FileShelfStore::storageRow.key, mixed);
    rig.relaunch();
    EXPECT_EQ(rig.names(), QStringList {QStringLiteral("a.txt")});
    // Left as it was until the shelf changes.
    EXPECT_EQ(*rig.defaults.dataValue(FileShelfStore::storageRow.key), mixed);
    rig.shelf().clear();
    // Clearing removes the key altogether; no empty list is stored.
    EXPECT_FALSE(rig.defaults.contains(FileShelfStore::storageRow.key));
}

TEST(FileShelfWidget, DropsOnlyInTheNotchAndDragsOutFileLists)
{
    ShelfRig rig;
    NotchDropTarget& target = rig.module->dropTarget();
    const QUrl file = rig.file(QStringLiteral("a.txt"));
    rig.prefs.set(WidgetKind::fileShelf, WidgetPlacement::always);
    EXPECT_FALSE(target.acceptsDrops());
    EXPECT_FALSE(target.add({file}));
    // An empty shelf has nothing to show on the desktop. In the notch it counts as content even
    // while empty, which gives files a place to be dropped.
    EXPECT_FALSE(rig.views.hasContent(WidgetKind::fileShelf, rig.state, rig.prefs));
    rig.prefs.set(WidgetKind::fileShelf, WidgetPlacement::notch);
    EXPECT_TRUE(rig.views.hasContent(WidgetKind::fileShelf, rig.state, rig.prefs));
    EXPECT_TRUE(target.add({file}));
    ASSERT_EQ(rig.shelf().items().size(), 1);

    std::unique_ptr<QMimeData> drag(FileShelfWidget::dragData(rig.shelf(), rig.shelf().items().first()));
    EXPECT_EQ(drag->urls(), QList<QUrl> {file});
    EXPECT_TRUE(drag->hasFormat(QStringLiteral("text/uri-list")));
    // With the file gone the drag data is still made, but without URLs, so no dead path reaches
    // another program.
    QFile::remove(file.toLocalFile());
    drag.reset(FileShelfWidget::dragData(rig.shelf(), rig.shelf().items().first()));
    EXPECT_TRUE(drag->urls().isEmpty());

    FileShelfWidget notch(Palette {}, true, rig.shelf(), 4);
    FileShelfWidget desktop(Palette {}, false, rig.shelf(), 4);
    EXPECT_FALSE(notch.clearButton()->isHidden());
    // The desktop copy has no such button at all, not just a hidden one, so code that uses
    // clearButton() must allow for null.
    EXPECT_EQ(desktop.clearButton(), nullptr);
    notch.clearButton()->click();
    EXPECT_TRUE(rig.shelf().items().isEmpty());
    // The button belongs to a shelf with files in it and hides once its own click has emptied the
    // shelf.
    EXPECT_TRUE(notch.clearButton()->isHidden());
}

namespace {

// The caller says which buttons are down, as a press and a release differ in that. A move carries
// no button of its own; the other events carry the left one.
void sendMouse(QWidget& widget, QEvent::Type type, const QPointF& at, Qt::MouseButtons held = Qt::NoButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Returns null when no entry has this text. The test below uses the result directly, so a renamed
// entry would crash there.
QAction* menuAction(QMenu& menu, const char* text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == QLatin1String(text))
            return action;
    }
    return nullptr;
}

} // namespace

TEST(FileShelfWidget, TilesOpenOnADoubleClickAndOfferRemoveOnHover)
{
    ShelfRig rig;
    QList<QUrl> files;
    for (int i = 0; i < 20; ++i)
        files.append(rig.file(QStringLiteral("f%1.txt").arg(i)));
    rig.shelf().add(files);
    FileShelfWidget notch(Palette {}, true, rig.shelf(), 4);
    FileShelfWidget desktop(Palette {}, false, rig.shelf(), 4);
    // The newest twelve in the notch, the newest eight on the desktop.
    EXPECT_EQ(notch.shownItems(), rig.shelf().items().mid(8));
    // Of 20 files, mid(8) leaves 12 and mid(12) leaves 8.
    EXPECT_EQ(desktop.shownItems(), rig.shelf().items().mid(12));

    // The notch starts at item 8, so tile 1 is item 9, "f9.txt".
    const QPointF tile = notch.tileRect(1).center();
    // A single click opens nothing.
    sendMouse(notch, QEvent::MouseButtonPress, tile, Qt::LeftButton);
    sendMouse(notch, QEvent::MouseButtonRelease, tile);
    EXPECT_TRUE(rig.files.opened.isEmpty());
    // A double click opens the file.
    sendMouse(notch, QEvent::MouseButtonDblClick, tile, Qt::LeftButton);
    sendMouse(notch, QEvent::MouseButtonRelease, tile);
    EXPECT_EQ(rig.files.opened, QStringList {rig.folder.filePath(QStringLiteral("f9.txt"))});

    // The pointer over a tile brings its remove button; a click on it takes
    // the file off the shelf.
    int redraws = 0;
    QObject::connect(&notch, &FileShelfWidget::contentChanged, [&] { ++redraws; });
    sendMouse(notch, QEvent::MouseMove, tile);
    EXPECT_EQ(notch.hoveredTile(), 1);
    // Only that it redraws matters; how often is left open.
    EXPECT_GT(redraws, 0);
    const QPointF button = notch.removeButtonRect(1).center();
    sendMouse(notch, QEvent::MouseMove, button);
    sendMouse(notch, QEvent::MouseButtonPress, button, Qt::LeftButton);
    sendMouse(notch, QEvent::MouseButtonRelease, button);
    EXPECT_EQ(rig.shelf().items().size(), 19);
    EXPECT_FALSE(rig.names().contains(QStringLiteral("f9.txt")));
    // Still just the double click from before: the click on the remove button did not open the
    // file as well.
    EXPECT_EQ(rig.files.opened.size(), 1);

    // The desktop takes no pointer at all.
    sendMouse(desktop, QEvent::MouseButtonDblClick, desktop.tileRect(0).center(), Qt::LeftButton);
    EXPECT_EQ(rig.files.opened.size(), 1);
    EXPECT_EQ(desktop.contextMenu(0, nullptr), nullptr);
}

TEST(FileShelfWidget, ATilesMenuActsOnItsFile)
{
    ShelfRig rig;
    rig.shelf().add({rig.file(QStringLiteral("a.txt")), rig.file(QStringLiteral("b.txt"))});
    FileShelfWidget notch(Palette {}, true, rig.shelf(), 4);
    std::unique_ptr<QMenu> menu(notch.contextMenu(1, nullptr));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // Separators have no text of their own, so a dash stands for them and their place in the menu
    // is checked too.
    for (QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("Open"), QStringLiteral("Show in File Manager"), QStringLiteral("-"),
            QStringLiteral("Remove from Shelf")}));
    menuAction(*menu, "Open")->trigger();
    menuAction(*menu, "Show in File Manager")->trigger();
    // Index 1 is "b.txt", the second file added; both actions must reach it and not the first
    // tile.
    EXPECT_EQ(rig.files.opened, QStringList {rig.folder.filePath(QStringLiteral("b.txt"))});
    EXPECT_EQ(rig.files.revealed, QStringList {rig.folder.filePath(QStringLiteral("b.txt"))});
    menuAction(*menu, "Remove from Shelf")->trigger();
    EXPECT_EQ(rig.names(), QStringList {QStringLiteral("a.txt")});
    // One file is left, so index 1 no longer has a tile.
    EXPECT_EQ(notch.contextMenu(1, nullptr), nullptr);
}

TEST(ShelfThumbnails, PicturesAreSmallAndOnlyForPictures)
{
    ShelfRig rig;
    const QString wide = rig.picture(QStringLiteral("wide.png"), Qt::red, QSize(4000, 1000));
    ASSERT_EQ(rig.shelf().add({QUrl::fromLocalFile(wide), rig.file(QStringLiteral("notes.txt"))}), 2);
    EXPECT_EQ(rig.pictureColour(0), QColor(Qt::red));
    const QImage picture = rig.shelf().thumbnail(rig.shelf().items().at(0));
    // The longer side shrinks to maxPixels and the shape is kept: 4000 by 1000 is 4 to 1, so the
    // height is a quarter of the width.
    EXPECT_EQ(picture.size(), QSize(ShelfThumbnails::maxPixels, ShelfThumbnails::maxPixels / 4));
    EXPECT_FALSE(rig.pictureColour(1).isValid());

    // Off the shelf, off the cache.
    const ShelfItem taken = rig.shelf().items().at(0);
    rig.shelf().remove(taken.id);
    EXPECT_TRUE(rig.shelf().thumbnail(taken).isNull());
    // Pictures are made again after a restart.
    rig.shelf().add({QUrl::fromLocalFile(wide)});
    rig.relaunch();
    // "notes.txt" kept index 0, and the picture was added again behind it, so it is now at index
    // 1.
    EXPECT_EQ(rig.pictureColour(1), QColor(Qt::red));
}

TEST(ShelfThumbnails, AChangedFileNeverShowsItsOldPicture)
{
    // What happens to the shelved file, and the colour its tile shows after
    // (none for a file that is no longer the one shelved).
    const struct {
        const char* what;
        std::function<void(ShelfRig&, const QString&)> change;
        QColor after;
    } cases[] = {
        {"rewritten in place",
            [](ShelfRig& rig, const QString& path) {
                QImage image(300, 200, QImage::Format_RGB32);
                image.fill(Qt::green);
                QFile file(path);
                // Writes into the shelved file itself. It is still the same file, so its tile gets
                // a new picture.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                image.save(&file, "PNG");
                (void)rig;
            },
            QColor(Qt::green)},
        {"replaced by another file",
            [](ShelfRig& rig, const QString& path) {
                const QString other = rig.picture(QStringLiteral("other.png"), Qt::blue);
                // QFile::rename() does not overwrite, so the path is freed first. It then holds a
                // proper picture, but of another file, and blue on the tile would be wrong.
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(QFile::rename(other, path));
            },
            QColor()},
        {"moved away",
            [](ShelfRig& rig, const QString& path) {
                ASSERT_TRUE(QFile::rename(path, rig.folder.filePath("moved.png")));
            },
            QColor()},
    };
    for (const auto& c : cases) {
        ShelfRig rig;
        const QString path = rig.picture(QStringLiteral("a.png"), Qt::red);
        rig.shelf().add({QUrl::fromLocalFile(path)});
        // Makes sure that a picture was there, or its absence later on would prove nothing.
        ASSERT_EQ(rig.pictureColour(0), QColor(Qt::red)) << c.what;
        c.change(rig, path);
        // The desktop's file watch reports the change; the old picture is
        // gone the moment it does.
        rig.shelf().thumbnails()->recheck(path);
        // Checked before pictureColour() waits for new pictures, so it sees the moment in between:
        // no picture is better than an outdated one.
        EXPECT_TRUE(rig.shelf().thumbnail(rig.shelf().items().at(0)).isNull()) << c.what;
        EXPECT_EQ(rig.pictureColour(0), c.after) << c.what;
    }
}

TEST(ShelfThumbnails, TheFileWatchReportsChanges)
{
    ShelfRig rig;
    const QString path = rig.picture(QStringLiteral("a.png"), Qt::red);
    rig.shelf().add({QUrl::fromLocalFile(path)});
    ASSERT_EQ(rig.pictureColour(0), QColor(Qt::red));
    // Both the signal and the timer end the loop; only the signal sets this, so it tells the two
    // apart.
    bool changed = false;
    QEventLoop loop;
    // The loop is the connection's context object. It is destroyed before "changed", so the
    // handler cannot run with a dead reference.
    QObject::connect(&rig.shelf(), &FileShelfStore::thumbnailsChanged, &loop, [&] {
        changed = true;
        loop.quit();
    });
    // Only a guard against a hang: the watch reports well before it.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // Done after connecting, so the report cannot be missed.
    ASSERT_TRUE(QFile::rename(path, rig.folder.filePath(QStringLiteral("moved.png"))));
    loop.exec();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(rig.shelf().thumbnail(rig.shelf().items().at(0)).isNull());
}
