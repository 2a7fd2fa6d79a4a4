/*
 * Checks the moon from the calculation up to the picture. Illumination, elongation and phase names
 * are compared with known moments in UTC, and the search for the next phase has to land near the
 * same moments. The disc is then probed by asking whether single points lie inside its lit path.
 * The widget tests feed calculated or hand-made phase data into the text lines, and end by sending
 * locations through a provider and a location manager to see the picture turn over. Moments are
 * passed in explicitly, so the results do not depend on the day the tests run.
 */
#include "Features/Everyday/MoonPhase.h"
#include "EverydayTestSupport.h"
#include "Features/Everyday/MoonDisc.h"
#include "Features/Everyday/MoonWidget.h"
#include "Sampling/LocationManager.h"
#include "Sampling/ReverseGeocoder.h"
#include "State/AppState.h"
#include "Ui/Palette.h"

#include "support/AppTestPrinters.h"
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Fixes the zone to UTC in the value itself, so the expected moments mean the same on a machine in
// another time zone.
QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// Published times of new and full moons (UTC); the short series is good to
// well within two hours of them.
TEST(MoonPhase, KnownNewAndFullMoons)
{
    const struct {
        QDateTime moment;
        bool full;
    } cases[] = {
        {utc(2024, 4, 8, 18, 21), false},
        {utc(2024, 4, 23, 23, 49), true},
        {utc(2026, 1, 3, 10, 3), true},
        {utc(2026, 1, 18, 19, 52), false},
        {utc(2026, 2, 17, 12, 1), false},
        {utc(2026, 3, 3, 11, 38), true},
        {utc(2026, 5, 31, 8, 45), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment.toString(Qt::ISODate).toStdString());
        const MoonPhase::Info info = MoonPhase::info(c.moment);
        if (c.full) {
            EXPECT_GT(info.illumination, 0.99);
            EXPECT_EQ(info.name, QStringLiteral("Full Moon"));
            // The search begins three days early so that the event lies ahead of it. Finding the
            // following event instead would be about 29.5 days off and far outside the two hours
            // allowed. The result may fall on either side of the known time, hence the absolute
            // value.
            const std::optional<QDateTime> found = MoonPhase::next(180, c.moment.addDays(-3));
            ASSERT_TRUE(found);
            EXPECT_LT(std::abs(found->secsTo(c.moment)), 2 * 3600);
        } else {
            EXPECT_LT(info.illumination, 0.01);
            EXPECT_EQ(info.name, QStringLiteral("New Moon"));
            const std::optional<QDateTime> found = MoonPhase::next(0, c.moment.addDays(-3));
            ASSERT_TRUE(found);
            EXPECT_LT(std::abs(found->secsTo(c.moment)), 2 * 3600);
        }
    }
}

TEST(MoonPhase, QuartersAndTheDirectionOfTheLight)
{
    // First quarter 2026-01-26 04:47 UTC, last quarter 2026-01-10 15:48 UTC.
    const MoonPhase::Info first = MoonPhase::info(utc(2026, 1, 26, 4, 47));
    EXPECT_EQ(first.name, QStringLiteral("First Quarter"));
    EXPECT_TRUE(first.waxing);
    // Elongation runs on past 180 degrees, which is what tells the two quarters apart: both are
    // half lit, but one is at 90 and the other at 270. It grows by roughly 12 degrees a day, so a
    // tolerance of 2 degrees is about four hours.
    EXPECT_NEAR(first.elongation, 90, 2);
    const MoonPhase::Info last = MoonPhase::info(utc(2026, 1, 10, 15, 48));
    EXPECT_EQ(last.name, QStringLiteral("Last Quarter"));
    EXPECT_FALSE(last.waxing);
    EXPECT_NEAR(last.elongation, 270, 2);
}

// A bound belongs to the name above it: 0.0299 is still a new moon and 0.03 is already a crescent.
// The direction picks between the paired names in the middle of the range, while a full moon has
// the same name at 0.97 waning and at 1.0 waxing.
TEST(MoonPhase, NameTableBoundaries)
{
    const struct {
        double k;
        bool waxing;
        const char* name;
    } cases[] = {
        {0.0299, true, "New Moon"},
        {0.03, true, "Waxing Crescent"},
        {0.03, false, "Waning Crescent"},
        {0.4499, true, "Waxing Crescent"},
        {0.45, true, "First Quarter"},
        {0.45, false, "Last Quarter"},
        {0.5499, false, "Last Quarter"},
        {0.55, true, "Waxing Gibbous"},
        {0.55, false, "Waning Gibbous"},
        {0.9699, false, "Waning Gibbous"},
        {0.97, false, "Full Moon"},
        {1.0, true, "Full Moon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_EQ(MoonPhase::describe(c.k, c.waxing).first, QString::fromLatin1(c.name));
    }
}

TEST(MoonPhase, NextFullMoonJustAfterOneIsAMonthAway)
{
    const QDateTime full = utc(2026, 1, 3, 10, 3);
    // Six hours is more than the two hours of error accepted for a found moment, so the full moon
    // just passed cannot be returned again. The gap between full moons varies by some hours around
    // 29.5 days, which the tolerance of 0.6 days covers.
    const std::optional<QDateTime> next = MoonPhase::next(180, full.addSecs(6 * 3600));
    ASSERT_TRUE(next);
    EXPECT_NEAR(double(full.secsTo(*next)) / 86400.0, 29.5, 0.6);
}

TEST(MoonDisc, LitPathFollowsThePhase)
{
    const QPointF centre(50, 50);
    const double r = 40;
    // Draws nothing: it asks the path whether it contains a point given in the same coordinates as
    // the centre. With centre (50, 50) and radius 40, an offset of 0.9 * r is the point (86, 50),
    // just inside the right edge.
    const auto lit = [&](double k, bool waxing, const QPointF& p) {
        return MoonDisc(k, waxing, false, 80).litPath(centre, r).contains(p);
    };
    // New moon: nothing lit; full moon: all of it.
    EXPECT_FALSE(lit(0, true, centre));
    EXPECT_FALSE(lit(0, true, centre + QPointF(0.9 * r, 0)));
    EXPECT_TRUE(lit(1, true, centre));
    EXPECT_TRUE(lit(1, true, centre - QPointF(0.9 * r, 0)));
    // A waxing crescent is lit on the right, a waning one on the left.
    EXPECT_TRUE(lit(0.25, true, centre + QPointF(0.9 * r, 0)));
    EXPECT_FALSE(lit(0.25, true, centre - QPointF(0.5 * r, 0)));
    EXPECT_TRUE(lit(0.25, false, centre - QPointF(0.9 * r, 0)));
    EXPECT_FALSE(lit(0.25, false, centre + QPointF(0.5 * r, 0)));
    // A gibbous moon bulges past the middle.
    EXPECT_TRUE(lit(0.75, true, centre - QPointF(0.3 * r, 0)));
    // These values fit 1 - 2k: 0.5 gives 0, the straight edge of a half moon, and 1.0 gives -1,
    // the far side. For -0.1 the formula would give 1.2, so the expected 1 shows that input out of
    // range is held at the edge of the disc.
    EXPECT_DOUBLE_EQ(MoonDisc::terminator(0.5), 0);
    EXPECT_DOUBLE_EQ(MoonDisc::terminator(1.0), -1);
    EXPECT_DOUBLE_EQ(MoonDisc::terminator(-0.1), 1);
}

TEST(MoonWidget, LinesAndTheSouthernPicture)
{
    ScopedTimeZone zone("UTC");
    // Full moon later the same day, the next day, and days away.
    EXPECT_EQ(
        MoonWidget::fullMoonLine(utc(2026, 5, 31, 1, 0), MoonPhase::info(utc(2026, 5, 31, 1, 0)), QTimeZone::utc()),
        QStringLiteral("Full moon tonight"));
    // Just after midnight, a day and a half before it, the moon is not yet 98.5 % lit.
    const QDateTime dayBefore = utc(2026, 5, 30, 0, 5);
    // Tests the premise and not the text: should the calculated light reach 0.985 here, the
    // wording expected below would no longer have its ground.
    ASSERT_LT(MoonPhase::info(dayBefore).illumination, 0.985);
    EXPECT_EQ(MoonWidget::fullMoonLine(dayBefore, MoonPhase::info(dayBefore), QTimeZone::utc()),
        QStringLiteral("Full moon tomorrow"));
    // From here to the full moon at 08:45 on 31 May is 4 days and 20 hours 45 minutes, yet the
    // line says 5 days, the difference between the dates 26 and 31.
    const QDateTime weekBefore = utc(2026, 5, 26, 12, 0);
    EXPECT_EQ(MoonWidget::fullMoonLine(weekBefore, MoonPhase::info(weekBefore), QTimeZone::utc()),
        QStringLiteral("Full moon in 5 days · Sun, May 31"));

    // The line needs just the illumination and the direction, so a hand-made value can sit right
    // at the rounding step: 42.4 goes down to 42 and 42.5 goes up to 43.
    MoonPhase::Info info;
    info.illumination = 0.424;
    info.waxing = true;
    EXPECT_EQ(MoonWidget::litLine(info), QStringLiteral("42% lit · growing"));
    info.illumination = 0.425;
    info.waxing = false;
    EXPECT_EQ(MoonWidget::litLine(info), QStringLiteral("43% lit · shrinking"));

    AppState state(weekBefore);
    MoonWidget widget(Palette::sceneStandIn(), false, state, nullptr);
    EXPECT_FALSE(widget.drawsSouthern()) << "no location: as seen from the north";
    EXPECT_EQ(widget.shownTexts().value(0), QStringLiteral("MOON"));
    EXPECT_EQ(widget.sizeHint().width(), 340);
}

TEST(MoonWidget, TurnsOverAsSoonAsALocationSouthOfTheEquatorArrives)
{
    AppState state(utc(2026, 5, 26, 12, 0));
    FakeLocationProvider provider;
    ReverseGeocoder geocoder {
        qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/weather/Locations.xml")};
    // The manager works on the provider and the geocoder, and the widget on the manager. Declared
    // in this order they are destroyed in reverse, so what is used outlives its user.
    LocationManager location {provider, geocoder};
    MoonWidget widget(Palette::sceneStandIn(), false, state, &location);
    int changes = 0;
    QObject::connect(&widget, &MoonWidget::contentChanged, [&changes] { ++changes; });
    EXPECT_FALSE(widget.drawsSouthern());

    // A late fix in Sydney: the same minute, the same texts, a turned disc.
    Q_EMIT provider.locationsUpdated({GeoCoordinate {-33.87, 151.21}});
    // No event loop runs between the signal and this check, so the new hemisphere has to be known
    // as soon as the signal returns. The clock in the state stands still as well, which leaves the
    // location as the one reason for a change.
    EXPECT_TRUE(widget.drawsSouthern());
    EXPECT_EQ(changes, 1) << "drawn again at once, not at the next change of its texts";
    Q_EMIT provider.locationsUpdated({GeoCoordinate {-34.0, 151.0}});
    EXPECT_EQ(changes, 1) << "a move within the hemisphere changes nothing";
    Q_EMIT provider.locationsUpdated({GeoCoordinate {52.52, 13.40}});
    EXPECT_FALSE(widget.drawsSouthern());
    // Crossing the equator northwards counts as the second change; the move from one southern
    // place to another added none.
    EXPECT_EQ(changes, 2);
}

} // namespace
