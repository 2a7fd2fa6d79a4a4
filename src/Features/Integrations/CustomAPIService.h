#pragma once

#include "Models/CustomAPIConfig.h"
#include "Models/CustomAPIResult.h"
#include "Net/ProviderHTTP.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class ServiceEndpoints;

// The user's own JSON endpoints: one GET each (http or https only), values
// picked out by dotted paths, the leaves of a sample answer for the editor,
// and the import of a pasted curl command.
class CustomAPIService
{
public:
    struct Leaf {
        QString path;
        QString preview;
        bool operator==(const Leaf&) const = default;
    };
    struct Curl {
        QString url;
        QList<HTTPHeaderEntry> headers;
    };
    // The parsed answer, or the failure's text.
    struct Answer {
        std::optional<QJsonValue> value;
        QString error;
    };

    explicit CustomAPIService(const ServiceEndpoints& endpoints)
        : m_endpoints(endpoints)
    {
    }

    void fetch(const CustomAPIConfig& config, std::function<void(const CustomAPIResult&)> done) const;
    void fetchJSON(
        const QString& urlString, const QList<HTTPHeaderEntry>& headers, std::function<void(const Answer&)> done) const;

    static std::optional<QJsonValue> extract(const QJsonValue& document, const QString& path);
    static QList<Leaf> flatten(const QJsonValue& document, int maxLeaves, int maxArrayItems);
    static QString format(const QJsonValue& leaf);

    static std::optional<std::pair<QString, QString>> parseHeader(const QString& line);
    static QStringList tokenizeCurl(const QString& command);
    static std::optional<Curl> parseCurl(const QString& command);

private:
    const ServiceEndpoints& m_endpoints;
};
