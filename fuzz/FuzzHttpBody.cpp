// A web answer's body: its content encoding (first byte picks gzip, deflate
// or none) and then the JSON reading every provider shares.
#include "Net/ProviderHTTP.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const QByteArray encodings[] = {"gzip", "deflate", "", "x-gzip"};
    const QByteArray encoding = encodings[data[0] % 4];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    bool tooLarge = false;
    const std::optional<QByteArray> content = ProviderHTTP::decodeContent(body, encoding, 1024 * 1024, &tooLarge);
    if (content) {
        if (content->size() > 1024 * 1024)
            __builtin_trap();
        (void)ProviderHTTP::decodeResponse(*content, 200 + (data[0] >> 2) % 300);
    }
    return 0;
}
