#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/WidgetPlacement.h"
#include "Core/WidgetSizeOption.h"

#include <span>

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
    int renderSlot; // place in the order widgets are laid out, the clock last

    static const WidgetKindInfo& of(WidgetKind kind);
    static std::span<const WidgetKindInfo> all();

    struct Section {
        const char* title;
        const char* subtitle;
    };
    static const Section& sectionText(WidgetSectionId id);
};
