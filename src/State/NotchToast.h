#pragma once

#include "Models/NotchToastItem.h"

#include <QObject>
#include <optional>

// Where every feature posts its notices. post() cuts the texts, gives the
// notice a fresh id and hands it to the toast queue on the main thread: at
// once when called there, else queued (posts from one thread keep their
// order). feed().posted reports each notice as it reaches the queue.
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

    // text when it has at most limit user-perceived characters (grapheme
    // clusters: an emoji with its modifiers, a letter with its combining
    // marks); else its first limit - 1 of them, trimmed of spaces and tabs
    // at both ends, and "…".
    static QString shortened(const QString& text, int limit);

    // The item post() makes of its arguments.
    static NotchToastItem makeItem(const QString& icon, const QString& title, const std::optional<QString>& detail,
        const std::optional<QString>& tint);

Q_SIGNALS:
    void posted(const NotchToastItem& item);

private:
    using QObject::QObject;
    static void deliver(const NotchToastItem& item);
};
