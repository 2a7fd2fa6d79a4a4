/*
 * Lays out and paints the watchlist from the widget's own copy of the store's ordered quotes.
 * Store signals pass through a Coalescer to reload(), which replaces the copy and announces the
 * change only when the quotes differ. rowRects() is the shared geometry: sizeHint() takes the
 * height from it and paintEvent() places the card, separators and rows by it, so measuring and
 * drawing agree. Without quotes the size is 0 by 0 and nothing is painted, which also keeps the
 * first() and last() calls on the row list valid.
 */
#include "Features/Connected/StocksWidget.h"

#include "Features/Connected/ConnectedCard.h"
#include "Features/Connected/Sparkline.h"
#include "Features/Connected/StockFormatting.h"
#include "Features/Connected/StocksStore.h"
#include "Platform/Clock.h"
#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "Ui/ColorHelpers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Across a row, the 14 inset, the 96 name column and the 12 gap put the sparkline at x 122 to 214;
// the price column ends at 372 - 14 = 358.
constexpr double kStocksHeaderGap = 10;
constexpr double kRowInsetX = 14;
constexpr double kRowInsetY = 10;
constexpr double kStocksRowSpacing = 12;
constexpr double kTickerNameWidth = 96;
constexpr double kSparkWidth = 92;
constexpr double kSparkHeight = 26;
constexpr double kPriceWidth = 78;

// These font helpers serve both the measuring and the painting code, so a size changed here moves
// row heights and text together. A font set only in paintRow() would no longer match rowHeight().
QFont symbolFont()
{
    return Fonts::font(14.5, QFont::DemiBold, Fonts::Design::rounded);
}
QFont tickerNameFont()
{
    return Fonts::font(11, QFont::Normal, Fonts::Design::rounded);
}
// Digits of equal width keep a right-aligned price from jittering as its figures change.
QFont priceFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(14.5, QFont::Medium, Fonts::Design::rounded));
}
QFont changeFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(11, QFont::DemiBold, Fonts::Design::rounded));
}
QFont statusFont()
{
    return Fonts::font(10.5, QFont::Medium, Fonts::Design::rounded);
}

} // namespace

StocksWidget::StocksWidget(
    const Palette& palette, bool inNotch, const StocksStore& store, const Clock& clock, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_store(store)
    , m_clock(clock)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_reload = new Coalescer([this] { reload(); }, this);
    // Both signals are needed: one covers new figures, the other a changed order or set of rows. A
    // burst of either ends in a single reload().
    connect(&store, &StocksStore::quotesChanged, m_reload, &Coalescer::trigger);
    connect(&store, &StocksStore::symbolsChanged, m_reload, &Coalescer::trigger);
    // Filled directly instead of through reload(), so the first size hint already counts the rows
    // and no contentChanged() is emitted during construction.
    m_quotes = store.orderedQuotes();
}

// Static, so a caller can ask whether there is anything to show before it creates a widget.
bool StocksWidget::hasContent(const StocksStore& store)
{
    return !store.orderedQuotes().isEmpty();
}

void StocksWidget::reload()
{
    const QList<StockQuote> quotes = m_store.orderedQuotes();
    if (quotes == m_quotes)
        return;
    // The copy is replaced before updateGeometry() because sizeHint() reads m_quotes.
    // contentChanged() goes last, so its listeners see the new rows and size.
    m_quotes = quotes;
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

double StocksWidget::headerHeight() const
{
    return std::max(ConnectedCard::labelHeight(), QFontMetricsF(statusFont()).height());
}

// The tallest of the three columns sets the height, with 10 added above and below. The 2, the 3
// and the capsule's extra 3 repeat figures used in paintRow() and have to change with them. If the
// names take 32, the prices 36 and the sparkline 26, a row is 36 + 20 = 56 high.
double StocksWidget::rowHeight() const
{
    const double names = QFontMetricsF(symbolFont()).height() + 2 + QFontMetricsF(tickerNameFont()).height();
    const double prices = QFontMetricsF(priceFont()).height() + 3 + QFontMetricsF(changeFont()).height() + 3;
    return std::max({names, prices, kSparkHeight}) + 2 * kRowInsetY;
}

// Stacks the rows below the header with a 0.5 gap for each separator. With a header of 14 and rows
// of 60, three rows start at 24, 84.5 and 145, and the last ends at 205.
QList<QRectF> StocksWidget::rowRects() const
{
    QList<QRectF> rects;
    double y = headerHeight() + kStocksHeaderGap;
    for (qsizetype i = 0; i < m_quotes.size(); ++i) {
        if (i > 0)
            y += 0.5;
        rects.append(QRectF(0, y, kWidth, rowHeight()));
        y += rowHeight();
    }
    return rects;
}

QString StocksWidget::marketStatus() const
{
    // Market hours mean nothing for a list of coins alone, so the empty string makes paintEvent()
    // leave out both dot and text.
    if (!StockFormatting::hasStockQuote(m_quotes))
        return QString();
    return StockFormatting::isMarketOpen(m_quotes, m_clock.now()) ? QStringLiteral("Market open")
                                                                  : QStringLiteral("Market closed");
}

QSize StocksWidget::sizeHint() const
{
    if (m_quotes.isEmpty())
        return QSize(0, 0);
    const QList<QRectF> rows = rowRects();
    // Rounded up because separators add half pixels: a bottom of 144.5 gives a height of 145,
    // where truncating would cut the card's edge.
    return QSize(kWidth, int(std::ceil(rows.last().bottom())));
}

void StocksWidget::paintEvent(QPaintEvent*)
{
    if (m_quotes.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const double header = headerHeight();
    ConnectedCard::paintLabel(painter, QRectF(0, 0, kWidth / 2.0, header), QStringLiteral("Watchlist"), m_palette);
    const QString status = marketStatus();
    if (!status.isEmpty()) {
        const QFontMetricsF metrics(statusFont());
        const double textWidth = metrics.horizontalAdvance(status);
        const double right = kWidth;
        const QRectF textRect(right - textWidth, 0, textWidth, header);
        // Compares with the text marketStatus() returns, so rewording it there alone would leave
        // the dot grey while the market is open.
        const bool open = status == QLatin1String("Market open");
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            open ? StockFormatting::trendColour(true, m_palette) : ColorHelpers::faded(m_palette.text, 0.3));
        // The dot is 5 wide and ends 5 before the text: for text starting at x 302 it covers 292
        // to 297.
        painter.drawEllipse(QRectF(textRect.left() - 5 - 5, header / 2 - 2.5, 5, 5));
        painter.setFont(statusFont());
        painter.setPen(m_palette.textAt(0.42));
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, status);
    }

    const QList<QRectF> rows = rowRects();
    const QRectF card(0, rows.first().top(), kWidth, rows.last().bottom() - rows.first().top());
    ConnectedCard::paint(painter, card, m_palette);
    for (qsizetype i = 0; i < m_quotes.size(); ++i) {
        // The line fills the 0.5 gap that rowRects() left above this row. It starts at the text
        // inset and runs to the card's right edge.
        if (i > 0)
            painter.fillRect(QRectF(kRowInsetX, rows.at(i).top() - 0.5, kWidth - kRowInsetX, 0.5),
                ColorHelpers::faded(m_palette.text, 0.06));
        paintRow(painter, rows.at(i), m_quotes.at(i));
    }
}

void StocksWidget::paintRow(QPainter& painter, const QRectF& rect, const StockQuote& quote) const
{
    const QRectF inner = rect.adjusted(kRowInsetX, kRowInsetY, -kRowInsetX, -kRowInsetY);
    // Unusable numbers have no direction: they are drawn in the name's grey.
    const QColor trend = StockFormatting::hasUsablePrices(quote)
        ? StockFormatting::trendColour(StockFormatting::isUp(quote), m_palette)
        : ColorHelpers::faded(m_palette.text, 0.45);

    // Name column.
    const QFontMetricsF symbolMetrics(symbolFont());
    const QFontMetricsF nameMetrics(tickerNameFont());
    const double namesHeight = symbolMetrics.height() + 2 + nameMetrics.height();
    // The name, sparkline and price columns are each centred on the row's middle by their own
    // height, so a shorter column stays level with the tallest one.
    const double namesTop = inner.center().y() - namesHeight / 2;
    painter.setFont(symbolFont());
    painter.setPen(ColorHelpers::faded(m_palette.text, 0.92));
    const QRectF symbolRect(inner.left(), namesTop, kTickerNameWidth, symbolMetrics.height());
    painter.drawText(symbolRect, Qt::AlignLeft | Qt::AlignVCenter,
        symbolMetrics.elidedText(StockFormatting::displaySymbol(quote.symbol), Qt::ElideRight, kTickerNameWidth));
    painter.setFont(tickerNameFont());
    painter.setPen(m_palette.textAt(0.45));
    painter.drawText(QRectF(inner.left(), symbolRect.bottom() + 2, kTickerNameWidth, nameMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, nameMetrics.elidedText(quote.name, Qt::ElideRight, kTickerNameWidth));

    // Sparkline.
    const QRectF spark(inner.left() + kTickerNameWidth + kStocksRowSpacing, inner.center().y() - kSparkHeight / 2,
        kSparkWidth, kSparkHeight);
    Sparkline::paint(painter, spark, quote.points, quote.previousClose, trend, m_palette);

    // Price column, right-aligned.
    const QFontMetricsF priceMetrics(priceFont());
    const QFontMetricsF changeMetrics(changeFont());
    const QString change = StockFormatting::changeText(quote);
    const double capsuleHeight = changeMetrics.height() + 3;
    const double columnHeight = priceMetrics.height() + 3 + capsuleHeight;
    const double columnTop = inner.center().y() - columnHeight / 2;
    painter.setFont(priceFont());
    painter.setPen(ColorHelpers::faded(m_palette.text, 0.9));
    // The box is twice the column width, x 202 to 358, so a long price has room to grow leftwards
    // while right alignment holds it to the edge.
    painter.drawText(QRectF(inner.right() - kPriceWidth * 2, columnTop, kPriceWidth * 2, priceMetrics.height()),
        Qt::AlignRight | Qt::AlignVCenter, StocksStore::formatPlainPrice(quote.price));
    // The capsule hugs its text with 6 on either side, and a radius of half its height makes the
    // ends fully round.
    const double capsuleWidth = changeMetrics.horizontalAdvance(change) + 12;
    const QRectF capsule(
        inner.right() - capsuleWidth, columnTop + priceMetrics.height() + 3, capsuleWidth, capsuleHeight);
    QPainterPath pill;
    pill.addRoundedRect(capsule, capsuleHeight / 2, capsuleHeight / 2);
    painter.fillPath(pill, ColorHelpers::faded(trend, 0.14));
    painter.setFont(changeFont());
    painter.setPen(trend);
    painter.drawText(capsule, Qt::AlignCenter, change);
}
