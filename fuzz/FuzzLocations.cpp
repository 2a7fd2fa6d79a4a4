// The list of places that names a location (libgweather's Locations.xml or
// the file KIVO_LOCATIONS_FILE names), and the nearest-place question.
#include "Sampling/ReverseGeocoder.h"

#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QList<ReverseGeocoder::Place> places = ReverseGeocoder::parseLocations(buffer);
    (void)ReverseGeocoder::nearest(places, GeoCoordinate {52.52, 13.405});
    return 0;
}
