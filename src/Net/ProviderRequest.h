#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// One fetch of one connection, as the fan-out hands it to a provider: the
// provider's id and the connection's inputs its route asks for.
struct ProviderRequest {
    QString provider;
    // The keyring secret; absent for a keyless provider, or for an optional
    // one that is not configured.
    std::optional<QString> key;
    // The extra field with surrounding blanks removed (handle, site, feed
    // address, ...); empty when the connection has none.
    QString extra;
    // How many items a list provider (the feed) shows.
    qint64 count = 3;
};
