/*
 * Keeps the event as one finished string and draws from that alone. The constructor reads it from
 * AppState; later onThisDayChanged signals pass through a Coalescer to refresh(), which calls
 * contentUpdated() when the string differs.
 */
#include "Features/Integrations/OnThisDayWidget.h"

#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "State/AppState.h"
#include "Ui/SectionLabel.h"

OnThisDayWidget::OnThisDayWidget(const Palette& palette, const AppState& state, QWidget* parent)
    : DrawnContentView(parent)
    , m_palette(palette)
    , m_state(state)
    , m_text(text(state))
{
    auto* refresher = new Coalescer([this] { refresh(); }, this);
    connect(&state, &AppState::onThisDayChanged, refresher, &Coalescer::trigger);
}

std::optional<QString> OnThisDayWidget::text(const AppState& state)
{
    if (!state.onThisDay())
        return std::nullopt;
    return ServiceWidgetTexts::onThisDayText(*state.onThisDay());
}

void OnThisDayWidget::refresh()
{
    std::optional<QString> next = text(m_state);
    // An event that disappears counts as a change too, since an empty optional differs from a held
    // text.
    if (next == m_text)
        return;
    m_text = std::move(next);
    contentUpdated();
}

DrawnContentView::Drawing OnThisDayWidget::draw(int width) const
{
    Drawing drawing;
    if (!m_text)
        return drawing;
    const WrappedText label(QStringLiteral("On this day").toUpper(), SectionLabel::labelFont(), width, 1);
    const WrappedText event(*m_text, Fonts::font(15, QFont::Light, Fonts::Design::rounded), width, kMaxLines);
    drawing.texts.append({label, QPointF(0, kPadding), m_palette.textAt(0.45)});
    // With a label 14 high the event starts at 6 + 14 + 6 = 26, and the same padding is added
    // below it.
    const int eventTop = kPadding + label.height() + kRowSpacing;
    drawing.texts.append({event, QPointF(0, eventTop), faded(m_palette.text, 0.85)});
    drawing.size = QSize(width, eventTop + event.height() + kPadding);
    return drawing;
}
