#pragma once

#include "Models/IntegrationConnection.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The stored form of the connection list ("zelt.integrations.connections")
// and the provider facts the store and the settings need: which providers
// work without a secret and what a new connection is called.
class IntegrationConnectionJson
{
public:
    // Providers that need no secret; the user's input alone is enough.
    static const QSet<QString>& keylessProviders();
    // The display name of a new connection: the built-in name where the
    // provider has one, else the identifier with each word capitalised.
    static QString defaultName(const QString& provider);

    // Absent keys are left out, never written as null.
    static QJsonObject encode(const IntegrationConnection& connection);
    // Needs "provider" and "name" as strings; every other key may be
    // missing, but a key of the wrong type makes the element unreadable.
    static std::optional<IntegrationConnection> decode(const QJsonObject& object);

    static QByteArray encodeList(const QList<IntegrationConnection>& connections);
    // Each element is read on its own: an unreadable one is dropped (and
    // counted in `dropped`) while the others survive, so one damaged entry
    // never costs the user every connection and its secret. Not an array
    // at all reads as empty.
    static QList<IntegrationConnection> decodeList(const QByteArray& data, int* dropped = nullptr);
};
