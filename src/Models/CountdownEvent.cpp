#include "Models/CountdownEvent.h"

#include "Core/DateCoding.h"

#include <QJsonValue>

namespace {

constexpr int kMaxSteps = 1000;

QDateTime addStep(const QDateTime& date, CountdownRecurrence recurrence)
{
    // QDateTime's calendar arithmetic works on the local wall-clock time and
    // clamps a day that the target month lacks to its last day.
    switch (recurrence) {
    case CountdownRecurrence::none:
        return date;
    case CountdownRecurrence::weekly:
        return date.addDays(7);
    case CountdownRecurrence::monthly:
        return date.addMonths(1);
    case CountdownRecurrence::yearly:
        return date.addYears(1);
    }
    return QDateTime();
}

const QString kId = QStringLiteral("id");
const QString kTitle = QStringLiteral("title");
const QString kDate = QStringLiteral("date");
const QString kRecurrence = QStringLiteral("recurrence");
const QString kNilUuid = QStringLiteral("00000000-0000-0000-0000-000000000000");

} // namespace

QDateTime CountdownEvent::effectiveDate(const QDateTime& now) const
{
    if (recurrence == CountdownRecurrence::none)
        return date;
    const QDateTime threshold = now.toLocalTime().date().startOfDay();
    QDateTime candidate = date.toLocalTime();
    for (int step = 0; step < kMaxSteps && candidate < threshold; ++step) {
        const QDateTime next = addStep(candidate, recurrence);
        if (!next.isValid())
            break;
        candidate = next;
    }
    return candidate;
}

std::optional<QJsonObject> CountdownEvent::toJson() const
{
    if (!date.isValid())
        return std::nullopt;
    QJsonObject json;
    json.insert(kId, DateCoding::uuidString(id));
    json.insert(kTitle, title);
    json.insert(kDate, DateCoding::toReferenceSeconds(date));
    json.insert(kRecurrence, rawValue(recurrence));
    return json;
}

std::optional<CountdownEvent> CountdownEvent::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    CountdownEvent event;

    const QJsonValue id = object.value(kId);
    if (id.isUndefined() || id.isNull()) {
        event.id = QUuid::createUuid();
    } else {
        if (!id.isString())
            return std::nullopt;
        event.id = DateCoding::uuidFromString(id.toString());
        // A null QUuid also stands for "no UUID in the text"; the all-zero
        // UUID written out is still a UUID.
        if (event.id.isNull() && id.toString().compare(kNilUuid, Qt::CaseInsensitive) != 0)
            return std::nullopt;
    }

    const QJsonValue title = object.value(kTitle);
    if (!title.isString())
        return std::nullopt;
    event.title = title.toString();

    const QJsonValue date = object.value(kDate);
    if (!date.isDouble())
        return std::nullopt;
    event.date = DateCoding::fromReferenceSeconds(date.toDouble());
    if (!event.date.isValid())
        return std::nullopt;

    const QJsonValue recurrence = object.value(kRecurrence);
    if (!recurrence.isUndefined() && !recurrence.isNull()) {
        if (!recurrence.isString())
            return std::nullopt;
        const auto value = fromRawValue<CountdownRecurrence>(recurrence.toString());
        if (!value)
            return std::nullopt;
        event.recurrence = *value;
    }
    return event;
}
