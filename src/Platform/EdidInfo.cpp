#include "Platform/EdidInfo.h"

namespace {

constexpr int BlockSize = 128;
constexpr int DescriptorOffsets[] = {54, 72, 90, 108};
constexpr int DescriptorSize = 18;
constexpr unsigned char SerialDescriptorTag = 0xFF;

quint8 byteAt(const QByteArray& data, int index)
{
    return quint8(data.at(index));
}

} // namespace

std::optional<EdidInfo> EdidInfo::parse(const QByteArray& edid)
{
    if (edid.size() < BlockSize)
        return std::nullopt;
    static const QByteArray header = QByteArray::fromHex("00ffffffffffff00");
    if (!edid.startsWith(header))
        return std::nullopt;
    quint8 sum = 0;
    for (int i = 0; i < BlockSize; ++i)
        sum = quint8(sum + byteAt(edid, i));
    if (sum != 0)
        return std::nullopt;

    // Three five-bit letters, 1 = 'A', big-endian; the top bit is reserved.
    const quint16 packed = quint16(byteAt(edid, 8) << 8 | byteAt(edid, 9));
    if (packed & 0x8000)
        return std::nullopt;
    QString manufacturer;
    for (int shift : {10, 5, 0}) {
        const int letter = (packed >> shift) & 0x1F;
        if (letter < 1 || letter > 26)
            return std::nullopt;
        manufacturer.append(QChar(u'A' + letter - 1));
    }

    EdidInfo info;
    info.m_manufacturer = manufacturer;
    info.m_productCode = quint16(byteAt(edid, 10) | byteAt(edid, 11) << 8);
    info.m_serialNumber = quint32(byteAt(edid, 12)) | quint32(byteAt(edid, 13)) << 8 | quint32(byteAt(edid, 14)) << 16
        | quint32(byteAt(edid, 15)) << 24;

    for (int offset : DescriptorOffsets) {
        // Display descriptors start with two zero bytes; the tag is the fourth.
        if (byteAt(edid, offset) != 0 || byteAt(edid, offset + 1) != 0
            || byteAt(edid, offset + 3) != SerialDescriptorTag)
            continue;
        QString text;
        for (int i = offset + 5; i < offset + DescriptorSize; ++i) {
            const quint8 c = byteAt(edid, i);
            if (c == 0x0A || c == 0)
                break;
            // Only printable ASCII: the text ends up in identifiers that are
            // stored and compared, so stray bytes must not leak into them.
            if (c >= 0x20 && c < 0x7F)
                text.append(QChar(c));
        }
        info.m_serialText = text.trimmed();
        break;
    }
    return info;
}

QString EdidInfo::identifier() const
{
    QString serial;
    if (m_serialNumber != 0)
        serial = QStringLiteral("%1").arg(m_serialNumber, 8, 16, QLatin1Char('0')).toUpper();
    else if (!m_serialText.isEmpty())
        serial = m_serialText;
    else
        serial = QStringLiteral("0");
    return QStringLiteral("%1-%2-%3")
        .arg(m_manufacturer, QStringLiteral("%1").arg(m_productCode, 4, 16, QLatin1Char('0')).toUpper(), serial);
}
