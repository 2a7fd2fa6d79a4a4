#include "State/NotchToast.h"

#include <QCoreApplication>
#include <QThread>

NotchToast& NotchToast::feed()
{
    static NotchToast* instance = [] {
        auto* feed = new NotchToast;
        // Made on whatever thread asks first; it must deliver on the main one.
        if (QCoreApplication::instance())
            feed->moveToThread(QCoreApplication::instance()->thread());
        return feed;
    }();
    return *instance;
}

QString NotchToast::shortened(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    QString cut = text.left(limit - 1);
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype first = 0;
    while (first < cut.size() && isBlank(cut.at(first)))
        ++first;
    qsizetype last = cut.size();
    while (last > first && isBlank(cut.at(last - 1)))
        --last;
    return cut.mid(first, last - first) + QChar(0x2026);
}

void NotchToast::post(
    const QString& icon, const QString& title, const std::optional<QString>& detail, const std::optional<QString>& tint)
{
    NotchToastItem item;
    item.id = QUuid::createUuid();
    item.icon = icon;
    item.title = shortened(title, titleLimit);
    if (detail)
        item.detail = shortened(*detail, detailLimit);
    item.tint = tint;
    NotchToast& target = feed();
    if (QThread::currentThread() == target.thread()) {
        Q_EMIT target.posted(item);
        return;
    }
    QMetaObject::invokeMethod(
        &target, [item, &target] { Q_EMIT target.posted(item); }, Qt::QueuedConnection);
}
