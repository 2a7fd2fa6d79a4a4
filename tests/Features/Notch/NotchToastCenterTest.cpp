/*
 * Checks toast notices from text to window: how texts are cut, how long a toast stays, how tints
 * resolve, which notice shows or waits, and how posts cross threads. The queue tests post through
 * a rig with a virtual clock, fake screens and counted fake windows, then advance the clock and
 * read back what shows and what waits. The same times recur: 3800 ms for a short toast, 550 ms to
 * the next, 1200 ms until an idle window goes, 1600 ms to count as seen, 500 ms after the panel's
 * release.
 */
#include "Features/Notch/NotchToastCenter.h"
#include "Features/Notch/FakeNotchSurface.h"
#include "Features/Notch/NotchToastModel.h"
#include "State/NotchToast.h"
#include "support/FakeScreens.h"
#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The center under test with fakes around it. `built` counts the windows ever made, while
// `surfaces` is handed to each window and is expected back at 0 once the window is gone. The
// factory captures the rig's address, so a rig must not be moved.
struct ToastRig {
    ToastRig()
    {
        screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080), QMargins(), true)});
    }

    NotchToastItem item(const QString& title, const std::optional<QString>& detail = std::nullopt)
    {
        return NotchToast::makeItem(QStringLiteral("timer"), title, detail, std::nullopt);
    }
    void post(const QString& title, const std::optional<QString>& detail = std::nullopt)
    {
        center.enqueue(item(title, detail));
    }
    QString showing() const { return center.showing() ? center.showing()->title : QString(); }
    QStringList waiting() const
    {
        QStringList titles;
        for (const NotchToastItem& i : center.queue())
            titles.append(i.title);
        return titles;
    }

    // The center comes last because its initialiser needs the clock and screens, and its windows
    // get a pointer to `surfaces`. Members are destroyed in reverse order, so the counter still
    // exists when the center goes.
    VirtualClock clock;
    FakeScreens screens;
    int surfaces = 0;
    int built = 0;
    NotchToastCenter center {clock, clock, screens, [this](NotchToastModel&, const QRect& frame) {
                                 ++built;
                                 return std::make_unique<FakeNotchSurface>(frame, &surfaces);
                             }};
};

// QString(count, char) repeats a single UTF-16 unit, which cannot hold an emoji or a letter with
// its combining mark.
QString repeated(const QString& unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

} // namespace

TEST(NotchToast, CutsLongTextsByUserPerceivedCharacters)
{
    const QString ellipsis(QChar(0x2026));
    // In UTF-16 units the thumb takes 4, the accented letter 2, the family 8 and the flag 4.
    // Counted that way 48 thumbs would be 192, yet they must stay whole.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD"); // a thumb with a skin tone: one character
    const QString accented = QStringLiteral("e\u0301"); // e and a combining acute accent
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467"); // joined emoji
    const QString flag = QStringLiteral("\U0001F1F3\U0001F1F4"); // two regional indicators: one flag
    struct Case {
        const char* name;
        QString text;
        int limit;
        QString expected;
    };
    // A cut text keeps limit - 1 characters, loses blanks at either end of them, and gets the
    // ellipsis. The first 47 characters of the "tail" text are 44 letters and three blanks, so 44
    // letters remain; two leading blanks before 60 letters leave 45. A text within the limit comes
    // back untouched.
    const Case cases[] = {
        {"48 letters stay whole", QString(48, QLatin1Char('a')), 48, QString(48, QLatin1Char('a'))},
        {"49 letters", QString(49, QLatin1Char('a')), 48, QString(47, QLatin1Char('a')) + ellipsis},
        {"48 emoji stay whole", repeated(thumb, 48), 48, repeated(thumb, 48)},
        {"49 emoji", repeated(thumb, 49), 48, repeated(thumb, 47) + ellipsis},
        {"joined emoji", repeated(family, 50), 48, repeated(family, 47) + ellipsis},
        {"combining marks", repeated(accented, 49), 48, repeated(accented, 47) + ellipsis},
        {"flags", repeated(flag, 49), 48, repeated(flag, 47) + ellipsis},
        {"48 combining marks stay whole", repeated(accented, 48), 48, repeated(accented, 48)},
        {"blanks at the cut", QString(44, QLatin1Char('b')) + QStringLiteral(" \t  tail"), 48,
            QString(44, QLatin1Char('b')) + ellipsis},
        {"leading blanks of a cut text", QStringLiteral("  ") + QString(60, QLatin1Char('c')), 48,
            QString(45, QLatin1Char('c')) + ellipsis},
        {"short text keeps its blanks", QStringLiteral("  short  "), 48, QStringLiteral("  short  ")},
        {"65 detail characters", QString(65, QLatin1Char('d')), 64, QString(63, QLatin1Char('d')) + ellipsis},
        {"empty", QString(), 64, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotchToast::shortened(c.text, c.limit), c.expected) << c.name;
}

TEST(NotchToast, ItemsGetFreshIdsAndCutTexts)
{
    const NotchToastItem a = NotchToast::makeItem(QStringLiteral("eject"), QString(60, QLatin1Char('t')),
        QString(70, QLatin1Char('d')), QStringLiteral("orange"));
    const NotchToastItem b
        = NotchToast::makeItem(QStringLiteral("eject"), QStringLiteral("x"), std::nullopt, std::nullopt);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.title.size(), 48);
    EXPECT_EQ(a.detail->size(), 64);
    EXPECT_FALSE(b.detail);
}

TEST(NotchToastItem, StaysLongerForMoreWords)
{
    const auto words = [](int n) { return QStringList(n, QStringLiteral("word")).join(QLatin1Char(' ')); };
    struct Case {
        const char* name;
        QString title;
        std::optional<QString> detail;
        double seconds;
    };
    // The time is 0.22 s a word plus 2.6 s, held between 3.8 and 6.5 s: five words give 3.7 and
    // are raised, ten give 4.8, eighteen give 6.56 and are capped. The ten letters on ten lines
    // count as one word; counted apart they would give 4.8.
    const Case cases[] = {
        {"one word", QStringLiteral("Done"), std::nullopt, 3.8},
        {"five words", words(5), std::nullopt, 3.8},
        {"ten words over title and detail", words(4), words(6), 4.8},
        {"seventeen words", words(17), std::nullopt, 0.22 * 17 + 2.6},
        {"eighteen words", words(18), std::nullopt, 6.5},
        {"runs of spaces count once", QStringLiteral("a    b"), QStringLiteral("   c  "), 3.8},
        {"line breaks do not separate", QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj"), std::nullopt, 3.8},
        {"an empty detail adds nothing", words(10), QString(), 4.8},
    };
    for (const Case& c : cases) {
        NotchToastItem item;
        item.title = c.title;
        item.detail = c.detail;
        EXPECT_NEAR(item.duration(), c.seconds, 1e-9) << c.name;
    }
}

TEST(NotchToastItem, ResolvesTintNamesAndHex)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QColor> colour;
    };
    // Names match whatever their case or surrounding blanks. The hash is optional for six hex
    // digits, and three digits are doubled, so abc becomes AA BB CC. The plus sign case is six
    // characters long, so a length check alone would not reject it.
    const Case cases[] = {
        {QStringLiteral("orange"), QColor::fromRgbF(1.0f, 0.62f, 0.27f)},
        {QStringLiteral(" \tPINK "), QColor::fromRgbF(1.0f, 0.47f, 0.66f)},
        {QStringLiteral("Grey"), QColor::fromRgbF(1, 1, 1, 0.7f)},
        {QStringLiteral("#8DB8FF"), QColor(0x8D, 0xB8, 0xFF)},
        {QStringLiteral("#abc"), QColor(0xAA, 0xBB, 0xCC)},
        {QStringLiteral("8db8ff"), QColor(0x8D, 0xB8, 0xFF)},
        {QStringLiteral("#8DB8F"), std::nullopt},
        {QStringLiteral("#8DB8FG"), std::nullopt},
        {QStringLiteral("+8DB8F"), std::nullopt},
        {QStringLiteral("magenta"), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotchToastItem::color(c.text), c.colour) << c.text.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(NotchToastCenter, DropsNoticesThatSayTheSameAsOneShowingOrWaiting)
{
    ToastRig rig;
    rig.post(QStringLiteral("Eject failed"), QStringLiteral("Busy"));
    rig.post(QStringLiteral("Eject failed"), QStringLiteral("Busy")); // same as the one showing
    rig.post(QStringLiteral("Eject failed"), QStringLiteral("Other detail"));
    rig.post(QStringLiteral("Break"));
    rig.post(QStringLiteral("Break")); // same as one waiting (no detail on either)
    rig.post(QStringLiteral("Eject failed"), QStringLiteral("Other detail"));
    EXPECT_EQ(rig.showing(), QStringLiteral("Eject failed"));
    EXPECT_EQ(rig.waiting(), (QStringList {QStringLiteral("Eject failed"), QStringLiteral("Break")}));
}

TEST(NotchToastCenter, AnAbsentDetailDiffersFromAnEmptyOneButIconAndTintDoNotCount)
{
    ToastRig rig;
    // Takes the screen, so the notices after it stay in the queue where they can be inspected.
    rig.post(QStringLiteral("on screen"));
    rig.post(QStringLiteral("Low space"));
    rig.post(QStringLiteral("Low space"), QString());
    rig.center.enqueue(NotchToast::makeItem(
        QStringLiteral("externaldrive"), QStringLiteral("Low space"), QString(), QStringLiteral("red")));
    EXPECT_EQ(rig.waiting(), (QStringList {QStringLiteral("Low space"), QStringLiteral("Low space")}));
    ASSERT_EQ(rig.center.queue().size(), 2);
    EXPECT_FALSE(rig.center.queue().at(0).detail);
    // An optional without a value never equals a QString, so this also shows that the empty detail
    // was kept as a present one.
    EXPECT_EQ(rig.center.queue().at(1).detail, QString());
    EXPECT_EQ(rig.center.queue().at(1).icon, QStringLiteral("timer")) << "the first of the same notice stays";
}

TEST(NotchToastCenter, ShowsTheSameNoticeAgainOnceItHasHidden)
{
    ToastRig rig;
    rig.post(QStringLiteral("Water"));
    // A one-word title lasts 3.8 s. Nothing was waiting when it hid, so no gap is running and the
    // next post shows at once.
    rig.clock.advance(3800ms);
    EXPECT_EQ(rig.showing(), QString());
    rig.post(QStringLiteral("Water"));
    EXPECT_EQ(rig.showing(), QStringLiteral("Water"));
}

TEST(NotchToastCenter, KeepsTheSixNewestWaiting)
{
    ToastRig rig;
    rig.post(QStringLiteral("on screen"));
    // Eight posts meet a queue of six, so the two oldest waiting, burst 1 and 2, are lost; the
    // toast on screen stays.
    for (int i = 1; i <= 8; ++i)
        rig.post(QStringLiteral("burst %1").arg(i));
    EXPECT_EQ(rig.showing(), QStringLiteral("on screen"));
    QStringList expected;
    for (int i = 3; i <= 8; ++i)
        expected.append(QStringLiteral("burst %1").arg(i));
    EXPECT_EQ(rig.waiting(), expected);
}

TEST(NotchToastCenter, ABurstWhileNothingShowsShowsTheFirstAtOnce)
{
    ToastRig rig;
    for (int i = 1; i <= 7; ++i)
        rig.post(QStringLiteral("burst %1").arg(i));
    EXPECT_EQ(rig.showing(), QStringLiteral("burst 1"));
    EXPECT_EQ(rig.waiting().size(), 6);
}

TEST(NotchToastCenter, HidesAfterItsDurationAndSpacesTheNextOut)
{
    ToastRig rig;
    rig.post(QStringLiteral("first"));
    rig.post(QStringLiteral("second"));
    ASSERT_NE(rig.center.model(), nullptr);
    // Advancing by zero runs what is already due. The toast counts as showing from the post on,
    // while the model's shown flag is set a turn later.
    rig.clock.advance(0ms);
    EXPECT_TRUE(rig.center.model()->shown()) << "comes out on the next turn";
    rig.clock.advance(3799ms);
    EXPECT_EQ(rig.showing(), QStringLiteral("first"));
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.showing(), QString());
    EXPECT_FALSE(rig.center.model()->shown());
    EXPECT_EQ(rig.center.model()->toast()->title, QStringLiteral("first")) << "kept while it animates out";
    // It joins the queue behind "second", which is due 550 ms after the hide.
    rig.post(QStringLiteral("third")); // waits for the gap
    EXPECT_EQ(rig.showing(), QString());
    rig.clock.advance(549ms);
    EXPECT_EQ(rig.showing(), QString());
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.showing(), QStringLiteral("second"));
    EXPECT_EQ(rig.built, 1) << "the window stays for the next toast";
}

TEST(NotchToastCenter, RemovesTheWindowLateAndReusesItForAPostInTime)
{
    ToastRig rig;
    rig.post(QStringLiteral("one"));
    // Stops 1 ms before the window would go, so the next post still finds it and builds nothing.
    rig.clock.advance(3800ms + 1199ms);
    EXPECT_EQ(rig.surfaces, 1);
    rig.post(QStringLiteral("two"));
    EXPECT_EQ(rig.built, 1);
    // The model goes with the window, so model() may be read only while a window exists.
    rig.clock.advance(3800ms + 1200ms);
    EXPECT_EQ(rig.surfaces, 0);
    EXPECT_EQ(rig.center.model(), nullptr);
    rig.post(QStringLiteral("three"));
    EXPECT_EQ(rig.built, 2);
}

TEST(NotchToastCenter, ABrieflySeenToastComesBackInFullAfterThePanel)
{
    ToastRig rig;
    rig.post(QStringLiteral("brief"));
    rig.clock.advance(1000ms);
    // One second is under the 1600 ms limit, so the toast returns to the queue. The model can
    // still be read below because the window outlives the hide by 1.2 s.
    rig.center.panelEngaged();
    EXPECT_EQ(rig.showing(), QString());
    EXPECT_FALSE(rig.center.model()->shown());
    EXPECT_EQ(rig.waiting(), QStringList {QStringLiteral("brief")});
    rig.clock.advance(5000ms);
    EXPECT_EQ(rig.surfaces, 0) << "the window goes 1.2 s after the fast hide";
    rig.center.panelReleased();
    rig.clock.advance(499ms);
    EXPECT_EQ(rig.showing(), QString());
    rig.clock.advance(1ms);
    EXPECT_EQ(rig.showing(), QStringLiteral("brief"));
    rig.clock.advance(3799ms);
    EXPECT_EQ(rig.showing(), QStringLiteral("brief")) << "shown again for its full duration";
}

TEST(NotchToastCenter, AToastSeenLongEnoughIsNotShownAgain)
{
    ToastRig rig;
    rig.post(QStringLiteral("seen"));
    rig.clock.advance(2000ms);
    rig.center.panelEngaged();
    EXPECT_TRUE(rig.waiting().isEmpty());
    rig.center.panelReleased();
    rig.clock.advance(2000ms);
    EXPECT_EQ(rig.showing(), QString());
}

TEST(NotchToastCenter, ToastsSeenForLessThanOnePointSixSecondsComeBack)
{
    struct Case {
        std::chrono::milliseconds onScreen;
        bool again;
    };
    // Exactly 1600 ms already counts as seen. Each case gets its own rig, so no time, notice or
    // panel state carries over.
    const Case cases[] = {{0ms, true}, {1599ms, true}, {1600ms, false}};
    for (const Case& c : cases) {
        ToastRig rig;
        rig.post(QStringLiteral("seen?"));
        rig.clock.advance(c.onScreen);
        rig.center.panelEngaged();
        EXPECT_EQ(rig.waiting().size(), c.again ? 1 : 0) << c.onScreen.count();
    }
}

TEST(NotchToastCenter, ABrieflySeenToastGoesBackAheadOfAFullQueue)
{
    ToastRig rig;
    for (int i = 0; i <= 6; ++i)
        rig.post(QStringLiteral("notice %1").arg(i));
    ASSERT_EQ(rig.showing(), QStringLiteral("notice 0"));
    ASSERT_EQ(rig.waiting().size(), 6);
    rig.center.panelEngaged();
    ASSERT_EQ(rig.waiting().size(), 7) << "the cap holds for posts, not for the toast the panel interrupted";
    EXPECT_EQ(rig.waiting().first(), QStringLiteral("notice 0"));
    EXPECT_EQ(rig.waiting().last(), QStringLiteral("notice 6"));
    // Eight would now wait, so this single post has to remove two.
    rig.post(QStringLiteral("notice 7"));
    EXPECT_EQ(rig.waiting().size(), 6) << "the next post trims back to six";
    EXPECT_EQ(rig.waiting().last(), QStringLiteral("notice 7"));
}

TEST(NotchToastCenter, AToastHiddenBeforeItCameOutStaysIn)
{
    ToastRig rig;
    rig.post(QStringLiteral("racing"));
    rig.center.panelEngaged(); // in the same turn, before the reveal
    // Gives a reveal that was still pending the chance to run. The step must stay under 1200 ms,
    // or the model read below would be gone with the window.
    rig.clock.advance(10ms);
    EXPECT_FALSE(rig.center.model()->shown());
}

TEST(NotchToastCenter, NoticesPostedWhileThePanelIsBusyWaitForItsRelease)
{
    ToastRig rig;
    rig.center.panelEngaged();
    rig.post(QStringLiteral("later"));
    rig.clock.advance(10000ms);
    EXPECT_EQ(rig.showing(), QString());
    EXPECT_EQ(rig.built, 0);
    rig.center.panelReleased();
    rig.center.panelReleased(); // a second release changes nothing
    rig.clock.advance(500ms);
    EXPECT_EQ(rig.showing(), QStringLiteral("later"));
}

TEST(NotchToastCenter, EngagingDuringTheGapCancelsTheNextShow)
{
    ToastRig rig;
    rig.post(QStringLiteral("first"));
    rig.post(QStringLiteral("second"));
    // Stops 200 ms into the 550 ms gap. The 2000 ms after engaging run past the rest of the gap
    // and past the 1200 ms for removal, so either one still pending would be noticed.
    rig.clock.advance(3800ms + 200ms);
    rig.center.panelEngaged();
    rig.clock.advance(2000ms);
    EXPECT_EQ(rig.showing(), QString());
    EXPECT_EQ(rig.surfaces, 1) << "the window simply stays";
    rig.center.panelReleased();
    rig.clock.advance(500ms);
    EXPECT_EQ(rig.showing(), QStringLiteral("second"));
}

TEST(NotchToastCenter, WithoutAScreenTheNoticeWaits)
{
    ToastRig rig;
    // Without a screen the post stays queued. The later post makes the center try again, and the
    // oldest waiting notice goes first.
    rig.screens.setScreens({});
    rig.post(QStringLiteral("no screen"));
    EXPECT_EQ(rig.showing(), QString());
    EXPECT_EQ(rig.waiting(), QStringList {QStringLiteral("no screen")});
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 800, 600), QMargins(), true)});
    rig.post(QStringLiteral("next"));
    EXPECT_EQ(rig.showing(), QStringLiteral("no screen"));
}

TEST(NotchToastCenter, TheWindowHangsCentredFromTheNotchAndFollowsIt)
{
    ToastRig rig;
    // The odd width puts the centre at 960.5; less half of the window's 648 that is 636.5, which
    // must become 637. The top margin of 28 moves the window down by as much.
    rig.screens.setScreens(
        {FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1921, 1080), QMargins(0, 28, 0, 0), true)});
    rig.post(QStringLiteral("one"));
    auto* surface = dynamic_cast<FakeNotchSurface*>(rig.center.surface());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->frame(), QRect(637, 28, 648, 164)); // 960.5 - 324 rounds away from zero
    EXPECT_TRUE(surface->ignoresMouse());
    EXPECT_TRUE(surface->isOnScreen());
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1280, 800), QMargins(), true)});
    // Ends at 4350 ms, after the gap but before the window would go at 5000 ms, so the window is
    // reused and `surface` still points to it. The new left edge is 640 - 324 = 316.
    rig.clock.advance(3800ms + 550ms);
    rig.post(QStringLiteral("two"));
    EXPECT_EQ(surface->frame(), QRect(316, 0, 648, 164));
}

TEST(NotchToastCenter, PostsFromAnotherThreadArriveOnTheMainThreadInOrder)
{
    QList<QString> seen;
    // The connection names no receiver, so the lambda runs directly in the emitting thread. An
    // empty list once the worker has ended thus shows that post() did not emit there.
    const auto connection = QObject::connect(
        &NotchToast::feed(), &NotchToast::posted, [&seen](const NotchToastItem& item) { seen.append(item.title); });
    QThread* worker = QThread::create([] {
        for (int i = 0; i < 3; ++i)
            NotchToast::post(QStringLiteral("internaldrive"), QStringLiteral("worker %1").arg(i));
    });
    worker->start();
    // Waiting blocks this thread without running its event loop, so the posts stay pending until
    // processEvents. A QThread must also have finished before it is deleted.
    worker->wait();
    delete worker;
    EXPECT_TRUE(seen.isEmpty()) << "nothing is delivered off the main thread";
    QCoreApplication::processEvents();
    // The lambda refers to the local list, and the feed is not this test's own, so the connection
    // must be cut before the list goes.
    QObject::disconnect(connection);
    EXPECT_EQ(
        seen, (QList<QString> {QStringLiteral("worker 0"), QStringLiteral("worker 1"), QStringLiteral("worker 2")}));
}
