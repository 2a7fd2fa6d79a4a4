/*
 * Draws the state's current quote and its author as two wrapped text blocks. The widget keeps the
 * finished strings in m_content, fills them once at construction and compares them again after
 * each quote signal. Drawing reads that copy alone, so it changes only through refresh.
 */
#include "Features/Integrations/QuoteWidget.h"

#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "State/AppState.h"

namespace {
QFont quoteFont()
{
    QFont font = Fonts::font(17, QFont::Light, Fonts::Design::serif);
    font.setItalic(true);
    return font;
}
} // namespace

QuoteWidget::QuoteWidget(const Palette& palette, const AppState& state, QWidget* parent)
    : DrawnContentView(parent)
    , m_palette(palette)
    , m_state(state)
    , m_content(content(state))
{
    auto* refresher = new Coalescer([this] { refresh(); }, this);
    // The signal goes through the coalescer instead of calling refresh directly, and the coalescer
    // is a child of the widget, so it ends with it.
    connect(&state, &AppState::quoteChanged, refresher, &Coalescer::trigger);
}

std::optional<QuoteWidget::Content> QuoteWidget::content(const AppState& state)
{
    if (!state.quote())
        return std::nullopt;
    return Content {ServiceWidgetTexts::quoteText(*state.quote()), ServiceWidgetTexts::quoteAuthor(*state.quote())};
}

bool QuoteWidget::hasContent(const AppState& state, const PreferencesStore&)
{
    return state.quote().has_value();
}

// A signal that leaves both strings as they were stops here, which spares a new layout and
// repaint.
void QuoteWidget::refresh()
{
    std::optional<Content> next = content(m_state);
    if (next == m_content)
        return;
    m_content = std::move(next);
    contentUpdated();
}

DrawnContentView::Drawing QuoteWidget::draw(int width) const
{
    Drawing drawing;
    if (!m_content)
        return drawing;
    const WrappedText quote(m_content->quote, quoteFont(), width);
    const WrappedText author(m_content->author, Fonts::font(13, QFont::Normal, Fonts::Design::rounded), width);
    drawing.texts.append({quote, QPointF(0, 0), faded(m_palette.text, 0.85)});
    // The author's place depends on how many lines the quote wrapped to: a quote 60 high puts the
    // author at 66, with the row spacing of 6.
    const int authorTop = quote.height() + kRowSpacing;
    drawing.texts.append({author, QPointF(0, authorTop), m_palette.textAt(0.55)});
    drawing.size = QSize(width, authorTop + author.height());
    return drawing;
}
