#include "Platform/VCardFile.h"

#include <QDate>

namespace {

// A property the cards are read for may not be longer than this; anything
// longer is not a name, an identifier or a date.
constexpr qsizetype maxKeptLine = 64 * 1024;

enum class Wanted { none, begin, end, fn, n, nickname, uid, bday };

bool sameName(const char* data, qsizetype length, const char* name)
{
    const qsizetype nameLength = qsizetype(qstrlen(name));
    return length == nameLength && qstrnicmp(data, name, uint(length)) == 0;
}

// The property a physical line starts, from its name (after any group prefix).
Wanted wantedOf(const char* line, qsizetype length)
{
    qsizetype end = 0;
    while (end < length && line[end] != ';' && line[end] != ':')
        ++end;
    qsizetype start = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (line[i] == '.')
            start = i + 1;
    }
    const char* name = line + start;
    const qsizetype size = end - start;
    if (sameName(name, size, "BEGIN"))
        return Wanted::begin;
    if (sameName(name, size, "END"))
        return Wanted::end;
    if (sameName(name, size, "FN"))
        return Wanted::fn;
    if (sameName(name, size, "N"))
        return Wanted::n;
    if (sameName(name, size, "NICKNAME"))
        return Wanted::nickname;
    if (sameName(name, size, "UID"))
        return Wanted::uid;
    if (sameName(name, size, "BDAY"))
        return Wanted::bday;
    return Wanted::none;
}

struct Property {
    QByteArray head; // name and parameters
    QString value;
};

// Splits a logical line at the first colon outside a quoted parameter value.
std::optional<Property> splitProperty(const QByteArray& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return Property {line.left(i), QString::fromUtf8(line.mid(i + 1))};
    }
    return std::nullopt;
}

// The value of one parameter ("X-APPLE-OMIT-YEAR=1604"), case-insensitive name.
std::optional<QByteArray> parameter(const QByteArray& head, const char* name)
{
    const QList<QByteArray> parts = head.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray& part = parts.at(i);
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            continue;
        if (qstricmp(part.left(equals).trimmed().constData(), name) == 0) {
            QByteArray value = part.mid(equals + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return std::nullopt;
}

// Splits a structured value at separators that are not escaped.
QStringList splitUnescaped(const QString& text, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

bool allDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

int daysInMonth(int month, std::optional<int> year)
{
    // Without a year, 29 February is a birthday too.
    return QDate(year.value_or(2000), month, 1).daysInMonth();
}

struct Card {
    ContactRecord record;
    bool open = false;
};

} // namespace

QString VCardFile::unescape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\' || i + 1 >= text.size()) {
            result += c;
            continue;
        }
        const QChar next = text.at(++i);
        if (next == u'n' || next == u'N')
            result += u'\n';
        else
            result += next;
    }
    return result;
}

std::optional<ContactBirthday> VCardFile::parseBirthday(const QString& value, std::optional<int> omitYear)
{
    QString text = value.trimmed();
    const qsizetype time = text.indexOf(u'T');
    if (time >= 0)
        text.truncate(time);
    std::optional<int> year;
    int month = 0;
    int day = 0;
    if (text.startsWith(QStringLiteral("--"))) {
        QString rest = text.mid(2);
        if (rest.size() == 5 && rest.at(2) == u'-')
            rest.remove(2, 1);
        if (rest.size() != 4 || !allDigits(rest))
            return std::nullopt;
        month = rest.left(2).toInt();
        day = rest.mid(2, 2).toInt();
    } else {
        QString digits = text;
        if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-')
            digits = text.left(4) + text.mid(5, 2) + text.mid(8, 2);
        if (digits.size() != 8 || !allDigits(digits))
            return std::nullopt;
        year = digits.left(4).toInt();
        month = digits.mid(4, 2).toInt();
        day = digits.mid(6, 2).toInt();
        // A writer's placeholder year is no year at all.
        if (*year == 0 || (omitYear && *year == *omitYear))
            year.reset();
    }
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(month, year))
        return std::nullopt;
    return ContactBirthday {year, month, day};
}

VCardFile::VCardFile(const QByteArray& text, const QString& path)
{
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype pos = 0;
    Card card;
    int cardIndex = 0;

    const auto lineEnd = [&](qsizetype from) {
        const void* found = memchr(data + from, '\n', size_t(size - from));
        return found ? qsizetype(static_cast<const char*>(found) - data) : size;
    };
    const auto trimmedLength = [&](qsizetype from, qsizetype end) {
        qsizetype length = end - from;
        if (length > 0 && data[from + length - 1] == '\r')
            --length;
        return length;
    };

    while (pos < size) {
        const qsizetype end = lineEnd(pos);
        const qsizetype length = trimmedLength(pos, end);
        const char* line = data + pos;
        qsizetype next = end + 1;
        // A continuation without a property before it is noise.
        if (length == 0 || line[0] == ' ' || line[0] == '\t') {
            pos = next;
            continue;
        }
        const Wanted wanted = wantedOf(line, length);
        // Unfold the logical line, keeping it only when it is wanted and short.
        QByteArray logical;
        bool tooLong = length > maxKeptLine;
        if (wanted != Wanted::none && !tooLong)
            logical = QByteArray(line, length);
        while (next < size && (data[next] == ' ' || data[next] == '\t')) {
            const qsizetype contEnd = lineEnd(next);
            if (wanted != Wanted::none && !tooLong) {
                const qsizetype contLength = trimmedLength(next + 1, contEnd);
                if (logical.size() + contLength > maxKeptLine)
                    tooLong = true;
                else if (contLength > 0)
                    logical.append(data + next + 1, contLength);
            }
            next = contEnd + 1;
        }
        pos = next;
        if (wanted == Wanted::none || tooLong || logical.size() > maxKeptLine)
            continue;

        const std::optional<Property> property = splitProperty(logical);
        if (!property)
            continue;
        const QString value = property->value;
        switch (wanted) {
        case Wanted::begin:
            if (value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
                // A card begun inside another: the first one never ended.
                if (card.open)
                    ++m_brokenCards;
                card = Card();
                card.open = true;
            }
            break;
        case Wanted::end:
            if (card.open && value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
                if (card.record.identifier.isEmpty())
                    card.record.identifier = path + u'#' + QString::number(cardIndex);
                m_contacts.append(card.record);
                ++cardIndex;
                card = Card();
            }
            break;
        case Wanted::fn:
            if (card.open)
                card.record.formattedName = unescape(value);
            break;
        case Wanted::n:
            if (card.open) {
                const QStringList parts = splitUnescaped(value, u';');
                card.record.familyName = unescape(parts.value(0));
                card.record.givenName = unescape(parts.value(1));
            }
            break;
        case Wanted::nickname:
            if (card.open)
                card.record.nickname = unescape(splitUnescaped(value, u',').value(0)).trimmed();
            break;
        case Wanted::uid:
            if (card.open)
                card.record.identifier = unescape(value).trimmed();
            break;
        case Wanted::bday:
            if (card.open) {
                const std::optional<QByteArray> valueType = parameter(property->head, "VALUE");
                if (valueType && qstricmp(valueType->constData(), "text") == 0)
                    break; // "circa 1950": no date to count from
                std::optional<int> omit;
                if (const std::optional<QByteArray> marker = parameter(property->head, "X-APPLE-OMIT-YEAR")) {
                    bool ok = false;
                    const int year = marker->toInt(&ok);
                    if (ok)
                        omit = year;
                }
                card.record.birthday = parseBirthday(value, omit);
            }
            break;
        case Wanted::none:
            break;
        }
    }
    if (card.open)
        ++m_brokenCards;
}
