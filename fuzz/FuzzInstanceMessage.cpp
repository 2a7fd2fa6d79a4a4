// A message on the single-instance socket, from whichever process connected.
#include "Platform/SingleInstance.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto message = SingleInstance::decodeMessage(bytes);
    if (!message || (!message->reopen && message->urls.isEmpty()))
        return 0;
    // What was accepted (and says anything: foreign URLs are left out) is
    // accepted again after its own encoding. (QUrl may spell a URL longer
    // than it came, past the size limit; those are left out of the check.)
    for (const QUrl& url : message->urls) {
        if (url.toEncoded().size() > SingleInstance::kMaxUrlBytes)
            return 0;
    }
    const auto again = SingleInstance::decodeMessage(SingleInstance::encodeMessage(*message));
    if (!again || again->reopen != message->reopen || again->urls.size() != message->urls.size())
        __builtin_trap();
    return 0;
}
