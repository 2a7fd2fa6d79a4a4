/*
 * Drives the connected module as a whole: what it registers, and how preference changes and a wake
 * lead to new requests. Each test builds a ModuleRig and, where the stores have to run, sets a
 * placement before start. The effect is read from the fixture server's request count, and time is
 * moved by hand through the rig's clock, so a refresh falls due without waiting. Each test ends by
 * stopping the module.
 */
#include "Features/Connected/ConnectedModule.h"
#include "ConnectedFixtures.h"
#include "Core/NotificationNames.h"
#include "Features/Connected/DayCardWindow.h"
#include "Features/Connected/SportsStore.h"
#include "Features/Connected/StocksStore.h"
#include "Platform/WakeNotifier.h"
#include "support/FeatureRig.h"
#include "support/WaitUntil.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace ConnectedFixtures;
using namespace std::chrono_literals;

namespace {

// The order of the members matters: they are destroyed in reverse, so the module goes first, while
// the endpoints, rig and wake notifier it was built with still exist.
struct ModuleRig {
    HttpFixtureServer server;
    ServiceEndpoints endpoints;
    FeatureRig rig;
    WakeNotifier wake;
    std::unique_ptr<ConnectedModule> module;

    ModuleRig()
    {
        pointAt(endpoints, server.baseUrl());
        // A single symbol means one chart request per stocks refresh, which lets the tests compare
        // exact request counts.
        rig.defaults.setArray(StocksStore::symbolsKey, QJsonArray {"AAPL"});
        module = std::make_unique<ConnectedModule>(
            ConnectedModule::Services {endpoints, &wake, QString(), {}, nullptr, nullptr, nullptr, QString(), {}});
        module->registerWith(rig.context);
    }
};

} // namespace

TEST(ConnectedModule, RegistersItsWidgetsAndTheShareItem)
{
    ModuleRig m;
    EXPECT_TRUE(m.rig.views.hasView(WidgetKind::stocks));
    EXPECT_TRUE(m.rig.views.hasView(WidgetKind::sports));
    ASSERT_TRUE(m.rig.menus.connectedItems);
    const QList<MenuItem> items = m.rig.menus.connectedItems(&m.rig.state);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.first().title, QStringLiteral("Share my day\u2026"));
    EXPECT_TRUE(items.last().isSeparator());
    items.first().action(items.first());
    // Must stop the test on null, since the next line dereferences the window.
    ASSERT_NE(m.module->dayCardWindow(), nullptr);
    EXPECT_TRUE(m.module->dayCardWindow()->isVisible());
    m.module->stop();
}

TEST(ConnectedModule, ManyPreferenceChangesInOneTurnAskTheStoresOnce)
{
    ModuleRig m;
    m.server.on("GET", "/v8/finance/chart/AAPL", HttpFixtureServer::json(chart("AAPL", 1, 1, "A", "EQUITY", 0, 1)));
    // Only stocks is given a place; the two ticker checks after the start rest on that difference.
    m.rig.prefs.set(WidgetKind::stocks, WidgetPlacement::always);
    m.module->start();
    ASSERT_TRUE(waitUntil([&] { return m.module->stocks()->lastFetch().has_value(); }));
    EXPECT_TRUE(m.module->stocks()->isTickerRunning());
    EXPECT_FALSE(m.module->sports()->isTickerRunning()) << "the sports widget is placed nowhere";

    m.rig.clock.setWallClock(m.rig.clock.now().addSecs(3600)); // the next stocks refresh is due now
    // Taken after the first fetch has ended, so the request made at the start is not counted.
    const int before = m.server.requestCount();
    for (int i = 0; i < 5; ++i)
        m.rig.center.post(NotificationNames::zeltPreferencesChanged);
    ASSERT_TRUE(waitUntil([&] { return m.server.requestCount() > before && !m.module->stocks()->isLoading(); }));
    // One more turn of the event loop gives a second, unwanted request the chance to show before
    // the exact count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(m.server.requestCount(), before + 1);

    m.rig.prefs.set(WidgetKind::stocks, WidgetPlacement::off);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.module->stocks()->isTickerRunning()) << "paused while placed nowhere";
    m.module->stop();
}

TEST(ConnectedModule, AWakeAsksTheStoresAgain)
{
    ModuleRig m;
    m.server.on("GET", "/v8/finance/chart/AAPL", HttpFixtureServer::json(chart("AAPL", 1, 1, "A", "EQUITY", 0, 1)));
    m.rig.prefs.set(WidgetKind::stocks, WidgetPlacement::always);
    m.module->start();
    ASSERT_TRUE(waitUntil([&] { return m.module->stocks()->lastFetch().has_value(); }));
    const int before = m.server.requestCount();
    // Moved before the wake is signalled, so that the data fetched above is due for a refresh when
    // the store is asked.
    m.rig.clock.setWallClock(m.rig.clock.now().addSecs(7200));
    Q_EMIT m.wake.didWake();
    ASSERT_TRUE(waitUntil([&] { return m.server.requestCount() == before + 1; }));
    m.module->stop();
}
