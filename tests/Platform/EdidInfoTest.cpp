#include "Platform/EdidInfo.h"
#include "Platform/ScreenIdentifiers.h"

#include <gtest/gtest.h>

namespace {

// A 128-byte base block with the given identity and a correct checksum.
QByteArray makeEdid(const char* manufacturer, quint16 product, quint32 serial, const QByteArray& serialText = {})
{
    QByteArray edid(128, '\0');
    const QByteArray header = QByteArray::fromHex("00ffffffffffff00");
    edid.replace(0, 8, header);
    const quint16 packed
        = quint16((manufacturer[0] - 'A' + 1) << 10 | (manufacturer[1] - 'A' + 1) << 5 | (manufacturer[2] - 'A' + 1));
    edid[8] = char(packed >> 8);
    edid[9] = char(packed & 0xFF);
    edid[10] = char(product & 0xFF);
    edid[11] = char(product >> 8);
    for (int i = 0; i < 4; ++i)
        edid[12 + i] = char((serial >> (8 * i)) & 0xFF);
    edid[18] = 1; // version 1.4
    edid[19] = 4;
    if (!serialText.isNull()) {
        // Second descriptor: display product serial number, text ended by LF
        // and padded with blanks.
        const int at = 72;
        edid[at + 3] = char(0xFF);
        QByteArray text = serialText.left(13);
        if (text.size() < 13)
            text.append('\n');
        while (text.size() < 13)
            text.append(' ');
        edid.replace(at + 5, 13, text);
    }
    quint8 sum = 0;
    for (int i = 0; i < 127; ++i)
        sum = quint8(sum + quint8(edid[i]));
    edid[127] = char(quint8(256 - sum));
    return edid;
}

QByteArray withByte(QByteArray edid, int index, quint8 value, bool fixChecksum)
{
    edid[index] = char(value);
    if (fixChecksum) {
        quint8 sum = 0;
        for (int i = 0; i < 127; ++i)
            sum = quint8(sum + quint8(edid[i]));
        edid[127] = char(quint8(256 - sum));
    }
    return edid;
}

} // namespace

TEST(EdidInfo, Identifiers)
{
    struct Case {
        QByteArray edid;
        const char* expected;
    };
    const Case cases[] = {
        {makeEdid("DEL", 0x4123, 0x12345678), "DEL-4123-12345678"},
        {makeEdid("AAA", 0x0001, 1), "AAA-0001-00000001"},
        {makeEdid("ZZZ", 0xFFFF, 0xFFFFFFFF), "ZZZ-FFFF-FFFFFFFF"},
        {makeEdid("GSM", 0x5B7F, 0, "308NTZN1A234"), "GSM-5B7F-308NTZN1A234"},
        // The numeric serial wins over the text.
        {makeEdid("DEL", 0xA0B1, 0xBEEF, "CN0XYZ"), "DEL-A0B1-0000BEEF"},
        {makeEdid("SAM", 0x0F00, 0), "SAM-0F00-0"},
        // Bytes outside printable ASCII never reach the identifier.
        {makeEdid("DEL", 0x4123, 0,
             QByteArray("AB\x01"
                        "C\x7F",
                 5)),
            "DEL-4123-ABC"},
        // Extension blocks follow the base block and do not disturb it.
        {makeEdid("DEL", 0x4123, 0x12345678) + QByteArray(128, '\x5A'), "DEL-4123-12345678"},
    };
    for (const Case& c : cases) {
        const auto info = EdidInfo::parse(c.edid);
        ASSERT_TRUE(info) << c.expected;
        EXPECT_EQ(info->identifier(), QString::fromLatin1(c.expected));
    }
}

TEST(EdidInfo, Fields)
{
    const auto info = EdidInfo::parse(makeEdid("DEL", 0x4123, 0x12345678, "CN0ABC"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->manufacturer(), QStringLiteral("DEL"));
    EXPECT_EQ(info->productCode(), 0x4123);
    EXPECT_EQ(info->serialNumber(), 0x12345678u);
    EXPECT_EQ(info->serialText(), QStringLiteral("CN0ABC"));
    EXPECT_TRUE(info->hasSerial());
    EXPECT_FALSE(EdidInfo::parse(makeEdid("DEL", 0x4123, 0))->hasSerial());
}

TEST(EdidInfo, BrokenBlocksAreRejected)
{
    const QByteArray good = makeEdid("DEL", 0x4123, 0x12345678);
    struct Case {
        const char* name;
        QByteArray edid;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte short", good.left(127)},
        {"bad checksum", withByte(good, 20, 0x77, false)},
        {"bad header", withByte(good, 0, 0x01, true)},
        {"letter zero", withByte(withByte(good, 8, 0x00, false), 9, 0x21, true)},
        {"letter past Z", withByte(withByte(good, 8, 0x6F, false), 9, 0x7B, true)}, // 27 in the first place
        {"reserved bit set", withByte(good, 8, quint8(good[8]) | 0x80, true)},
        {"all zeros", QByteArray(128, '\0')},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(EdidInfo::parse(c.edid)) << c.name;
}

TEST(ScreenIdentifiers, Assign)
{
    const QByteArray dell = makeEdid("DEL", 0x4123, 0x12345678);
    const QByteArray otherDell = makeEdid("DEL", 0x4123, 0x12345679);
    const QByteArray noSerial = makeEdid("SAM", 0x0F00, 0);
    const QByteArray broken = withByte(dell, 30, 0x01, false);
    struct Case {
        const char* name;
        QList<ScreenIdentifiers::Source> sources;
        QStringList expected;
    };
    const Case cases[] = {
        {"EDID, then a screen without one", {{"DP-1", dell}, {"HDMI-1", {}}}, {"DEL-4123-12345678", "HDMI-1"}},
        {"a broken EDID falls back to the output name", {{"DP-1", broken}}, {"DP-1"}},
        {"same model, two units", {{"DP-1", dell}, {"DP-2", otherDell}}, {"DEL-4123-12345678", "DEL-4123-12345679"}},
        // Nothing but the port tells the twins apart.
        {"twins without serials", {{"DP-1", noSerial}, {"DP-2", noSerial}, {"HDMI-1", {}}},
            {"SAM-0F00-0@DP-1", "SAM-0F00-0@DP-2", "HDMI-1"}},
        {"cloned EDIDs", {{"DP-1", dell}, {"DP-2", dell}}, {"DEL-4123-12345678@DP-1", "DEL-4123-12345678@DP-2"}},
        {"nothing to go by", {{"", {}}, {"", {}}}, {"main", "main-2"}},
        {"no screens", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenIdentifiers::assign(c.sources), c.expected) << c.name;
}
