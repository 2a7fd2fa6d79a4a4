#pragma once

#include "Platform/SecretStore.h"

// The freedesktop Secret Service through libsecret: items carry the
// attributes "service" and "account" in the default collection, labelled so
// a keyring manager shows whose they are. Thread-safe; every call blocks.
class LibsecretSecretStore : public SecretStore
{
public:
    Result read(const QString& service, const QString& account) override;
    Result store(const QString& service, const QString& account, const QString& text) override;
    Result remove(const QString& service, const QString& account) override;
    std::optional<QStringList> accounts(const QString& service) override;
};
