// The air-quality answer, read as every JSON answer is.
#include "Net/ProviderHTTP.h"
#include "Sampling/AirQualityService.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ProviderHTTP::Result result
        = ProviderHTTP::decodeResponse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), 200);
    if (result.value)
        (void)AirQualityService::usAqi(*result.value);
    return 0;
}
