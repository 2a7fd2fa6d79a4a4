#include "Platform/Linux/XSettingsData.h"

#include <QtEndian>
#include <optional>

namespace {

// Reads the buffer in the byte order its first byte names; every read is
// bounds-checked, so a short or hostile buffer only ends the parse.
class Reader
{
public:
    Reader(const QByteArray& data, bool bigEndian)
        : m_data(data)
        , m_big(bigEndian)
    {
    }
    bool skip(qsizetype count)
    {
        if (count < 0 || count > m_data.size() - m_at)
            return false;
        m_at += count;
        return true;
    }
    std::optional<quint8> u8()
    {
        if (m_at + 1 > m_data.size())
            return std::nullopt;
        return quint8(m_data[m_at++]);
    }
    std::optional<quint16> u16()
    {
        if (m_at + 2 > m_data.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_at);
        m_at += 2;
        return m_big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    std::optional<quint32> u32()
    {
        if (m_at + 4 > m_data.size())
            return std::nullopt;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_at);
        m_at += 4;
        return m_big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }
    // `length` bytes, then padding to a multiple of four.
    std::optional<QByteArray> padded(quint32 length)
    {
        const qsizetype size = qsizetype(length);
        const qsizetype withPad = (size + 3) & ~qsizetype(3);
        if (withPad < size || withPad > m_data.size() - m_at)
            return std::nullopt;
        QByteArray bytes = m_data.mid(m_at, size);
        m_at += withPad;
        return bytes;
    }

private:
    const QByteArray& m_data;
    bool m_big;
    qsizetype m_at = 0;
};

enum SettingType : quint8 { integer = 0, string = 1, colour = 2 };

} // namespace

std::optional<QHash<QString, QVariant>> XSettingsData::parse(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    // 'B' (MSBFirst, 1) or 'l' (LSBFirst, 0) by the format; both spellings
    // are seen in the wild.
    const quint8 order = quint8(data[0]);
    Reader in(data, order == 1 || order == 'B');
    if (!in.skip(4)) // byte order and three bytes of padding
        return std::nullopt;
    const auto serial = in.u32();
    const auto count = in.u32();
    if (!serial || !count)
        return std::nullopt;
    QHash<QString, QVariant> settings;
    for (quint32 i = 0; i < *count; ++i) {
        const auto type = in.u8();
        if (!type || !in.skip(1))
            return std::nullopt;
        const auto nameLength = in.u16();
        if (!nameLength)
            return std::nullopt;
        const auto name = in.padded(*nameLength);
        if (!name || !in.u32()) // the name, then the serial it last changed in
            return std::nullopt;
        QVariant value;
        switch (*type) {
        case integer: {
            const auto raw = in.u32();
            if (!raw)
                return std::nullopt;
            value = int(qint32(*raw));
            break;
        }
        case string: {
            const auto length = in.u32();
            const auto bytes = length ? in.padded(*length) : std::nullopt;
            if (!bytes)
                return std::nullopt;
            value = QString::fromUtf8(*bytes);
            break;
        }
        case colour: {
            QVariantList channels;
            for (int c = 0; c < 4; ++c) {
                const auto channel = in.u16();
                if (!channel)
                    return std::nullopt;
                channels.append(int(*channel));
            }
            value = channels;
            break;
        }
        default:
            return std::nullopt; // an unknown type has an unknown length
        }
        settings.insert(QString::fromUtf8(*name), value);
    }
    return settings;
}
