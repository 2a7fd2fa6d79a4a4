/*
 * Turns a captured day into a picture and then into PNG bytes. render() paints the card at twice
 * its unit size, and png() encodes that same picture in memory, so both hold identical pixels.
 */
#include "Features/Connected/DayCardExporter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

QImage DayCardExporter::render(const DayCardData& data, DayCardPainter::Options options, const FramingSettings& framing)
{
    QImage image(int(DayCardPainter::kWidth * 2), int(DayCardPainter::kHeight * 2), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        DayCardPainter::paint(painter, data, options, framing);
    }
    // This only labels the pixels as sRGB and converts nothing, so it can follow the painting.
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

std::optional<QByteArray> DayCardExporter::png(
    const DayCardData& data, DayCardPainter::Options options, const FramingSettings& framing)
{
    const QImage image = render(data, options, framing);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

QString DayCardExporter::fileName(const QDateTime& date)
{
    return QStringLiteral("My day ") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".png");
}
