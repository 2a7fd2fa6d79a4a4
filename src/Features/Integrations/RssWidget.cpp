/*
 * Turns the successful RSS results in the state into a list of cards and draws them from top to
 * bottom. The list is built at construction and rebuilt after each stats signal, but the view is
 * updated only when it differs, as that signal also covers other providers. The layout keeps one
 * running height, from which the rows, the card backgrounds and the final size all follow.
 */
#include "Features/Integrations/RssWidget.h"

#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "State/AppState.h"

#include <algorithm>

namespace {
constexpr double kCardRadius = 12;
constexpr int kSymbolPixels = 12; // an 11-point symbol
} // namespace

RssWidget::RssWidget(const Palette& palette, const AppState& state, QWidget* parent)
    : DrawnContentView(parent)
    , m_palette(palette)
    , m_state(state)
    , m_feeds(feeds(state.simpleStats()))
{
    auto* refresher = new Coalescer([this] { refresh(); }, this);
    connect(&state, &AppState::simpleStatsChanged, refresher, &Coalescer::trigger);
}

// Cards keep the order of the incoming results. The id is part of the comparison in refresh, so
// two feeds with equal titles and items still count as different.
QList<RssWidget::Feed> RssWidget::feeds(const QList<SimpleIntegrationStats>& all)
{
    QList<Feed> result;
    for (const SimpleIntegrationStats& stats : ServiceWidgetTexts::freshResults(all, QStringLiteral("rss"))) {
        Feed feed {stats.id, ServiceWidgetTexts::feedTitle(stats), {}};
        for (const SimpleIntegrationStats::Chip& chip : stats.chips)
            feed.items.append({chip.icon, chip.text});
        result.append(feed);
    }
    return result;
}

void RssWidget::refresh()
{
    QList<Feed> next = feeds(m_state.simpleStats());
    if (next == m_feeds)
        return;
    m_feeds = std::move(next);
    contentUpdated();
}

DrawnContentView::Drawing RssWidget::draw(int width) const
{
    Drawing drawing;
    if (m_feeds.isEmpty())
        return drawing;
    const QFont titleFont = Fonts::font(14, QFont::Medium, Fonts::Design::rounded);
    const QFont itemFont = Fonts::font(13, QFont::Normal, Fonts::Design::rounded);
    // At the width of 520, inner is 492, items start at 36 and are 470 wide, so they end at 506,
    // level with the title's right edge. The lower bound of 1 keeps the wrapping width positive in
    // a very narrow view.
    const int inner = std::max(width - 2 * kInsetX, 1);
    const int itemLeft = kInsetX + kSymbolColumn + kItemSpacing;
    const int itemWidth = std::max(inner - kSymbolColumn - kItemSpacing, 1);
    int top = 0;
    for (const Feed& feed : m_feeds) {
        // Spacing goes between cards only. The insets alone make a card 24 high, so top is above 0
        // after the first.
        if (top > 0)
            top += kCardSpacing;
        int y = top + kInsetY;
        const WrappedText title(feed.title, titleFont, inner, 1);
        drawing.texts.append({title, QPointF(kInsetX, y), faded(m_palette.text, 0.88)});
        y += title.height();
        for (const ServiceWidgetTexts::Chip& item : feed.items) {
            y += kRowSpacing;
            const WrappedText text(item.text, itemFont, itemWidth, kItemLines);
            // Centres the 12-pixel symbol in its 14-pixel column, which puts its left edge at 15.
            drawing.symbols.append({item.icon,
                QRectF(kInsetX + (kSymbolColumn - kSymbolPixels) / 2.0, y + kSymbolTop, kSymbolPixels, kSymbolPixels),
                m_palette.textAt(0.5)});
            drawing.texts.append({text, QPointF(itemLeft, y), faded(m_palette.text, 0.82)});
            // A row is at least as high as its symbol's lower edge, 2 + 12 = 14, so short text
            // cannot let symbols run into the next row.
            y += std::max(text.height(), kSymbolTop + kSymbolPixels);
        }
        y += kInsetY;
        // The background can be added only now, since the card's height depends on how its texts
        // wrapped.
        drawing.fills.append({QRectF(0, top, width, y - top), kCardRadius, m_palette.cardFill});
        top = y;
    }
    drawing.size = QSize(width, top);
    return drawing;
}
