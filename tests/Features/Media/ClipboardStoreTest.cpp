/*
 * Puts the clipboard history through its whole path: a copy set on a rig's clipboard becomes a
 * ClipItem at the front of the store's list, picture bytes go to files of their own, and the list
 * is saved after a quiet spell and read back on relaunch. ClipboardRig feeds copies made in this
 * process, ForeignCopyRig those of another program, answered through a reader. Time comes from the
 * rig's clock and file work happens in the background, so a check on the disk needs waitForFiles()
 * or flush() first. The options panel and the widgets act on the same store, and a separate
 * process is killed while it writes the history.
 */
#include "Features/Media/ClipboardStore.h"
#include "Features/Media/ClipboardHistoryFile.h"
#include "Features/Media/ClipboardOptions.h"
#include "Features/Media/ClipboardRig.h"
#include "Features/Media/ClipboardWidget.h"
#include "Surface/WidgetOptions.h"
#include "support/LogCapture.h"
#include "support/PngBytes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

// preview() and symbol() are worked out from the item's own fields, so these items are built by
// hand and need no store.
TEST(ClipItem, PreviewsAndSymbols)
{
    const auto text = [](const char* content) {
        ClipItem item;
        item.text = QString::fromUtf8(content);
        return item;
    };
    // Each run of whitespace becomes one space and the ends are trimmed, so a text of several
    // lines fits on one row.
    EXPECT_EQ(text("  one\ntwo\tthree \n").preview(), QStringLiteral("one two three"));
    // Blanks around an address do not keep it from counting as a link.
    EXPECT_EQ(text(" https://example.org ").symbol(), QStringLiteral("link"));
    // The test for a link is case-sensitive: with the scheme in capitals the same address is plain
    // text.
    EXPECT_EQ(text("HTTPS://example.org").symbol(), QStringLiteral("text.alignleft"));
    ClipItem files;
    files.kind = ClipItem::Kind::files;
    // A file entry with no paths still needs a label, so it falls back to the wording and symbol
    // of a single file.
    files.paths = QStringList {};
    EXPECT_EQ(files.preview(), QStringLiteral("File"));
    EXPECT_EQ(files.symbol(), QStringLiteral("doc"));
    // The first path's file name stands for the whole list and the others are counted: three paths
    // give "report.pdf" and 3 - 1 = 2 more.
    files.paths = QStringList {QStringLiteral("/a/report.pdf"), QStringLiteral("/b/x"), QStringLiteral("/c/y")};
    EXPECT_EQ(files.preview(), QStringLiteral("report.pdf and 2 more"));
    EXPECT_EQ(files.symbol(), QStringLiteral("doc.on.doc"));
    ClipItem image;
    image.kind = ClipItem::Kind::image;
    // With no size known the label is the bare word; a recorded picture adds its width and height
    // to it.
    EXPECT_EQ(image.preview(), QStringLiteral("Image"));
}

TEST(ClipboardStore, TextIsRecordedOnceAndMovesUpWhenCopiedAgain)
{
    ClipboardRig rig;
    rig.clipboard->setMimeData(textCopy(QStringLiteral("first")));
    rig.clipboard->setMimeData(textCopy(QStringLiteral("second")));
    ASSERT_EQ(rig.previews(), (QStringList {QStringLiteral("second"), QStringLiteral("first")}));
    // Noted while "first" is the bottom row, so that the check further down can tell a moved entry
    // from a new one with the same text.
    const QUuid firstId = rig.store().items().last().id;
    // Without this step the old and the new date would be equal, and the date check below would
    // prove nothing.
    rig.clock.advance(5s);
    rig.clipboard->setMimeData(textCopy(QStringLiteral("first")));
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(rig.store().items().first().id, firstId);
    EXPECT_EQ(rig.store().items().first().date, rig.clock.now());

    // Blank text is not an entry; a long text keeps its first 20000 characters.
    rig.clipboard->setMimeData(textCopy(QStringLiteral(" \n\t ")));
    EXPECT_EQ(rig.store().items().size(), 2);
    // The leading blanks are stored and count towards the limit: 25002 characters go in, 20000
    // stay, and the text still begins with them. Trimming belongs to preview(), not to what is
    // kept.
    rig.clipboard->setMimeData(textCopy(QStringLiteral("  ") + QString(25000, QLatin1Char('z'))));
    ASSERT_EQ(rig.store().items().size(), 3);
    EXPECT_EQ(rig.store().items().first().text->size(), ClipboardStore::maxTextLength);
    EXPECT_TRUE(rig.store().items().first().text->startsWith(QStringLiteral("  z")));
}

TEST(ClipboardStore, SecretCopiesAreNeverRecorded)
{
    ClipboardRig rig;
    // The KDE hint is judged by its value: the same format is refused with "secret" and recorded
    // with "public". The two nspasteboard types are refused.
    const struct {
        const char* format;
        QByteArray value;
        bool recorded;
    } cases[] = {{"x-kde-passwordManagerHint", "secret", false}, {"org.nspasteboard.ConcealedType", "", false},
        {"org.nspasteboard.TransientType", "", false}, {"x-kde-passwordManagerHint", "public", true}};
    int expected = 0;
    for (const auto& c : cases) {
        // Format and value go into the text so that each copy is different. A repeated text would
        // only move an entry up, and the count could not show whether it was recorded.
        QMimeData* data
            = textCopy(QStringLiteral("hunter2 ") + QString::fromUtf8(c.format) + QString::fromLatin1(c.value));
        data->setData(QString::fromUtf8(c.format), c.value);
        rig.clipboard->setMimeData(data);
        // The count runs on through the cases, so a secret recorded in one of them would make the
        // later ones fail as well.
        expected += c.recorded ? 1 : 0;
        EXPECT_EQ(rig.store().items().size(), expected) << c.format;
    }
    rig.flush();
    QFile file(ClipboardHistoryFile::historyPath(rig.folder()));
    // The one "public" copy gives the store something to save, so this file exists and the search
    // below does not pass for want of a history.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The searched text is the first case's, put together as above from prefix, format and value.
    EXPECT_FALSE(file.readAll().contains("hunter2 x-kde-passwordManagerHintsecret"));
}

TEST(ClipboardStore, ImagesAreWrittenOffTheMainThreadWithCaptionAndLimits)
{
    ClipboardRig rig;
    rig.clipboard->setMimeData(imageCopy(pngBytes(40, 30)));
    rig.clipboard->setMimeData(imageCopy(pngBytes(40, 30)));
    ASSERT_EQ(rig.store().items().size(), 2); // the same image twice is two entries
    // The entries above were in the list at once; only their files are still being written, so the
    // checks on the disk wait here.
    rig.store().waitForFiles();
    // Held as a copy, because it is needed after remove() has taken the entry out of the list.
    const ClipItem image = rig.store().items().first();
    EXPECT_EQ(image.preview(), QStringLiteral("Image 40 \u00D7 30"));
    EXPECT_EQ(image.imageType, QStringLiteral("image/png"));
    // imageFile is a name relative to the history folder, not a full path.
    const QFileInfo file(rig.folder() + QLatin1Char('/') + *image.imageFile);
    ASSERT_TRUE(file.exists());
    // What people copy can be private, so neither the picture nor its folder may carry a single
    // permission bit for group or others.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_TRUE(file.permissions() & QFileDevice::ReadOwner);
    EXPECT_FALSE(file.permissions() & others);
    const QFileInfo folder(rig.folder());
    EXPECT_FALSE(folder.permissions() & others);

    // Over 12 MiB the image is not remembered.
    QMimeData* huge = imageCopy(QByteArray(ClipboardStore::maxImageBytes + 1, 'x'));
    rig.clipboard->setMimeData(huge);
    EXPECT_EQ(rig.store().items().size(), 2);

    // Removing the entry deletes its file.
    rig.store().remove(image);
    // Deleting is background work just like writing, so the file may still be there until this
    // returns.
    rig.store().waitForFiles();
    EXPECT_FALSE(QFile::exists(file.filePath()));
}

// The owner of the clipboard may be slow or never answer. The store therefore asks for formats and
// contents on another thread and adds an entry only when it has everything.
TEST(ClipboardStore, AnotherProgramsCopyIsDecidedAndFetchedOffTheMainThread)
{
    ForeignCopyRig rig;
    const QString png = QStringLiteral("image/png");
    const QString utf8 = QStringLiteral("UTF8_STRING");
    const QString uriList = QStringLiteral("text/uri-list");
    const QByteArray picture = pngBytes(64, 48);
    // Where a file list and text are both offered, the file list wins: its two lines give "a.pdf"
    // and 2 - 1 = 1 more.
    const struct {
        const char* what;
        QStringList offered;
        // A format that is offered but has no answer here stands for an owner that promises data
        // and does not deliver it.
        QHash<QString, QByteArray> answers;
        QString preview; // of the new first entry; none when nothing is recorded
    } cases[] = {
        {"text", {QStringLiteral("TARGETS"), utf8}, {{utf8, "Harbour notes"}}, QStringLiteral("Harbour notes")},
        {"files", {uriList, utf8}, {{uriList, "file:///home/ada/a.pdf\r\nfile:///home/ada/b.pdf\r\n"}},
            QStringLiteral("a.pdf and 1 more")},
        {"a picture, its size read from what arrived", {png}, {{png, picture}}, QStringLiteral("Image 64 \u00D7 48")},
        {"a picture that never arrives", {png}, {}, {}},
        {"a picture over the limit", {png}, {{png, QByteArray(ClipboardStore::maxImageBytes + 1, 'x')}}, {}},
        {"a password manager's secret", {utf8, QStringLiteral("x-kde-passwordManagerHint")},
            {{utf8, "hunter2"}, {QStringLiteral("x-kde-passwordManagerHint"), "secret"}}, {}},
        {"the owner does not answer at all", {}, {}, {}},
    };
    for (const auto& c : cases) {
        // One store serves all the cases and keeps their entries, so each case is measured against
        // the count it starts with.
        const qsizetype before = rig.store().items().size();
        rig.copy(c.offered, c.answers);
        // Nothing is decided on the main thread: the entry comes later, whole.
        EXPECT_EQ(rig.store().items().size(), before) << c.what;
        // Here the wait covers the fetch too: once it returns, the entry is either in the list or
        // refused.
        rig.store().waitForFiles();
        EXPECT_FALSE(rig.reader.onMainThread) << c.what;
        // The formats come before any content, so a hint that marks a secret is known before the
        // text is asked for. value(0) gives an empty string when nothing was asked, which fails
        // the check instead of crashing.
        EXPECT_EQ(rig.reader.asked.value(0), QStringLiteral("formats")) << c.what;
        if (c.preview.isEmpty()) {
            EXPECT_EQ(rig.store().items().size(), before) << c.what;
            continue;
        }
        ASSERT_EQ(rig.store().items().size(), before + 1) << c.what;
        EXPECT_EQ(rig.store().items().first().preview(), c.preview) << c.what;
    }
    // The picture's file holds the bytes that came, and it is the only one:
    // the copies that failed left no file behind.
    const ClipItem image = *std::find_if(rig.store().items().cbegin(), rig.store().items().cend(),
        [](const ClipItem& item) { return item.kind == ClipItem::Kind::image; });
    EXPECT_EQ(image.imageType, png);
    QFile file(rig.folder() + QLatin1Char('/') + *image.imageFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The owner's bytes are stored unchanged, not decoded and encoded again, so the file can be
    // compared byte for byte.
    EXPECT_EQ(file.readAll(), picture);
    rig.flush();
    // The filter leaves out the history file, which flush() has just written to the same folder.
    EXPECT_EQ(QDir(rig.folder()).entryList(QDir::Files).filter(QStringLiteral(".png")).size(), 1);
}

TEST(ClipboardStore, ARowCopiedBackWhileAForeignCopyIsFetchedStaysOnTop)
{
    ForeignCopyRig rig;
    const QString utf8 = QStringLiteral("UTF8_STRING");
    for (const char* text : {"older", "newer"}) {
        rig.copy({utf8}, {{utf8, text}});
        rig.store().waitForFiles();
    }
    // Another program copies; before its entry is in, the user copies an
    // older row back: that row is what the clipboard holds, so it stays on
    // top and the other program's copy goes below it.
    rig.copy({utf8}, {{utf8, "fetched"}});
    // The last row is "older". There is no wait before this call, so "fetched" is not in the list
    // yet; put on top when it arrives, it would push the row the user just chose down to second
    // place.
    rig.store().copy(rig.store().items().last());
    rig.store().waitForFiles();
    EXPECT_EQ(
        rig.previews(), (QStringList {QStringLiteral("older"), QStringLiteral("fetched"), QStringLiteral("newer")}));

    // Copies that come later go on top again.
    rig.copy({utf8}, {{utf8, "latest"}});
    // Going below the top row was for the one fetch that the user's copy overtook; a later fetch
    // must not inherit it.
    rig.store().waitForFiles();
    EXPECT_EQ(rig.previews().first(), QStringLiteral("latest"));
}

TEST(ClipboardStore, AForeignCopyArrivingAfterAClearIsNotKept)
{
    ForeignCopyRig rig;
    const QString png = QStringLiteral("image/png");
    rig.copy({png}, {{png, pngBytes(8, 8)}});
    // The copy above has no entry yet, so clearing the list is not enough: the store must also
    // turn away what is still on its way.
    rig.store().clear();
    rig.store().waitForFiles();
    EXPECT_TRUE(rig.store().items().isEmpty());
    // Any file counts here, so a picture written before the clear has to be deleted too. A folder
    // that no longer exists lists nothing and passes as well.
    EXPECT_TRUE(QDir(rig.folder()).entryList(QDir::Files).isEmpty());
}

TEST(ClipboardStore, CopyingBackAnImageWhoseFileIsGoneLeavesTheClipboardAlone)
{
    ClipboardRig rig;
    rig.clipboard->setMimeData(imageCopy(pngBytes(8, 8)));
    rig.store().waitForFiles();
    const ClipItem image = rig.store().items().first();
    // Puts something else on the clipboard first; otherwise the check for image/png below would
    // pass on the original copy.
    rig.clipboard->setMimeData(textCopy(QStringLiteral("keep me")));

    // Copy the picture back: it lands on the clipboard, and is not recorded again.
    rig.store().copy(image);
    rig.store().waitForFiles();
    ASSERT_TRUE(rig.clipboard->mimeData()->hasFormat(QStringLiteral("image/png")));
    EXPECT_EQ(rig.store().items().first().id, image.id);
    // These are the picture and "keep me". Equal pictures are not merged, so if the store took its
    // own write to the clipboard for a new copy there would be three.
    EXPECT_EQ(rig.store().items().size(), 2);
    // justCopied() names the entry just put back. The mark follows the rig's clock and is gone
    // after 1200 ms, with no real waiting.
    EXPECT_EQ(rig.store().justCopied(), image.id);
    rig.clock.advance(1200ms);
    EXPECT_FALSE(rig.store().justCopied());

    rig.clipboard->setMimeData(textCopy(QStringLiteral("keep me")));
    QFile::remove(rig.folder() + QLatin1Char('/') + *image.imageFile);
    // The file can no longer be read, so the copy must fail as a whole: the clipboard keeps its
    // text and no entry is marked as copied.
    rig.store().copy(image);
    rig.store().waitForFiles();
    EXPECT_EQ(rig.clipboard->text(), QStringLiteral("keep me"));
    EXPECT_FALSE(rig.store().justCopied());
}

TEST(ClipboardStore, HistoryIsSavedASecondAfterTheLastChangeAndReloaded)
{
    ClipboardRig rig;
    rig.clipboard->setMimeData(textCopy(QStringLiteral("one")));
    rig.clock.advance(900ms);
    rig.clipboard->setMimeData(textCopy(QStringLiteral("two")));
    // Each change starts the second anew. By now 1800 ms have passed since "one" but only 900 ms
    // since "two", so nothing may have been written.
    rig.clock.advance(900ms);
    // Lets background work finish, so that a missing file means no save was started, not that one
    // is still running.
    rig.store().waitForFiles();
    EXPECT_FALSE(QFile::exists(ClipboardHistoryFile::historyPath(rig.folder())));
    rig.flush();
    // Made after the flush because QFileInfo remembers what it read; an object from before could
    // still report the file as missing.
    const QFileInfo history(ClipboardHistoryFile::historyPath(rig.folder()));
    ASSERT_TRUE(history.exists());
    EXPECT_EQ(history.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    rig.relaunch();
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("two"), QStringLiteral("one")}));
}

TEST(ClipboardStore, ADamagedEntryCostsOnlyItselfAndTheFileIsKeptAside)
{
    ClipboardRig rig;
    QJsonArray array;
    for (const char* text : {"alpha", "beta"}) {
        ClipItem item;
        item.id = QUuid::createUuid();
        item.date = rig.clock.now();
        item.text = QString::fromUtf8(text);
        array.append(item.toJson());
    }
    // An unknown kind makes this entry unreadable. It sits between the two good ones to show that
    // reading goes on after it.
    array.insert(1,
        QJsonObject {{QStringLiteral("id"), QUuid::createUuid().toString()},
            {QStringLiteral("kind"), QStringLiteral("sound")}, {QStringLiteral("date"), 1.0}});
    // A name that leads out of the history folder is not followed.
    QJsonObject escaping {{QStringLiteral("id"), QUuid::createUuid().toString()},
        {QStringLiteral("kind"), QStringLiteral("image")}, {QStringLiteral("date"), 2.0},
        {QStringLiteral("imageFile"), QStringLiteral("../../precious.txt")}};
    // This entry keeps its row but not its file, so it shows as "Image" without a size. Of the
    // four entries written, three come back.
    array.append(escaping);
    // Opening a file for writing does not create missing folders, so the folder has to be there
    // first.
    QDir().mkpath(rig.folder());
    // Kept so that the copy set aside can be compared with exactly what was read.
    const QByteArray raw = QJsonDocument(array).toJson();
    QFile file(ClipboardHistoryFile::historyPath(rig.folder()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(raw);
    file.close();
    // Stands for a file outside the history folder. It must survive both the removal of the
    // escaping entry and the clear.
    QFile precious(rig.data.filePath(QStringLiteral("precious.txt")));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();

    // Has to exist before the relaunch, which is when the file is read and the warning given.
    LogCapture log;
    rig.relaunch();
    EXPECT_EQ(log.warnings().size(), 1); // the damage is told, with where the file is kept
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("Image")}));
    QFile aside(ClipboardHistoryFile::asidePath(rig.folder()));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), raw);
    aside.close();

    // The last row is the escaping image. Removing an image deletes its file, so this is where a
    // followed name would do its harm.
    rig.store().remove(rig.store().items().last());
    rig.store().clear();
    rig.store().waitForFiles();
    EXPECT_TRUE(precious.exists());
    // Clearing takes the whole folder away, and with it the damaged file that was kept aside.
    EXPECT_FALSE(QFileInfo::exists(rig.folder()));
}

TEST(ClipboardStore, OnlyListensWhileOnAndPlaced)
{
    ClipboardRig rig;
    rig.prefs.set(WidgetKind::clipboard, WidgetPlacement::off);
    // Copies made while nothing listens are lost for good: turning the widget on again does not
    // pick up the text still on the clipboard.
    EXPECT_FALSE(rig.store().isWatching());
    rig.clipboard->setMimeData(textCopy(QStringLiteral("while off")));
    rig.prefs.set(WidgetKind::clipboard, WidgetPlacement::notch);
    EXPECT_TRUE(rig.store().isWatching());
    EXPECT_TRUE(rig.store().items().isEmpty());
    EXPECT_TRUE(rig.views.hasContent(WidgetKind::clipboard, rig.state, rig.prefs)); // the notch shows the hint

    std::unique_ptr<QWidget> panel(rig.panes.options().view(WidgetKind::clipboard));
    auto* options = qobject_cast<ClipboardOptions*>(panel.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->countLabel()->text(), QStringLiteral("Nothing saved"));
    // The switch and the placement are separate conditions. The widget is still placed in the
    // notch here, so the switch alone stops the listening.
    options->enabledSwitch()->setChecked(false);
    EXPECT_FALSE(rig.store().isWatching());
    EXPECT_FALSE(rig.views.hasContent(WidgetKind::clipboard, rig.state, rig.prefs));
    EXPECT_FALSE(options->limitPicker()->isEnabled());
    options->enabledSwitch()->setChecked(true);
    rig.clipboard->setMimeData(textCopy(QStringLiteral("on again")));
    EXPECT_EQ(rig.previews(), QStringList {QStringLiteral("on again")});
}

TEST(ClipboardStore, LoweringTheLimitDropsTheOldestAndTheirImages)
{
    ClipboardRig rig;
    // Copied first, so it is the oldest of the 15 entries and among the five that go when the
    // limit drops to 10.
    rig.clipboard->setMimeData(imageCopy(pngBytes(4, 4)));
    rig.store().waitForFiles();
    const QString imagePath = rig.folder() + QLatin1Char('/') + *rig.store().items().first().imageFile;
    for (int i = 0; i < 14; ++i)
        rig.clipboard->setMimeData(textCopy(QStringLiteral("text %1").arg(i)));
    ASSERT_EQ(rig.store().items().size(), 15);

    std::unique_ptr<QWidget> panel(rig.panes.options().view(WidgetKind::clipboard));
    auto* options = qobject_cast<ClipboardOptions*>(panel.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->limitPicker()->currentData().toInt(), 25);
    options->limitPicker()->setCurrentIndex(0);
    // setCurrentIndex() only changes what the box shows. QComboBox emits activated() when a user
    // chooses, so the test has to emit it itself.
    Q_EMIT options->limitPicker()->activated(0);
    EXPECT_EQ(rig.store().items().size(), 10);
    EXPECT_EQ(options->countLabel()->text(), QStringLiteral("10 saved"));
    // The dropped picture's file is deleted in the background, so wait before looking for it.
    rig.store().waitForFiles();
    EXPECT_FALSE(QFile::exists(imagePath));

    // Written straight to the settings, past the picker. A negative number is no limit, so the
    // store goes back to the default of 25 and not to the 10 chosen before.
    rig.defaults.setInt(ClipboardStore::limitRow.key, -4);
    EXPECT_EQ(rig.store().limit(), 25);
}

TEST(ClipboardStore, OnAndLimitReadAndWriteTheirStoredForm)
{
    // write() sets the stored values directly, not through the store's setters, so wrong types and
    // numbers out of range can be tried.
    struct Case {
        const char* name;
        std::function<void(Defaults&)> write;
        bool enabled;
        int limit;
    };
    const QString on = ClipboardStore::enabledRow.key;
    const QString limit = ClipboardStore::limitRow.key;
    // Numbers out of range end in two ways: one too small counts as not set (0 gives 25), one too
    // large is cut to the cap (20000 gives 10000).
    const Case cases[] = {
        {"nothing stored", [](Defaults&) {}, true, 25},
        {"off and 40",
            [&](Defaults& d) {
                d.setBool(on, false);
                d.setInt(limit, 40);
            },
            false, 40},
        {"on and 10",
            [&](Defaults& d) {
                d.setBool(on, true);
                d.setInt(limit, 10);
            },
            true, 10},
        {"zero", [&](Defaults& d) { d.setInt(limit, 0); }, true, 25},
        {"beyond the cap", [&](Defaults& d) { d.setInt(limit, 20000); }, true, 10000},
        {"values of other types",
            [&](Defaults& d) {
                // A value of another type counts as nothing stored: the text "false" does not turn
                // the history off, and the floating-point 40 does not become the limit.
                d.setString(on, QStringLiteral("false"));
                d.setDouble(limit, 40);
            },
            true, 25},
    };
    ClipboardRig rig;
    for (const Case& c : cases) {
        // One rig serves all the cases. Without these removals a case that writes a single key,
        // such as "zero", would see the other key's value from the case before.
        rig.defaults.remove(on);
        rig.defaults.remove(limit);
        c.write(rig.defaults);
        EXPECT_EQ(rig.store().isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(rig.store().limit(), c.limit) << c.name;
    }

    // The other direction: the setters must write the same keys, as the bool and the int that the
    // reading side accepts.
    rig.store().setEnabled(false);
    rig.store().setLimit(50);
    EXPECT_EQ(rig.defaults.boolValue(on), false);
    EXPECT_EQ(rig.defaults.intValue(limit), 50);
}

TEST(ClipboardWidget, RowsPerSurface)
{
    ClipboardRig rig;
    for (int i = 0; i < 10; ++i)
        rig.clipboard->setMimeData(textCopy(QStringLiteral("entry %1").arg(i)));
    // The second argument chooses the surface: false for the desktop, true for the notch. Both
    // widgets read the same store.
    ClipboardWidget desktop(Palette {}, false, rig.store(), rig.clock);
    ClipboardWidget notch(Palette {}, true, rig.store(), rig.clock);
    EXPECT_EQ(desktop.shownCount(), 3);
    EXPECT_EQ(desktop.moreText(), QString());
    // The notch counts what it leaves out, 10 - 6 = 4, while the desktop shows three rows and says
    // nothing of the other seven.
    EXPECT_EQ(notch.shownCount(), 6);
    EXPECT_EQ(notch.moreText(), QStringLiteral("4 more"));
}

namespace {

// Follows Qt's rules for mouse events: a move has no button of its own, and the held buttons are
// those down after the event, so a release reports none. sendEvent() delivers at once, so callers
// can check the result on the next line.
void mouse(QWidget& widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(
        type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// The move comes first, as with a real pointer, because the remove button belongs to the hovered
// row.
void click(QWidget& widget, const QPointF& at)
{
    mouse(widget, QEvent::MouseMove, at);
    mouse(widget, QEvent::MouseButtonPress, at);
    mouse(widget, QEvent::MouseButtonRelease, at);
}

// A point on a row's text, away from its trailing part.
QPointF onText(const ClipboardWidget& widget, int row)
{
    // The height is taken from the row's button, so the point follows the layout; only the
    // distance from the left edge is fixed.
    return QPointF(60, widget.removeButtonRect(row).center().y());
}

} // namespace

TEST(ClipboardWidget, NotchRowsOfferRemoveOnHoverAndCopyOnClick)
{
    ClipboardRig rig;
    for (const char* text : {"one", "two", "three"})
        rig.clipboard->setMimeData(textCopy(QString::fromUtf8(text)));
    ClipboardWidget notch(Palette {}, true, rig.store(), rig.clock);
    // The widget is never shown, so nothing else gives it a size. Row positions are asked for only
    // after this.
    notch.resize(notch.sizeHint());

    mouse(notch, QEvent::MouseMove, onText(notch, 1));
    EXPECT_EQ(notch.hoveredRow(), 1);
    // The hovered row's remove button takes the entry out.
    click(notch, notch.removeButtonRect(1).center());
    // Rows count from 0 with the newest on top: three, two, one. Row 1 was therefore "two".
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("three"), QStringLiteral("one")}));

    // Elsewhere on a row a click copies it again and moves it up.
    click(notch, onText(notch, 1));
    EXPECT_EQ(rig.clipboard->text(), QStringLiteral("one"));
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("one"), QStringLiteral("three")}));
    // While the row says "Copied" the mark stands where the button was: a
    // click there copies, it never removes.
    click(notch, notch.removeButtonRect(0).center());
    // Row 0 is "one", copied a moment ago. Had the click removed it, only "three" would be left.
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("one"), QStringLiteral("three")}));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&notch, &leave);
    EXPECT_EQ(notch.hoveredRow(), -1);

    // The desktop copy takes no pointer at all.
    ClipboardWidget desktop(Palette {}, false, rig.store(), rig.clock);
    desktop.resize(desktop.sizeHint());
    click(desktop, desktop.removeButtonRect(1).center());
    EXPECT_EQ(desktop.hoveredRow(), -1);
    EXPECT_EQ(rig.store().items().size(), 2);
    // A surface that takes no pointer offers no menu either, so callers must expect null.
    EXPECT_EQ(desktop.contextMenu(0, nullptr), nullptr);
}

TEST(ClipboardWidget, MenuActionsReachTheEntryTheyWereOpenedFor)
{
    ClipboardRig rig;
    for (const char* text : {"one", "two", "three"})
        rig.clipboard->setMimeData(textCopy(QString::fromUtf8(text)));
    ClipboardWidget notch(Palette {}, true, rig.store(), rig.clock);
    const auto action = [](QMenu& menu, const char* text) {
        for (QAction* entry : menu.actions()) {
            if (entry->text() == QString::fromUtf8(text))
                return entry;
        }
        // The cast gives both returns the type QAction*; a bare nullptr would not fit the return
        // type deduced from the loop.
        return static_cast<QAction*>(nullptr);
    };

    // Row 2 is the oldest entry, "one". The menu has no parent, so the test owns it.
    std::unique_ptr<QMenu> menu(notch.contextMenu(2, nullptr));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(action(*menu, "Copy"), nullptr);
    ASSERT_NE(action(*menu, "Remove"), nullptr);
    // Something new arrives while the menu is open; Copy still means "one".
    rig.clipboard->setMimeData(textCopy(QStringLiteral("four")));
    // The list is now four, three, two, one. An action that remembered row 2 would copy "two".
    action(*menu, "Copy")->trigger();
    EXPECT_EQ(rig.clipboard->text(), QStringLiteral("one"));
    EXPECT_EQ(rig.previews().first(), QStringLiteral("one"));

    menu.reset(notch.contextMenu(1, nullptr));
    EXPECT_EQ(rig.previews().at(1), QStringLiteral("four"));
    action(*menu, "Remove")->trigger();
    EXPECT_EQ(rig.previews(), (QStringList {QStringLiteral("one"), QStringLiteral("three"), QStringLiteral("two")}));
    // Removed twice is removed once.
    action(*menu, "Remove")->trigger();
    // An action tied to row 1 would have taken out "three" the second time.
    EXPECT_EQ(rig.previews().size(), 3);
    // Only three rows are left, so there is no row 5 and no menu for it.
    EXPECT_EQ(notch.contextMenu(5, nullptr), nullptr);
}

TEST(ClipboardHistoryFile, KillDuringWritesLeavesAWholeFile)
{
    const QString tool = qEnvironmentVariable("KIVO_TOOLS_DIR") + QStringLiteral("/tool_clipboard_history_writer");
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "writer tool not built: " << tool.toStdString();
    QTemporaryDir folder;
    // Counts the rounds that left entries to check. Without the final check on it the test could
    // pass when every kill came too early.
    int whole = 0;
    for (int round = 0; round < 10; ++round) {
        QProcess writer;
        writer.start(tool, {folder.path()});
        ASSERT_TRUE(writer.waitForStarted());
        // The first output shows that the writer is running; a kill before it would hit the
        // program's start instead of its writing.
        ASSERT_TRUE(writer.waitForReadyRead(10000));
        // Waits 20 to 119 ms, so that the kills fall at different points of the writing.
        QThread::msleep(20 + QRandomGenerator::global()->bounded(100));
        writer.kill();
        // The process has to be gone before the file is read, or it could still be changing it.
        writer.waitForFinished();

        const ClipboardHistoryFile::Loaded loaded = ClipboardHistoryFile::read(folder.path());
        // No entries at all is allowed, as the kill may come before the first save is complete,
        // but a damaged entry is not.
        ASSERT_EQ(loaded.damaged, 0) << "torn file after kill in round " << round;
        if (loaded.items.isEmpty())
            continue;
        ++whole;
        // Every entry comes from the same round.
        const QString mark = loaded.items.first().text->section(QLatin1Char(' '), 0, 0);
        // The first word of each text is its round's mark; two different marks would mean a file
        // put together from two saves.
        for (const ClipItem& item : loaded.items)
            EXPECT_EQ(item.text->section(QLatin1Char(' '), 0, 0), mark);
    }
    EXPECT_GT(whole, 0);
}
