#include "Features/Wellbeing/WBStore.h"

#include "Platform/Defaults.h"

#include <QJsonDocument>

Q_LOGGING_CATEGORY(lcWellbeing, "kivo.wellbeing")

WBStore::WBStore(Defaults& defaults)
    : m_defaults(defaults)
{
}

QJsonValue WBStore::load(const QString& key) const
{
    const std::optional<QByteArray> data = m_defaults.dataValue(key);
    if (!data)
        return m_defaults.contains(key) ? QJsonValue(QJsonValue::Null) : QJsonValue(QJsonValue::Undefined);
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

void WBStore::save(const QString& key, const QJsonValue& value)
{
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    m_defaults.setData(key, document.toJson(QJsonDocument::Compact));
}

void WBStore::remove(const QString& key)
{
    m_defaults.remove(key);
}

void WBStore::setAside(const QString& key, const QJsonValue& loaded)
{
    if (loaded.isUndefined())
        return;
    const QString aside = setAsideKey(key);
    if (m_defaults.contains(aside))
        return;
    const QVariant raw = m_defaults.object(key);
    QByteArray bytes = raw.canConvert<QByteArray>() ? raw.toByteArray() : raw.toString().toUtf8();
    m_defaults.setData(aside, bytes);
    qCWarning(lcWellbeing).noquote() << key << ": the stored record could not be read; a copy is kept under" << aside;
}

void WBStore::reportUnreadable(const QString& key, qsizetype count)
{
    if (count > 0)
        qCWarning(lcWellbeing).noquote() << key << ":" << count << "stored entries could not be read; kept as they are";
}
