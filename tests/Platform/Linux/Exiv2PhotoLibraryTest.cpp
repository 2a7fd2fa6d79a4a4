/*
 * Writes JPEGs with chosen metadata into temporary folders, then checks both ways of getting at
 * them: reading a single file directly, and updating an index from a folder before asking it for a
 * range of dates.
 */
#include "Platform/Linux/Exiv2PhotoLibrary.h"
#include "support/ExifJpeg.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fixed day keeps the results independent of the clock: yearsBack(1) is 4 March 2025 at 14:30.
const QDate kToday(2026, 3, 4);

QDateTime yearsBack(int years)
{
    return QDateTime(kToday.addYears(-years), QTime(14, 30));
}

} // namespace

TEST(PhotoLibrary, ReadsDatesPlacesAndRatingsFromTheFiles)
{
    QTemporaryDir folder;
    writeJpeg(folder.filePath("a.jpg"), {"a", yearsBack(2), true, GeoCoordinate {38.7223, -9.1393}});
    const auto asset = Exiv2PhotoLibrary::read(folder.filePath("a.jpg"));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->created, yearsBack(2));
    EXPECT_TRUE(asset->favourite);
    ASSERT_TRUE(asset->location);
    EXPECT_NEAR(asset->location->latitude, 38.7223, 1e-3);
    EXPECT_NEAR(asset->location->longitude, -9.1393, 1e-3);
    QFile junk(folder.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_FALSE(Exiv2PhotoLibrary::read(folder.filePath("junk.jpg")).has_value());
}

TEST(PhotoLibrary, TheIndexFollowsTheFolder)
{
    QTemporaryDir folder;
    QTemporaryDir cache;
    Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
    writeJpeg(folder.filePath("one.jpg"), {"one", yearsBack(1)});
    // Dated like one.jpg, so only its folder can explain why the query leaves it out.
    writeJpeg(folder.filePath("Screenshots/shot.jpg"), {"shot", yearsBack(1)});
    library.update({folder.path()});
    const QDateTime start(kToday.addYears(-1), QTime(0, 0));
    EXPECT_EQ(library.assets(start, start.addDays(1), 200).size(), 1) << "screenshots are left out";
    // One file goes and another comes with the same date, so a count of one would also fit an
    // index that had not changed; the name tells them apart.
    QFile::remove(folder.filePath("one.jpg"));
    writeJpeg(folder.filePath("two.jpg"), {"two", yearsBack(1)});
    library.update({folder.path()});
    const auto assets = library.assets(start, start.addDays(1), 200);
    ASSERT_EQ(assets.size(), 1);
    EXPECT_TRUE(assets.first().id.endsWith("two.jpg"));
}
