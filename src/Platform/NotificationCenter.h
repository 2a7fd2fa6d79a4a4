#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

// A notice posted by name, with optional user info.
struct Notification {
    QString name;
    QVariantMap userInfo;
};

// The in-process notification centre: string-named notices ("zelt.preferences.changed",
// ...) delivered to every observer of that name. A post on the main thread is
// delivered before post() returns, in the order observers were added; a post
// from any other thread is delivered later on the main thread.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;

    explicit NotificationCenter(QObject* parent = nullptr);

    // Calls handler for every notice called name until context is destroyed or
    // the returned connection is disconnected. The handler runs in context's thread.
    QMetaObject::Connection observe(const QString& name, QObject* context, Handler handler);

    void post(const QString& name, const QVariantMap& userInfo = QVariantMap());

Q_SIGNALS:
    void posted(const Notification& notification);

private:
    void deliver(const Notification& notification);
};
