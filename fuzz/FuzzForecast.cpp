// The hourly and quarter-hourly forecast answer, and the questions asked of it.
#include "Sampling/HourlyForecastService.h"

#include <QTimeZone>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1774778400, QTimeZone::utc());
    const auto forecast = HourlyForecastService::parse(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), std::nullopt, now);
    if (forecast) {
        (void)forecast->upcoming(now, 14);
        (void)forecast->precipitationNote(now);
    }
    return 0;
}
