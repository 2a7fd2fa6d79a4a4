// A message on the single-instance socket, from whichever process connected.
#include "Platform/SingleInstance.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto message = SingleInstance::decodeMessage(bytes)) {
        // What was accepted must survive its own encoding unchanged.
        const auto again = SingleInstance::decodeMessage(SingleInstance::encodeMessage(*message));
        if (!again || again->reopen != message->reopen || again->urls != message->urls)
            __builtin_trap();
    }
    return 0;
}
