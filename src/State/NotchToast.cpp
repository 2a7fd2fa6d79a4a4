/*
 * Builds a short notice from the given texts and announces it through the posted signal of one
 * shared object. The item is made on the caller's thread. The emit then runs at once on the feed's
 * own thread, or is queued to that thread's event loop.
 */
#include "State/NotchToast.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <QThread>

NotchToast& NotchToast::feed()
{
    // The initialiser runs once even when several threads ask together. The object has no parent
    // and is still on its creating thread, as moveToThread() requires.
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
    // Cutting between code units would split a surrogate pair, an emoji
    // sequence or a letter from its accent and show a broken glyph.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype cutAt = -1;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        ++count;
        // With limit 5 and "abcdefg", cutAt becomes 4 at the fourth boundary and the loop stops at
        // count 6, giving "abcd…".
        if (count == limit - 1)
            cutAt = at;
        if (count > limit)
            break;
    }
    if (count <= limit)
        return text;
    // With limit 1 cutAt is never set and stays -1; the clamp to 0 then leaves just the ellipsis.
    QString cut = text.left(std::max<qsizetype>(cutAt, 0));
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype first = 0;
    while (first < cut.size() && isBlank(cut.at(first)))
        ++first;
    qsizetype last = cut.size();
    while (last > first && isBlank(cut.at(last - 1)))
        --last;
    return cut.mid(first, last - first) + QChar(0x2026);
}

NotchToastItem NotchToast::makeItem(
    const QString& icon, const QString& title, const std::optional<QString>& detail, const std::optional<QString>& tint)
{
    NotchToastItem item;
    item.id = QUuid::createUuid();
    item.icon = icon;
    item.title = shortened(title, titleLimit);
    if (detail)
        item.detail = shortened(*detail, detailLimit);
    item.tint = tint;
    return item;
}

void NotchToast::deliver(const NotchToastItem& item)
{
    Q_EMIT feed().posted(item);
}

void NotchToast::post(
    const QString& icon, const QString& title, const std::optional<QString>& detail, const std::optional<QString>& tint)
{
    const NotchToastItem item = makeItem(icon, title, detail, tint);
    NotchToast& target = feed();
    if (QThread::currentThread() == target.thread()) {
        deliver(item);
        return;
    }
    // The item is captured by value because post() has returned by the time the queued call runs.
    QMetaObject::invokeMethod(
        &target, [item] { deliver(item); }, Qt::QueuedConnection);
}
