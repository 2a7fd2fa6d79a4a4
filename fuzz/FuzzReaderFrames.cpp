// What Kivo reads back from the calendar reader: the reader parsed text from
// outside, so its frames are checked as if they came from anywhere.
#include "Platform/CalendarReaderProtocol.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray buffer(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<CalendarReaderProtocol::Frame> frames;
    CalendarReaderProtocol::takeFrames(buffer, frames, 4);
    (void)CalendarReaderProtocol::decodeRequest(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
