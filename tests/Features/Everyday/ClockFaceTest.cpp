/*
 * Checks the clock from its arithmetic up to the live view. The dial turns local minutes into hand
 * angles, the renderer lays a moment and a face out as a list of pieces, and the view makes new
 * renderers as the time and the settings change. Two tests draw into an image and look at pixels;
 * the others read numbers, texts and positions. Zone and locale are passed in or fixed, so the
 * results do not depend on the machine.
 */
#include "Features/Everyday/ClockFace.h"
#include "EverydayTestSupport.h"
#include "Features/Everyday/AnalogDial.h"
#include "Features/Everyday/ClockFaceRenderer.h"
#include "Features/Everyday/ClockFaceView.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/Palette.h"

#include "support/AppTestPrinters.h"
#include <QImage>
#include <QPainter>
#include <cmath>

#include <gtest/gtest.h>

namespace {

const QTimeZone kUtc = QTimeZone::utc();

// Palette and locale are the same for all calls, so two results differ only through the arguments.
// The zone is taken from the date itself, which makes the face show the wall clock of the moment
// it was given.
ClockFaceRenderer render(
    ClockFace face, const QDateTime& date, bool use24h, std::optional<HolidayGreeting> holiday = std::nullopt)
{
    ClockFaceRenderer::Inputs inputs;
    inputs.face = face;
    inputs.palette = Palette::forMood(0.35, FocusState::off);
    inputs.date = date;
    inputs.use24h = use24h;
    inputs.holiday = holiday;
    inputs.zone = date.timeZone();
    inputs.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return ClockFaceRenderer(inputs);
}

// Keeps the order of the pieces and leaves out symbols, so a test can compare the stack of lines
// directly.
QStringList texts(const ClockFaceRenderer& renderer)
{
    QStringList result;
    for (const ClockFaceRenderer::Piece& piece : renderer.pieces()) {
        if (piece.kind == ClockFaceRenderer::Piece::Kind::text)
            result.append(piece.text.text());
    }
    return result;
}

// "Mono" is the telling case: a lookup that ignored capitals would find the mono face, but the
// answer is classic, the fallback for anything unknown. "Classic" alone would prove nothing, since
// both routes end there.
TEST(ClockFace, StoredValuesMatchExactly)
{
    EXPECT_EQ(ClockFaces::fromStored(QStringLiteral("analog")), ClockFace::analog);
    EXPECT_EQ(ClockFaces::fromStored(QStringLiteral("Classic")), ClockFace::classic);
    EXPECT_EQ(ClockFaces::fromStored(QStringLiteral("Mono")), ClockFace::classic);
    EXPECT_EQ(ClockFaces::fromStored(QString()), ClockFace::classic);
    // Writing a face out and reading it back must return the same face, also for one added later.
    for (const ClockFace face : allCasesOf<ClockFace>())
        EXPECT_EQ(fromRawValue<ClockFace>(rawValue(face)), face);
}

// The hour hand moves half a degree a minute and the minute hand six. At 9:30, 570 minutes give
// 285 degrees and 3420 degrees, the latter being 180 after nine full turns.
TEST(AnalogDial, HandAnglesAtChosenTimes)
{
    // Whole minutes of local time since 1 January 2001: the angles never wrap.
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), kUtc);
    // The row with 59 seconds expects exactly 202.5 and 270 degrees, the values for 18:45: seconds
    // are cut off, not rounded.
    const struct {
        QDateTime moment;
        double hour; // modulo 360
        double minute;
    } cases[] = {
        {at("UTC", 2026, 3, 2, 0, 0), 0, 0},
        {at("UTC", 2026, 3, 2, 3, 0), 90, 0},
        {at("UTC", 2026, 3, 2, 9, 30), 285, 180},
        {at("UTC", 2026, 3, 2, 11, 59), 359.5, 354},
        {at("UTC", 2026, 3, 2, 12, 0), 0, 0},
        {at("UTC", 2026, 3, 2, 18, 45, 59), 202.5, 270},
        // The local wall clock counts, not UTC.
        {at("Asia/Kolkata", 2026, 3, 2, 10, 10), 305, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment.toString(Qt::ISODate).toStdString());
        const qint64 minutes = AnalogDial::localMinutes(c.moment, c.moment.timeZone());
        // The angles keep growing from 2001, so full turns are removed before comparing. A day
        // adds 720 degrees to the hour hand and 8640 to the minute hand, both whole turns, so the
        // date does not disturb the result.
        EXPECT_DOUBLE_EQ(std::fmod(AnalogDial::hourAngle(minutes), 360.0), c.hour);
        EXPECT_DOUBLE_EQ(std::fmod(AnalogDial::minuteAngle(minutes), 360.0), c.minute);
    }
    // Fixes the zero point of the count.
    EXPECT_EQ(AnalogDial::localMinutes(reference, kUtc), 0);
}

// Angles that restarted at zero would fall from 359.5 to 0 at noon, and a hand moved between the
// two values would swing backwards almost a full turn.
TEST(AnalogDial, HandsOnlyTurnForwardAcrossNoonAndMidnight)
{
    const QDateTime before = at("Europe/Berlin", 2026, 3, 2, 11, 59);
    const QDateTime after = at("Europe/Berlin", 2026, 3, 2, 12, 0);
    const QTimeZone zone = before.timeZone();
    const qint64 m1 = AnalogDial::localMinutes(before, zone);
    const qint64 m2 = AnalogDial::localMinutes(after, zone);
    // One minute later means exactly one small step forward for both hands, even though the dial
    // position itself has come back to the top.
    EXPECT_DOUBLE_EQ(AnalogDial::hourAngle(m2) - AnalogDial::hourAngle(m1), 0.5);
    EXPECT_DOUBLE_EQ(AnalogDial::minuteAngle(m2) - AnalogDial::minuteAngle(m1), 6.0);
    const qint64 lastMinute = AnalogDial::localMinutes(at("Europe/Berlin", 2026, 3, 2, 23, 59), zone);
    const qint64 midnight = AnalogDial::localMinutes(at("Europe/Berlin", 2026, 3, 3, 0, 0), zone);
    // The date changes, but the count goes on by one as for any other minute.
    EXPECT_EQ(midnight - lastMinute, 1);
    // Across the spring-forward night the wall clock jumps an hour, and so do the hands, forward.
    const qint64 beforeJump = AnalogDial::localMinutes(at("Europe/Berlin", 2026, 3, 29, 1, 59), zone);
    const qint64 afterJump = AnalogDial::localMinutes(at("Europe/Berlin", 2026, 3, 29, 3, 0), zone);
    // Only one real minute passes from 1:59 to 3:00, but the wall clock moves 61. The hour hand
    // thus gains 30.5 degrees and the minute hand 366.
    EXPECT_EQ(afterJump - beforeJump, 61);
}

// There are three kinds of tick: quarter hours, other multiples of five, and plain minutes. The
// first two share width and distance and differ in length and strength; plain minutes are thinner,
// shorter and set a little further out.
TEST(AnalogDial, TicksAndHands)
{
    const double d = 168;
    const struct {
        int index;
        double width, height, opacity, distance;
    } cases[] = {
        {0, 2.4, 13, 0.85, 72},
        {15, 2.4, 13, 0.85, 72},
        {5, 2.4, 9, 0.5, 72},
        {1, 1, 4, 0.16, 75},
        {59, 1, 4, 0.16, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const AnalogDial::Tick tick = AnalogDial::tick(c.index, d);
        EXPECT_DOUBLE_EQ(tick.width, c.width);
        EXPECT_DOUBLE_EQ(tick.height, c.height);
        EXPECT_DOUBLE_EQ(tick.opacity, c.opacity);
        EXPECT_DOUBLE_EQ(tick.distance, c.distance);
    }
    // Hand lengths are shares of the diameter, here 45.36 and 67.2.
    const AnalogDial dial(at("UTC", 2026, 3, 2, 3, 0), Palette::sceneStandIn(), d, kUtc);
    EXPECT_DOUBLE_EQ(dial.hourHandLength(), 0.27 * d);
    EXPECT_DOUBLE_EQ(dial.minuteHandLength(), 0.4 * d);
    // Three o'clock: the hour hand points right, the minute hand up.
    const QPointF centre(84, 84);
    // Angles run clockwise from the top, and y grows downwards. At 90 degrees the tip lies at
    // (129.36, 84); the minute hand's tip at the top lies at (84, 16.8).
    const QPointF hourTip = AnalogDial::handTip(centre, dial.hourHandLength(), dial.hourAngle());
    // A small tolerance is needed, as the angle still contains all the turns since 2001 and passes
    // through sine and cosine.
    EXPECT_NEAR(hourTip.x(), 84 + 0.27 * d, 1e-9);
    EXPECT_NEAR(hourTip.y(), 84, 1e-9);
    const QPointF minuteTip = AnalogDial::handTip(centre, dial.minuteHandLength(), dial.minuteAngle());
    EXPECT_NEAR(minuteTip.x(), 84, 1e-9);
    EXPECT_NEAR(minuteTip.y(), 84 - 0.4 * d, 1e-9);
}

TEST(AnalogDial, DrawsItsHandsWhereTheAnglesSay)
{
    // A dark dial on white: the pixels along the minute hand are darker than
    // those where the hand is not.
    Palette palette = Palette::forMood(1.0, FocusState::off);
    // Black strokes on white make the brightness of a pixel tell whether a hand covers it.
    palette.text = Qt::black;
    const AnalogDial dial(at("UTC", 2026, 3, 2, 6, 15), palette, 168, kUtc);
    // The dial is 168 wide and placed at (16, 16), so its centre is 16 + 84 = 100 in both
    // directions.
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before any pixel is read.
        QPainter painter(&image);
        dial.paint(painter, QPointF(16, 16));
    }
    const QPointF centre(100, 100);
    // Samples a single pixel at the given angle and distance from the centre: 0 is white, 255 is
    // black.
    const auto darkness = [&](double angle, double length) {
        const QPointF p = AnalogDial::handTip(centre, length, angle);
        return 255 - qGray(image.pixel(p.toPoint()));
    };
    // 6:15: the minute hand points right (90°), the hour hand a little past six.
    EXPECT_GT(darkness(90, 50), 100);
    // Straight up at distance 50 there is no hand at 6:15. That distance is also past the hour
    // hand's 45.36, so what is sampled there can only belong to the minute hand.
    EXPECT_LT(darkness(0, 50), 60);
    // 375 minutes at half a degree give 187.5. The distance of 30 stays well within the hour hand.
    EXPECT_GT(darkness(187.5, 30), 100);
}

// The 12-hour text drops the leading zero and the 24-hour text keeps it. The day period exists
// only on the 12-hour clock, and each face decides by itself whether and how to show it.
TEST(ClockFaceRenderer, TwelveAndTwentyFourHourTexts)
{
    const QDateTime evening = at("UTC", 2026, 3, 2, 19, 5);
    const QDateTime morning = at("UTC", 2026, 3, 2, 7, 5);
    EXPECT_EQ(render(ClockFace::classic, evening, false).time(), QStringLiteral("7:05"));
    EXPECT_EQ(render(ClockFace::classic, morning, true).time(), QStringLiteral("07:05"));
    EXPECT_EQ(render(ClockFace::bold, evening, false).period(), QStringLiteral("PM"));
    EXPECT_EQ(render(ClockFace::bold, evening, true).period(), std::nullopt);

    // Classic shows no day period even on the 12-hour clock; bold shows it
    // as given, serif and mono in lower case; analog in its small time.
    EXPECT_FALSE(texts(render(ClockFace::classic, evening, false)).contains(QStringLiteral("PM")));
    EXPECT_TRUE(texts(render(ClockFace::bold, evening, false)).contains(QStringLiteral("PM")));
    EXPECT_TRUE(texts(render(ClockFace::serif, evening, false)).contains(QStringLiteral("pm")));
    EXPECT_TRUE(texts(render(ClockFace::mono, evening, false)).contains(QStringLiteral("pm")));
    EXPECT_TRUE(texts(render(ClockFace::analog, evening, false)).contains(QStringLiteral("7:05 PM")));
    // The same small line without a period, since the 24-hour clock has none to add.
    EXPECT_TRUE(texts(render(ClockFace::analog, evening, true)).contains(QStringLiteral("19:05")));
}

TEST(ClockFaceRenderer, FacesStackTheirLinesInOrder)
{
    // 2 March 2026 is a Monday and day 31 + 28 + 2 = 61, which leaves 304 of 365.
    const QDateTime date = at("UTC", 2026, 3, 2, 9, 41);
    const struct {
        ClockFace face;
        QStringList lines;
    } cases[] = {
        {ClockFace::classic,
            {QStringLiteral("Good morning"), QStringLiteral("9:41"), QStringLiteral("Monday, March 2")}},
        {ClockFace::mono,
            {QStringLiteral("// good morning"), QStringLiteral("9:41"), QStringLiteral("am"),
                QStringLiteral("mon 02 mar 2026"), QStringLiteral("week 10 · day 61/365 · 304 to go")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.face).toStdString());
        const ClockFaceRenderer renderer = render(c.face, date, false);
        // Compares the full list, so a missing, extra or swapped line fails.
        EXPECT_EQ(texts(renderer), c.lines);
        // Each line starts below the one before it.
        double lastTop = -1;
        for (const ClockFaceRenderer::Piece& piece : renderer.pieces()) {
            // The day period stands beside the time and not on a line of its own, so its top need
            // not lie lower.
            if (piece.kind != ClockFaceRenderer::Piece::Kind::text || piece.text.text() == u"am")
                continue;
            EXPECT_GT(piece.rect.top(), lastTop);
            lastTop = piece.rect.top();
        }
    }
}

TEST(ClockFaceRenderer, AnalogFaceSetsTheDialBesideTheTexts)
{
    const ClockFaceRenderer renderer = render(ClockFace::analog, at("UTC", 2026, 3, 2, 9, 41), true);
    // Ends the test if there is no dial, because the next line reads from it.
    ASSERT_TRUE(renderer.dial());
    EXPECT_DOUBLE_EQ(renderer.dial()->diameter(), 168);
    // Starts beyond any real position, so the first text piece replaces it and the smallest left
    // edge remains.
    double textsLeft = 1e9;
    for (const ClockFaceRenderer::Piece& piece : renderer.pieces()) {
        if (piece.kind == ClockFaceRenderer::Piece::Kind::text)
            textsLeft = std::min(textsLeft, piece.rect.left());
    }
    // The texts begin after the dial and a gap of 26, at 194.
    EXPECT_DOUBLE_EQ(textsLeft, 168 + 26);
    // The texts may be taller than the dial, but the face must never be lower than it, or the dial
    // would be cut off.
    EXPECT_GE(renderer.size().height(), 168);
    EXPECT_EQ(renderer.dialTopLeft().x(), 0);
}

// A holiday replaces the greeting for the time of day, makes the line stronger and adds a symbol
// piece. The plain face for the same moment serves as the comparison.
TEST(ClockFaceRenderer, HolidayGreetingBrightensAndAddsItsSymbol)
{
    const QDateTime christmas = at("UTC", 2026, 12, 25, 10, 0);
    const HolidayGreeting greeting {QStringLiteral("Merry Christmas"), QStringLiteral("gift")};
    const ClockFaceRenderer plain = render(ClockFace::classic, christmas, false);
    const ClockFaceRenderer festive = render(ClockFace::classic, christmas, false, greeting);
    EXPECT_EQ(festive.greetingText(), QStringLiteral("Merry Christmas"));
    // Looks through all pieces, so the test does not depend on where the symbol stands in the
    // list.
    bool symbol = false;
    for (const ClockFaceRenderer::Piece& piece : festive.pieces())
        symbol = symbol || (piece.kind == ClockFaceRenderer::Piece::Kind::symbol && piece.symbol == u"gift");
    EXPECT_TRUE(symbol);
    // The greeting's opacity over that of the palette's text.
    const auto opacityOf = [](const ClockFaceRenderer& renderer) {
        const ClockFaceRenderer::Piece& line = renderer.pieces().front().kind == ClockFaceRenderer::Piece::Kind::text
            ? renderer.pieces().front()
            : renderer.pieces().at(1);
        return line.text.colour().alphaF() / renderer.inputs().palette.text.alphaF();
    };
    // Alpha is rounded when stored in a colour, hence the tolerance.
    EXPECT_NEAR(opacityOf(plain), 0.6, 0.01);
    EXPECT_NEAR(opacityOf(festive), 0.8, 0.01);
    // The mono face shows only the words after its slashes.
    EXPECT_EQ(texts(render(ClockFace::mono, christmas, false, greeting)).first(), QStringLiteral("// merry christmas"));
}

TEST(ClockFaceRenderer, MonoCountsTheYear)
{
    // The last day of the year counts itself, so nothing is left to go.
    EXPECT_TRUE(
        render(ClockFace::mono, at("UTC", 2026, 12, 31, 12), true).monoCounts().endsWith(u"day 365/365 · 0 to go"));
    // 31 + 29 = 60, and the total grows to 366 in a leap year.
    EXPECT_TRUE(render(ClockFace::mono, at("UTC", 2028, 2, 29, 12), true).monoCounts().contains(u"day 60/366"));
}

// The big time's shadow is made once and drawn again for each frame of the
// minute's roll: a frame drawn by a face that has drawn before, elsewhere or
// at another scale, must look as one drawn by a fresh face.
TEST(ClockFaceRenderer, AFaceDrawnAgainLooksAsAFreshOne)
{
    // Draws one frame in the middle of a roll, at a given scale and place, on a transparent ground
    // so that the shadow's own alpha is compared too.
    const auto frame = [](const ClockFaceRenderer& renderer, double scale, const QPointF& at) {
        // The 40 extra units leave room for the largest offset used below, 30 across, and the size
        // is rounded up so a fraction of a pixel is not lost.
        QImage image(QSize(int(std::ceil((renderer.size().width() + 40) * scale)),
                         int(std::ceil((renderer.size().height() + 40) * scale))),
            QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(scale, scale);
        // From 9:59 to 10:00 all digits change and one is added, so the old and the new time both
        // take part in the frame.
        ClockFaceRenderer::Motion motion;
        motion.progress = 0.4;
        motion.previousTime = QStringLiteral("9:59");
        renderer.paint(painter, at, motion);
        return image;
    };
    const QDateTime date(QDate(2026, 3, 4), QTime(10, 0), kUtc);
    for (const ClockFace face : allCasesOf<ClockFace>()) {
        SCOPED_TRACE(rawValue(face).toStdString());
        // Qt draws a font's first glyphs a level or so apart from later
        // ones: draw once before anything is compared.
        for (const double scale : {1.0, 2.0})
            frame(render(face, date, false), scale, QPointF(10, 10));
        // This one lives through all four steps and keeps whatever it stored; its counterpart is
        // built anew for each comparison.
        const ClockFaceRenderer reused = render(face, date, false);
        struct Step {
            double scale;
            QPointF at;
        };
        // The first step fills the store, the second reuses it unchanged, the third changes the
        // scale, and the fourth returns to the first scale at another place. A shadow kept for the
        // wrong scale or position would show in the last two.
        for (const Step& step : {Step {1, {10, 10}}, Step {1, {10, 10}}, Step {2, {10, 10}}, Step {1, {30, 20}}}) {
            // Images are compared pixel by pixel without tolerance.
            EXPECT_EQ(frame(reused, step.scale, step.at), frame(render(face, date, false), step.scale, step.at))
                << "scale " << step.scale << " at " << step.at.x() << "," << step.at.y();
        }
    }
}

// One view is kept while the time, the face, the clock format and the holiday switch change under
// it. The renderer is asked for again after each change, since the view may have replaced it.
TEST(ClockFaceView, FollowsTheMinuteTheFaceAndTheHolidaySwitch)
{
    ScopedTimeZone zone("UTC");
    Defaults defaults;
    NotificationCenter center;
    EverydaySettings settings(defaults);
    // With the US locale and no stored choice the clock starts in 12-hour form, which the first
    // time, 9:41, relies on.
    PreferencesStore prefs(defaults, center, QLocale(QLocale::English, QLocale::UnitedStates));
    AppState state(at("UTC", 2026, 3, 2, 9, 41));
    ClockFaceView view(Palette::sceneStandIn(), state, prefs, settings);
    int changes = 0;
    QObject::connect(&view, &WidgetView::contentChanged, [&] { ++changes; });
    EXPECT_EQ(view.renderer().inputs().face, ClockFace::classic);
    EXPECT_EQ(view.renderer().time(), QStringLiteral("9:41"));

    // No events are processed here: the view must have its new renderer by the time setNow
    // returns.
    state.setNow(at("UTC", 2026, 3, 2, 9, 42));
    EXPECT_EQ(view.renderer().time(), QStringLiteral("9:42"));
    settings.set(EverydaySettings::clockFace, QStringLiteral("analog"));
    EXPECT_TRUE(view.renderer().dial());
    prefs.setUse24HourClock(true);
    // The analog face is still selected; only the format changes, which brings back the leading
    // zero.
    EXPECT_EQ(view.renderer().time(), QStringLiteral("09:42"));
    // Minute, face and format make three changes. A single change may signal more than once, so
    // this is a lower bound.
    EXPECT_GE(changes, 3);
    EXPECT_FALSE(view.isAnimating()); // no motion source: no animation

    // Holiday greetings are on unless switched off, as nothing has set them so far.
    state.setNow(at("UTC", 2026, 12, 25, 9, 0));
    EXPECT_EQ(view.renderer().greetingText(), QStringLiteral("Merry Christmas"));
    // Switching them off takes effect at once on the same date, and the greeting falls back to the
    // one for nine in the morning.
    settings.set(EverydaySettings::holidayGreetings, false);
    EXPECT_EQ(view.renderer().greetingText(), QStringLiteral("Good morning"));
}

} // namespace
