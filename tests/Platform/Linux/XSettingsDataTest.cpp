/*
 * Tests XSettingsData::parse() on byte blobs built in memory, so no X server is needed. Blob
 * writes the header when constructed and then appends one setting per chained call, in the byte
 * order chosen at the start. Well-formed blobs check types, byte orders and signs; damaged ones
 * check that the parser returns no value.
 */
#include "Platform/Linux/XSettingsData.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Writes settings the way a manager does, in either byte order.
class Blob
{
public:
    // The count is written as given and not compared with the settings added later, which lets a
    // test announce more than it supplies.
    explicit Blob(bool bigEndian, quint32 count)
        : m_big(bigEndian)
    {
        m_data.append(char(bigEndian ? 1 : 0));
        m_data.append(3, '\0');
        u32(7); // serial
        u32(count);
    }
    Blob& integer(const QByteArray& name, qint32 value)
    {
        head(0, name);
        u32(quint32(value));
        return *this;
    }
    Blob& string(const QByteArray& name, const QByteArray& value)
    {
        head(1, name);
        // The stored length is that of the text alone; the padding after it is not counted.
        u32(quint32(value.size()));
        padded(value);
        return *this;
    }
    Blob& colour(const QByteArray& name, quint16 r, quint16 g, quint16 b, quint16 a)
    {
        head(2, name);
        for (const quint16 c : {r, g, b, a})
            u16(c);
        return *this;
    }
    // Appends the bytes as they are, with no padding and no regard to the chosen byte order.
    Blob& raw(const QByteArray& bytes)
    {
        m_data.append(bytes);
        return *this;
    }
    QByteArray data() const { return m_data; }

private:
    // The part common to all types: type, one unused byte, name length without padding, padded
    // name, serial. For a 13-byte name that is 4 + 16 + 4 = 24 bytes.
    void head(quint8 type, const QByteArray& name)
    {
        m_data.append(char(type));
        m_data.append('\0');
        u16(quint16(name.size()));
        padded(name);
        u32(3); // last-change serial
    }
    void padded(const QByteArray& bytes)
    {
        m_data.append(bytes);
        // Fills up to a multiple of four. The outer remainder turns 4 into 0 when the size already
        // fits: 13 bytes get 3 zeros, 20 get none.
        m_data.append((4 - bytes.size() % 4) % 4, '\0');
    }
    void u16(quint16 v)
    {
        uchar b[2];
        m_big ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        m_data.append(reinterpret_cast<const char*>(b), 2);
    }
    void u32(quint32 v)
    {
        uchar b[4];
        m_big ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        m_data.append(reinterpret_cast<const char*>(b), 4);
    }
    bool m_big;
    QByteArray m_data;
};

// The parameter is the byte order: true for big-endian.
class XSettingsParse : public testing::TestWithParam<bool>
{
};

TEST_P(XSettingsParse, ReadsEveryTypeInEitherByteOrder)
{
    // The count of 3 must match the calls chained below. The 65535 in the colour would come out as
    // -1 if its parts were read as signed 16-bit numbers.
    const QByteArray data = Blob(GetParam(), 3)
                                .integer("Gtk/EnableAnimations", 0)
                                .string("Net/ThemeName", "Adwaita-dark")
                                .colour("Gtk/Colour", 1, 2, 65535, 4)
                                .data();
    const auto settings = XSettingsData::parse(data);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->value(QStringLiteral("Gtk/EnableAnimations")), QVariant(0));
    EXPECT_EQ(settings->value(QStringLiteral("Net/ThemeName")).toString(), QStringLiteral("Adwaita-dark"));
    EXPECT_EQ(settings->value(QStringLiteral("Gtk/Colour")).toList(), (QVariantList {1, 2, 65535, 4}));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, XSettingsParse, testing::Values(false, true));

TEST(XSettingsParse, NegativeIntegersKeepTheirSign)
{
    // Written as FF FF FF FF; read as unsigned, it would come back as 4294967295.
    const auto settings = XSettingsData::parse(Blob(false, 1).integer("Xft/DPI", -1).data());
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->value(QStringLiteral("Xft/DPI")), QVariant(-1));
}

TEST(XSettingsParse, MalformedDataIsRejectedNotOverread)
{
    // 76 bytes: a 12-byte header and two settings of 32 each. The string ends in one letter and
    // three padding bytes, so cuts at 73 to 75 lose only padding and must fail too.
    const QByteArray whole = Blob(false, 2).integer("Gtk/EnableAnimations", 1).string("Net/ThemeName", "X").data();
    // Every cut short of the end fails cleanly.
    for (qsizetype size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(XSettingsData::parse(whole.left(size)).has_value()) << size;
    EXPECT_TRUE(XSettingsData::parse(whole).has_value());

    // More settings announced than present.
    EXPECT_FALSE(XSettingsData::parse(Blob(false, 5).integer("A", 1).data()).has_value());
    // A type of unknown length.
    QByteArray unknown = Blob(false, 1).integer("A", 1).data();
    unknown[12] = char(9); // the first setting's type, after the 12-byte header
    EXPECT_FALSE(XSettingsData::parse(unknown).has_value());
    // A string length near the top of the range.
    const QByteArray huge
        = Blob(false, 1)
              .raw(QByteArray::fromHex("01000100") + "A\0\0\0" + QByteArray(4, '\0') + QByteArray::fromHex("fcffffff"))
              .data();
    EXPECT_FALSE(XSettingsData::parse(huge).has_value());
}

} // namespace
