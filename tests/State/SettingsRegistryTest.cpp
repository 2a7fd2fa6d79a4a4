#include "State/SettingsRegistry.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "State/SettingsHolder.h"

#include <gtest/gtest.h>
#include <optional>

// The registry that brings an outside edit of the settings file to every
// settings object, and lists every object's rows for the settings search.

namespace {

// A settings object with fixed rows that records each reload it is given.
class RecordingHolder : public SettingsHolder
{
public:
    explicit RecordingHolder(QStringList keys)
        : m_keys(std::move(keys))
    {
    }

    std::vector<SettingRowInfo> settingRows() const override
    {
        std::vector<SettingRowInfo> rows;
        for (const QString& key : m_keys)
            rows.push_back({key, QString(), std::nullopt});
        return rows;
    }
    void reloadSettings(const QStringList& keys) override
    {
        reloads.append(keys);
        if (onReload)
            onReload();
    }

    QList<QStringList> reloads;
    std::function<void()> onReload;

private:
    QStringList m_keys;
};

QStringList keysOf(const std::vector<SettingRowInfo>& rows)
{
    QStringList keys;
    for (const SettingRowInfo& row : rows)
        keys << row.key;
    return keys;
}

} // namespace

TEST(SettingsRegistry, EachObjectGetsOnlyItsOwnChangedKeysInRowOrder)
{
    SettingsRegistry registry;
    RecordingHolder first({"a.one", "a.two", "a.three"});
    RecordingHolder second({"b.one"});
    RecordingHolder untouched({"c.one"});
    const auto r1 = registry.add(first);
    const auto r2 = registry.add(second);
    const auto r3 = registry.add(untouched);

    registry.reloadFromDefaults({"a.three", "zelt.unknown", "b.one", "a.one"});

    EXPECT_EQ(first.reloads, (QList<QStringList> {{"a.one", "a.three"}}));
    EXPECT_EQ(second.reloads, (QList<QStringList> {{"b.one"}}));
    EXPECT_TRUE(untouched.reloads.isEmpty()) << "an object none of whose keys changed reads nothing again";
    EXPECT_EQ(keysOf(registry.rows()), (QStringList {"a.one", "a.two", "a.three", "b.one", "c.one"}));
}

TEST(SettingsRegistry, AnObjectLeavesWhenItsRegistrationEnds)
{
    SettingsRegistry registry;
    RecordingHolder staying({"a.one"});
    RecordingHolder leaving({"b.one"});
    const auto kept = registry.add(staying);
    {
        auto registration = registry.add(leaving);
        auto moved = std::move(registration);
        EXPECT_EQ(keysOf(registry.rows()), (QStringList {"a.one", "b.one"}));
    }
    registry.reloadFromDefaults({"a.one", "b.one"});
    EXPECT_TRUE(leaving.reloads.isEmpty());
    EXPECT_EQ(keysOf(registry.rows()), QStringList {"a.one"});

    // An object that leaves while another reloads is not reloaded after it.
    auto late = registry.add(leaving);
    staying.onReload = [&late] { late.release(); };
    registry.reloadFromDefaults({"a.one", "b.one"});
    EXPECT_TRUE(leaving.reloads.isEmpty());
}

TEST(SettingsRegistry, ARegistrationMayOutliveTheRegistry)
{
    RecordingHolder holder({"a.one"});
    SettingsRegistry::Registration registration;
    {
        SettingsRegistry registry;
        registration = registry.add(holder);
    }
    registration.release(); // must not touch the ended registry
    SUCCEED();
}

// The store's reload, which the program's file watcher calls, reaches the
// store's own rows and every object the features added, and lists them all.
TEST(SettingsRegistry, ThePreferencesStoreReloadReachesEveryRegisteredObject)
{
    Defaults defaults;
    NotificationCenter center;
    PreferencesStore store(defaults, center, QLocale(QLocale::German, QLocale::Germany));
    RecordingHolder feature({"zelt.feature.switch"});
    const auto registration = store.registry().add(feature);
    int petChanges = 0;
    QObject::connect(&store, &PreferencesStore::petEnabledChanged, [&petChanges] { ++petChanges; });

    defaults.setBool(PreferencesStore::petEnabledKey, true);
    store.reloadFromDefaults({PreferencesStore::petEnabledKey, QStringLiteral("zelt.feature.switch")});

    EXPECT_TRUE(store.petEnabled());
    EXPECT_EQ(petChanges, 1);
    EXPECT_EQ(feature.reloads, (QList<QStringList> {{"zelt.feature.switch"}}));
    const QStringList keys = keysOf(store.registry().rows());
    EXPECT_EQ(keys.first(), PreferencesStore::key) << "the store's own rows come first";
    EXPECT_EQ(keys.last(), QStringLiteral("zelt.feature.switch"));
    EXPECT_EQ(keys.size(), int(PreferencesStore::rows().size()) + 1);
}
