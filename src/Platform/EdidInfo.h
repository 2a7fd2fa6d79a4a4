#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The identity a monitor reports in its EDID block: who made it, which model
// it is and which unit. Parsed from the raw bytes the display server hands
// out, so it is checked with hand-built blocks in the tests.
class EdidInfo
{
public:
    // Nullopt unless `edid` holds a whole base block: at least 128 bytes, the
    // fixed eight-byte header, a zero checksum over the block and three valid
    // manufacturer letters.
    static std::optional<EdidInfo> parse(const QByteArray& edid);

    // Three upper-case letters, e.g. "DEL".
    QString manufacturer() const { return m_manufacturer; }
    quint16 productCode() const { return m_productCode; }
    // The numeric serial; 0 when the maker left it out.
    quint32 serialNumber() const { return m_serialNumber; }
    // The serial-number text descriptor, trimmed; empty when absent.
    QString serialText() const { return m_serialText; }

    // "MMM-PPPP-SSSSSSSS": manufacturer, product code as four hex digits,
    // numeric serial as eight hex digits. Without a numeric serial the
    // serial text stands in for it, and without either the serial part is
    // "0", so two units of one model can only be told apart by their outputs.
    QString identifier() const;
    // Whether the block names a unit, not just a model.
    bool hasSerial() const { return m_serialNumber != 0 || !m_serialText.isEmpty(); }

private:
    QString m_manufacturer;
    quint16 m_productCode = 0;
    quint32 m_serialNumber = 0;
    QString m_serialText;
};
