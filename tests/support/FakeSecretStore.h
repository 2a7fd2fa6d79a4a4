#pragma once

#include "Platform/SecretStore.h"

#include <QHash>
#include <QPair>
#include <mutex>

// An in-memory keyring. `locked` makes every call fail as a locked keyring
// whose unlock prompt was dismissed; `log` records the calls in order.
class FakeSecretStore : public SecretStore
{
public:
    Result read(const QString& service, const QString& account) override
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        log.append(QStringLiteral("read %1 %2").arg(service, account));
        if (locked)
            return lockedResult();
        Result result;
        const auto found = items.constFind({service, account});
        result.status = found == items.constEnd() ? Status::notFound : Status::ok;
        if (found != items.constEnd())
            result.text = *found;
        return result;
    }
    Result store(const QString& service, const QString& account, const QString& text) override
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        log.append(QStringLiteral("store %1 %2").arg(service, account));
        if (locked)
            return lockedResult();
        items.insert({service, account}, text);
        return okResult();
    }
    Result remove(const QString& service, const QString& account) override
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        log.append(QStringLiteral("remove %1 %2").arg(service, account));
        if (locked)
            return lockedResult();
        items.remove({service, account});
        return okResult();
    }
    std::optional<QStringList> accounts(const QString& service) override
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (locked)
            return std::nullopt;
        QStringList names;
        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
            if (it.key().first == service)
                names.append(it.key().second);
        }
        return names;
    }

    std::optional<QString> item(const QString& service, const QString& account) const
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto found = items.constFind({service, account});
        return found == items.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    QHash<QPair<QString, QString>, QString> items;
    QStringList log;
    bool locked = false;

private:
    static Result okResult()
    {
        Result result;
        result.status = Status::ok;
        return result;
    }
    static Result lockedResult()
    {
        Result result;
        result.status = Status::failed;
        result.message = QStringLiteral("Cannot create an item in a locked collection");
        return result;
    }

    mutable std::mutex m_lock;
};
