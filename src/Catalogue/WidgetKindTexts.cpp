/*
 * Turns the catalogue's constant rows into Qt values. Each lookup by kind fetches the row and
 * converts its UTF-8 text or colour afresh, while the settings sections are assembled from all
 * rows once and then shared.
 */
#include "Catalogue/WidgetKind.h"
#include "Catalogue/WidgetKindInfo.h"
#include "Catalogue/WidgetSection.h"

#include <algorithm>

// The fixed texts of the widget catalogue (what the settings rows, the
// settings search and the onboarding previews show), read from the kinds'
// rows.

QString WidgetKinds::title(WidgetKind kind)
{
    return QString::fromUtf8(WidgetKindInfo::of(kind).title);
}

QString WidgetKinds::icon(WidgetKind kind)
{
    return QString::fromUtf8(WidgetKindInfo::of(kind).symbol);
}

QColor WidgetKinds::tint(WidgetKind kind)
{
    const WidgetKindInfo::Tint& tint = WidgetKindInfo::of(kind).tint;
    return QColor::fromRgbF(float(tint.red), float(tint.green), float(tint.blue));
}

QString WidgetKinds::summary(WidgetKind kind)
{
    return QString::fromUtf8(WidgetKindInfo::of(kind).summary);
}

QStringList WidgetKinds::searchTerms(WidgetKind kind)
{
    // Skipping empty parts turns an empty field into an empty list, not a list of one empty
    // string; "a||b" gives two terms.
    return QString::fromUtf8(WidgetKindInfo::of(kind).searchTerms).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

const std::vector<WidgetSection>& WidgetKinds::settingsSections()
{
    static const std::vector<WidgetSection> sections = [] {
        std::vector<WidgetSection> list;
        // Counts on the section enumerators running from 0 without gaps and on none coming last,
        // which leaves kinds marked none out of the list.
        for (int id = 0; id < int(WidgetSectionId::none); ++id) {
            const WidgetKindInfo::Section& text = WidgetKindInfo::sectionText(WidgetSectionId(id));
            std::vector<const WidgetKindInfo*> members;
            for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
                if (info.section == WidgetSectionId(id))
                    members.push_back(&info);
            }
            // Slots matter only relative to each other, so 0, 2, 5 works like 0, 1, 2; two kinds
            // sharing a slot may come out in either order.
            std::sort(members.begin(), members.end(),
                [](const WidgetKindInfo* a, const WidgetKindInfo* b) { return a->sectionSlot < b->sectionSlot; });
            WidgetSection section;
            section.id = section.title = QString::fromUtf8(text.title);
            section.subtitle = QString::fromUtf8(text.subtitle);
            for (const WidgetKindInfo* info : members)
                section.kinds.push_back(info->kind);
            list.push_back(std::move(section));
        }
        return list;
    }();
    return sections;
}
