#pragma once

#include "Features/Connected/StockQuote.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>
#include <QRectF>

class Clock;
class Coalescer;
class StocksStore;

// The watchlist widget: a "Watchlist" label with the market's state, then a
// card with one row per quote (short symbol, name, the day's sparkline,
// price and change). It shows the store's quotes in watchlist order and
// redraws when they change, once per event-loop turn.
class StocksWidget : public WidgetView
{
    Q_OBJECT
public:
    static constexpr int kWidth = 372;

    StocksWidget(
        const Palette& palette, bool inNotch, const StocksStore& store, const Clock& clock, QWidget* parent = nullptr);

    static bool hasContent(const StocksStore& store);
    bool inNotch() const { return m_inNotch; }

    const QList<StockQuote>& quotes() const { return m_quotes; }
    // Where each row lies, in widget coordinates (for render checks).
    QList<QRectF> rowRects() const;
    // "Market open", "Market closed", or empty when only coins are listed.
    QString marketStatus() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reload();
    double rowHeight() const;
    double headerHeight() const;
    void paintRow(QPainter& painter, const QRectF& rect, const StockQuote& quote) const;

    Palette m_palette;
    bool m_inNotch;
    const StocksStore& m_store;
    const Clock& m_clock;
    Coalescer* m_reload = nullptr;
    QList<StockQuote> m_quotes;
};
