/*
 * Exercises PreferencesStore from both ends of its storage. Reading tests put raw values into a
 * Defaults object, build a store over it and query the getters; writing tests call setters and
 * then inspect the raw keys, the Qt signals and the names posted to the NotificationCenter. A
 * second store over the same Defaults plays the part of a restart, since it can know only what was
 * saved. Many tests loop over a table with a new Defaults for each case, but the centre belongs to
 * the fixture, so recorded names must be drained before the action being measured.
 */
#include "State/PreferencesStore.h"
#include "Core/DateCoding.h"
#include "Core/NotificationNames.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "PreferencesTestSupport.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Store = PreferencesStore;
namespace Names = NotificationNames;

// Makes the byte form in which the JSON settings are stored. The text ends at the first NUL, so it
// suits literals only, not binary data.
QByteArray json(const char* text)
{
    return QByteArray(text);
}

// A missing key is parsed as empty bytes, which gives a null document whose object() and array()
// are empty. A comparison with non-empty content therefore fails cleanly when nothing was written,
// without a separate check for the key.
QJsonDocument storedJson(const Defaults& defaults, const QString& key)
{
    return QJsonDocument::fromJson(defaults.dataValue(key).value_or(QByteArray()));
}

// A store over in-memory defaults, with every notification of the centre
// recorded in order.
class PreferencesStoreTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the recorder is already listening when the first store is
    // built and would also catch a notification posted during construction.
    void SetUp() override
    {
        // The context object lives in the test's thread, so a post made there is delivered
        // directly and its name is in the list by the time the setter returns. No event loop has
        // to run before the assertions.
        QObject::connect(&m_center, &NotificationCenter::posted, &m_context,
            [this](const Notification& notification) { m_posted.append(notification.name); });
    }

    // Can be called repeatedly in one test: the stores share the fixture's defaults and centre, so
    // a later one starts from what an earlier one saved. The caller owns the store, and as a local
    // of the test body it goes away before the fixture members it was built on.
    std::unique_ptr<Store> makeStore(const QLocale& locale = kMetricLocale)
    {
        return std::make_unique<Store>(m_defaults, m_center, locale);
    }

    // Returns the names recorded so far and leaves an empty list behind, so two successive calls
    // never report the same post twice. Call it once before an action to discard older posts and
    // once after it to get exactly what the action caused.
    QStringList takePosted() { return std::exchange(m_posted, {}); }

    // Starts without keys. Tests that need a clean slate for each case declare a local Defaults
    // instead of using this one.
    Defaults m_defaults;
    NotificationCenter m_center;
    // Bounds the life of the recording connection: Qt drops the connection when this object is
    // destroyed. Being declared after the centre, it is destroyed before it.
    QObject m_context;
    // Holds names only, in posting order, because the tests compare which notifications came and
    // in what order, not what they carried.
    QStringList m_posted;
};

// ---- Reading ---------------------------------------------------------------------

TEST_F(PreferencesStoreTest, EmptyDefaultsGiveTheBuiltInValuesAndWriteNothing)
{
    const auto store = makeStore();
    EXPECT_TRUE(store->placements().isEmpty());
    EXPECT_TRUE(store->sizes().isEmpty());
    EXPECT_EQ(store->layoutMode(), WidgetLayoutMode::automatic);
    EXPECT_TRUE(store->customOrder().isEmpty());
    EXPECT_FALSE(store->petEnabled());
    EXPECT_EQ(store->petKind(), PetKind::cat);
    EXPECT_EQ(store->petSize(), PetSize::medium);
    EXPECT_EQ(store->petStyle(), PetStyle::natural);
    EXPECT_EQ(store->petDisplaySelection(), DisplaySelection::all());
    EXPECT_EQ(store->petDesktopSelection(), DesktopSelection::all());
    EXPECT_EQ(store->backgroundMode(), BackgroundMode::live);
    EXPECT_EQ(store->liveWallpaper(), LiveWallpaperID::jellies);
    EXPECT_FALSE(store->liveWallpaperAdaptive());
    EXPECT_EQ(store->customWallpaperID(), std::nullopt);
    EXPECT_TRUE(store->liveWallpaperMotion());
    EXPECT_EQ(store->backgroundHex(), QStringLiteral("#0D0F1F"));
    EXPECT_DOUBLE_EQ(store->transparentDim(), 0.35);
    EXPECT_EQ(store->widgetBacking(), std::nullopt);
    EXPECT_FALSE(store->useSystemNumberFormat());
    EXPECT_EQ(store->unitSystem(), UnitSystem::metric);
    EXPECT_FALSE(store->use24HourClock());
    EXPECT_EQ(store->displaySelection(), DisplaySelection::all());
    EXPECT_EQ(store->desktopSelection(), DesktopSelection::all());
    EXPECT_TRUE(store->countdowns().isEmpty());
    EXPECT_FALSE(store->hasNotchWidgets());

    // Checked after the getters have run, so it covers both construction and reading. A default
    // saved here would later look like a choice of the user and would hide any change of the
    // built-in value.
    EXPECT_TRUE(m_defaults.keys().isEmpty());
    EXPECT_TRUE(m_posted.isEmpty());
}

TEST_F(PreferencesStoreTest, BuiltInPlacementsAndSizes)
{
    // Kinds missing from this set are expected to be on the desktop, so a new kind that starts
    // switched off has to be added here or the loop below fails for it.
    const QSet<WidgetKind> offByDefault = {
        WidgetKind::desktop,
        WidgetKind::reminders,
        WidgetKind::nowPlaying,
        WidgetKind::timers,
        WidgetKind::clipboard,
        WidgetKind::fileShelf,
        WidgetKind::focus,
        WidgetKind::water,
        WidgetKind::screenTime,
        WidgetKind::mood,
        WidgetKind::agenda,
        WidgetKind::hourly,
        WidgetKind::worldClocks,
        WidgetKind::birthdays,
        WidgetKind::stickyNote,
        WidgetKind::moon,
        WidgetKind::wordOfDay,
        WidgetKind::memories,
        WidgetKind::stocks,
        WidgetKind::sports,
        WidgetKind::storage,
    };
    // Sizes work the same way: a kind not named here must default to medium. No kind is expected
    // to start out large.
    const QSet<WidgetKind> smallByDefault = {WidgetKind::weather, WidgetKind::currentApp, WidgetKind::topApp,
        WidgetKind::rhythm, WidgetKind::sun, WidgetKind::airQuality};
    const auto store = makeStore();
    int onDesktop = 0;
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        // Adds the kind's stored name to a failure message; without it a mismatch inside the loop
        // would not tell which kind was wrong.
        SCOPED_TRACE(WidgetKinds::rawValue(kind).toStdString());
        const WidgetPlacement placement = store->placement(kind);
        EXPECT_EQ(placement, offByDefault.contains(kind) ? WidgetPlacement::off : WidgetPlacement::always);
        // The comparison counts as 1 or 0, so this tallies the kinds placed on the desktop.
        onDesktop += placement == WidgetPlacement::always;
        EXPECT_EQ(
            store->size(kind), smallByDefault.contains(kind) ? WidgetSizeOption::small : WidgetSizeOption::medium);
    }
    // Guards the list of kinds itself. A new kind that defaults to the desktop passes the checks
    // in the loop unnoticed, but raises this count to 41 and so forces a deliberate update of the
    // test.
    EXPECT_EQ(onDesktop, 40);
}

TEST_F(PreferencesStoreTest, CombinedEntriesOfOlderVersionsAreFallbacks)
{
    // The lookup order under test is the kind's own entry, then the combined entry that covers it,
    // then the built-in default. With saas at notch and dodo at off, dodo reads off; with saas
    // alone, dodo would read notch. Kinds outside a combined entry's group must not see it, which
    // is why openai is tried against saas and github against aiUsage.
    const struct {
        const char* name;
        const char* placements;
        const char* sizes;
        WidgetKind kind;
        WidgetPlacement placement;
        WidgetSizeOption size;
    } cases[] = {
        {"saas stands in for chartmogul", R"({"saas":"notch"})", R"({"saas":"large"})", WidgetKind::chartmogul,
            WidgetPlacement::notch, WidgetSizeOption::large},
        {"saas stands in for lemonsqueezy", R"({"saas":"notch"})", R"({"saas":"large"})", WidgetKind::lemonsqueezy,
            WidgetPlacement::notch, WidgetSizeOption::large},
        {"saas stands in for dodo", R"({"saas":"off"})", R"({"saas":"small"})", WidgetKind::dodo, WidgetPlacement::off,
            WidgetSizeOption::small},
        {"saas leaves openai alone", R"({"saas":"notch"})", R"({"saas":"large"})", WidgetKind::openai,
            WidgetPlacement::always, WidgetSizeOption::medium},
        {"aiUsage stands in for openai", R"({"aiUsage":"off"})", R"({"aiUsage":"small"})", WidgetKind::openai,
            WidgetPlacement::off, WidgetSizeOption::small},
        {"aiUsage stands in for claude", R"({"aiUsage":"notch"})", R"({"aiUsage":"large"})", WidgetKind::claude,
            WidgetPlacement::notch, WidgetSizeOption::large},
        {"aiUsage leaves other kinds alone", R"({"aiUsage":"notch"})", R"({"aiUsage":"large"})", WidgetKind::github,
            WidgetPlacement::always, WidgetSizeOption::medium},
        {"the kind's own entry wins", R"({"saas":"notch","dodo":"off"})", R"({"saas":"large","dodo":"small"})",
            WidgetKind::dodo, WidgetPlacement::off, WidgetSizeOption::small},
        {"a small default is not overridden by a fallback", R"({})", R"({"saas":"large","aiUsage":"large"})",
            WidgetKind::weather, WidgetPlacement::always, WidgetSizeOption::small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are overwritten in each round, so the shared defaults carry nothing over from
        // the case before. They are set ahead of the store so that it finds them when it is built.
        m_defaults.setData(Store::key, json(c.placements));
        m_defaults.setData(Store::sizesKey, json(c.sizes));
        const auto store = makeStore();
        EXPECT_EQ(store->placement(c.kind), c.placement);
        EXPECT_EQ(store->size(c.kind), c.size);
    }
}

TEST_F(PreferencesStoreTest, StoredValuesOfTheWrongFormReadAsDefaults)
{
    // Each case pairs one raw value with the getter it affects. The type must fit as well as the
    // content: the text "false" leaves motion at its default of true, while a stored boolean false
    // switches it off. Numbers are less strict about their kind, as a whole 1 reads as a dim of
    // 1.0, yet a boolean true is not taken for 1 and gives the default 0.35.
    const struct {
        const char* name;
        std::function<void(Defaults&)> store;
        std::function<void(const Store&)> check;
    } cases[] = {
        {"motion stored as text is not a boolean",
            [](Defaults& d) { d.setString(Store::liveWallpaperMotionKey, QStringLiteral("false")); },
            [](const Store& s) { EXPECT_TRUE(s.liveWallpaperMotion()); }},
        {"motion stored as a boolean", [](Defaults& d) { d.setBool(Store::liveWallpaperMotionKey, false); },
            [](const Store& s) { EXPECT_FALSE(s.liveWallpaperMotion()); }},
        {"dim stored as text", [](Defaults& d) { d.setString(Store::transparentDimKey, QStringLiteral("0.9")); },
            [](const Store& s) { EXPECT_DOUBLE_EQ(s.transparentDim(), 0.35); }},
        {"dim stored as a boolean", [](Defaults& d) { d.setBool(Store::transparentDimKey, true); },
            [](const Store& s) { EXPECT_DOUBLE_EQ(s.transparentDim(), 0.35); }},
        {"dim stored as a whole number", [](Defaults& d) { d.setInt(Store::transparentDimKey, 1); },
            [](const Store& s) { EXPECT_DOUBLE_EQ(s.transparentDim(), 1.0); }},
        {"backing stored as text", [](Defaults& d) { d.setString(Store::widgetBackingKey, QStringLiteral("0.2")); },
            [](const Store& s) { EXPECT_EQ(s.widgetBacking(), std::nullopt); }},
        {"backing stored as a number", [](Defaults& d) { d.setDouble(Store::widgetBackingKey, 0.2); },
            [](const Store& s) { EXPECT_EQ(s.widgetBacking(), 0.2); }},
        {"switch stored as a number", [](Defaults& d) { d.setInt(Store::petEnabledKey, 1); },
            [](const Store& s) { EXPECT_FALSE(s.petEnabled()); }},
        {"layout mode in the wrong case",
            [](Defaults& d) { d.setString(Store::layoutModeKey, QStringLiteral("Manual")); },
            [](const Store& s) { EXPECT_EQ(s.layoutMode(), WidgetLayoutMode::automatic); }},
        {"layout mode manual", [](Defaults& d) { d.setString(Store::layoutModeKey, QStringLiteral("manual")); },
            [](const Store& s) { EXPECT_EQ(s.layoutMode(), WidgetLayoutMode::manual); }},
        {"pet size no size names", [](Defaults& d) { d.setString(Store::petSizeKey, QStringLiteral("huge")); },
            [](const Store& s) { EXPECT_EQ(s.petSize(), PetSize::medium); }},
        {"pet kind in the wrong case", [](Defaults& d) { d.setString(Store::petKindKey, QStringLiteral("Fox")); },
            [](const Store& s) { EXPECT_EQ(s.petKind(), PetKind::cat); }},
        {"pet kind", [](Defaults& d) { d.setString(Store::petKindKey, QStringLiteral("turtle")); },
            [](const Store& s) { EXPECT_EQ(s.petKind(), PetKind::turtle); }},
        {"pet style", [](Defaults& d) { d.setString(Store::petStyleKey, QStringLiteral("porcelain")); },
            [](const Store& s) { EXPECT_EQ(s.petStyle(), PetStyle::porcelain); }},
        {"scene in the wrong case", [](Defaults& d) { d.setString(Store::liveWallpaperKey, QStringLiteral("Rain")); },
            [](const Store& s) { EXPECT_EQ(s.liveWallpaper(), LiveWallpaperID::jellies); }},
        {"units in the wrong case", [](Defaults& d) { d.setString(Store::unitSystemKey, QStringLiteral("Imperial")); },
            [](const Store& s) { EXPECT_EQ(s.unitSystem(), UnitSystem::metric); }},
        {"units", [](Defaults& d) { d.setString(Store::unitSystemKey, QStringLiteral("imperial")); },
            [](const Store& s) { EXPECT_EQ(s.unitSystem(), UnitSystem::imperial); }},
        {"hex stored as a number", [](Defaults& d) { d.setInt(Store::backgroundHexKey, 7); },
            [](const Store& s) { EXPECT_EQ(s.backgroundHex(), QStringLiteral("#0D0F1F")); }},
        {"empty custom wallpaper id is kept", [](Defaults& d) { d.setString(Store::customWallpaperIDKey, QString()); },
            [](const Store& s) { EXPECT_EQ(s.customWallpaperID(), QString()); }},
        {"display selection all", [](Defaults& d) { d.setString(Store::displaySelectionKey, QStringLiteral("all")); },
            [](const Store& s) { EXPECT_EQ(s.displaySelection(), DisplaySelection::all()); }},
        {"display selection of a screen that is not attached",
            [](Defaults& d) { d.setString(Store::petDisplaySelectionKey, QStringLiteral("DEAD-BEEF")); },
            [](const Store& s) {
                // The identifier is kept although no such screen is known. Falling back to all
                // displays here would lose the user's choice whenever a monitor is unplugged.
                EXPECT_EQ(s.petDisplaySelection(), DisplaySelection::screen(QStringLiteral("DEAD-BEEF")));
            }},
        {"display selection stored as a boolean", [](Defaults& d) { d.setBool(Store::displaySelectionKey, false); },
            [](const Store& s) { EXPECT_EQ(s.displaySelection(), DisplaySelection::all()); }},
        {"desktop selection", [](Defaults& d) { d.setString(Store::desktopSelectionKey, QStringLiteral("1,x,3")); },
            [](const Store& s) {
                // Parts of the list are judged singly: "1,x,3" loses only the x and still selects
                // desktops 1 and 3. The case after this one, " 1", has no usable part and reads as
                // all desktops.
                EXPECT_EQ(s.desktopSelection(), DesktopSelection::desktops({1, 3}));
            }},
        {"pet desktop selection", [](Defaults& d) { d.setString(Store::petDesktopSelectionKey, QStringLiteral(" 1")); },
            [](const Store& s) { EXPECT_EQ(s.petDesktopSelection(), DesktopSelection::all()); }},
        {"placements stored as text",
            [](Defaults& d) { d.setString(Store::key, QStringLiteral(R"({"clock":"off"})")); },
            [](const Store& s) { EXPECT_TRUE(s.placements().isEmpty()); }},
        {"countdowns stored as an array instead of data",
            [](Defaults& d) {
                // The content would be acceptable, but the setting is expected as serialized JSON
                // bytes. A native array under the same key is a different stored type and is
                // ignored.
                d.setArray(Store::countdownsKey, QJsonArray {QJsonObject {{"title", "A"}, {"date", 1}}});
            },
            [](const Store& s) { EXPECT_TRUE(s.countdowns().isEmpty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A local object keeps the key of one case from influencing the getters checked in the
        // next.
        Defaults defaults;
        c.store(defaults);
        // Taken before the store exists, to be compared after the read. The comparison notices
        // added or removed keys, not a value changed in place.
        const QStringList keys = defaults.keys();
        const Store store(defaults, m_center, kMetricLocale);
        c.check(store);
        EXPECT_EQ(defaults.keys(), keys) << "reading wrote to the defaults";
    }
}

TEST_F(PreferencesStoreTest, BackgroundDefaultFollowsOnboarding)
{
    // With no usable stored mode the default depends on the onboarding flag: solid if it is the
    // boolean true, otherwise live. A readable stored mode is used whatever the flag says.
    const struct {
        const char* name;
        std::function<void(Defaults&)> store;
        BackgroundMode expected;
    } cases[] = {
        {"new user", [](Defaults&) {}, BackgroundMode::live},
        {"onboarded", [](Defaults& d) { d.setBool(Store::onboardedKey, true); }, BackgroundMode::solid},
        {"not onboarded", [](Defaults& d) { d.setBool(Store::onboardedKey, false); }, BackgroundMode::live},
        {"onboarded stored as text is not a boolean",
            [](Defaults& d) { d.setString(Store::onboardedKey, QStringLiteral("true")); }, BackgroundMode::live},
        {"a mode in the wrong case is no mode",
            [](Defaults& d) {
                // The flag is what makes this case conclusive. Without it the default would be
                // live, and a store that wrongly accepted "Live" would give the same answer as one
                // that rejected it.
                d.setBool(Store::onboardedKey, true);
                d.setString(Store::backgroundModeKey, QStringLiteral("Live"));
            },
            BackgroundMode::solid},
        {"a stored mode wins over onboarding",
            [](Defaults& d) {
                // Again the flag moves the default to solid, so the result live can only come from
                // the stored text.
                d.setBool(Store::onboardedKey, true);
                d.setString(Store::backgroundModeKey, QStringLiteral("live"));
            },
            BackgroundMode::live},
        {"auto", [](Defaults& d) { d.setString(Store::backgroundModeKey, QStringLiteral("auto")); },
            BackgroundMode::automatic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        c.store(defaults);
        // The temporary store lasts until the end of this statement, long enough for the mode to
        // be read from it.
        EXPECT_EQ(Store(defaults, m_center, kMetricLocale).backgroundMode(), c.expected);
    }
}

TEST_F(PreferencesStoreTest, UnitDefaultFollowsTheLocale)
{
    // The territory decides, not the language: Spanish in the United States gives imperial, while
    // English in the United Kingdom gives metric. The C locale names no real territory and falls
    // on the metric side.
    const struct {
        QLocale locale;
        UnitSystem expected;
    } cases[] = {
        {kUsLocale, UnitSystem::imperial},
        {QLocale(QLocale::Spanish, QLocale::UnitedStates), UnitSystem::imperial},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), UnitSystem::metric},
        {kMetricLocale, UnitSystem::metric},
        {QLocale::c(), UnitSystem::metric},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(makeStore(c.locale)->unitSystem(), c.expected);
    }
    // A stored choice wins over the locale.
    m_defaults.setString(Store::unitSystemKey, QStringLiteral("metric"));
    // The US locale is chosen on purpose, as its default is imperial; metric can then come only
    // from the stored value.
    EXPECT_EQ(makeStore(kUsLocale)->unitSystem(), UnitSystem::metric);
}

// One damaged entry of a stored list or map must not cost the user the
// others; the stored value stays as it is until the setting is written again.
TEST_F(PreferencesStoreTest, UnreadableEntriesAreSkippedOneByOne)
{
    LogCapture log; // each skipped entry is reported
    // Two of the four entries are readable. The second has a recurrence that is not understood and
    // the third is no object, so both are dropped, while the last is kept although it lacks an id
    // and a recurrence.
    const QByteArray countdowns = json(R"([
        {"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","title":"Launch","date":700000000,"recurrence":"yearly"},
        {"title":"From a newer version","date":1,"recurrence":"daily"},
        "junk",
        {"title":"No id","date":700000100.5}
    ])");
    // An unknown size name and a number are dropped, which leaves clock and saas. The saas entry
    // must stay although it names no single kind, because dodo takes its size from it.
    const QByteArray sizes = json(R"({"clock":"large","weather":"huge","rhythm":5,"saas":"small"})");
    // Placements are more lenient than sizes: even an empty text counts as an entry. Only the
    // number and the null are dropped, leaving clock, weather and timers.
    const QByteArray placements = json(R"({"clock":"notch","weather":"","desktop":5,"iss":null,"timers":"always"})");
    const QByteArray order = json(R"(["clock",3,null,"weather"])");
    m_defaults.setData(Store::countdownsKey, countdowns);
    m_defaults.setData(Store::sizesKey, sizes);
    m_defaults.setData(Store::key, placements);
    m_defaults.setData(Store::customOrderKey, order);

    const auto store = makeStore();

    // Stops the test on a wrong count, because the lines below index into the list and would
    // otherwise read past its end.
    ASSERT_EQ(store->countdowns().size(), 2);
    EXPECT_EQ(store->countdowns()[0].title, QStringLiteral("Launch"));
    EXPECT_EQ(store->countdowns()[0].recurrence, CountdownRecurrence::yearly);
    EXPECT_EQ(store->countdowns()[1].title, QStringLiteral("No id"));

    EXPECT_EQ(store->size(WidgetKind::clock), WidgetSizeOption::large);
    EXPECT_EQ(store->size(WidgetKind::weather), WidgetSizeOption::small); // own entry unreadable: built-in default
    EXPECT_EQ(store->size(WidgetKind::rhythm), WidgetSizeOption::small);
    EXPECT_EQ(store->size(WidgetKind::dodo), WidgetSizeOption::small); // the fallback survived
    // The two are clock and saas. Counting raw entries shows that the bad ones were really left
    // out, and not merely masked by a default in size().
    EXPECT_EQ(store->sizes().size(), 2);

    EXPECT_EQ(store->placement(WidgetKind::clock), WidgetPlacement::notch);
    EXPECT_EQ(store->placement(WidgetKind::weather), WidgetPlacement::always); // any text but off/notch
    EXPECT_EQ(store->placement(WidgetKind::desktop), WidgetPlacement::off); // not text: skipped
    // Timers are off by default, so this result proves that the good entry following the damaged
    // ones was still read.
    EXPECT_EQ(store->placement(WidgetKind::timers), WidgetPlacement::always);
    EXPECT_EQ(store->placements().size(), 3);
    EXPECT_TRUE(store->hasNotchWidgets());

    // The number and the null vanish without leaving gaps, and the remaining names keep their
    // relative order.
    EXPECT_EQ(store->customOrder(), (QStringList {"clock", "weather"}));

    // Reading left every stored value as it was.
    EXPECT_EQ(m_defaults.dataValue(Store::countdownsKey), countdowns);
    // The comparison is of raw bytes, so even rewriting the same content with other spacing or key
    // order would fail.
    EXPECT_EQ(m_defaults.dataValue(Store::sizesKey), sizes);
    EXPECT_EQ(m_defaults.dataValue(Store::key), placements);
    EXPECT_EQ(m_defaults.dataValue(Store::customOrderKey), order);

    // A write replaces the stored list with what could be read.
    store->setCountdowns(store->countdowns());
    // Read back from the defaults rather than from the store, to see what was saved. Four stored
    // entries have become two, so the unreadable ones are gone for good after a write.
    const QJsonArray written = storedJson(m_defaults, Store::countdownsKey).array();
    ASSERT_EQ(written.size(), 2);
    // The id survives reading and writing unchanged, in upper case and without braces.
    EXPECT_EQ(written[0].toObject().value("id").toString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(written[1].toObject().value("title").toString(), QStringLiteral("No id"));
    // Asks for at least one warning and leaves number and wording open, so messages can be
    // reworded without touching this test.
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST_F(PreferencesStoreTest, StoredValuesThatAreNoJsonOfTheRightShapeReadEmpty)
{
    LogCapture log; // each unreadable value is reported
    // These values have the right stored type, bytes, but the bytes do not parse or hold an array
    // where an object belongs, or the reverse. Unlike a single bad entry, this makes the whole
    // setting read as empty.
    const struct {
        const char* name;
        const QString& key;
        const char* data;
    } cases[] = {
        {"countdowns not JSON", Store::countdownsKey, "[{"},
        {"countdowns an object", Store::countdownsKey, R"({"title":"A","date":1})"},
        {"sizes an array", Store::sizesKey, R"(["large"])"},
        {"placements not JSON", Store::key, "clock=notch"},
        {"order an object", Store::customOrderKey, R"({"0":"clock"})"},
        {"empty data", Store::customOrderKey, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        defaults.setData(c.key, json(c.data));
        const Store store(defaults, m_center, kMetricLocale);
        // Only one key is set in each case, so the other three lists are empty anyway. Checking
        // all four lets the table do without a getter for each case.
        EXPECT_TRUE(store.countdowns().isEmpty());
        EXPECT_TRUE(store.sizes().isEmpty());
        EXPECT_TRUE(store.placements().isEmpty());
        EXPECT_TRUE(store.customOrder().isEmpty());
        // The stored value is optional, and an absent one does not equal an empty byte array. For
        // the case with empty data this therefore also proves that the key was not removed.
        EXPECT_EQ(defaults.dataValue(c.key), json(c.data));
    }
    EXPECT_FALSE(log.warnings().isEmpty());
}

// ---- Writing ---------------------------------------------------------------------

// Every assignment, also of an unchanged value, writes its key in its stored
// form, emits its change signal and posts its notification.
TEST_F(PreferencesStoreTest, EveryAssignmentWritesAndAnnounces)
{
    // Created once and captured by value in its case, so both assignments pass the same event with
    // the same id.
    const CountdownEvent event = countdown("Trip", 86400.5, CountdownRecurrence::monthly);
    const QStringList none;
    const QStringList prefs = {Names::zeltPreferencesChanged};
    // Some cases assign what is already the default, such as motion true or all displays, to show
    // that the key is written even then. The posts differ by setting: the first four pet settings
    // post nothing, the pet and main display and desktop selections post a notification of their
    // own, and the rest post the general preferences one.
    const struct {
        const char* name;
        std::function<void(Store&)> assign;
        const QString& key;
        Defaults::Type type;
        QVariant stored; // invalid: checked by type only
        QStringList posts;
        // The setting's own signal, as a pointer to member, so that the loop can connect to a
        // different signal for each case with the same code.
        void (Store::*signal)();
    } cases[] = {
        {"petEnabled", [](Store& s) { s.setPetEnabled(true); }, Store::petEnabledKey, Defaults::Type::Bool, true, none,
            &Store::petEnabledChanged},
        {"petKind", [](Store& s) { s.setPetKind(PetKind::fox); }, Store::petKindKey, Defaults::Type::String,
            QStringLiteral("fox"), none, &Store::petKindChanged},
        {"petSize", [](Store& s) { s.setPetSize(PetSize::large); }, Store::petSizeKey, Defaults::Type::String,
            QStringLiteral("large"), none, &Store::petSizeChanged},
        {"petStyle", [](Store& s) { s.setPetStyle(PetStyle::line); }, Store::petStyleKey, Defaults::Type::String,
            QStringLiteral("line"), none, &Store::petStyleChanged},
        {"petDisplaySelection",
            [](Store& s) { s.setPetDisplaySelection(DisplaySelection::screen(QStringLiteral("S-1"))); },
            Store::petDisplaySelectionKey, Defaults::Type::String, QStringLiteral("S-1"),
            {Names::zeltPetDisplaySelectionChanged}, &Store::petDisplaySelectionChanged},
        {"petDesktopSelection",
            [](Store& s) {
                // Given out of order to show that the stored text is sorted: the desktops 3 and 1
                // are saved as "1,3".
                s.setPetDesktopSelection(DesktopSelection::desktops({3, 1}));
            },
            Store::petDesktopSelectionKey, Defaults::Type::String, QStringLiteral("1,3"),
            {Names::zeltPetDesktopSelectionChanged}, &Store::petDesktopSelectionChanged},
        {"backgroundMode", [](Store& s) { s.setBackgroundMode(BackgroundMode::automatic); }, Store::backgroundModeKey,
            Defaults::Type::String, QStringLiteral("auto"), prefs, &Store::backgroundModeChanged},
        {"liveWallpaper", [](Store& s) { s.setLiveWallpaper(LiveWallpaperID::rain); }, Store::liveWallpaperKey,
            Defaults::Type::String, QStringLiteral("rain"), prefs, &Store::liveWallpaperChanged},
        {"liveWallpaperAdaptive", [](Store& s) { s.setLiveWallpaperAdaptive(true); }, Store::liveWallpaperAdaptiveKey,
            Defaults::Type::Bool, true, prefs, &Store::liveWallpaperAdaptiveChanged},
        {"customWallpaperID", [](Store& s) { s.setCustomWallpaperID(QStringLiteral("W1")); },
            Store::customWallpaperIDKey, Defaults::Type::String, QStringLiteral("W1"), prefs,
            &Store::customWallpaperIDChanged},
        {"liveWallpaperMotion", [](Store& s) { s.setLiveWallpaperMotion(true); }, Store::liveWallpaperMotionKey,
            Defaults::Type::Bool, true, prefs, &Store::liveWallpaperMotionChanged},
        {"backgroundHex", [](Store& s) { s.setBackgroundHex(QStringLiteral("#112233")); }, Store::backgroundHexKey,
            Defaults::Type::String, QStringLiteral("#112233"), prefs, &Store::backgroundHexChanged},
        {"transparentDim", [](Store& s) { s.setTransparentDim(0.5); }, Store::transparentDimKey, Defaults::Type::Double,
            0.5, prefs, &Store::transparentDimChanged},
        {"widgetBacking", [](Store& s) { s.setWidgetBacking(0.25); }, Store::widgetBackingKey, Defaults::Type::Double,
            0.25, prefs, &Store::widgetBackingChanged},
        {"useSystemNumberFormat", [](Store& s) { s.setUseSystemNumberFormat(false); }, Store::useSystemNumberFormatKey,
            Defaults::Type::Bool, false, prefs, &Store::useSystemNumberFormatChanged},
        {"unitSystem", [](Store& s) { s.setUnitSystem(UnitSystem::imperial); }, Store::unitSystemKey,
            Defaults::Type::String, QStringLiteral("imperial"), prefs, &Store::unitSystemChanged},
        {"use24HourClock", [](Store& s) { s.setUse24HourClock(true); }, Store::use24HourClockKey, Defaults::Type::Bool,
            true, prefs, &Store::use24HourClockChanged},
        {"displaySelection", [](Store& s) { s.setDisplaySelection(DisplaySelection::all()); },
            Store::displaySelectionKey, Defaults::Type::String, QStringLiteral("all"),
            {Names::zeltDisplaySelectionChanged}, &Store::displaySelectionChanged},
        {"desktopSelection", [](Store& s) { s.setDesktopSelection(DesktopSelection::all()); },
            Store::desktopSelectionKey, Defaults::Type::String, QStringLiteral("all"),
            {Names::zeltDesktopSelectionChanged}, &Store::desktopSelectionChanged},
        {"countdowns", [event](Store& s) { s.setCountdowns({event}); }, Store::countdownsKey, Defaults::Type::Data,
            QVariant(), prefs, &Store::countdownsChanged},
        {"layoutMode", [](Store& s) { s.setLayoutMode(WidgetLayoutMode::manual); }, Store::layoutModeKey,
            Defaults::Type::String, QStringLiteral("manual"), prefs, &Store::layoutModeChanged},
        {"customOrder",
            [](Store& s) {
                s.setCustomOrder({"rss", "clock"});
            },
            Store::customOrderKey, Defaults::Type::Data, QVariant(), prefs, &Store::customOrderChanged},
        {"size", [](Store& s) { s.setSize(WidgetKind::clock, WidgetSizeOption::large); }, Store::sizesKey,
            Defaults::Type::Data, QVariant(), prefs, &Store::sizesChanged},
        {"placement", [](Store& s) { s.set(WidgetKind::clock, WidgetPlacement::off); }, Store::key,
            Defaults::Type::Data, QVariant(), prefs, &Store::placementsChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        Store store(defaults, m_center, kMetricLocale);
        // One counter is for the setting's own signal and the other for the general one. Both are
        // needed, since a setter could emit either without the other.
        int own = 0;
        int any = 0;
        QObject::connect(&store, c.signal, &store, [&] { ++own; });
        QObject::connect(&store, &Store::changed, &store, [&] { ++any; });
        // The centre is shared by the cases, so anything posted earlier is thrown away before the
        // assignments are measured.
        takePosted();

        c.assign(store);
        c.assign(store); // the same value again
        // Compares the complete list of keys, so a setter that also touched a neighbouring setting
        // would fail here.
        EXPECT_EQ(defaults.keys(), QStringList {c.key});
        // The type matters as much as the value, because a value of the wrong type is ignored when
        // it is read back.
        EXPECT_EQ(defaults.type(c.key), c.type);
        // The JSON settings leave the expected value invalid. Their content is compared in a test
        // of its own, as parsed JSON instead of bytes.
        if (c.stored.isValid()) {
            EXPECT_EQ(defaults.object(c.key), c.stored);
        }
        // Two assignments must give the expected list twice over. For settings that post nothing,
        // the sum of two empty lists is still empty.
        EXPECT_EQ(takePosted(), c.posts + c.posts);
        EXPECT_EQ(own, 2);
        EXPECT_EQ(any, 2);
    }
}

TEST_F(PreferencesStoreTest, JsonSettingsAreStoredAsJsonData)
{
    const auto store = makeStore();
    // Two kinds are set in turn so that the check below also shows the second write keeping the
    // first entry. Kinds never assigned do not appear in the stored object, which leaves them free
    // to follow their defaults.
    store->set(WidgetKind::clock, WidgetPlacement::notch);
    store->set(WidgetKind::rss, WidgetPlacement::off);
    EXPECT_EQ(storedJson(m_defaults, Store::key).object(), (QJsonObject {{"clock", "notch"}, {"rss", "off"}}));

    store->setSize(WidgetKind::sun, WidgetSizeOption::large);
    EXPECT_EQ(storedJson(m_defaults, Store::sizesKey).object(), (QJsonObject {{"sun", "large"}}));

    // A name that matches no kind is stored like the others; the order is kept as given and is not
    // filtered against the known kinds.
    store->setCustomOrder({"rss", "clock", "unknownKind"});
    EXPECT_EQ(storedJson(m_defaults, Store::customOrderKey).array(), (QJsonArray {"rss", "clock", "unknownKind"}));

    // Written in lower case with braces, while the stored form expected below is upper case
    // without them. The difference shows that the store formats the id itself.
    const QUuid id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    store->setCountdowns({CountdownEvent {
        id, QStringLiteral("Trip"), DateCoding::fromReferenceSeconds(12.5), CountdownRecurrence::weekly}});
    // The date is saved as a plain number of seconds, so 12.5 comes back as 12.5 with its fraction
    // intact. The recurrence is saved by name.
    EXPECT_EQ(storedJson(m_defaults, Store::countdownsKey).array(),
        (QJsonArray {QJsonObject {{"id", "0F8FAD5B-D9CB-469F-A165-70867728950E"}, {"title", "Trip"}, {"date", 12.5},
            {"recurrence", "weekly"}}}));
}

TEST_F(PreferencesStoreTest, PlacementChangesPostTheNotchNoticeWhenTheNotchIsInvolved)
{
    const QStringList prefsOnly = {Names::zeltPreferencesChanged};
    const QStringList both = {Names::zeltPreferencesChanged, Names::zeltNotchWidgetsChanged};
    // The notch notice is due when the kind's placement is notch before or after the call, even if
    // it stays the same. The placement before includes fallbacks: with saas at notch, moving
    // chartmogul to off leaves the notch and posts both names, whereas openai was on the desktop
    // and posts only the general one. The order of the two names is checked as well.
    const struct {
        const char* name;
        const char* stored;
        WidgetKind kind;
        WidgetPlacement placement;
        QStringList posts;
    } cases[] = {
        {"unchanged desktop placement", "{}", WidgetKind::clock, WidgetPlacement::always, prefsOnly},
        {"unchanged off placement", "{}", WidgetKind::timers, WidgetPlacement::off, prefsOnly},
        {"into the notch", "{}", WidgetKind::clock, WidgetPlacement::notch, both},
        {"out of the notch", R"({"clock":"notch"})", WidgetKind::clock, WidgetPlacement::off, both},
        {"notch again", R"({"clock":"notch"})", WidgetKind::clock, WidgetPlacement::notch, both},
        {"out of the notch through the saas fallback", R"({"saas":"notch"})", WidgetKind::chartmogul,
            WidgetPlacement::off, both},
        {"saas does not cover openai", R"({"saas":"notch"})", WidgetKind::openai, WidgetPlacement::off, prefsOnly},
        {"out of the notch through the aiUsage fallback", R"({"aiUsage":"notch"})", WidgetKind::claude,
            WidgetPlacement::always, both},
        {"another kind in the notch does not count", R"({"rss":"notch"})", WidgetKind::clock, WidgetPlacement::off,
            prefsOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        defaults.setData(Store::key, json(c.stored));
        Store store(defaults, m_center, kMetricLocale);
        // Drops whatever building the store may have posted, and what is left from the case
        // before, so that only the call to set() counts.
        takePosted();
        store.set(c.kind, c.placement);
        EXPECT_EQ(takePosted(), c.posts);
        // Confirms that the new entry overrides the fallback as well, so a case cannot pass on its
        // notifications alone.
        EXPECT_EQ(store.placement(c.kind), c.placement);
    }
}

TEST_F(PreferencesStoreTest, FallbackEntriesSurviveAPlacementOfTheirOwn)
{
    m_defaults.setData(Store::key, json(R"({"saas":"notch"})"));
    const auto store = makeStore();
    // The only stored entry is a combined one, so this shows that notch widgets are also found
    // through fallbacks.
    EXPECT_TRUE(store->hasNotchWidgets());

    // Gives one kind of the saas group an entry of its own. The combined entry has to stay beside
    // it, because lemonsqueezy and dodo have nothing else to hold them in the notch and would drop
    // to their desktop default.
    store->set(WidgetKind::chartmogul, WidgetPlacement::off);
    EXPECT_EQ(store->placement(WidgetKind::chartmogul), WidgetPlacement::off);
    EXPECT_EQ(store->placement(WidgetKind::lemonsqueezy), WidgetPlacement::notch);
    EXPECT_EQ(store->placement(WidgetKind::dodo), WidgetPlacement::notch);
    EXPECT_TRUE(store->hasNotchWidgets());
    // The old entry is neither removed nor split into one entry for each kind; the new one is
    // simply added to it.
    EXPECT_EQ(storedJson(m_defaults, Store::key).object(), (QJsonObject {{"saas", "notch"}, {"chartmogul", "off"}}));
}

TEST_F(PreferencesStoreTest, NotchWidgetsFollowTheLatestPlacement)
{
    const auto store = makeStore();
    // Storage is off by default and nothing else is in the notch here, so this one kind decides
    // both answers. The second answer would be wrong if the result were remembered from the first.
    store->set(WidgetKind::storage, WidgetPlacement::notch);
    EXPECT_TRUE(store->hasNotchWidgets());
    store->set(WidgetKind::storage, WidgetPlacement::always);
    EXPECT_FALSE(store->hasNotchWidgets());
}

TEST_F(PreferencesStoreTest, ClearingAnOptionalRemovesItsKey)
{
    // For these settings, clearing means removing the key, not saving an empty value. After a
    // restart the getter must then give what a new user sees: the built-in colour for
    // backgroundHex, and no value for the other two.
    const struct {
        const char* name;
        std::function<void(Store&, bool)> assign; // true: a value, false: none
        const QString& key;
        std::function<void(const Store&)> checkAfterRestart;
    } cases[] = {
        {"backgroundHex",
            [](Store& s, bool set) {
                // The setter takes an optional, and both branches become that type, so one
                // function can serve for assigning and for clearing.
                s.setBackgroundHex(set ? std::optional(QStringLiteral("#FFFFFF")) : std::nullopt);
            },
            Store::backgroundHexKey, [](const Store& s) { EXPECT_EQ(s.backgroundHex(), QStringLiteral("#0D0F1F")); }},
        {"customWallpaperID",
            [](Store& s, bool set) {
                s.setCustomWallpaperID(set ? std::optional(QStringLiteral("W1")) : std::nullopt);
            },
            Store::customWallpaperIDKey, [](const Store& s) { EXPECT_EQ(s.customWallpaperID(), std::nullopt); }},
        {"widgetBacking", [](Store& s, bool set) { s.setWidgetBacking(set ? std::optional(0.4) : std::nullopt); },
            Store::widgetBackingKey, [](const Store& s) { EXPECT_EQ(s.widgetBacking(), std::nullopt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        {
            // The inner block ends this store before the next one is built, so the check after the
            // restart depends on the saved state alone.
            Store store(defaults, m_center, kMetricLocale);
            c.assign(store, true);
            // Makes sure there is a key to remove; otherwise its absence further down would prove
            // nothing.
            EXPECT_TRUE(defaults.contains(c.key));
            takePosted();
            c.assign(store, false);
            EXPECT_FALSE(defaults.contains(c.key));
            // Clearing is announced like any other change, with a single notification.
            EXPECT_EQ(takePosted(), QStringList {Names::zeltPreferencesChanged});
        }
        // Clearing has to last beyond the running store. A setter that only emptied its held value
        // and left the key in place would bring the old value back here.
        c.checkAfterRestart(Store(defaults, m_center, kMetricLocale));
    }
}

TEST_F(PreferencesStoreTest, ResettingTheCustomOrderRemovesItsKey)
{
    const auto store = makeStore();
    store->setCustomOrder({"clock"});
    ASSERT_TRUE(m_defaults.contains(Store::customOrderKey));
    // The counter is connected after the first assignment, so it sees only the signal of the
    // reset.
    int emitted = 0;
    QObject::connect(store.get(), &Store::customOrderChanged, store.get(), [&] { ++emitted; });
    takePosted();

    store->resetCustomOrder();
    EXPECT_TRUE(store->customOrder().isEmpty());
    // The key has to go entirely. Saving an empty array would read the same, but would leave a
    // stored choice where there should be none.
    EXPECT_FALSE(m_defaults.contains(Store::customOrderKey));
    EXPECT_EQ(takePosted(), QStringList {Names::zeltPreferencesChanged});
    EXPECT_EQ(emitted, 1);
    // A new store over the same defaults agrees, so the reset was saved and not only held in
    // memory.
    EXPECT_TRUE(makeStore()->customOrder().isEmpty());
}

TEST_F(PreferencesStoreTest, CountdownsWithoutADateAreLeftOutOfTheStoredList)
{
    LogCapture log; // the countdown left out is reported
    const auto store = makeStore();
    // The event without a date sits between two good ones, which shows that leaving it out neither
    // ends the saving early nor disturbs the order of the rest.
    const QList<CountdownEvent> events
        = {countdown("Kept", 100), CountdownEvent {QUuid::createUuid(), "Broken", {}, {}}, countdown("Also kept", 200)};
    store->setCountdowns(events);
    EXPECT_EQ(store->countdowns(), events) << "the run keeps what it was given";
    // A new store sees only the first and third event. What is held and what is saved thus differ
    // until the next start, which is why a warning is expected.
    EXPECT_EQ(makeStore()->countdowns(), (QList<CountdownEvent> {events[0], events[2]}));
    EXPECT_FALSE(log.warnings().isEmpty());
}

} // namespace

// A setting written by its row alone, as a control of a setting without a
// property of its own does: the held value follows (so the property, where
// there is one, never disagrees with the file), and the row's signal,
// changed() and its notification are announced as by the setter.
TEST_F(PreferencesStoreTest, ARowWrittenByItselfIsHeldAndAnnouncedLikeItsSetter)
{
    // The fixture is declared in the unnamed namespace closed above, but its name can still be
    // used here because this is the same translation unit.
    auto store = makeStore();
    int petSignals = 0;
    int changes = 0;
    QObject::connect(store.get(), &Store::petDisplaySelectionChanged, [&petSignals] { ++petSignals; });
    QObject::connect(store.get(), &Store::changed, [&changes] { ++changes; });
    // The row describes how one setting is stored and announced. This one is used because it has a
    // property, a signal and a notification of its own, so each can be checked for being kept in
    // step.
    const auto& row = Store::table().petDisplaySelectionRow;

    store->setValue(row, DisplaySelection::screen(QStringLiteral("EDID-7")));

    // The getter and the generic value() are asked separately, since a write through the row that
    // reached only one of them would leave the two disagreeing.
    EXPECT_EQ(store->petDisplaySelection(), DisplaySelection::screen(QStringLiteral("EDID-7")));
    EXPECT_EQ(store->value(row), DisplaySelection::screen(QStringLiteral("EDID-7")));
    // Asks the defaults through the row, so the value has been saved and not just held by the
    // store.
    EXPECT_TRUE(row.isStored(m_defaults));
    // Exactly one signal of each sort: a write through the row that also went through the setter
    // would announce the change twice.
    EXPECT_EQ(petSignals, 1);
    EXPECT_EQ(changes, 1);
    // The whole list is compared, so the general preferences notification must not appear beside
    // the setting's own.
    EXPECT_EQ(takePosted(), QStringList {Names::zeltPetDisplaySelectionChanged});
}
