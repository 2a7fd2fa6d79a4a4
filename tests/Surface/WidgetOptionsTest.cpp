/*
 * Checks the registry that pairs a widget kind with a builder for its options panel. Registering
 * is refused for kinds without options. Asking for a view runs the builder anew each time and
 * falls back to a bare widget when there is no builder or it returns null, so the caller gets a
 * widget in each of these cases. The caller owns the result, either directly or through the parent
 * it passes.
 */
#include "Surface/WidgetOptions.h"
#include "Platform/Defaults.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace {

using K = WidgetKind;

// Each test fills a registry of its own.
class Options : public testing::Test
{
protected:
    WidgetOptions options;

    // Compares the exact class name, because a cast to QWidget would also accept a QLabel or any
    // other panel. A null pointer does not count as an empty panel.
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
        EXPECT_FALSE(options.registerPanel(kind, [] { return new QLabel(QStringLiteral("panel")); }))
            << WidgetKinds::rawValue(kind).toStdString();
        std::unique_ptr<QWidget> panel(options.view(kind));
        EXPECT_TRUE(isEmptyPanel(panel.get())) << WidgetKinds::rawValue(kind).toStdString();
    }
    // Pins the total, so giving a further kind options means changing this number too.
    int withOptions = 0;
    for (const WidgetKind kind : WidgetKinds::allCases())
        withOptions += WidgetOptions::hasOptions(kind) ? 1 : 0;
    EXPECT_EQ(withOptions, 11);
}

TEST_F(Options, AnUnregisteredPanelIsEmptyTooAndARegisteredOneIsBuiltFreshEachTime)
{
    std::unique_ptr<QWidget> before(options.view(K::clock));
    EXPECT_TRUE(isEmptyPanel(before.get()));

    int built = 0;
    ASSERT_TRUE(options.registerPanel(K::clock, [&built] {
        ++built;
        return new QLabel(QStringLiteral("faces"));
    }));
    QWidget parent;
    // Both panels belong to the parent on the stack, which deletes them, so neither is held in a
    // unique_ptr.
    QWidget* first = options.view(K::clock, &parent);
    QWidget* second = options.view(K::clock, &parent);
    EXPECT_NE(first, second);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(first->parent(), &parent);
    ASSERT_NE(qobject_cast<QLabel*>(first), nullptr);

    // An empty builder takes the registration back.
    options.registerPanel(K::clock, {});
    std::unique_ptr<QWidget> after(options.view(K::clock));
    EXPECT_TRUE(isEmptyPanel(after.get()));
}

TEST_F(Options, ABuilderThatGivesNothingStillYieldsAView)
{
    options.registerPanel(K::sports, [] { return nullptr; });
    std::unique_ptr<QWidget> panel(options.view(K::sports));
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
