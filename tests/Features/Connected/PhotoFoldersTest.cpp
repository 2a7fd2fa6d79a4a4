/*
 * Tests the list of photo folders on its own, then through the settings card and the connected
 * module. The list is the fixed Pictures folder followed by the folders stored in the defaults. In
 * the last test a click in the card changes that list, the module's memory store picks anew, and
 * the library's index gains or loses the folder's photos. The list changes at once, but the picks
 * end later and are waited for.
 */
#include "Features/Connected/PhotoFolders.h"
#include "Features/Connected/ConnectedModule.h"
#include "Features/Connected/MemoriesStore.h"
#include "Features/Connected/PhotoFoldersCard.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Linux/Exiv2PhotoLibrary.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsButton.h"
#include "support/ExifJpeg.h"
#include "support/FeatureRig.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDate kPhotosToday(2026, 3, 4);

// Reads the raw stored array, which does not hold Pictures; with nothing stored the result is
// empty.
QStringList stored(const Defaults& defaults)
{
    QStringList folders;
    for (const QJsonValue& value : defaults.arrayValue(MemoriesStore::foldersKey).value_or(QJsonArray()))
        folders << value.toString();
    return folders;
}

// What one folder of the list is given, and what the list holds after.
TEST(PhotoFolders, AddsEachFolderOnceInItsCanonicalForm)
{
    QTemporaryDir root;
    const QString pictures = root.filePath("Pictures");
    const QString trips = root.filePath("Trips");
    ASSERT_TRUE(QDir().mkpath(pictures + "/Phone"));
    ASSERT_TRUE(QDir().mkpath(trips + "/Lisbon"));
    ASSERT_TRUE(QDir().mkpath(root.filePath("Old")));
    // The link's path differs from that of Trips, so only resolving it shows that the two are one
    // folder.
    ASSERT_TRUE(QFile::link(trips, root.filePath("TripsLink")));
    QFile plain(root.filePath("notes.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));

    struct Case {
        const char* name;
        QStringList before; // added first, in order
        QString folder;
        PhotoFolders::AddResult result;
        QStringList after;
    };
    using R = PhotoFolders::AddResult;
    // A folder inside a covered one changes nothing, while a folder that holds a stored one
    // replaces it: Lisbon and Old, then Trips, leave Old and Trips, with the new one at the end.
    const Case cases[] = {
        {"a new folder", {}, trips, R::added, {trips}},
        {"with a trailing slash", {}, trips + "/", R::added, {trips}},
        {"the same folder twice", {trips}, trips + "/", R::alreadyIncluded, {trips}},
        {"through a link to it", {trips}, root.filePath("TripsLink"), R::alreadyIncluded, {trips}},
        {"Pictures itself", {}, pictures, R::alreadyIncluded, {}},
        {"inside Pictures", {}, pictures + "/Phone", R::alreadyIncluded, {}},
        {"inside an added folder", {trips}, trips + "/Lisbon", R::alreadyIncluded, {trips}},
        {"holding an added folder", {trips + "/Lisbon", root.filePath("Old")}, trips, R::added,
            {root.filePath("Old"), trips}},
        {"a file", {}, root.filePath("notes.txt"), R::notAFolder, {}},
        {"a folder that is gone", {}, root.filePath("Gone"), R::notAFolder, {}},
        {"nothing chosen", {}, QString(), R::notAFolder, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults {QString()};
        PhotoFolders folders(defaults, pictures);
        for (const QString& folder : c.before)
            ASSERT_EQ(folders.add(folder), R::added);
        int changes = 0;
        // Connected after the earlier folders are in, so only the add under test counts. Replacing
        // Lisbon by Trips still gives a single signal.
        QObject::connect(&folders, &PhotoFolders::changed, [&changes] { ++changes; });
        EXPECT_EQ(folders.add(c.folder), c.result);
        EXPECT_EQ(stored(defaults), c.after);
        EXPECT_EQ(changes, c.result == R::added ? 1 : 0);
        EXPECT_EQ(folders.all(), QStringList {pictures} + c.after);
    }
}

TEST(PhotoFolders, IgnoresStoredValuesThatAreNoAbsoluteFolder)
{
    Defaults defaults {QString()};
    // The number, the null and the relative path are passed over, and the repeated path is kept
    // once.
    defaults.setArray(
        MemoriesStore::foldersKey, QJsonArray {"/photos/a", 7, "relative/b", "/photos/a", QJsonValue::Null});
    PhotoFolders folders(defaults, "/home/me/Pictures");
    EXPECT_EQ(folders.all(), (QStringList {"/home/me/Pictures", "/photos/a"}));
    EXPECT_FALSE(folders.remove("relative/b"));
}

// The card of the connected features, through the module: a folder added
// with the chooser is stored and its photo becomes the day's memory;
// removing it takes its photos out of the index and the memory goes.
TEST(PhotoFoldersCard, AddingAFolderIndexesItAndRemovingItDropsItsPhotos)
{
    QTemporaryDir pictures;
    QTemporaryDir trips;
    QTemporaryDir cache;
    writeJpeg(trips.filePath("beach.jpg"), {"beach", QDateTime(kPhotosToday.addYears(-3), QTime(12, 0))});
    Exiv2PhotoLibrary library(cache.filePath("photos.sqlite"));
    ServiceEndpoints endpoints;
    FeatureRig rig(QDateTime(kPhotosToday, QTime(10, 0)));
    rig.defaults.setBool(MemoriesStore::accessKey, true);
    rig.prefs.set(WidgetKind::memories, WidgetPlacement::always);
    QString chosen;
    ConnectedModule module(
        ConnectedModule::Services {endpoints, nullptr, QString(), {}, nullptr, nullptr, &library, pictures.path(), {}});
    module.registerWith(rig.context);
    EXPECT_TRUE(rig.panes.hasCard(SettingsAnchors::permPhotoFolders));
    MemoriesStore* memories = module.memories();
    ASSERT_NE(memories, nullptr);
    memories->preferencesChanged(false);
    // builtForDay() is set even when the pick finds no photo, so it can be waited for here.
    ASSERT_TRUE(waitUntil([&] { return memories->builtForDay() == kPhotosToday && !memories->isLoading(); }));
    EXPECT_FALSE(memories->memory().has_value()) << "Pictures holds nothing";

    // The chooser is a function that returns chosen as it stands at the click, so the test sets
    // the folder beforehand. The card works on the module's own list, which is how its changes
    // reach the memory store.
    PhotoFoldersCard card(*module.photoFolders(), nullptr, [&chosen](QWidget*) { return chosen; });
    EXPECT_EQ(card.listedFolders(), QStringList {pictures.path()});
    EXPECT_EQ(card.removeButton(pictures.path()), nullptr) << "Pictures stays";

    // Cancelling the chooser changes nothing.
    card.addButton()->click();
    EXPECT_TRUE(stored(rig.defaults).isEmpty());

    // Added while a pick of the old list is under way: the pick runs again.
    memories->foldersChanged();
    // The add below has to overlap with a running pick, one that started without the new folder.
    ASSERT_TRUE(memories->isLoading());
    chosen = trips.path();
    card.addButton()->click();
    // Folders are stored in canonical form, and the temporary path may lead through a link, so the
    // expected path is resolved too.
    const QString trip = QFileInfo(trips.path()).canonicalFilePath();
    EXPECT_EQ(stored(rig.defaults), QStringList {trip});
    EXPECT_EQ(card.listedFolders(), (QStringList {pictures.path(), trip}));
    EXPECT_TRUE(card.note().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return memories->memory().has_value(); }));
    EXPECT_EQ(QFileInfo(memories->memory()->assetID).fileName(), QStringLiteral("beach.jpg"));
    EXPECT_EQ(memories->memory()->caption(), QStringLiteral("3 years ago"));

    // The same folder again is refused with a note.
    card.addButton()->click();
    EXPECT_EQ(stored(rig.defaults), QStringList {trip});
    EXPECT_FALSE(card.note().isEmpty());

    ASSERT_NE(card.removeButton(trip), nullptr);
    card.removeButton(trip)->click();
    EXPECT_TRUE(stored(rig.defaults).isEmpty());
    EXPECT_EQ(card.listedFolders(), QStringList {pictures.path()});
    // The new pick also has to be over before the index is looked at.
    ASSERT_TRUE(waitUntil([&] { return !memories->memory().has_value() && !memories->isLoading(); }));
    // The range is the whole day of the photo, so an empty result means that the index has dropped
    // it, and not just the pick.
    const QDateTime day(kPhotosToday.addYears(-3), QTime(0, 0));
    EXPECT_TRUE(library.assets(day, day.addDays(1), 10).isEmpty());
    module.stop();
    EXPECT_FALSE(rig.panes.hasCard(SettingsAnchors::permPhotoFolders));
}

} // namespace
