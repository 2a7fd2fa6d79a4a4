#pragma once

#include "Catalogue/WidgetKind.h"
#include "Features/Onboarding/EverydayPreview.h"

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

class OnboardingChip;

// The everyday page: seventeen widgets as chips that put a widget on the
// desktop or take it off at once, and a preview of the widget under the
// pointer (or tapped last).
class OnboardingEverydayPage : public QWidget
{
    Q_OBJECT
public:
    // The kinds whose catalogue row gives them a chip, in the rows' chip order.
    static const std::vector<WidgetKind>& kinds();
    static QString chipLabel(WidgetKind kind);

    OnboardingEverydayPage(const QColor& tint, EverydayPreview::Services services, QWidget* parent = nullptr);

    // The chip under the pointer, else the one tapped last.
    WidgetKind focused() const { return m_hovered.value_or(m_lastTapped); }
    OnboardingChip* chip(WidgetKind kind) const;
    EverydayPreview* preview() const { return m_preview; }

    // The pointer entered or left a chip (the chips report it; tests call it).
    void hover(WidgetKind kind, bool inside);

private:
    void tap(WidgetKind kind);
    void refresh();

    QColor m_tint;
    PreferencesStore& m_prefs;
    std::optional<WidgetKind> m_hovered;
    WidgetKind m_lastTapped = WidgetKind::clock;
    EverydayPreview* m_preview;
    std::vector<OnboardingChip*> m_chips;
};
