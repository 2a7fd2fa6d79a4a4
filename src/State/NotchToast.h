#pragma once

#include "Models/NotchToastItem.h"

#include <QObject>
#include <optional>

// Where features post toasts. post() shortens the texts, gives the notice a
// fresh id and hands it to feed().posted on the main thread (at once when
// called there, else queued); the toast queue listens to that signal.
class NotchToast : public QObject
{
    Q_OBJECT
public:
    static constexpr int titleLimit = 48;
    static constexpr int detailLimit = 64;

    // Any thread.
    static void post(const QString& icon, const QString& title, const std::optional<QString>& detail = std::nullopt,
        const std::optional<QString>& tint = std::nullopt);

    // The process-wide feed; lives on the main thread.
    static NotchToast& feed();

    // text when it has at most limit characters; else its first limit - 1
    // characters, trimmed of spaces and tabs at both ends, and "…".
    static QString shortened(const QString& text, int limit);

Q_SIGNALS:
    void posted(const NotchToastItem& item);

private:
    using QObject::QObject;
};
