#include "Platform/Linux/LibsecretSecretStore.h"

// glib names a struct member "signals"; Qt's keyword macro must not see it.
#undef signals
#include <libsecret/secret.h>

namespace {

const SecretSchema* schema()
{
    // Matched by attributes only, so items written by earlier versions under
    // another schema name are found as well.
    static const SecretSchema kivoSchema = {"com.kivo.Secret", SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &kivoSchema;
}

SecretStore::Result failure(GError* error, const char* fallback)
{
    SecretStore::Result result;
    result.status = SecretStore::Status::failed;
    result.message = error && error->message ? QString::fromUtf8(error->message) : QString::fromUtf8(fallback);
    if (error)
        g_error_free(error);
    return result;
}

} // namespace

SecretStore::Result LibsecretSecretStore::read(const QString& service, const QString& account)
{
    GError* error = nullptr;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    gchar* secret = secret_password_lookup_sync(
        schema(), nullptr, &error, "service", serviceText.constData(), "account", accountText.constData(), nullptr);
    if (error)
        return failure(error, "The keyring could not be read.");
    Result result;
    if (!secret) {
        // A locked keyring whose unlock prompt was dismissed, or could not
        // be shown, answers with nothing, as if there were no such item.
        // An item that is there all the same could not be read: taken for
        // absent, it would be overwritten by the next save.
        GList* items = secret_password_search_sync(schema(), SECRET_SEARCH_ALL, nullptr, &error, "service",
            serviceText.constData(), "account", accountText.constData(), nullptr);
        if (error)
            return failure(error, "The keyring could not be read.");
        const bool present = items != nullptr;
        g_list_free_full(items, g_object_unref);
        if (present) {
            result.status = Status::failed;
            result.message = QStringLiteral("The keyring is locked.");
            return result;
        }
        result.status = Status::notFound;
        return result;
    }
    const QByteArray bytes(secret);
    secret_password_free(secret);
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 read as no secret at all.
    if (text.toUtf8() != bytes) {
        result.status = Status::notFound;
        return result;
    }
    result.status = Status::ok;
    result.text = text;
    return result;
}

SecretStore::Result LibsecretSecretStore::store(const QString& service, const QString& account, const QString& text)
{
    GError* error = nullptr;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray label = QStringLiteral("Kivo: %1").arg(account).toUtf8();
    const QByteArray secret = text.toUtf8();
    // The Secret Service replaces an item with the same attributes in place.
    const gboolean stored
        = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(),
            nullptr, &error, "service", serviceText.constData(), "account", accountText.constData(), nullptr);
    if (error || !stored)
        return failure(error, "The keyring refused to store the key.");
    Result result;
    result.status = Status::ok;
    return result;
}

SecretStore::Result LibsecretSecretStore::remove(const QString& service, const QString& account)
{
    GError* error = nullptr;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    secret_password_clear_sync(
        schema(), nullptr, &error, "service", serviceText.constData(), "account", accountText.constData(), nullptr);
    if (error)
        return failure(error, "The keyring refused to remove the key.");
    Result result;
    result.status = Status::ok;
    return result;
}

std::optional<QStringList> LibsecretSecretStore::accounts(const QString& service)
{
    GError* error = nullptr;
    const QByteArray serviceText = service.toUtf8();
    GList* items = secret_password_search_sync(
        schema(), SECRET_SEARCH_ALL, nullptr, &error, "service", serviceText.constData(), nullptr);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    QStringList names;
    for (GList* item = items; item; item = item->next) {
        GHashTable* itemAttributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(item->data));
        const auto* account = static_cast<const char*>(g_hash_table_lookup(itemAttributes, "account"));
        if (account)
            names.append(QString::fromUtf8(account));
        g_hash_table_unref(itemAttributes);
    }
    g_list_free_full(items, g_object_unref);
    return names;
}
