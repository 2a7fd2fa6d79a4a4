#pragma once

#include <QList>
#include <QUrl>

// Where files dropped on the open notch panel go (the file shelf). Until a
// shelf registers itself, the panel takes no drops at all.
class NotchDropTarget
{
public:
    virtual ~NotchDropTarget() = default;

    // Whether drops are taken now (the shelf is placed in the notch).
    virtual bool acceptsDrops() const = 0;
    // Takes the dropped files' URLs; false when none could be taken.
    virtual bool add(const QList<QUrl>& files) = 0;
};
