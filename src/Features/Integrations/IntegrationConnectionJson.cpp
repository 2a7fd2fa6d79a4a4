/*
 * Turns connections into compact JSON and back, one object for each. Encoding writes the plain
 * fields and adds the optional ones only when they hold a value; decoding starts from a newly
 * constructed connection and overwrites just the keys that are present, so a key left out comes
 * back as the default. The key names in encode and decode are kept in step by hand: one known to a
 * single side does not survive a save and a load. The list functions only wrap these two, and the
 * keyless set is taken from the provider rows.
 */
#include "Features/Integrations/IntegrationConnectionJson.h"

#include "Core/JsonFields.h"
#include "Features/Integrations/ProviderRows.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

const QSet<QString>& IntegrationConnectionJson::keylessProviders()
{
    // Built by the lambda on the first call and kept for the rest of the run, so callers may hold
    // on to the returned reference.
    static const QSet<QString> providers = [] {
        QSet<QString> keyless;
        for (const ProviderDescriptor& row : ProviderRows::all()) {
            if (row.keyless())
                keyless.insert(row.id);
        }
        return keyless;
    }();
    return providers;
}

QString IntegrationConnectionJson::defaultName(const QString& provider)
{
    // A row's title wins, so the fixed names below count only for identifiers that have no row.
    if (const ProviderDescriptor* row = ProviderRows::find(provider))
        return row->title;
    // Providers that are gone keep the names their connections were given.
    if (provider == QLatin1String("openai"))
        return QStringLiteral("OpenAI");
    if (provider == QLatin1String("claude"))
        return QStringLiteral("Claude");
    // Lowering everything first makes "MY feed" come out as "My Feed". Only white space opens a
    // new word, so "foo-bar" becomes "Foo-bar", and a word that begins with a digit stays in lower
    // case.
    QString capitalised = provider.toLower();
    bool wordStart = true;
    for (QChar& c : capitalised) {
        if (wordStart && c.isLetter())
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return capitalised;
}

QJsonObject IntegrationConnectionJson::encode(const IntegrationConnection& connection)
{
    QJsonObject object {
        {QStringLiteral("id"), connection.idText()},
        {QStringLiteral("provider"), connection.provider},
        {QStringLiteral("name"), connection.name},
        {QStringLiteral("enabled"), connection.enabled},
        {QStringLiteral("showAhrefsAttribution"), connection.showAhrefsAttribution},
        {QStringLiteral("showContributionGraph"), connection.showContributionGraph},
        {QStringLiteral("contributionLayout"), connection.contributionLayout},
        {QStringLiteral("showStats"), connection.showStats},
    };
    // The test is for presence, not content: a string that is set but empty is still written and
    // comes back as set.
    if (connection.extra)
        object.insert(QStringLiteral("extra"), *connection.extra);
    if (connection.oauthClientId)
        object.insert(QStringLiteral("oauthClientId"), *connection.oauthClientId);
    if (connection.feedCount)
        object.insert(QStringLiteral("feedCount"), QJsonValue(*connection.feedCount));
    return object;
}

namespace {

// One optional key: absent leaves the default, the wrong type fails.
template <typename T, typename Read> bool readKey(const QJsonObject& object, const char* key, T& target, Read read)
{
    // A missing key reads as undefined, while a JSON null is a value and goes on to the reader.
    // The readers below reject null, so "extra": null fails the whole connection where leaving
    // "extra" out does not.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    const std::optional<T> parsed = read(value);
    if (!parsed)
        return false;
    target = *parsed;
    return true;
}

std::optional<bool> readBool(const QJsonValue& value)
{
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// The two layers answer different questions: the outer optional says whether the value could be
// read, the inner one is the field's own value. readKey removes the outer layer and assigns the
// inner one.
std::optional<std::optional<QString>> readOptionalString(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return std::optional<QString>(value.toString());
}

// Only whole numbers within the 64-bit range.
std::optional<std::optional<qint64>> readCount(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 3.0 passes as 3, while 2.5 fails. The bounds lie just inside the 64-bit limits of about
    // 9.22e18, so a number too large to convert is turned away first.
    if (number != std::floor(number) || number < -9.2e18 || number > 9.2e18)
        return std::nullopt;
    // Taken from the JSON value and not from the double, which cannot hold every whole number
    // above 2^53 exactly.
    return std::optional<qint64>(value.toInteger());
}

} // namespace

std::optional<IntegrationConnection> IntegrationConnectionJson::decode(const QJsonObject& object)
{
    // A missing key is no string either, so absent and mistyped end the same way here. An empty
    // string is accepted.
    const QJsonValue provider = object.value(QLatin1String("provider"));
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!provider.isString() || !name.isString())
        return std::nullopt;
    IntegrationConnection connection;
    connection.provider = provider.toString();
    connection.name = name.toString();
    // The chain stops at the first key that fails, and the half-filled connection is then
    // discarded. Without an "id" key the connection keeps the id it was constructed with.
    const bool ok = readKey(object, "id", connection.id, JsonFields::uuid)
        && readKey(object, "enabled", connection.enabled, readBool)
        && readKey(object, "extra", connection.extra, readOptionalString)
        && readKey(object, "showAhrefsAttribution", connection.showAhrefsAttribution, readBool)
        && readKey(object, "oauthClientId", connection.oauthClientId, readOptionalString)
        && readKey(object, "feedCount", connection.feedCount, readCount)
        && readKey(object, "showContributionGraph", connection.showContributionGraph, readBool)
        && readKey(object, "contributionLayout", connection.contributionLayout, JsonFields::text)
        && readKey(object, "showStats", connection.showStats, readBool);
    if (!ok)
        return std::nullopt;
    return connection;
}

QByteArray IntegrationConnectionJson::encodeList(const QList<IntegrationConnection>& connections)
{
    QJsonArray array;
    for (const IntegrationConnection& connection : connections)
        array.append(encode(connection));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<IntegrationConnection> IntegrationConnectionJson::decodeList(const QByteArray& data, int* dropped)
{
    QList<IntegrationConnection> connections;
    int skipped = 0;
    // Text that does not parse gives a null document, whose array is empty. The result is then an
    // empty list with a dropped count of 0, the same as for a stored empty list.
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonArray array = document.array();
    for (const QJsonValue& element : array) {
        // An element that is no object counts as dropped like one that decode refuses: a list of
        // one good connection, the number 5 and an object without a provider yields one connection
        // and a count of 2.
        const std::optional<IntegrationConnection> connection
            = element.isObject() ? decode(element.toObject()) : std::nullopt;
        if (connection)
            connections.append(*connection);
        else
            ++skipped;
    }
    if (dropped)
        *dropped = skipped;
    return connections;
}
