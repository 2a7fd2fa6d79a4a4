#pragma once

#include "Models/CustomAPIConfig.h"
#include "Models/IntegrationConnection.h"

#include <QList>
#include <QString>
#include <optional>

// What an integration pass reads of the user's integrations: the connection
// list and custom endpoints (main thread), the quote switch, the readiness
// tests and the secrets. The integrations store and the keychain stand
// behind it in the app; tests give a fixed table.
class IntegrationSource
{
public:
    virtual ~IntegrationSource() = default;

    virtual QList<IntegrationConnection> connections() const = 0;
    virtual QList<CustomAPIConfig> customAPIs() const = 0;
    virtual bool quoteEnabled() const = 0;
    // The connection's configured flag ("zelt.integrations.<UUID>.configured").
    virtual bool hasSecret(const IntegrationConnection& connection) const = 0;
    // The configured flag plus the provider's own input, where it needs one.
    virtual bool isReady(const IntegrationConnection& connection) const = 0;
    // The secret stored under the account ("integration.<UUID>"), or nothing.
    virtual std::optional<QString> secret(const QString& account) const = 0;
};
