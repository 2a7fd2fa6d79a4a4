#pragma once

#include "Catalogue/Persona.h"
#include "Catalogue/WidgetKind.h"
#include "Core/WidgetPlacement.h"
#include "Core/WidgetSizeOption.h"

#include <array>
#include <span>
#include <vector>

// The groups of the settings window's widget list, in list order; `none`
// keeps a kind out of the list while it stays valid everywhere else.
enum class WidgetSectionId {
    Essentials,
    Everyday,
    Wellbeing,
    MusicAndNotch,
    MarketsAndSports,
    FocusAndApps,
    System,
    CalendarAndTasks,
    Inspiration,
    Revenue,
    Developer,
    FollowersAndStats,
    none,
};

// Whether the settings window offers an options panel for a kind, and how
// wide it frames it. The panel itself comes from the kind's feature, which
// registers a builder in the settings window's options registry.
enum class OptionsPanel { none, standard, wide };

// Where a ready-made list of kinds (a persona's desk, the first-run sample
// desk) puts a kind, and its position in that list: the lists are shown in
// their own order, not the catalogue's.
struct PresetSlot {
    WidgetPlacement placement = WidgetPlacement::off;
    int order = 0;
};

// Everything the catalogue knows of one widget kind, in one row. A new kind
// is one enum value and one row; the table's checks fail the build when the
// rows and the enum drift apart.
struct WidgetKindInfo {
    struct Tint {
        double red;
        double green;
        double blue;
    };

    WidgetKind kind;
    const char* rawValue; // the case name
    const char* title;
    const char* symbol; // resolved through the icon table
    Tint tint;
    const char* summary;
    const char* searchTerms; // '|'-separated, may be empty
    WidgetSectionId section;
    int sectionSlot; // position within its section
    WidgetPlacement defaultPlacement;
    WidgetSizeOption defaultSize;

    // The sizes the settings row offers, one bit per WidgetSizeOption.
    static constexpr unsigned kEverySize = 0b111;
    // Widgets drawn at one size only (the summary cards among them).
    static constexpr unsigned kOneSize = 0;

    // What the rest of the program does with the kind besides drawing its
    // view. A row names only what differs from these defaults.
    struct Traits {
        OptionsPanel options = OptionsPanel::none;
        unsigned sizes = kEverySize;
        // Drawn as compact integration summary cards, one per statistic,
        // not as a widget of its own.
        bool card = false;
        // Shares the notch panel's one glance tile with the other glance
        // kinds.
        bool glance = false;
        // Where each persona preset puts the kind, by Persona; and the
        // kind's place among the four the wizard's finish screen names for
        // the persona (-1: not among them).
        std::array<PresetSlot, kPersonaCount> personas {};
        std::array<int, kPersonaCount> highlights {-1, -1, -1, -1, -1};
        // The first-run everyday page: the chip's position (-1: no chip),
        // its label where it differs from the title, how far the preview
        // shrinks the widget, and what the preview says where the widget
        // waits for something to show (null: the general line).
        int everydayOrder = -1;
        const char* everydayLabel = nullptr;
        double everydayScale = 0.8;
        const char* everydayWaiting = nullptr;
        // The wizard's short name of the kind, where the title is too long.
        const char* shortTitle = nullptr;
        // The first-run surfaces picture before a persona is chosen.
        PresetSlot sampleDesk {};
    };
    Traits traits;

    bool offersSize(WidgetSizeOption size) const { return (traits.sizes >> unsigned(size)) & 1U; }
    // The sizes the settings row offers, smallest first; empty for a widget
    // of one size.
    std::vector<WidgetSizeOption> sizes() const;

    static const WidgetKindInfo& of(WidgetKind kind);
    // Every row, in the order widgets are laid out.
    static std::span<const WidgetKindInfo> all();

    struct Section {
        const char* title;
        const char* subtitle;
    };
    static const Section& sectionText(WidgetSectionId id);

    // The kinds a ready-made list places at placement (always or notch), in
    // the list's order.
    static std::vector<WidgetKind> personaKinds(Persona persona, WidgetPlacement placement);
    static std::vector<WidgetKind> sampleDeskKinds(WidgetPlacement placement);
    // The kinds the finish screen names for the persona, in order.
    static std::vector<WidgetKind> personaHighlights(Persona persona);
    // The chips of the first-run everyday page, in order.
    static std::vector<WidgetKind> everydayKinds();
};
