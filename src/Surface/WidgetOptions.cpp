/*
 * Maps widget kinds to builders of their options panels and calls the builder anew for each view.
 * The catalogue traits decide whether a kind may register and how wide its panel is; the hash only
 * records what is registered now.
 */
#include "Surface/WidgetOptions.h"

#include "Catalogue/WidgetKindInfo.h"

#include <QWidget>

namespace {

constexpr double kPreviewDaylight = 0.35;

} // namespace

bool WidgetOptions::hasOptions(WidgetKind kind)
{
    return WidgetKindInfo::of(kind).traits.options != OptionsPanel::none;
}

bool WidgetOptions::registerPanel(WidgetKind kind, PanelBuilder builder)
{
    if (!hasOptions(kind))
        return false;
    if (!builder)
        m_builders.remove(kind);
    else
        m_builders.insert(kind, std::move(builder));
    return true;
}

void WidgetOptions::unregisterPanel(WidgetKind kind)
{
    m_builders.remove(kind);
}

bool WidgetOptions::hasPanel(WidgetKind kind) const
{
    return m_builders.contains(kind);
}

QWidget* WidgetOptions::view(WidgetKind kind, QWidget* parent) const
{
    const auto it = m_builders.constFind(kind);
    if (it != m_builders.constEnd()) {
        // A builder that returns null falls through to the empty widget below.
        if (QWidget* panel = (*it)()) {
            // Without a parent given, the panel keeps whatever parent its builder chose.
            if (parent)
                panel->setParent(parent);
            return panel;
        }
    }
    return new QWidget(parent);
}

int WidgetOptions::panelWidth(WidgetKind kind)
{
    return WidgetKindInfo::of(kind).traits.options == OptionsPanel::wide ? kWidePanelWidth : kPanelWidth;
}

Palette WidgetOptions::clockPreviewPalette()
{
    return Palette::forMood(kPreviewDaylight, FocusState::off);
}
