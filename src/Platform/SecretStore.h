#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Short text secrets (service keys, tokens) kept by the desktop's secret
// service, one item per (service, account) pair. Every call blocks while the
// service answers (it may ask the user to unlock the keyring), so callers
// run it off the main thread. Nothing is ever written anywhere else: when the
// service is missing, locked or refuses, the call fails and says why.
class SecretStore
{
public:
    enum class Status {
        ok,
        notFound, // read only: no such item
        failed, // no service, the keyring stayed locked, or the user refused
    };

    struct Result {
        Status status = Status::failed;
        std::optional<QString> text; // read: the secret when found
        QString message; // failed: the reason, for the user

        bool ok() const { return status == Status::ok; }
    };

    virtual ~SecretStore() = default;

    virtual Result read(const QString& service, const QString& account) = 0;
    // Replaces an existing item of the same pair in one step, so the old
    // secret is never gone before the new one is stored.
    virtual Result store(const QString& service, const QString& account, const QString& text) = 0;
    // A missing item counts as removed.
    virtual Result remove(const QString& service, const QString& account) = 0;
    // The accounts stored under a service; absent when the service could not
    // be asked.
    virtual std::optional<QStringList> accounts(const QString& service) = 0;

    // The desktop's secret service.
    static SecretStore& system();
};
