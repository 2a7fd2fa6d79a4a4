/*
 * Shows the space station line beside a symbol and asks for a new layout only when that line
 * changes. Position and preference changes both trigger one coalescer, which calls refresh() to
 * build the text again and compare it with the stored one. Measuring and drawing both use that
 * stored text, so they work from the same line until the next refresh.
 */
#include "Features/Integrations/IssWidget.h"

#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QFontMetrics>
#include <algorithm>

namespace {
constexpr int kIssSymbolPixels = 16; // a 15-point symbol
constexpr int kSymbolTop = 3;

QFont textFont()
{
    return Fonts::font(17, QFont::Light, Fonts::Design::rounded);
}
} // namespace

IssWidget::IssWidget(const Palette& palette, const AppState& state, const PreferencesStore& prefs, QWidget* parent)
    : DrawnContentView(parent)
    , m_palette(palette)
    , m_state(state)
    , m_prefs(prefs)
    , m_text(text(state, prefs))
{
    auto* refresher = new Coalescer([this] { refresh(); }, this);
    connect(&state, &AppState::issChanged, refresher, &Coalescer::trigger);
    // Units and number style change the kilometre figure.
    connect(&prefs, &PreferencesStore::changed, refresher, &Coalescer::trigger);
}

std::optional<QString> IssWidget::text(const AppState& state, const PreferencesStore& prefs)
{
    if (!state.iss())
        return std::nullopt;
    return ServiceWidgetTexts::issText(*state.iss(), FramingSettings::from(prefs));
}

void IssWidget::refresh()
{
    std::optional<QString> next = text(m_state, m_prefs);
    // Equal also covers both being absent, so a preference that leaves the line alone costs no new
    // layout.
    if (next == m_text)
        return;
    m_text = std::move(next);
    contentUpdated();
}

int IssWidget::preferredWidth() const
{
    if (!m_text)
        return 0;
    // A text 100 pixels wide gives 22 + 10 + 100 + 1 = 133. One of 600 is capped at 520, which
    // leaves draw() 488 for the text.
    const int natural = kSymbolColumn + kSpacing + QFontMetrics(textFont()).horizontalAdvance(*m_text) + 1;
    return std::min(natural, kMaxWidth);
}

DrawnContentView::Drawing IssWidget::draw(int width) const
{
    Drawing drawing;
    if (!m_text)
        return drawing;
    width = std::min(width, kMaxWidth);
    const WrappedText line(*m_text, textFont(), width - kSymbolColumn - kSpacing);
    drawing.symbols.append({QStringLiteral("globe.americas"),
        QRectF((kSymbolColumn - kIssSymbolPixels) / 2.0, kSymbolTop, kIssSymbolPixels, kIssSymbolPixels),
        faded(m_palette.accent, 0.9)});
    drawing.texts.append({line, QPointF(kSymbolColumn + kSpacing, 0), faded(m_palette.text, 0.85)});
    // The symbol ends at 3 + 16 = 19, below the minimum of 24, so only a text taller than 24 makes
    // the widget grow.
    const int height = std::max({kMinHeight, kSymbolTop + kIssSymbolPixels, line.height()});
    drawing.size = QSize(std::min(width, kSymbolColumn + kSpacing + line.width()), height);
    return drawing;
}
