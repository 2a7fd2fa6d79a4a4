/*
 * Tests how Desktop items are put into categories and how a folder is counted. The names go to
 * classify() on their own, with no files behind them, while sample() runs on a temporary folder
 * that the test fills step by step and finally removes. The summary has to be fetched again after
 * a sample, and after a failed one it still shows the last good result.
 */
#include "Sampling/DesktopMonitor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file is closed on return, so its full size is on disk before the next sample. A failed
// ASSERT only leaves this helper: the calling test is marked as failed but runs on.
void makeFile(const QString& path, int bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

} // namespace

// A screenshot name wins over the extension, so "CleanShot 2024-05-01.png" is not an image.
// Extensions match in either case, as "photo.JPG" shows, and one that is not known, like
// "markdown", falls to other.
TEST(DesktopMonitor, ClassifiesByName)
{
    using C = DesktopCategory;
    const std::pair<const char*, C> cases[] = {
        {"Screenshot.PNG", C::screenshots},
        {"Screen Shot 2024-01-01.png", C::screenshots},
        {"Screen Recording 2024-05-01 at 10.00.00.mov", C::screenshots},
        {"CleanShot 2024-05-01.png", C::screenshots},
        {"photo.JPG", C::images},
        {"drawing.svg", C::images},
        {"notes.md", C::documents},
        {"budget.xlsx", C::documents},
        {"archive.tar.gz", C::archives},
        {"song.flac", C::media},
        {"notes.markdown", C::other},
        {"README", C::other},
        {".hidden", C::other},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(DesktopMonitor::classify(QString::fromUtf8(name)), expected) << name;
}

TEST(DesktopMonitor, CountsOneLevelAndScreenshotBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DesktopMonitor monitor(dir.path());
    monitor.sample();
    EXPECT_TRUE(monitor.summary().available) << "an empty Desktop is still a reading";
    EXPECT_EQ(monitor.summary().totalItems, 0);
    EXPECT_TRUE(monitor.summary().counts.isEmpty());

    // Two levels, of which only Screenshots itself may count: neither the inner folder nor the
    // 1000 bytes of the file inside it.
    QDir(dir.path()).mkpath(QStringLiteral("Screenshots/inner"));
    makeFile(dir.filePath(QStringLiteral("Screenshots/Screenshot 1.png")), 1000);
    // A directory with an extension, to show that being a folder decides before the name does.
    QDir(dir.path()).mkpath(QStringLiteral("Tool.app"));
    makeFile(dir.filePath(QStringLiteral("Screen Recording 1.mov")), 300);
    makeFile(dir.filePath(QStringLiteral("CleanShot 2.png")), 20);
    makeFile(dir.filePath(QStringLiteral("photo.jpg")), 5);
    makeFile(dir.filePath(QStringLiteral("README")), 5);
    makeFile(dir.filePath(QStringLiteral(".DS_Store")), 5);
    // Six items are visible: two folders, two screenshots, the photo and README. The screenshot
    // bytes are 300 from the recording plus 20 from CleanShot.
    monitor.sample();
    const DesktopSummary& s = monitor.summary();
    EXPECT_EQ(s.totalItems, 6) << "the hidden file is not listed";
    EXPECT_EQ(s.counts.value(DesktopCategory::folders), 2) << "Screenshots and the bundle are folders";
    EXPECT_EQ(s.counts.value(DesktopCategory::screenshots), 2);
    EXPECT_EQ(s.counts.value(DesktopCategory::images), 1);
    EXPECT_EQ(s.counts.value(DesktopCategory::other), 1);
    EXPECT_FALSE(s.counts.contains(DesktopCategory::documents)) << "a missing category is absent, not 0";
    EXPECT_EQ(s.screenshotBytes, 320) << "nothing inside the Screenshots folder counts";

    // The folder goes away: the last good summary stays.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    monitor.sample();
    EXPECT_EQ(monitor.summary().totalItems, 6);

    // Having no folder at all is a different state from an empty one, which was available with 0
    // items above.
    DesktopMonitor none(std::nullopt);
    none.sample();
    EXPECT_FALSE(none.summary().available);
}
