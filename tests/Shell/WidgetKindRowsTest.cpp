#include "AssembledProgram.h"
#include "Catalogue/WidgetKindInfo.h"
#include "Features/Onboarding/OnboardingEverydayPage.h"
#include "Features/Onboarding/OnboardingTexts.h"
#include "State/Persona.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetOptions.h"
#include "Ui/Layouts/WidgetFlow.h"

#include <gtest/gtest.h>
#include <memory>

// Every kind walked through its catalogue row against the program the
// modules assemble: what a row says of a kind is what the program does with
// it, so a new kind is described in its row and nowhere else.

namespace {

bool isBarePanel(const QWidget* panel)
{
    return panel && std::string(panel->metaObject()->className()) == "QWidget" && panel->children().isEmpty();
}

std::string name(const WidgetKindInfo& info)
{
    return info.rawValue;
}

} // namespace

TEST(WidgetKindRows, TheKindsWhoseRowOffersOptionsAreTheKindsWithAPanel)
{
    AssembledProgram program;
    WidgetOptions& options = program.rig.panes.options();
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        const bool offered = info.traits.options != OptionsPanel::none;
        EXPECT_EQ(options.hasPanel(info.kind), offered) << name(info);
        const std::unique_ptr<QWidget> panel(options.view(info.kind));
        EXPECT_EQ(isBarePanel(panel.get()), !offered) << name(info) << " builds the panel its row names";
        EXPECT_EQ(WidgetOptions::panelWidth(info.kind),
            info.traits.options == OptionsPanel::wide ? WidgetOptions::kWidePanelWidth : WidgetOptions::kPanelWidth)
            << name(info);
        // A feature cannot add a panel the row does not offer.
        if (!offered) {
            EXPECT_FALSE(options.registerPanel(info.kind, [] { return new QWidget; })) << name(info);
        }
    }
}

TEST(WidgetKindRows, CardAndGlanceKindsGroupAsTheirRowsSay)
{
    using K = WidgetKind;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        // Between two ordinary widgets, a card kind opens a card block of its
        // own; any other kind stays a widget row.
        const QList<FlowRow> rows = WidgetFlow::flowRows({K::clock, info.kind, K::storage});
        if (info.kind == K::clock || info.kind == K::storage)
            continue;
        ASSERT_EQ(rows.size(), 3) << name(info);
        EXPECT_EQ(rows[1].type == FlowRow::Type::integrationCards, info.traits.card) << name(info);

        // Beside the weather (a glance kind), a glance kind joins the tile.
        if (info.kind == K::weather)
            continue;
        const QList<PanelItem> items = WidgetFlow::panelItems(
            {K::weather, info.kind}, [](WidgetKind) { return QList<SimpleIntegrationStats> {{}}; });
        ASSERT_FALSE(items.isEmpty()) << name(info);
        EXPECT_EQ(items.size() == 1 && items[0].type == PanelItem::Type::glance, info.traits.glance) << name(info);
    }
}

TEST(WidgetKindRows, EveryPresetMemberHasAViewAndEveryPersonaPlacesItsRows)
{
    for (const Persona persona : allCasesOf<Persona>()) {
        AssembledProgram program;
        Personas::apply(persona, program.rig.prefs, program.rig.defaults, program.rig.analytics);
        for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
            const PresetSlot slot = info.traits.personas[std::size_t(persona)];
            EXPECT_EQ(program.rig.prefs.placement(info.kind), slot.placement)
                << rawValue(persona).toStdString() << " places " << name(info);
            if (slot.placement != WidgetPlacement::off) {
                EXPECT_TRUE(program.views.hasView(info.kind) || info.traits.card) << name(info);
            }
        }
    }

    AssembledProgram program;
    std::vector<WidgetKind> onboarding = OnboardingEverydayPage::kinds();
    for (const auto& kinds :
        {OnboardingTexts::illustrationDesktop(std::nullopt), OnboardingTexts::illustrationNotch(std::nullopt)})
        onboarding.insert(onboarding.end(), kinds.begin(), kinds.end());
    ASSERT_FALSE(onboarding.empty());
    for (const WidgetKind kind : onboarding)
        EXPECT_TRUE(program.views.hasView(kind)) << WidgetKinds::rawValue(kind).toStdString();
}
