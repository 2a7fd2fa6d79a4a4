// The current-weather answer of the forecast service.
#include "Sampling/WeatherService.h"

#include <QTimeZone>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1774778400, QTimeZone::utc());
    const auto info = WeatherService::parse(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("Berlin"), now);
    if (info)
        (void)WeatherService::describe(info->code, info->isDay);
    return 0;
}
