#include "Surface/WidgetOptions.h"
#include "Platform/Defaults.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace {

using K = WidgetKind;

// Panels registered by one test never leak into the next.
class Options : public testing::Test
{
protected:
    void TearDown() override
    {
        for (const WidgetKind kind : WidgetKinds::allCases())
            WidgetOptions::unregisterPanel(kind);
    }
    static bool isEmptyPanel(QWidget* panel)
    {
        return panel && std::string(panel->metaObject()->className()) == "QWidget" && panel->children().isEmpty();
    }
};

TEST_F(Options, KindsWithoutOptionsGetAnEmptyViewAndTakeNoPanel)
{
    const WidgetKind withoutOptions[] = {K::storage, K::agenda, K::github, K::githubGraph, K::revenue, K::rss,
        K::coingecko, K::hackernews, K::customAPIs, K::analytics, K::openai};
    for (const WidgetKind kind : withoutOptions) {
        EXPECT_FALSE(WidgetOptions::registerPanel(kind, [] { return new QLabel(QStringLiteral("panel")); }))
            << WidgetKinds::rawValue(kind).toStdString();
        std::unique_ptr<QWidget> panel(WidgetOptions::view(kind));
        EXPECT_TRUE(isEmptyPanel(panel.get())) << WidgetKinds::rawValue(kind).toStdString();
    }
    int withOptions = 0;
    for (const WidgetKind kind : WidgetKinds::allCases())
        withOptions += WidgetOptions::hasOptions(kind) ? 1 : 0;
    EXPECT_EQ(withOptions, 11);
}

TEST_F(Options, AnUnregisteredPanelIsEmptyTooAndARegisteredOneIsBuiltFreshEachTime)
{
    std::unique_ptr<QWidget> before(WidgetOptions::view(K::clock));
    EXPECT_TRUE(isEmptyPanel(before.get()));

    int built = 0;
    ASSERT_TRUE(WidgetOptions::registerPanel(K::clock, [&built] {
        ++built;
        return new QLabel(QStringLiteral("faces"));
    }));
    QWidget parent;
    QWidget* first = WidgetOptions::view(K::clock, &parent);
    QWidget* second = WidgetOptions::view(K::clock, &parent);
    EXPECT_NE(first, second);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(first->parent(), &parent);
    ASSERT_NE(qobject_cast<QLabel*>(first), nullptr);

    WidgetOptions::registerPanel(K::clock, {});
    std::unique_ptr<QWidget> after(WidgetOptions::view(K::clock));
    EXPECT_TRUE(isEmptyPanel(after.get()));
}

TEST_F(Options, ABuilderThatGivesNothingStillYieldsAView)
{
    WidgetOptions::registerPanel(K::sports, [] { return nullptr; });
    std::unique_ptr<QWidget> panel(WidgetOptions::view(K::sports));
    EXPECT_TRUE(isEmptyPanel(panel.get()));
}

TEST_F(Options, StartingValuesAndFrames)
{
    EXPECT_EQ(WidgetOptions::kTimersCustomMinutes, 20);
    EXPECT_FALSE(WidgetOptions::kClipboardConfirmClear);
    EXPECT_EQ(WidgetOptions::panelWidth(K::countdowns), 500);
    EXPECT_EQ(WidgetOptions::panelWidth(K::clock), 340);
    EXPECT_EQ(WidgetOptions::panelWidth(K::stocks), 340);
    // The preview does not follow the user's Focus mode or the hour.
    EXPECT_EQ(WidgetOptions::clockPreviewPalette(), Palette::forMood(0.35, FocusState::off));
    EXPECT_NE(WidgetOptions::clockPreviewPalette(), Palette::forMood(0.35, FocusState::on));
}

} // namespace
