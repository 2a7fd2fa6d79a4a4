/*
 * Moves JSON records between their settings rows and the typed templates in the header. load()
 * tells an absent row (undefined) from an unusable one (null), and setAside() depends on that
 * difference when it decides whether there is anything to preserve.
 */
#include "Features/Wellbeing/WBStore.h"

#include <QJsonDocument>

Q_LOGGING_CATEGORY(lcWellbeing, "kivo.wellbeing")

WBStore::WBStore(Defaults& defaults)
    : m_defaults(defaults)
{
}

QJsonValue WBStore::load(const Row& row) const
{
    const std::optional<QByteArray> data = row.stored(m_defaults);
    if (!data)
        return row.isStored(m_defaults) ? QJsonValue(QJsonValue::Null) : QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Null);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue(QJsonValue::Null);
}

void WBStore::save(const Row& row, const QJsonValue& value)
{
    // A value that is neither array nor object is saved as an empty object.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    row.write(m_defaults, document.toJson(QJsonDocument::Compact));
}

void WBStore::remove(const Row& row)
{
    row.clear(m_defaults);
}

void WBStore::setAside(const Row& row, const QJsonValue& loaded)
{
    // Nothing is stored, so there is nothing to keep. Null and JSON of the wrong shape go on.
    if (loaded.isUndefined())
        return;
    const Row aside = setAsideRow(row);
    if (aside.isStored(m_defaults))
        return;
    // Read raw, because the typed read yields nothing when the stored value is not data.
    const QVariant raw = row.storedAsIs(m_defaults);
    QByteArray bytes = raw.canConvert<QByteArray>() ? raw.toByteArray() : raw.toString().toUtf8();
    aside.write(m_defaults, bytes);
    qCWarning(lcWellbeing).noquote() << row.key << ": the stored record could not be read; a copy is kept under"
                                     << aside.key;
}

void WBStore::reportUnreadable(const Row& row, qsizetype count)
{
    if (count > 0)
        qCWarning(lcWellbeing).noquote() << row.key << ":" << count
                                         << "stored entries could not be read; kept as they are";
}
