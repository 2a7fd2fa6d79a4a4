#include "Platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

NotificationCenter::NotificationCenter(QObject* parent)
    : QObject(parent)
{
}

QMetaObject::Connection NotificationCenter::observe(const QString& name, QObject* context, Handler handler)
{
    return connect(this, &NotificationCenter::posted, context,
        [name, handler = std::move(handler)](const Notification& notification) {
            if (notification.name == name)
                handler(notification);
        });
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    Notification notification {name, userInfo};
    if (QThread::currentThread() == thread()) {
        deliver(notification);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
}

void NotificationCenter::deliver(const Notification& notification)
{
    Q_EMIT posted(notification);
}
