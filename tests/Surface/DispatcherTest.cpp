/*
 * Checks the widget factory with nothing registered, with views registered and with views
 * withdrawn, then the texts the built-in lines make from the state. A view comes from a builder
 * that receives a context; whether a kind has content is answered by a test registered along with
 * it. The last test joins the two halves: a line follows the state by calling its text function
 * again and announces only a different result.
 */
#include "Features/System/BuiltInWidgetViews.h"
#include "Ui/CalmLine.h"
#include "support/ViewsTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The inherited fixture lets the test bodies use factory, state and prefs as their own members.
// GoogleTest makes a new object for each test, so registrations do not carry over.
class Dispatcher : public testing::Test, protected ViewsFixture
{
};

TEST_F(Dispatcher, EveryKindWithoutAViewShowsNothingAndHasNoContent)
{
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        const WidgetViewContext context {Palette::sceneStandIn(), false, state, prefs};
        EXPECT_FALSE(factory.hasView(kind)) << WidgetKinds::rawValue(kind).toStdString();
        EXPECT_EQ(factory.create(kind, context), nullptr);
        EXPECT_FALSE(factory.hasContent(kind, state, prefs)) << WidgetKinds::rawValue(kind).toStdString();
        // Each kind is asked for explicitly, so the empty list at the end can only come from the
        // missing views, not from widgets that are switched off.
        prefs.set(kind, WidgetPlacement::always);
    }
    EXPECT_TRUE(factory.orderedKinds(state, prefs, WidgetSurface::desktop).empty());
}

TEST_F(Dispatcher, EveryKindCanBeRegisteredAndBuilt)
{
    for (const WidgetKind kind : WidgetKinds::allCases())
        registerSolid(kind, QSize(10, 10), Qt::red);
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        const WidgetViewContext context {Palette::sceneStandIn(), true, state, prefs};
        // The view is built without a parent, so the pointer here has to delete it at the end of
        // each turn.
        std::unique_ptr<QWidget> view(factory.create(kind, context));
        EXPECT_NE(view, nullptr) << WidgetKinds::rawValue(kind).toStdString();
    }
}

// Every kind's test comes with its view, whichever module owns it.
TEST_F(Dispatcher, ContentTestsGoToTheCatalogue)
{
    for (const WidgetKind kind : {WidgetKind::timers, WidgetKind::revenue}) {
        const std::string name = WidgetKinds::rawValue(kind).toStdString();
        // The registered test answers true whatever the state. When hasContent turns false after
        // unregisterKind, it is because the test is gone, not because its answer changed.
        factory.registerKind(
            kind, [](const WidgetViewContext&) { return new QWidget; },
            [](const AppState&, const PreferencesStore&) { return true; });
        EXPECT_TRUE(contentTests.hasTest(kind)) << name;
        EXPECT_TRUE(factory.hasContent(kind, state, prefs)) << name;
        factory.unregisterKind(kind);
        EXPECT_FALSE(contentTests.hasTest(kind)) << name;
        EXPECT_FALSE(factory.hasContent(kind, state, prefs)) << name;
    }
}

TEST_F(Dispatcher, TheInNotchFlagFollowsTheSurface)
{
    // Starts empty instead of false, so the check below also fails when the builder is not called
    // at all.
    std::optional<bool> seen;
    factory.registerKind(WidgetKind::moon, [&seen](const WidgetViewContext& context) {
        seen = context.inNotch;
        return new QWidget;
    });
    delete factory.create(WidgetKind::moon, {Palette::sceneStandIn(), true, state, prefs});
    EXPECT_EQ(seen, true);
}

TEST(BuiltInLines, CurrentAppLine)
{
    ViewsFixture fixture;
    EXPECT_EQ(BuiltInWidgetViews::currentAppLine(fixture.state),
        (CalmLine::Content {QStringLiteral("Settling in"), QStringLiteral("app.dashed"), std::nullopt}));
    fixture.state.setCurrentAppName(QStringLiteral("Files"));
    EXPECT_EQ(BuiltInWidgetViews::currentAppLine(fixture.state).text, QStringLiteral("Right now: Files"));
}

TEST(BuiltInLines, MeetingLineAlwaysShowsTheCalendarSymbol)
{
    ViewsFixture fixture;
    const auto line = BuiltInWidgetViews::meetingLine(fixture.state, fixture.prefs);
    EXPECT_EQ(line.text, QStringLiteral("Nothing on your calendar"));
    EXPECT_EQ(line.fallbackSymbol, QStringLiteral("calendar"));
    // Only the fallback is filled in. As the next test shows, a CalmLine draws the fallback when
    // the symbol is empty.
    EXPECT_FALSE(line.symbol.has_value());
}

TEST(BuiltInLines, CalmLineDrawsTheSymbolOverTheFallbackAndFollowsTheModel)
{
    // Declared before the line, so it is destroyed after it: the line follows this state and its
    // text function keeps a reference to it.
    ViewsFixture fixture;
    CalmLine line(Palette::sceneStandIn());
    line.setContent({QStringLiteral("Text"), QStringLiteral("cloud.sun"), QStringLiteral("sun.max.fill")});
    EXPECT_EQ(line.drawnSymbol(), QStringLiteral("sun.max.fill"));
    line.setContent({QStringLiteral("Text"), QStringLiteral("cloud.sun"), std::nullopt});
    EXPECT_EQ(line.drawnSymbol(), QStringLiteral("cloud.sun"));
    EXPECT_EQ(line.sizeHint().height(), CalmLine::kHeight);

    int changes = 0;
    // Connected after the two setContent calls, so the count starts with follow.
    QObject::connect(&line, &CalmLine::contentChanged, [&changes] { ++changes; });
    const AppState& state = fixture.state;
    line.follow(fixture.state, fixture.prefs, [&state] { return BuiltInWidgetViews::currentAppLine(state); });
    // Following fills the line at once: the content goes from "Text" to the current app's line,
    // which is the one change counted.
    EXPECT_EQ(changes, 1);
    fixture.state.setUptimeSeconds(5); // unrelated: no change announced
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    fixture.state.setCurrentAppName(QStringLiteral("Terminal"));
    // The new name is read only after the events have run, so the line may take up a change later
    // than the setter that caused it.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(line.content().text, QStringLiteral("Right now: Terminal"));
}

} // namespace
