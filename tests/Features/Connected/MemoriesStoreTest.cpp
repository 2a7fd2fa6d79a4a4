#include "Features/Connected/MemoriesStore.h"
#include "Features/Connected/MemoriesWidget.h"
#include "Platform/Linux/Exiv2PhotoLibrary.h"
#include "support/FeatureRig.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace {

const QDate kToday(2026, 3, 4);

struct Photo {
    Photo(const QString& n, const QDateTime& t, bool f = false, std::optional<GeoCoordinate> w = std::nullopt)
        : name(n)
        , taken(t)
        , favourite(f)
        , where(w)
    {
    }

    QString name;
    QDateTime taken;
    bool favourite;
    std::optional<GeoCoordinate> where;
};

// A small JPEG carrying its capture date, and its place and rating when
// given, written the way a camera or a photo manager writes them.
void writeJpeg(const QString& path, const Photo& photo)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(qHash(photo.name) % 360), 160, 200));
    ASSERT_TRUE(image.save(path, "JPEG"));
    auto file = Exiv2::ImageFactory::open(path.toStdString());
    file->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = photo.taken.toString("yyyy:MM:dd HH:mm:ss").toStdString();
    if (photo.where) {
        const auto dms = [](double degrees) {
            const double value = std::abs(degrees);
            const int d = int(value);
            const int m = int((value - d) * 60);
            const int s = int(std::round(((value - d) * 60 - m) * 60 * 100));
            return QString("%1/1 %2/1 %3/100").arg(d).arg(m).arg(s).toStdString();
        };
        exif["Exif.GPSInfo.GPSLatitudeRef"] = photo.where->latitude < 0 ? "S" : "N";
        exif["Exif.GPSInfo.GPSLatitude"] = dms(photo.where->latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = photo.where->longitude < 0 ? "W" : "E";
        exif["Exif.GPSInfo.GPSLongitude"] = dms(photo.where->longitude);
    }
    file->setExifData(exif);
    if (photo.favourite) {
        Exiv2::XmpData xmp;
        xmp["Xmp.xmp.Rating"] = 5;
        file->setXmpData(xmp);
    }
    file->writeMetadata();
}

QDateTime yearsBack(int years, int days = 0)
{
    return QDateTime(kToday.addYears(-years).addDays(days), QTime(14, 30));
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
    writeJpeg(folder.filePath("Screenshots/shot.jpg"), {"shot", yearsBack(1)});
    library.update({folder.path()});
    const QDateTime start(kToday.addYears(-1), QTime(0, 0));
    EXPECT_EQ(library.assets(start, start.addDays(1), 200).size(), 1) << "screenshots are left out";
    QFile::remove(folder.filePath("one.jpg"));
    writeJpeg(folder.filePath("two.jpg"), {"two", yearsBack(1)});
    library.update({folder.path()});
    const auto assets = library.assets(start, start.addDays(1), 200);
    ASSERT_EQ(assets.size(), 1);
    EXPECT_TRUE(assets.first().id.endsWith("two.jpg"));
}

TEST(MemoriesStore, PicksTheDaysPhotoFromPastYears)
{
    struct Case {
        const char* name;
        QList<Photo> photos;
        std::optional<QString> picked;
        QString caption;
    };
    const Case cases[] = {
        {"one year ago today", {{"a", yearsBack(1)}}, "a", "1 year ago"},
        {"two years ago today", {{"a", yearsBack(2)}, {"old", yearsBack(26)}}, "a", "2 years ago"},
        {"twenty-five years", {{"a", yearsBack(25)}}, "a", "25 years ago"},
        {"only twenty-six years", {{"a", yearsBack(26)}}, std::nullopt, ""},
        {"within three days", {{"a", yearsBack(4, -3)}, {"far", yearsBack(4, 4)}}, "a", "This week, 4 years ago"},
        {"favourites win whatever the year", {{"a", yearsBack(1)}, {"b", yearsBack(3), true}, {"c", yearsBack(5)}}, "b",
            "3 years ago"},
        {"the day itself before the week", {{"a", yearsBack(6)}, {"b", yearsBack(2, 1), true}}, "a", "6 years ago"},
        {"last year, not this year", {{"a", QDateTime(kToday, QTime(9, 0))}}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QTemporaryDir cache;
        for (const Photo& photo : c.photos)
            writeJpeg(folder.filePath(photo.name + ".jpg"), photo);
        Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
        library.update({folder.path()});
        bool sameWeek = false;
        auto pick = MemoriesStore::candidates(library, kToday, 0);
        if (!pick) {
            pick = MemoriesStore::candidates(library, kToday, 3);
            sameWeek = pick.has_value();
        }
        ASSERT_EQ(pick.has_value(), c.picked.has_value());
        if (!pick)
            continue;
        EXPECT_EQ(QFileInfo(pick->asset.id).baseName(), *c.picked);
        EXPECT_EQ((PhotoMemory {pick->asset.id, {}, {}, pick->yearsAgo, sameWeek, false, {}}).caption(), c.caption);
    }
}

TEST(MemoriesStore, AsksOnlyAfterOnboardingAndShowsTheMemoryWithItsPlace)
{
    QTemporaryDir pictures;
    QTemporaryDir cache;
    writeJpeg(pictures.filePath("lisbon.jpg"), {"lisbon", yearsBack(3), false, GeoCoordinate {38.72, -9.14}});
    Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
    FeatureRig rig(QDateTime(kToday, QTime(10, 0)));
    int asked = 0;
    std::function<void(bool)> pending;
    MemoriesStore::Services services {library, [&] { return QStringList {pictures.path()}; },
        [&](std::function<void(bool)> answer) {
            ++asked;
            pending = std::move(answer);
        },
        [](const GeoCoordinate&, std::function<void(std::optional<QString>)> done) {
            done(QString("Lisbon, Portugal"));
        }};
    MemoriesStore store(rig.defaults, rig.prefs, rig.clock, rig.clock, rig.analytics, std::move(services));

    store.preferencesChanged(true);
    EXPECT_EQ(asked, 0) << "placed nowhere: no question, even from the wizard";
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
    store.preferencesChanged(false);
    EXPECT_EQ(asked, 0) << "not onboarded yet";
    EXPECT_FALSE(MemoriesWidget::hasContent(store, rig.prefs));
    store.preferencesChanged(true);
    ASSERT_EQ(asked, 1);
    pending(true);
    ASSERT_TRUE(waitUntil([&] { return store.memory().has_value() && store.memory()->place.has_value(); }));
    EXPECT_EQ(store.memory()->caption(), "3 years ago");
    EXPECT_EQ(store.memory()->place, "Lisbon, Portugal");
    EXPECT_EQ(store.memory()->image.size(), QSize(720, 720));
    EXPECT_TRUE(MemoriesWidget::hasContent(store, rig.prefs));
    EXPECT_EQ(rig.defaults.dictionaryValue(MemoriesStore::placesKey)->value(store.memory()->assetID).toString(),
        "Lisbon, Portugal");

    MemoriesWidget widget(Palette::sceneStandIn(), true, store);
    EXPECT_EQ(widget.cardSize(), QSize(260, 170));
    EXPECT_FALSE(widget.showsHint());
}

TEST(MemoriesStore, ARefusalShowsTheHintOnlyWhereTheWidgetIsPlaced)
{
    QTemporaryDir pictures;
    QTemporaryDir cache;
    Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
    FeatureRig rig(QDateTime(kToday, QTime(10, 0)));
    rig.defaults.setBool(PreferencesStore::onboardedKey, true);
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
    MemoriesStore store(rig.defaults, rig.prefs, rig.clock, rig.clock, rig.analytics,
        {library, [&] { return QStringList {pictures.path()}; },
            [](std::function<void(bool)> answer) { answer(false); }, {}});
    store.preferencesChanged(false);
    EXPECT_TRUE(store.isDenied());
    EXPECT_TRUE(MemoriesWidget::hasContent(store, rig.prefs));
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::off);
    EXPECT_FALSE(MemoriesWidget::hasContent(store, rig.prefs));
}
