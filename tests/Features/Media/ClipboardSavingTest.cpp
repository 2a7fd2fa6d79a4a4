// The clipboard history under load and on a disk that refuses it: a burst
// of changes, another program that does not answer, quitting meanwhile, a
// read-only history file and a full disk.
#include "Features/Media/ClipboardHistoryFile.h"
#include "Features/Media/ClipboardOptions.h"
#include "Features/Media/ClipboardRig.h"
#include "State/NotchToast.h"
#include "Surface/WidgetOptions.h"
#include "support/LogCapture.h"
#include "support/OwnMounts.h"
#include "support/PngBytes.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QWaitCondition>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Another program that holds text on the clipboard and can be made to stop
// answering, as a busy or hung one does. Counts the fetches it is asked for.
struct StallingReader : ClipboardReader {
    mutable QMutex mutex;
    mutable QWaitCondition released;
    QString text;
    bool stalled = false;
    mutable std::atomic<int> fetches {0};

    bool isAvailable() const override { return true; }
    QStringList formats() const override
    {
        ++fetches;
        QMutexLocker lock(&mutex);
        while (stalled)
            released.wait(&mutex);
        return {QStringLiteral("UTF8_STRING")};
    }
    std::optional<QByteArray> read(const QString&, qint64) const override
    {
        QMutexLocker lock(&mutex);
        return text.toUtf8();
    }
    void hold(const QString& copied)
    {
        QMutexLocker lock(&mutex);
        text = copied;
    }
    void stall(bool on)
    {
        QMutexLocker lock(&mutex);
        stalled = on;
        released.wakeAll();
    }
};

struct StallingRig : ClipboardRig {
    StallingReader reader;

    StallingRig()
    {
        clipboardReader = &reader;
        relaunch();
    }
    ~StallingRig()
    {
        // A fetch left stuck by the test ends before its reader goes.
        reader.stall(false);
        module.reset();
    }
    // Another program copies `text`; the toolkit only says that the
    // clipboard changed.
    void copied(const QString& text)
    {
        reader.hold(text);
        Q_EMIT clipboard->dataChanged();
    }
    QByteArray historyOnDisk() const
    {
        QFile file(ClipboardHistoryFile::historyPath(folder()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST(ClipboardStore, ABurstOfChangesCostsOneMoreFetchOfTheNewestCopy)
{
    StallingRig rig;
    rig.reader.stall(true);
    rig.copied(QStringLiteral("copy 0"));
    ASSERT_TRUE(waitUntil([&] { return rig.reader.fetches == 1; }));
    for (int i = 1; i <= 1000; ++i)
        rig.copied(QStringLiteral("copy %1").arg(i));
    rig.reader.stall(false);
    rig.store().waitForFiles();
    EXPECT_EQ(rig.reader.fetches, 2);
    EXPECT_EQ(rig.previews(), QStringList {QStringLiteral("copy 1000")});
}

TEST(ClipboardStore, SavingNeverWaitsForAProgramThatDoesNotAnswer)
{
    StallingRig rig;
    rig.copied(QStringLiteral("alpha"));
    rig.store().waitForFiles();
    ASSERT_EQ(rig.previews(), QStringList {QStringLiteral("alpha")});

    // The next owner hangs; meanwhile the user copies a row back, and the
    // list is saved a second later all the same.
    rig.reader.stall(true);
    rig.copied(QStringLiteral("beta"));
    ASSERT_TRUE(waitUntil([&] { return rig.reader.fetches == 2; }));
    rig.store().copy(rig.store().items().first());
    rig.clock.advance(1s);
    EXPECT_TRUE(waitUntil([&] { return rig.historyOnDisk().contains("alpha"); }, 5000));
}

TEST(ClipboardStore, CopiesThatNeverPauseAreStillSavedEveryFewSeconds)
{
    StallingRig rig;
    for (int i = 0; i < 12; ++i) {
        rig.copied(QStringLiteral("copy %1").arg(i));
        rig.store().waitForFiles();
        rig.clock.advance(500ms);
        rig.store().waitForFiles();
    }
    // A second after the last copy would be six seconds after the first.
    EXPECT_TRUE(rig.historyOnDisk().contains("copy 9"));
}

TEST(ClipboardStore, QuittingWritesWhatIsShownWithoutWaitingForTheClipboard)
{
    StallingRig rig;
    rig.copied(QStringLiteral("shown"));
    rig.store().waitForFiles();
    rig.reader.stall(true);
    rig.copied(QStringLiteral("never answered"));
    ASSERT_TRUE(waitUntil([&] { return rig.reader.fetches == 2; }));
    // Quitting within the second before the list would have been saved.
    rig.module->stop();
    EXPECT_TRUE(rig.historyOnDisk().contains("shown"));
    // What changes after that is not listened to any more.
    rig.reader.stall(false);
    rig.copied(QStringLiteral("after quitting"));
    EXPECT_EQ(rig.reader.fetches, 2);
    rig.module.reset();
}

namespace {

// The notices posted while it lives.
struct PostedToasts {
    QList<NotchToastItem> items;
    QMetaObject::Connection connection = QObject::connect(
        &NotchToast::feed(), &NotchToast::posted, [this](const NotchToastItem& item) { items.append(item); });
    ~PostedToasts() { QObject::disconnect(connection); }
};

} // namespace

TEST(ClipboardStore, AReadOnlyHistoryIsReportedAndWrittenOnceItCanBe)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Clipboard"));
    const QString history = ClipboardHistoryFile::historyPath(folder);
    EXPECT_PASSES_WITH_OWN_MOUNTS([] { return true; },
        [&] {
            ClipboardRig rig(folder);
            rig.clipboard->setMimeData(textCopy(QStringLiteral("first")));
            rig.flush();
            QFile::setPermissions(history, QFile::ReadOwner);

            PostedToasts toasts;
            LogCapture log;
            for (const char* text : {"second", "third"}) {
                rig.clipboard->setMimeData(textCopy(QString::fromUtf8(text)));
                rig.flush();
            }
            EXPECT_EQ(rig.store().saveProblem(), QStringLiteral("history.json is read-only"));
            EXPECT_EQ(rig.previews(),
                (QStringList {QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));
            // Told once, where the user looks: the notch and the log.
            ASSERT_EQ(toasts.items.size(), 1);
            EXPECT_EQ(toasts.items.first().title, QStringLiteral("Clipboard history isn't being saved"));
            EXPECT_EQ(toasts.items.first().detail, QStringLiteral("history.json is read-only"));
            EXPECT_EQ(log.warnings().size(), 1);
            std::unique_ptr<QWidget> panel(rig.panes.options().view(WidgetKind::clipboard));
            auto* options = qobject_cast<ClipboardOptions*>(panel.get());
            ASSERT_NE(options, nullptr);
            EXPECT_FALSE(options->problemLabel()->isHidden());
            EXPECT_TRUE(options->problemLabel()->text().contains(QStringLiteral("history.json is read-only")));

            // Writable again: the next try writes everything shown.
            QFile::setPermissions(history, QFile::ReadOwner | QFile::WriteOwner);
            rig.clock.advance(ClipboardStore::kRetryDelay);
            rig.store().waitForFiles();
            EXPECT_FALSE(rig.store().saveProblem());
            EXPECT_TRUE(options->problemLabel()->isHidden());
            panel.reset();
            rig.relaunch();
            EXPECT_EQ(rig.previews(),
                (QStringList {QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));
        });
}

TEST(ClipboardStore, AFullDiskKeepsCopiesInMemoryUntilItHasRoom)
{
    QTemporaryDir home;
    const QString disk = home.filePath(QStringLiteral("disk"));
    const QString folder = disk + QStringLiteral("/Clipboard");
    EXPECT_PASSES_WITH_OWN_MOUNTS([&] { return OwnMounts::mountSmallDisk(disk, 256 * 1024); },
        [&] {
            ClipboardRig rig(folder);
            rig.clipboard->setMimeData(textCopy(QStringLiteral("before")));
            rig.flush();
            // Something else fills the disk.
            QFile filler(disk + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) { }
            filler.close();

            PostedToasts toasts;
            LogCapture log;
            const QByteArray picture = pngBytes(64, 64);
            rig.clipboard->setMimeData(textCopy(QStringLiteral("while full")));
            rig.clipboard->setMimeData(imageCopy(picture));
            rig.flush();
            EXPECT_EQ(rig.store().saveProblem(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
            ASSERT_EQ(rig.previews(),
                (QStringList {
                    QStringLiteral("Image 64 \u00D7 64"), QStringLiteral("while full"), QStringLiteral("before")}));
            EXPECT_EQ(toasts.items.size(), 1);
            // What was on disk before stays whole.
            QFile saved(ClipboardHistoryFile::historyPath(folder));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(saved.readAll().contains("before"));
            // The picture not on disk is still there to copy back.
            const ClipItem image = rig.store().items().first();
            rig.store().copy(image);
            EXPECT_EQ(rig.clipboard->mimeData()->data(QStringLiteral("image/png")), picture);

            // Room again: the next try writes the picture and the list.
            QFile::remove(filler.fileName());
            rig.clock.advance(ClipboardStore::kRetryDelay);
            rig.store().waitForFiles();
            EXPECT_FALSE(rig.store().saveProblem());
            EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + *image.imageFile));
            rig.relaunch();
            EXPECT_EQ(rig.previews().size(), 3);
            EXPECT_EQ(toasts.items.size(), 1);
        });
}
