// The market-data service's answers: a symbol's chart, read into a quote,
// and the symbol search.
#include "Features/Connected/StocksFeed.h"

#include <QTimeZone>
#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1774778400, QTimeZone::utc());
    if (const std::optional<StockQuote> quote = StocksFeed::parseQuote(body, QStringLiteral("AAPL"), now)) {
        // The sparkline draws only finite points.
        for (double point : quote->points) {
            if (!std::isfinite(point))
                std::abort();
        }
    }
    (void)StocksFeed::parseSearch(body);
    return 0;
}
