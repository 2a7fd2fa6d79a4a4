/*
 * Exercises how a storage store turns raw volume readings into a startup volume, a list of other
 * volumes, a daily free-space history and low-space or eject toasts. Each store test builds a rig
 * that feeds the store from fake volumes, hand-fired mount and wake signals and a virtual clock,
 * then looks at the store, the saved defaults and the captured toasts. Reads and ejects go through
 * a worker pool, so those tests must settle or wait before checking. The toast feed and the pool
 * are shared by the whole process, which is why the rig detaches and drains them when it ends.
 */
#include "Features/Storage/StorageStore.h"
#include "Core/BackgroundJobs.h"
#include "Platform/Defaults.h"
#include "Platform/MountWatcher.h"
#include "Platform/WakeNotifier.h"
#include "State/NotchToast.h"
#include "support/FakeVolumes.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QJsonObject>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Volume = StorageVolume;

// Decimal gigabyte, so 12'340'000'000 bytes reads as 12.34 GB in the toast text.
constexpr qint64 GB = 1'000'000'000;

VolumeReading reading(const char* path, qint64 total, qint64 available)
{
    VolumeReading r;
    r.mountPoint = QString::fromUtf8(path);
    r.totalBytes = total;
    r.availableBytes = available;
    r.isLocal = true;
    return r;
}

// The three flags default to false, so a bare call describes a plain volume that is neither
// internal, ejectable nor on the network.
Volume volume(const char* path, const char* name, qint64 total, qint64 free, bool internal = false,
    bool ejectable = false, bool network = false)
{
    return Volume {QString::fromUtf8(path), QString::fromUtf8(name), total, free, internal, ejectable, network};
}

// Keeps the order of the list, so comparing names checks the sorting as well as the contents.
QStringList names(const QList<Volume>& volumes)
{
    QStringList list;
    for (const Volume& v : volumes)
        list.append(v.name);
    return list;
}

// Makes the inherited signal callable from a test. It adds no signals or slots of its own, so it
// needs no Q_OBJECT.
class TestMountWatcher : public MountWatcher
{
public:
    void fire() { Q_EMIT mountsChanged(); }
};

// Member order matters: the store is built from the members above it, so they must be constructed
// before it and outlive it.
struct StoreRig {
    FakeVolumes volumes;
    TestMountWatcher mounts;
    WakeNotifier wake;
    Defaults defaults {QString()};
    VirtualClock clock {QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    StorageStore store {volumes, &mounts, &wake, defaults, clock, clock};
    QList<NotchToastItem> toasts;
    QMetaObject::Connection connection;

    StoreRig()
    {
        // The lambda has no receiver object, so Qt would keep the connection for as long as the
        // feed lives. It also captures this, so the handle is kept for the destructor to cut.
        connection = QObject::connect(
            &NotchToast::feed(), &NotchToast::posted, [this](const NotchToastItem& item) { toasts.append(item); });
    }
    ~StoreRig()
    {
        // Disconnect first, so that nothing is appended to a list about to vanish. Then wait for
        // the pool while the members still exist, since running jobs may still be using them.
        QObject::disconnect(connection);
        BackgroundJobs::pool().waitForDone();
    }
    // Runs queued work until every reading asked for so far has been handed back.
    void settle()
    {
        // The order counts: workers finish first, then the event loop delivers what they queued
        // for this thread. The wait has no timeout, so a job still held at a closed gate would
        // block here for good.
        BackgroundJobs::pool().waitForDone();
        QCoreApplication::processEvents();
    }
};

} // namespace

// Eight readings go in and five volumes come out, in input order. The hidden one, the one with a
// total of zero and the one with no total are dropped.
TEST(StorageStore, VolumesFromReadings)
{
    VolumeReading root = reading("/", 500 * GB, 100 * GB);
    root.label = QStringLiteral("ignored for the root");
    VolumeReading stick = reading("/run/media/me/STICK", 32 * GB, 1 * GB);
    // With no label set, the name comes from the last part of the path, here STICK.
    stick.isRemovable = true;
    stick.isInternal = false;
    VolumeReading nas = reading("/mnt/nas", 4000 * GB, -5);
    nas.isLocal = false;
    nas.label = QStringLiteral("NAS");
    VolumeReading data = reading("/data", 1000 * GB, 10 * GB);
    data.isInternal = true;
    data.label = QStringLiteral("Data");
    VolumeReading hidden = reading("/hidden", 10 * GB, 1 * GB);
    hidden.isBrowsable = false;
    VolumeReading empty = reading("/empty", 0, 0);
    VolumeReading noTotal = reading("/nototal", 0, 0);
    noTotal.totalBytes.reset();
    VolumeReading optical = reading("/media/cdrom", 700'000'000, 0);
    optical.isEjectable = true;
    // A missing free figure counts as 0 and the volume stays listed, unlike a missing total, which
    // removes it.
    optical.availableBytes.reset();

    const QList<Volume> volumes = StorageStore::volumesFrom({root, stick, nas, data, hidden, empty, noTotal, optical});
    const QList<Volume> expected {
        volume("/", "Computer", 500 * GB, 100 * GB, true, false, false),
        volume("/run/media/me/STICK", "STICK", 32 * GB, 1 * GB, false, true, false),
        volume("/mnt/nas", "NAS", 4000 * GB, 0, false, true, true), // not local: ejectable, never negative
        volume("/data", "Data", 1000 * GB, 10 * GB, true, false, false),
        volume("/media/cdrom", "cdrom", 700'000'000, 0, false, true, false),
    };
    EXPECT_EQ(volumes, expected);
}

// Follows apply() as it splits one list into startup and others, and counts the signals to show
// that only a real change is announced.
TEST(StorageStore, StartupAndOthers)
{
    StoreRig rig;
    int startupChanges = 0;
    int othersChanges = 0;
    QObject::connect(&rig.store, &StorageStore::startupChanged, [&] { ++startupChanges; });
    QObject::connect(&rig.store, &StorageStore::othersChanged, [&] { ++othersChanges; });

    // The 1 GB stick stays listed although the internal 2 GB volume does not, so the size limit
    // spares external volumes. One byte more, 2 GB + 1, is enough for the internal one. The local
    // name hides the reading() helper in this test.
    const QList<Volume> reading {
        volume("/", "Computer", 500 * GB, 100 * GB, true),
        volume("/small", "Small", 2 * GB, GB, true), // exactly 2 GB: not listed
        volume("/bigger", "Gamma", 2 * GB + 1, GB, true),
        volume("/net", "tiny share", GB, GB, false, true, true), // network: listed whatever its size
        volume("/usb", "beta", GB, GB, false, true),
    };
    rig.store.apply(reading);
    ASSERT_TRUE(rig.store.startup().has_value());
    EXPECT_EQ(rig.store.startup()->path, QStringLiteral("/"));
    // Plain character order would put "Gamma" first, because capitals sort before small letters.
    EXPECT_EQ(names(rig.store.others()), QStringList({"beta", "Gamma", "tiny share"})) << "case does not decide";
    EXPECT_EQ(startupChanges, 1);
    EXPECT_EQ(othersChanges, 1);

    rig.store.apply(reading);
    EXPECT_EQ(startupChanges, 1) << "an unchanged reading publishes nothing";
    EXPECT_EQ(othersChanges, 1);
    // Applying a reading also writes the daily history, with no separate call.
    EXPECT_TRUE(rig.defaults.dictionaryValue(StorageStore::historyKey).has_value());

    // Without "/" the first internal volume is the startup volume.
    rig.store.apply({volume("/usb", "beta", GB, GB, false, true), volume("/data", "Data", 900 * GB, 100 * GB, true)});
    EXPECT_EQ(rig.store.startup()->path, QStringLiteral("/data"));
    rig.store.apply({volume("/usb", "beta", GB, GB, false, true)});
    EXPECT_FALSE(rig.store.startup().has_value()) << "nothing internal: no startup volume";
    EXPECT_EQ(names(rig.store.others()), QStringList({"beta"}));
}

// Nine stored days plus today make ten, and the newest seven stay, so 1 to 3 February go. The
// limit counts entries and not calendar days: 4 February survives though it lies 26 days back.
TEST(StorageStore, DailyHistoryKeepsTheFirstReadingAndSevenDays)
{
    StoreRig rig;
    QJsonObject old;
    // Padding to two digits makes the keys sort as text in date order.
    for (int day = 1; day <= 8; ++day)
        old.insert(QStringLiteral("2026-02-%1").arg(day, 2, 10, QLatin1Char('0')), double(day * GB));
    old.insert(QStringLiteral("2026-03-01"), double(77 * GB));
    rig.defaults.setDictionary(StorageStore::historyKey, old);

    rig.store.recordDaily(80 * GB);
    rig.store.recordDaily(60 * GB);
    QJsonObject history = rig.defaults.dictionaryValue(StorageStore::historyKey).value();
    EXPECT_EQ(history.value(QStringLiteral("2026-03-02")).toDouble(), double(80 * GB)) << "the day's first reading";
    EXPECT_EQ(history.keys(),
        QStringList(
            {"2026-02-04", "2026-02-05", "2026-02-06", "2026-02-07", "2026-02-08", "2026-03-01", "2026-03-02"}));
    EXPECT_EQ(rig.store.freeYesterday(), 77 * GB);

    // A history of another shape is started afresh.
    QJsonObject broken;
    // One text value where a number belongs discards the whole history, so yesterday's figure is
    // gone too.
    broken.insert(QStringLiteral("2026-03-01"), QStringLiteral("lots"));
    rig.defaults.setDictionary(StorageStore::historyKey, broken);
    rig.store.recordDaily(50 * GB);
    history = rig.defaults.dictionaryValue(StorageStore::historyKey).value();
    EXPECT_EQ(history.keys(), QStringList({"2026-03-02"}));
    EXPECT_FALSE(rig.store.freeYesterday().has_value());
}

// The amount alone does not decide: 16 GB free of 200 GB is low at 8 %, while 15 GB of 100 GB is
// not at 15 %.
TEST(StorageStore, LowSpaceToastOncePerDay)
{
    struct Case {
        const char* name;
        qint64 total;
        qint64 free;
        bool low;
    };
    const Case cases[] = {
        {"under 15 GB on a big disk", 2000 * GB, 15 * GB - 1, true},
        {"15 GB is 15 % of 100 GB", 100 * GB, 15 * GB, false},
        {"16 GB is 8 % of 200 GB", 200 * GB, 16 * GB, true},
        {"plenty", 1000 * GB, 500 * GB, false},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, because the day stored by one toast would silence the next
        // case.
        StoreRig rig;
        rig.store.checkLow(volume("/", "Computer", c.total, c.free, true));
        rig.settle();
        EXPECT_EQ(rig.toasts.size(), c.low ? 1 : 0) << c.name;
    }

    StoreRig rig;
    const Volume low = volume("/", "Computer", 500 * GB, 12'340'000'000, true);
    rig.store.checkLow(low);
    rig.store.checkLow(low);
    // There is no settle() before this check, so the toast has to arrive within the checkLow()
    // call itself.
    ASSERT_EQ(rig.toasts.size(), 1) << "a second low reading the same day posts nothing";
    const NotchToastItem& toast = rig.toasts.constFirst();
    EXPECT_EQ(toast.icon, QStringLiteral("internaldrive"));
    EXPECT_EQ(toast.title, QStringLiteral("Your computer is running low on space"));
    EXPECT_EQ(toast.detail, QStringLiteral("12.34 GB left. Storage settings can help free some up."));
    EXPECT_EQ(toast.tint, QStringLiteral("orange"));
    EXPECT_EQ(rig.defaults.stringValue(StorageStore::alertKey), QStringLiteral("2026-03-02"));

    // 09:00 plus 15 hours is exactly 00:00 on 3 March, so the stored 2026-03-02 no longer matches
    // the day.
    rig.clock.advance(std::chrono::hours(15)); // past midnight
    rig.store.checkLow(low);
    EXPECT_EQ(rig.toasts.size(), 2) << "the first low reading after midnight posts again";
}

// The toast day as users' files hold it, from earlier runs: only the
// day's own text keeps a low reading quiet.
TEST(StorageStore, LowSpaceToastReadsTheStoredDay)
{
    struct Case {
        const char* name;
        // Puts the defaults into their earlier state before checkLow() looks at them.
        std::function<void(Defaults&)> store;
        bool posts;
    };
    const Case cases[] = {
        {"nothing stored", [](Defaults&) {}, true},
        {"today", [](Defaults& d) { d.setString(StorageStore::alertKey, QStringLiteral("2026-03-02")); }, false},
        {"yesterday", [](Defaults& d) { d.setString(StorageStore::alertKey, QStringLiteral("2026-03-01")); }, true},
        {"not text", [](Defaults& d) { d.setBool(StorageStore::alertKey, true); }, true},
    };
    for (const Case& c : cases) {
        StoreRig rig;
        c.store(rig.defaults);
        rig.store.checkLow(volume("/", "Computer", 500 * GB, GB, true));
        rig.settle();
        EXPECT_EQ(rig.toasts.size(), c.posts ? 1 : 0) << c.name;
        // Whatever was there before, the key ends up holding today's text; even the boolean is
        // replaced.
        EXPECT_EQ(rig.defaults.stringValue(StorageStore::alertKey), QStringLiteral("2026-03-02")) << c.name;
    }
}

TEST(StorageStore, AReadingThatFinishesLateNeverOverwritesANewerOne)
{
    StoreRig rig;
    // Both semaphores start at zero, so each scripted read stays held until the test releases its
    // gate. That lets the test choose the order in which they finish.
    auto olderGate = std::make_shared<QSemaphore>();
    auto newerGate = std::make_shared<QSemaphore>();
    rig.volumes.script({std::vector<VolumeReading> {reading("/", 500 * GB, 100 * GB)}, olderGate});
    rig.volumes.script({std::vector<VolumeReading> {reading("/", 500 * GB, 90 * GB)}, newerGate});
    rig.store.refresh(); // e.g. the timer
    // Waiting for the first read to begin ties the 100 GB script to the older refresh. The second
    // read must then start while the first is still held, so the pool has to run two jobs at once.
    ASSERT_TRUE(waitUntil([&] { return rig.volumes.reads() == 1; }));
    rig.store.refresh(); // e.g. a mount, a moment later
    ASSERT_TRUE(waitUntil([&] { return rig.volumes.reads() == 2; }));

    newerGate->release();
    // settle() would hang here, because the older read is still waiting at its gate.
    ASSERT_TRUE(waitUntil([&] { return rig.store.startup().has_value(); }));
    EXPECT_EQ(rig.store.startup()->free, 90 * GB);

    olderGate->release();
    // Both gates are open now, so this makes sure the late result really was handed back before
    // the check that it changed nothing.
    rig.settle();
    EXPECT_EQ(rig.store.startup()->free, 90 * GB) << "the older reading arrived last and was dropped";
}

// The virtual clock fires the timers and settle() completes the reads they start, so each advance
// is followed by a settle. On that clock the reads fall at 0, 120, 121 and 122 seconds.
TEST(StorageStore, StartReadsNowEvery120SecondsAndAfterMountsAndWake)
{
    StoreRig rig;
    rig.volumes.setStanding(std::vector<VolumeReading> {reading("/", 500 * GB, 100 * GB)});
    rig.store.start();
    rig.store.start();
    rig.settle();
    EXPECT_EQ(rig.volumes.reads(), 1) << "at once, and only once however often start() is called";
    ASSERT_TRUE(rig.store.startup().has_value());

    rig.clock.advance(std::chrono::seconds(119));
    rig.settle();
    EXPECT_EQ(rig.volumes.reads(), 1);
    rig.clock.advance(std::chrono::seconds(1));
    rig.settle();
    EXPECT_EQ(rig.volumes.reads(), 2);

    // Two changes at the same instant: nothing is read at 999 ms, and a single read follows at
    // 1000 ms.
    rig.mounts.fire();
    rig.mounts.fire();
    rig.clock.advance(std::chrono::milliseconds(999));
    rig.settle();
    EXPECT_EQ(rig.volumes.reads(), 2) << "a second after the mount change";
    rig.clock.advance(std::chrono::milliseconds(1));
    rig.settle();
    EXPECT_EQ(rig.volumes.reads(), 3) << "one reading for a burst of changes";

    Q_EMIT rig.wake.didWake();
    rig.clock.advance(std::chrono::seconds(1));
    rig.settle();
    EXPECT_EQ(rig.volumes.reads(), 4);

    // A failed listing clears the volumes published before instead of keeping the last good ones.
    rig.volumes.setStanding(std::nullopt);
    rig.store.refresh();
    rig.settle();
    EXPECT_FALSE(rig.store.startup().has_value()) << "no list of mounts: an empty reading";
    EXPECT_TRUE(rig.store.others().isEmpty());
}

// The volume is ejected by its mount path, while the toast calls it by its name.
TEST(StorageStore, AFailedEjectBecomesAToast)
{
    StoreRig rig;
    const Volume stick = volume("/run/media/me/STICK", "STICK", 32 * GB, GB, false, true);
    rig.store.eject(stick);
    rig.settle();
    EXPECT_EQ(rig.volumes.ejected(), QStringList({"/run/media/me/STICK"}));
    EXPECT_TRUE(rig.toasts.isEmpty()) << "success is quiet: the unmount brings a refresh";

    // The raw error text does not reach the user; the toast detail carries a reworded sentence.
    rig.volumes.setEjectError(QStringLiteral("target is busy"));
    rig.store.eject(stick);
    ASSERT_TRUE(waitUntil([&] { return rig.toasts.size() == 1; }));
    EXPECT_EQ(rig.toasts[0].icon, QStringLiteral("eject"));
    EXPECT_EQ(rig.toasts[0].title, QStringLiteral("Couldn't eject STICK"));
    EXPECT_EQ(rig.toasts[0].detail, QStringLiteral("Something is still using it."));
}

TEST(NotchToast, ShortensLongTexts)
{
    const QString exact(48, QLatin1Char('a'));
    EXPECT_EQ(NotchToast::shortened(exact, 48), exact);
    // 15 characters plus 40 make 55, so the text is cut to 47 and the ellipsis brings it to
    // exactly 48.
    const QString longer = QStringLiteral("Couldn't eject ") + QString(40, QLatin1Char('x'));
    EXPECT_EQ(NotchToast::shortened(longer, 48), longer.left(47) + QChar(0x2026));
    // The first 47 characters end in one blank. Trimming it leaves 46 letters plus the ellipsis,
    // so a result can be shorter than the limit.
    EXPECT_EQ(NotchToast::shortened(QString(46, QLatin1Char('y')) + QStringLiteral("   tail"), 48),
        QString(46, QLatin1Char('y')) + QChar(0x2026))
        << "blanks before the cut are trimmed";

    QList<NotchToastItem> posted;
    const auto connection = QObject::connect(
        &NotchToast::feed(), &NotchToast::posted, [&](const NotchToastItem& item) { posted.append(item); });
    // post() shortens by itself: the title to 48 characters and the 70-character detail to 64.
    NotchToast::post(QStringLiteral("eject"), longer, QString(70, QLatin1Char('d')));
    BackgroundJobs::pool().start(
        [] { NotchToast::post(QStringLiteral("internaldrive"), QStringLiteral("from a worker")); });
    // The worker's toast may come later, hence the wait. The checks by index rely on the direct
    // post arriving first.
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    // The lambda refers to the local list, so it must be detached before the test returns.
    QObject::disconnect(connection);
    EXPECT_EQ(posted[0].title.size(), 48);
    EXPECT_EQ(posted[0].detail->size(), 64);
    EXPECT_FALSE(posted[0].id.isNull());
    EXPECT_NE(posted[0].id, posted[1].id);
    EXPECT_EQ(posted[1].title, QStringLiteral("from a worker"));
}
