/*
 * Runs the choice of the day's memory against photo files written to temporary folders and indexed
 * by an Exiv2 library. Today is fixed at 4 March 2026, and the photos are dated back from it. The
 * store tests set the stored answer and the widget's placement, then call preferencesChanged(),
 * which asks for access or starts a pick. A pick ends later, so they wait on memory(),
 * builtForDay() or isLoading() before they read its result.
 */
#include "Features/Connected/MemoriesStore.h"
#include "Features/Connected/MemoriesWidget.h"
#include "Platform/Linux/Exiv2PhotoLibrary.h"
#include "support/ExifJpeg.h"
#include "support/FeatureRig.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 3, 4);

// Negative days lie earlier: yearsBack(4, -3) is 1 March 2022 at 14:30.
QDateTime yearsBack(int years, int days = 0)
{
    return QDateTime(kToday.addYears(-years).addDays(days), QTime(14, 30));
}

} // namespace

TEST(MemoriesStore, PicksTheDaysPhotoFromPastYears)
{
    struct Case {
        const char* name;
        QList<ExifPhoto> photos;
        std::optional<QString> picked;
        QString caption;
    };
    // Photos count from 1 to 25 years back. Within one pass a favourite beats a nearer year, but a
    // favourite one day off loses to an ordinary photo of the day itself, because the wider pass
    // runs only when the exact one finds nothing. That pass allows 3 days, so a photo 4 days off
    // is out.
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
        for (const ExifPhoto& photo : c.photos)
            writeJpeg(folder.filePath(photo.name + ".jpg"), photo);
        Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
        // Fills the index from the folder; there is no store in this test to do it.
        library.update({folder.path()});
        bool sameWeek = false;
        // The exact day comes first, then three days around it. A find in the second pass alone is
        // what makes the caption begin with "This week".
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
    // Holds the answer back, so the test decides when access is granted.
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

    // The question needs a placed widget and a finished onboarding. The calls go through placed
    // nowhere, placed but not onboarded, and both. The argument true counts as onboarded although
    // the stored flag is unset here.
    store.preferencesChanged(true);
    EXPECT_EQ(asked, 0) << "placed nowhere: no question, even from the wizard";
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
    store.preferencesChanged(false);
    EXPECT_EQ(asked, 0) << "not onboarded yet";
    EXPECT_FALSE(MemoriesWidget::hasContent(store, rig.prefs));
    store.preferencesChanged(true);
    ASSERT_EQ(asked, 1);
    pending(true);
    // The place may arrive after the photo, so the wait covers both.
    ASSERT_TRUE(waitUntil([&] { return store.memory().has_value() && store.memory()->place.has_value(); }));
    EXPECT_EQ(store.memory()->caption(), "3 years ago");
    EXPECT_EQ(store.memory()->place, "Lisbon, Portugal");
    EXPECT_EQ(store.memory()->image.size(), QSize(720, 720));
    EXPECT_TRUE(MemoriesWidget::hasContent(store, rig.prefs));
    // The text is stored under the photo's id, from where a later run can take it without a
    // lookup.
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
    // With the flag stored, preferencesChanged(false) is enough to bring up the question.
    rig.defaults.setBool(PreferencesStore::onboardedKey, true);
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
    MemoriesStore store(rig.defaults, rig.prefs, rig.clock, rig.clock, rig.analytics,
        {library, [&] { return QStringList {pictures.path()}; },
            [](std::function<void(bool)> answer) { answer(false); }, {}});
    // The service refuses inside this call, so isDenied() can be checked without waiting.
    store.preferencesChanged(false);
    EXPECT_TRUE(store.isDenied());
    EXPECT_TRUE(MemoriesWidget::hasContent(store, rig.prefs));
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::off);
    EXPECT_FALSE(MemoriesWidget::hasContent(store, rig.prefs));
}

// A refusal is not for good: placing the widget again asks once more, and
// the Permissions tab's Allow undoes it; while the widget stays placed it
// is not asked again at every change of the settings.
TEST(MemoriesStore, ARefusalIsAskedAgainWhenPlacedAgainAndUndoneByAllow)
{
    QTemporaryDir pictures;
    QTemporaryDir cache;
    writeJpeg(pictures.filePath("lisbon.jpg"), {"lisbon", yearsBack(3), false, std::nullopt});
    Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
    FeatureRig rig(QDateTime(kToday, QTime(10, 0)));
    rig.defaults.setBool(PreferencesStore::onboardedKey, true);
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
    int asked = 0;
    MemoriesStore store(rig.defaults, rig.prefs, rig.clock, rig.clock, rig.analytics,
        {library, [&] { return QStringList {pictures.path()}; },
            [&](std::function<void(bool)> answer) {
                ++asked;
                answer(false);
            },
            {}});
    store.preferencesChanged(false);
    ASSERT_EQ(asked, 1);
    EXPECT_TRUE(store.isDenied());
    store.preferencesChanged(false);
    EXPECT_EQ(asked, 1) << "still placed: the refusal stands";

    // The store has to be told that the widget is off before it is told that it is placed again.
    // Without the call in between it would see a widget that is still placed, and the refusal
    // would stand.
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::off);
    store.preferencesChanged(false);
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
    store.preferencesChanged(false);
    EXPECT_EQ(asked, 2) << "placed again: asked again";

    int changes = 0;
    QObject::connect(&store, &MemoriesStore::accessChanged, [&] { ++changes; });
    // Turns the refusal around without a question: asked stays at 2 to the end, though the service
    // would refuse again. It also starts the pick by itself, so the wait below needs no
    // preferencesChanged() first.
    store.allow();
    EXPECT_FALSE(store.isDenied());
    EXPECT_EQ(changes, 1) << "the Permissions row follows";
    EXPECT_EQ(rig.defaults.boolValue(MemoriesStore::accessKey), true) << "kept as the user's answer";
    ASSERT_TRUE(waitUntil([&] { return store.memory().has_value(); }));
    store.preferencesChanged(false);
    EXPECT_EQ(asked, 2);
}

// The answer to the photo question as users' files hold it: a Bool, absent
// until the user answered; an agreement counts only while a folder can be
// read.
TEST(MemoriesStore, ReadsTheStoredAnswerAndKeepsTheNewOne)
{
    QTemporaryDir pictures;
    QTemporaryDir cache;
    Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
    using Access = MemoriesStore::Access;
    struct Case {
        const char* name;
        std::function<void(Defaults&)> store;
        QString folder;
        Access access;
    };
    // Access follows from the stored value and the folders together. The text "true" is not a Bool
    // and counts as no answer, while an agreement without a readable folder counts as denied, just
    // like a refusal.
    const Case cases[] = {
        {"not asked yet", [](Defaults&) {}, pictures.path(), Access::notDetermined},
        {"refused", [](Defaults& d) { d.setBool(MemoriesStore::accessKey, false); }, pictures.path(), Access::denied},
        {"agreed", [](Defaults& d) { d.setBool(MemoriesStore::accessKey, true); }, pictures.path(), Access::authorized},
        {"agreed, no folder readable", [](Defaults& d) { d.setBool(MemoriesStore::accessKey, true); },
            pictures.filePath("gone"), Access::denied},
        {"not a Bool", [](Defaults& d) { d.setString(MemoriesStore::accessKey, "true"); }, pictures.path(),
            Access::notDetermined},
    };
    for (const Case& c : cases) {
        FeatureRig rig(QDateTime(kToday, QTime(10, 0)));
        c.store(rig.defaults);
        // The question and the place lookup are left empty, and calling an empty std::function
        // throws, so this also shows that neither is needed to read access().
        MemoriesStore store(rig.defaults, rig.prefs, rig.clock, rig.clock, rig.analytics,
            {library, [&c] { return QStringList {c.folder}; }, {}, {}});
        EXPECT_EQ(store.access(), c.access) << c.name;
    }

    for (const bool granted : {true, false}) {
        FeatureRig rig(QDateTime(kToday, QTime(10, 0)));
        rig.defaults.setBool(PreferencesStore::onboardedKey, true);
        rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
        MemoriesStore store(rig.defaults, rig.prefs, rig.clock, rig.clock, rig.analytics,
            {library, [&] { return QStringList {pictures.path()}; },
                [granted](std::function<void(bool)> answer) { answer(granted); }, {}});
        store.preferencesChanged(false);
        EXPECT_EQ(rig.defaults.boolValue(MemoriesStore::accessKey), granted);
        // An agreement starts a pick, which is given time to end before the store and its rig are
        // destroyed.
        EXPECT_TRUE(waitUntil([&] { return !store.isLoading(); }));
    }
}

// Place texts looked up in earlier runs, by photo: the day's photo takes
// its own from there without asking again; anything else gives no place.
TEST(MemoriesStore, TakesTheDaysPlaceFromTheStoredPlaces)
{
    QTemporaryDir pictures;
    QTemporaryDir cache;
    const QString photo = pictures.filePath("porto.jpg");
    writeJpeg(photo, {"porto", yearsBack(2)});
    Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
    struct Case {
        const char* name;
        std::function<void(Defaults&)> store;
        std::optional<QString> place;
    };
    // Stored places are keyed by the photo's full path, so Oslo under another path must not be
    // taken. A value of the wrong type counts as no places at all.
    const Case cases[] = {
        {"its own place",
            [&photo](Defaults& d) {
                d.setDictionary(MemoriesStore::placesKey, QJsonObject {{photo, "Porto, Portugal"}});
            },
            "Porto, Portugal"},
        {"another photo's",
            [](Defaults& d) {
                d.setDictionary(MemoriesStore::placesKey, QJsonObject {{"/elsewhere.jpg", "Oslo"}});
            },
            std::nullopt},
        {"not a dictionary", [](Defaults& d) { d.setString(MemoriesStore::placesKey, "Porto"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        FeatureRig rig(QDateTime(kToday, QTime(10, 0)));
        c.store(rig.defaults);
        // The stored agreement is enough on its own: the onboarding flag is not set and the
        // question service is empty. The lookup is empty too, so a place can come only from the
        // stored texts.
        rig.defaults.setBool(MemoriesStore::accessKey, true);
        rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
        MemoriesStore store(rig.defaults, rig.prefs, rig.clock, rig.clock, rig.analytics,
            {library, [&] { return QStringList {pictures.path()}; }, {}, {}});
        store.preferencesChanged(false);
        // Two cases expect no place, and an absence cannot be waited for; builtForDay() tells that
        // the pick is over.
        ASSERT_TRUE(waitUntil([&] { return store.builtForDay() == kToday; })) << c.name;
        ASSERT_TRUE(store.memory().has_value()) << c.name;
        EXPECT_EQ(store.memory()->assetID, photo) << c.name;
        EXPECT_EQ(store.memory()->place, c.place) << c.name;
    }
}

namespace {

// A PNG whose header claims 30000 x 30000 pixels, more than any picture
// may take in memory: its metadata reads, the picture never decodes.
void makeOversized(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // An 8-byte signature and the 4-byte chunk length come first, so the type stands at 12, the
    // width at 16 and the height at 20.
    ASSERT_EQ(bytes.mid(12, 4), "IHDR");
    for (const int offset : {16, 20}) {
        const quint32 side = 30000;
        // Written big-endian: 30000 is 0x7530, so the four bytes become 00 00 75 30.
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char((side >> (24 - 8 * i)) & 0xff);
    }
    // The chunk's CRC-32 covers its type and data.
    quint32 crc = 0xffffffffu;
    // 17 bytes are 4 of type and 13 of IHDR data, offsets 12 to 28; the checksum follows at 29. It
    // is computed after the sizes are changed, because a reader rejects a header whose checksum
    // does not match.
    for (const char byte : bytes.mid(12, 17)) {
        crc ^= quint8(byte);
        // Bits go out lowest first. 0u - (crc & 1u) is all ones for a set bit and zero otherwise,
        // so the polynomial is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
    // readAll() left the position at the end. The new bytes are as many as the old, so they cover
    // the file exactly.
    file.seek(0);
    file.write(bytes);
}

} // namespace

// A photo that cannot be decoded never empties the day: the next candidate
// takes its place, from the day itself before the week around it.
TEST(MemoriesStore, APhotoThatCannotBeShownGivesWayToTheNext)
{
    struct Case {
        const char* name;
        QList<ExifPhoto> photos;
        QString shown;
        QString caption;
    };
    // In the first case the favourite comes first, and its failure leads to the other photo of the
    // same day. In the second the day has no other photo, so the search widens to the week and
    // finds 6 March 2021, two days off.
    const Case cases[] = {
        {"an oversized favourite", {{"huge", yearsBack(2), true}, {"plain", yearsBack(3)}}, "plain", "3 years ago"},
        {"the day's only photo", {{"huge", yearsBack(2)}, {"near", yearsBack(5, 2)}}, "near", "This week, 5 years ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir pictures;
        QTemporaryDir cache;
        for (const ExifPhoto& photo : c.photos) {
            if (photo.name == "huge") {
                // The photo is written whole first, since the patch needs a finished header to
                // change.
                writePhoto(pictures.filePath("huge.png"), photo, "PNG");
                makeOversized(pictures.filePath("huge.png"));
            } else {
                writeJpeg(pictures.filePath(photo.name + ".jpg"), photo);
            }
        }
        Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
        FeatureRig rig(QDateTime(kToday, QTime(10, 0)));
        rig.defaults.setBool(MemoriesStore::accessKey, true);
        rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
        MemoriesStore store(rig.defaults, rig.prefs, rig.clock, rig.clock, rig.analytics,
            {library, [&] { return QStringList {pictures.path()}; }, {}, {}});
        store.preferencesChanged(false);
        // Waiting for the finished pick instead of a memory lets an empty day fail on the next
        // line and not by running out of time.
        ASSERT_TRUE(waitUntil([&] { return store.builtForDay() == kToday; }));
        ASSERT_TRUE(store.memory().has_value());
        EXPECT_EQ(QFileInfo(store.memory()->assetID).baseName(), c.shown);
        EXPECT_EQ(store.memory()->caption(), c.caption);
    }
}
