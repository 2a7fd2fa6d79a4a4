#include "Surface/WidgetOptions.h"

#include "Platform/Defaults.h"

#include <QHash>
#include <QWidget>
#include <algorithm>

namespace {

QHash<WidgetKind, WidgetOptions::PanelBuilder>& builders()
{
    static QHash<WidgetKind, WidgetOptions::PanelBuilder> table;
    return table;
}

constexpr double kPreviewDaylight = 0.35;

} // namespace

const std::vector<WidgetKind>& WidgetOptions::kindsWithOptions()
{
    // The weather and the hourly forecast take the city to use where no
    // location service answers.
    static const std::vector<WidgetKind> kinds {WidgetKind::clock, WidgetKind::countdowns, WidgetKind::nowPlaying,
        WidgetKind::timers, WidgetKind::clipboard, WidgetKind::worldClocks, WidgetKind::stickyNote, WidgetKind::stocks,
        WidgetKind::sports, WidgetKind::weather, WidgetKind::hourly};
    return kinds;
}

bool WidgetOptions::hasOptions(WidgetKind kind)
{
    const auto& kinds = kindsWithOptions();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool WidgetOptions::registerPanel(WidgetKind kind, PanelBuilder builder)
{
    if (!hasOptions(kind))
        return false;
    if (!builder)
        builders().remove(kind);
    else
        builders().insert(kind, std::move(builder));
    return true;
}

void WidgetOptions::unregisterPanel(WidgetKind kind)
{
    builders().remove(kind);
}

bool WidgetOptions::hasPanel(WidgetKind kind)
{
    return builders().contains(kind);
}

QWidget* WidgetOptions::view(WidgetKind kind, QWidget* parent)
{
    const auto it = builders().constFind(kind);
    if (it != builders().constEnd()) {
        if (QWidget* panel = (*it)()) {
            if (parent)
                panel->setParent(parent);
            return panel;
        }
    }
    return new QWidget(parent);
}

int WidgetOptions::panelWidth(WidgetKind kind)
{
    return kind == WidgetKind::countdowns ? kWidePanelWidth : kPanelWidth;
}

Palette WidgetOptions::clockPreviewPalette()
{
    return Palette::forMood(kPreviewDaylight, FocusState::off);
}
