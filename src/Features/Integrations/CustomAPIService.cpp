/*
 * Turns typed or pasted text into requests, and JSON answers into short display strings. parseCurl
 * splits a command with tokenizeCurl and reads its headers with parseHeader. fetchJSON makes one
 * GET and reports a value or an error message; fetch builds on it, looking up each configured path
 * with extract and rendering it with format. flatten goes the other way and lists the paths an
 * answer offers, in the dot-separated form that extract reads. The two fetches answer through a
 * callback, the rest return directly.
 */
#include "Features/Integrations/CustomAPIService.h"

#include "Features/Integrations/ProviderRoutines.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Spaces, tabs and the other horizontal separators, never line breaks.
bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Line breaks at either end stay. Text made only of blanks gives an empty string, as the two
// positions meet.
QString trimmedHorizontally(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Goes depth first and appends a leaf for each value that is neither object nor array.
// {"data":{"items":[{"n":3}]}} gives the path "data.items.0.n" with the preview "3". Empty objects
// and arrays add nothing, and a plain value at the top gets an empty path.
void walk(const QJsonValue& value, const QString& path, int maxLeaves, int maxArrayItems,
    QList<CustomAPIService::Leaf>& leaves)
{
    // Tested on entry to each call, so once the list is full the remaining calls return without
    // adding anything.
    if (leaves.size() >= maxLeaves)
        return;
    const auto child = [&path](const QString& key) { return path.isEmpty() ? key : path + QLatin1Char('.') + key; };
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QStringList keys = object.keys();
        // Code-point order, as UTF-8 bytes sort.
        std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
        for (const QString& key : keys)
            walk(object.value(key), child(key), maxLeaves, maxArrayItems, leaves);
        return;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size() && i < maxArrayItems; ++i)
            walk(array.at(i), child(QString::number(i)), maxLeaves, maxArrayItems, leaves);
        return;
    }
    leaves.append({path, CustomAPIService::format(value)});
}

} // namespace

// Splits at the first colon only, so a value may hold more of them: "X-Time: 10:30" gives "X-Time"
// and "10:30". A line without a colon, or with an empty name or value, gives nothing.
std::optional<std::pair<QString, QString>> CustomAPIService::parseHeader(const QString& line)
{
    const QString trimmed = trimmedHorizontally(line);
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const QString name = trimmedHorizontally(trimmed.left(colon));
    const QString value = trimmedHorizontally(trimmed.mid(colon + 1));
    if (name.isEmpty() || value.isEmpty())
        return std::nullopt;
    return std::pair {name, value};
}

// Splits a command in the manner of a shell: blanks end a word unless quoted, and the quotes
// themselves are dropped. -H 'Accept: application/json' becomes two words. An empty pair of quotes
// yields no word, and a quote left open runs to the end of the text.
QStringList CustomAPIService::tokenizeCurl(const QString& command)
{
    QStringList words;
    QString word;
    QChar quote;
    bool escape = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        // A carriage return and line feed form one character, neither a
        // line feed nor a blank.
        const bool crlf
            = command[i] == QLatin1Char('\r') && i + 1 < command.size() && command[i + 1] == QLatin1Char('\n');
        const QString character = crlf ? QStringLiteral("\r\n") : QString(command[i]);
        if (crlf)
            ++i;
        // For the pair, c is null and matches none of the tests below, so it is added to the word
        // as text.
        const QChar c = crlf ? QChar() : character[0];
        // A backslash before a line feed removes both, which joins continued lines. Any other
        // escaped character is taken as it is, even a quote or a blank.
        if (escape) {
            escape = false;
            if (c != QLatin1Char('\n'))
                word += character;
            continue;
        }
        // Inside single quotes a backslash is ordinary text; inside double quotes it still
        // escapes.
        if (c == QLatin1Char('\\') && quote != QLatin1Char('\'')) {
            escape = true;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            if (quote.isNull()) {
                quote = c;
                continue;
            }
            // Only the kind of quote that opened the section closes it. The other kind falls
            // through and is kept, so "it's" in double quotes keeps its apostrophe.
            if (quote == c) {
                quote = QChar();
                continue;
            }
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (!quote.isNull()) {
                word += c;
            } else if (!word.isEmpty()) {
                words.append(word);
                word.clear();
            }
            continue;
        }
        word += character;
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// Picks the address and headers out of the words and ignores the rest. Nothing is returned without
// an address, even when headers were found.
std::optional<CustomAPIService::Curl> CustomAPIService::parseCurl(const QString& command)
{
    static const QSet<QString> skipped {QStringLiteral("-X"), QStringLiteral("--request"), QStringLiteral("-d"),
        QStringLiteral("--data"), QStringLiteral("--data-raw"), QStringLiteral("--data-binary"), QStringLiteral("-u"),
        QStringLiteral("--user"), QStringLiteral("-o"), QStringLiteral("--output"), QStringLiteral("-A"),
        QStringLiteral("--user-agent")};
    const QStringList words = tokenizeCurl(command);
    std::optional<QString> url;
    QList<HTTPHeaderEntry> headers;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word == QLatin1String("curl"))
            continue;
        if (word == QLatin1String("-H") || word == QLatin1String("--header")) {
            if (i + 1 < words.size()) {
                // The next word is consumed only if it parses as a header. Otherwise the loop
                // looks at it again as a word of its own.
                if (const auto header = parseHeader(words[i + 1])) {
                    HTTPHeaderEntry entry;
                    entry.name = header->first;
                    entry.value = header->second;
                    headers.append(entry);
                    ++i;
                }
            }
            continue;
        }
        // An explicit --url replaces an address found earlier, whereas a bare address counts only
        // while none has been found.
        if (word == QLatin1String("--url")) {
            if (i + 1 < words.size())
                url = words[++i];
            continue;
        }
        if (skipped.contains(word)) {
            ++i;
            continue;
        }
        if (url || word.startsWith(QLatin1Char('-')))
            continue;
        if (word.startsWith(QLatin1String("http://")) || word.startsWith(QLatin1String("https://")))
            url = word;
    }
    if (!url)
        return std::nullopt;
    return Curl {*url, headers};
}

// Follows the path one piece at a time, as a key in an object or an index in an array. In
// {"items":[{"n":3}]} the path "items.0.n" gives 3. Empty pieces are dropped, so an empty path
// gives the document itself.
std::optional<QJsonValue> CustomAPIService::extract(const QJsonValue& document, const QString& path)
{
    QJsonValue current = document;
    for (const QString& piece : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (current.isObject() && current.toObject().contains(piece)) {
            current = current.toObject().value(piece);
            continue;
        }
        if (current.isArray()) {
            const auto index = ProviderRoutines::parseInteger(piece);
            // The range is checked before the index is narrowed to qsizetype and used.
            if (index && *index >= 0 && *index < current.toArray().size()) {
                current = current.toArray().at(qsizetype(*index));
                continue;
            }
        }
        return std::nullopt;
    }
    // Only a single value counts as found. A JSON null is one and is returned, whereas a path that
    // stops at an object or array gives nothing.
    if (current.isObject() || current.isArray() || current.isUndefined())
        return std::nullopt;
    return current;
}

QList<CustomAPIService::Leaf> CustomAPIService::flatten(const QJsonValue& document, int maxLeaves, int maxArrayItems)
{
    QList<Leaf> leaves;
    walk(document, QString(), maxLeaves, maxArrayItems, leaves);
    return leaves;
}

// Used both for the previews in the editor and for fetched values, so the two look alike. Whole
// numbers have no decimals and others have two: 3.0 gives "3" and 2.5 gives "2.50".
QString CustomAPIService::format(const QJsonValue& leaf)
{
    if (leaf.isBool())
        return leaf.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    if (leaf.isString())
        return leaf.toString();
    if (leaf.isNull())
        return QStringLiteral("null");
    if (leaf.isDouble()) {
        if (const auto integer = ProviderRoutines::exactInt(leaf))
            return QString::number(*integer);
        const double value = leaf.toDouble();
        // Covers whole numbers for which exactInt gave nothing, so a value such as 1e20 is still
        // written out in digits without decimals.
        if (std::isfinite(value) && value == std::trunc(value))
            return QString::asprintf("%.0f", value);
        return QString::asprintf("%.2f", value);
    }
    return QString();
}

void CustomAPIService::fetchJSON(
    const QString& urlString, const QList<HTTPHeaderEntry>& headers, std::function<void(const Answer&)> done) const
{
    ProviderHTTP::Request request;
    request.url = QUrl(urlString, QUrl::StrictMode);
    request.endpoints = &m_endpoints;
    for (const HTTPHeaderEntry& header : headers) {
        const QString name = trimmedHorizontally(header.name);
        // A header whose name is blank is left out of the request. The name is sent trimmed, the
        // value as it was entered.
        if (name.isEmpty())
            continue;
        request.headers.append({name.toUtf8(), header.value.toUtf8()});
        // One such header is enough to mark the whole request, and later headers do not undo it.
        if (ProviderHTTP::isSecretHeader(name.toUtf8()))
            request.keyed = true;
    }
    ProviderHTTP::get(request, [done](const ProviderHTTP::Response& response) {
        // The checks run from the outside in: a failed request has no usable status, and the body
        // is parsed only for a status from 200 to 299. Each branch calls done once and returns.
        if (response.failure) {
            done(Answer {std::nullopt, response.failure->message});
            return;
        }
        if (response.status < 200 || response.status > 299) {
            done(Answer {std::nullopt, QStringLiteral("HTTP ") + QString::number(response.status)});
            return;
        }
        QString error;
        if (auto value = ProviderHTTP::parseJson(response.body, &error)) {
            done(Answer {value, QString()});
            return;
        }
        done(Answer {std::nullopt, error});
    });
}

void CustomAPIService::fetch(const CustomAPIConfig& config, std::function<void(const CustomAPIResult&)> done) const
{
    // The id and name are filled in before the call, so a failed result can still be matched to
    // its endpoint.
    CustomAPIResult result;
    result.id = config.id;
    result.name = config.name;
    // The config and the result are captured as copies because the answer can come after this
    // function has returned. The lambda is mutable so that it can fill in its own result.
    fetchJSON(config.urlString, config.headers, [result, config, done](const Answer& answer) mutable {
        if (!answer.value) {
            result.error = answer.error;
            done(result);
            return;
        }
        for (const CustomAPIField& field : config.fields) {
            // A path that is not found is skipped without an error, so with two fields and one
            // match the result holds one value.
            if (const auto value = extract(*answer.value, field.jsonPath))
                result.values.append(CustomAPIValue {field.id, field.label, format(*value)});
        }
        // An error is set only when fields were configured and none of them matched. A config
        // without fields gives an empty result and no error.
        if (result.values.isEmpty() && !config.fields.isEmpty())
            result.error = QStringLiteral("selected paths not found in response");
        done(result);
    });
}
