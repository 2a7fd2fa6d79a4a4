#include "Surface/Settings/SettingsNavigator.h"
#include "Features/Settings/SettingsDetailArea.h"
#include "SettingsRig.h"
#include "Surface/Settings/FlashRingOverlay.h"
#include "Surface/Settings/SettingsAnchor.h"
#include "support/WaitUntil.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The highlight over time, sampled every 50 ms of virtual time.
struct Timeline {
    VirtualClock& clock;
    SettingsNavigator& navigator;
    QList<std::pair<qint64, std::optional<QString>>> changes;

    Timeline(VirtualClock& c, SettingsNavigator& n)
        : clock(c)
        , navigator(n)
    {
        QObject::connect(&navigator, &SettingsNavigator::highlightChanged, [this] {
            changes.append({clock.monotonicMs(), navigator.highlight()});
        });
    }
};

TEST(SettingsNavigator, AJumpLightsItsRingAfterAMomentAndPutsItOut)
{
    VirtualClock clock;
    SettingsNavigator navigator(clock);
    Timeline timeline(clock, navigator);
    navigator.jump(QStringLiteral("general.units"));
    EXPECT_EQ(navigator.token(), 1);
    EXPECT_EQ(navigator.pendingAnchor(), QStringLiteral("general.units"));
    clock.advance(349ms);
    EXPECT_FALSE(navigator.highlight());
    clock.advance(1ms);
    EXPECT_EQ(navigator.highlight(), QStringLiteral("general.units"));
    clock.advance(1849ms);
    EXPECT_TRUE(navigator.highlight());
    clock.advance(1ms);
    EXPECT_FALSE(navigator.highlight());
    EXPECT_EQ(timeline.changes.size(), 2);
    // The pending anchor stays after the ring is gone.
    EXPECT_EQ(navigator.pendingAnchor(), QStringLiteral("general.units"));
}

TEST(SettingsNavigator, ANewerJumpTakesOverTheRingAndItsTiming)
{
    VirtualClock clock;
    SettingsNavigator navigator(clock);
    Timeline timeline(clock, navigator);
    navigator.jump(QStringLiteral("a"));
    clock.advance(1000ms);
    navigator.jump(QStringLiteral("b"));
    clock.advance(5000ms);
    const QList<std::pair<qint64, std::optional<QString>>> expected
        = {{350, QStringLiteral("a")}, {1350, QStringLiteral("b")}, {3200, std::nullopt}};
    EXPECT_EQ(timeline.changes, expected);
}

TEST(SettingsNavigator, AJumpWithoutAnAnchorPutsOutARingStillOn)
{
    VirtualClock clock;
    SettingsNavigator navigator(clock);
    navigator.jump(QStringLiteral("a"));
    clock.advance(500ms);
    ASSERT_EQ(navigator.highlight(), QStringLiteral("a"));
    navigator.jump(std::nullopt);
    EXPECT_EQ(navigator.token(), 2);
    EXPECT_FALSE(navigator.pendingAnchor());
    EXPECT_FALSE(navigator.highlight());
    clock.advance(5000ms);
    EXPECT_FALSE(navigator.highlight());
}

TEST(SettingsNavigator, EachJumpIsConsumedOnceByTheFirstWhoNamesIt)
{
    VirtualClock clock;
    SettingsNavigator navigator(clock);
    EXPECT_FALSE(navigator.consume(QStringLiteral("widgets.arrange")));
    navigator.jump(QStringLiteral("widget.clock"));
    EXPECT_FALSE(navigator.consume(QStringLiteral("widgets.arrange")));
    EXPECT_TRUE(navigator.consume(QStringLiteral("widget.clock")));
    EXPECT_FALSE(navigator.consume(QStringLiteral("widget.clock")));
    // Consuming touches neither the pending anchor nor the ring.
    EXPECT_EQ(navigator.pendingAnchor(), QStringLiteral("widget.clock"));
    clock.advance(400ms);
    EXPECT_EQ(navigator.highlight(), QStringLiteral("widget.clock"));
    navigator.jump(QStringLiteral("widget.clock"));
    EXPECT_TRUE(navigator.consume(QStringLiteral("widget.clock")));
}

TEST(SettingsNavigator, StepsOfAGoneNavigatorDoNothing)
{
    VirtualClock clock;
    auto navigator = std::make_unique<SettingsNavigator>(clock);
    navigator->jump(QStringLiteral("a"));
    EXPECT_EQ(clock.pendingTimers(), 2);
    navigator.reset();
    EXPECT_EQ(clock.pendingTimers(), 0);
    clock.advance(5s);
}

// A detail area with a tall pane: filler above and below one anchored row.
struct DetailFixture {
    SettingsRig rig;
    SettingsDetailArea detail {rig.navigator, rig.clock};
    QWidget* target = nullptr;

    DetailFixture()
    {
        auto* pane = new QWidget;
        auto* layout = new QVBoxLayout(pane);
        for (int i = 0; i < 30; ++i) {
            auto* filler = new QWidget;
            filler->setFixedHeight(80);
            layout->addWidget(filler);
            if (i == 20) {
                target = new QWidget;
                target->setFixedHeight(40);
                SettingsAnchor::mark(target, QStringLiteral("deep.row"));
                layout->addWidget(target);
            }
        }
        detail.resize(700, 500);
        detail.setPane(pane, false);
        detail.show();
        SettingsRig::settle();
    }
};

TEST(SettingsDetailArea, ScrollsTheAnchorToTheMiddleAfterTheJumpDelay)
{
    DetailFixture f;
    QScrollBar* bar = f.detail.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    const std::optional<int> wanted = f.detail.scrollTargetFor(QStringLiteral("deep.row"));
    ASSERT_TRUE(wanted);
    EXPECT_GT(*wanted, 0);

    f.rig.navigator.jump(QStringLiteral("deep.row"));
    f.rig.clock.advance(179ms);
    EXPECT_FALSE(f.detail.isScrolling());
    f.rig.clock.advance(1ms);
    EXPECT_TRUE(f.detail.isScrolling());
    EXPECT_TRUE(waitUntil([&] { return !f.detail.isScrolling(); }, 2000));
    EXPECT_EQ(bar->value(), *wanted);
    // Centred: the row's middle sits at the middle of the viewport.
    const QPoint inViewport = f.target->mapTo(f.detail.viewport(), QPoint(0, f.target->height() / 2));
    EXPECT_NEAR(inViewport.y(), f.detail.viewport()->height() / 2, 1);
}

TEST(SettingsDetailArea, AJumpToAnAnchorNoPaneCarriesScrollsNothing)
{
    DetailFixture f;
    f.rig.navigator.jump(QStringLiteral("perm.location"));
    f.rig.clock.advance(1s);
    EXPECT_FALSE(f.detail.isScrolling());
    EXPECT_EQ(f.detail.verticalScrollBar()->value(), 0);
}

TEST(SettingsDetailArea, TheRingFollowsTheHighlightAndLetsClicksThrough)
{
    DetailFixture f;
    FlashRingOverlay* ring = f.detail.ringOverlay();
    EXPECT_TRUE(ring->testAttribute(Qt::WA_TransparentForMouseEvents));
    f.rig.navigator.jump(QStringLiteral("deep.row"));
    f.rig.clock.advance(350ms);
    EXPECT_EQ(ring->highlight(), QStringLiteral("deep.row"));
    EXPECT_TRUE(waitUntil([&] { return ring->opacity(QStringLiteral("deep.row")) == 1.0; }, 2000));
    // The ring lies 3 px outside the row on every edge.
    const QList<QRectF> rings = ring->ringRects(QStringLiteral("deep.row"));
    ASSERT_EQ(rings.size(), 1);
    const QRect row(f.target->mapTo(f.detail.column(), QPoint(0, 0)), f.target->size());
    EXPECT_EQ(rings.first(), QRectF(row).adjusted(-3, -3, 3, 3));
    // What is under the ring is what the pointer reaches.
    const QPoint middle = f.target->mapTo(f.detail.column(), f.target->rect().center());
    EXPECT_EQ(f.detail.column()->childAt(middle), f.target);

    f.rig.clock.advance(1850ms);
    EXPECT_TRUE(ring->highlight().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return ring->opacity(QStringLiteral("deep.row")) == 0.0; }, 2000));
}

TEST(SettingsDetailArea, TwoAnchorsWithOneIdFlashTogether)
{
    DetailFixture f;
    auto* second = new QWidget(f.detail.pane());
    second->setGeometry(0, 0, 50, 20);
    SettingsAnchor::mark(second, QStringLiteral("deep.row"));
    second->show();
    f.detail.ringOverlay()->setHighlight(QStringLiteral("deep.row"));
    EXPECT_EQ(f.detail.ringOverlay()->ringRects(QStringLiteral("deep.row")).size(), 2);
}

} // namespace
